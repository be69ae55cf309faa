/*
 * Writes the loaded pictures and their textures as a text report, and saves it as Surfaces.txt.
 * One pass over the picture table emits a picture line for each loaded entry and a texture line
 * the first time each texture name appears. Sizes come from the engine's matching surface, and a
 * texture line stays bare when there is no engine or no matching surface.
 */
#include "app/surfaces_report.h"

#include <algorithm>
#include <vector>

#include "app/main_form.h"
#include "ports/file_system.h"
#include "render/zun_surface_engine.h"
#include "support/log.h"

std::string SurfacesReport(const TPictureTable& pictures, const TZunSurfaceEngine3D* engine) {
  std::vector<std::string> pictureLines;
  std::vector<std::string> textureLines;
  std::vector<std::string> texturesListed;
  // An entry that is not loaded adds no picture line and no texture line.
  for (const tTexSurface& picture : pictures) {
    if (!picture.Loaded) continue;
    pictureLines.push_back(picture.Name + "    " + picture.Texture + "    " +
                           std::to_string(picture.Width) + "x" + std::to_string(picture.Height));
    // Textures are listed in the order pictures first use them; a linear search, so the cost grows
    // with the square of the picture count.
    if (std::find(texturesListed.begin(), texturesListed.end(), picture.Texture) !=
        texturesListed.end())
      continue;
    texturesListed.push_back(picture.Texture);
    std::string line = picture.Texture;
    if (engine != nullptr) {
      auto surface =
          std::find_if(engine->Surfaces.begin(), engine->Surfaces.end(),
                       [&](const TZunSurface& s) { return s.TextureName == picture.Texture; });
      // The first surface whose texture name matches wins; an index outside the texture list
      // leaves the line with the name alone.
      if (surface != engine->Surfaces.end() && surface->TextureIndex >= 0 &&
          surface->TextureIndex < static_cast<int32_t>(engine->Textures.size())) {
        const TTexture& texture = engine->Textures[static_cast<size_t>(surface->TextureIndex)];
        int64_t width = texture.Width, height = texture.Height;
        // A live device texture's own level size replaces the stored width and height.
        if (texture.Texture) {
          const gfx::LevelDesc desc = texture.Texture->GetLevelDesc();
          width = desc.width;
          height = desc.height;
        }
        line += "  " + std::to_string(width) + "x" + std::to_string(height);
      }
    }
    textureLines.push_back(std::move(line));
  }
  // The counts are taken before each count line is added: 3 loaded pictures over 2 textures give
  // count Surfaces=3 and count Textures=2.
  pictureLines.push_back("count Surfaces=" + std::to_string(pictureLines.size()));
  textureLines.push_back("count Textures=" + std::to_string(textureLines.size()));

  std::string text;
  for (const auto* lines : {&pictureLines, &textureLines})
    for (const std::string& line : *lines) text.append(line).append("\r\n");
  return text;
}

void TMainForm::SaveCurrentSurfaces() {
  // The path is relative, so the file lands in the current directory; a failed write is only
  // logged.
  if (!Files().WriteFile("Surfaces.txt", SurfacesReport(Pictures, Engine.get())))
    AddError("TMainForm.SaveCurrentSurfaces cannot write Surfaces.txt");
}
