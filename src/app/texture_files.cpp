#include "app/texture_files.h"

#include "app/main_form.h"
#include "ports/file_system.h"
#include "render/zun_surface_engine.h"

void LoadAllTextureFiles(TMainForm& form) {
  if (!form.Engine) return;
  TZunSurfaceEngine3D& engine = *form.Engine;
  engine.Textures.clear();
  if (Files().DirectoryExists("Textures")) {
    for (const FileSystem::Entry& entry : Files().ListDirectory("Textures"))
      engine.AddTextureFile(entry.name);
  }
  // The surfaces' texture indices point into the emptied list: each one
  // follows its texture's name to the new record, or to none, so that no
  // reader (drawing, hit testing, the overlay) meets a stale index.
  for (TZunSurface& surface : engine.Surfaces)
    surface.TextureIndex = engine.FindTexture(surface.TextureName);
}
