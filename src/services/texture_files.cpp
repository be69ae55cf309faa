/*
 * Rebuilds the engine's texture list from the files of the Textures folder. The same step is
 * offered to the scripts as LoadAllTextures, which returns no values.
 */
#include "app/main_form.h"
#include "render/zun_surface_engine.h"
#include "services/script_tables.h"
#include "services/texture_files.h"
#include "support/file_system.h"

void LoadAllTextureFiles(TMainForm& form) {
  // Without an engine the call changes nothing.
  if (!form.Engine) return;
  TZunSurfaceEngine3D& engine = *form.Engine;
  engine.Textures.clear();
  // The list is emptied before this check, so a missing folder leaves it empty.
  if (!Files().DirectoryExists("Textures")) return;
  for (const FileSystem::Entry& entry : Files().ListDirectory("Textures"))
    engine.AddTextureFile(entry.name);
}

namespace {

int LoadAllTextures(TMainForm& form, lua_State*) {
  LoadAllTextureFiles(form);
  return 0;
}

const ScriptMethod kTextureFileMethods[] = {
    {"LoadAllTextures", ScriptCall<&LoadAllTextures>},
};

}  // namespace

ScriptMethodTable TextureFileScriptMethods() { return kTextureFileMethods; }
