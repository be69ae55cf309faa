#include "services/picture_services.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/game_time.h"
#include "app/main_form.h"
#include "ports/file_system.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "support/ascii_text.h"
#include "support/log.h"
#include "support/number_text.h"
#include "support/wrapping_int.h"

std::vector<std::string> SplitList(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  for (size_t end = text.find(separator); end != std::string_view::npos;
       end = text.find(separator)) {
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  if (!text.empty()) pieces.emplace_back(text);
  return pieces;
}

int32_t LoadingPercent(size_t index, size_t count) {
  if (count == 0) return 0;
  return static_cast<int32_t>(
      RoundHalfEven(static_cast<double>(index) * 100.0 / static_cast<double>(count)));
}

bool EntersNextFivePercentStep(int32_t lastShown, int32_t progress) {
  return progress / 5 != lastShown / 5;
}

InlinePicture ParseInlinePicture(std::string_view description) {
  InlinePicture picture;
  std::string_view rest = description;
  if (const size_t bar = rest.find('|'); bar != std::string_view::npos) {
    picture.file = std::string(rest.substr(0, bar));
    rest.remove_prefix(bar + 1);
  }
  for (int32_t* field : {&picture.left, &picture.top, &picture.width, &picture.height}) {
    const size_t bar = rest.find('|');
    if (bar == std::string_view::npos) continue;
    *field = StrToInt(rest.substr(0, bar));
    rest.remove_prefix(bar + 1);
  }
  picture.rotate = EqualsIgnoringAsciiCase(rest, "true");
  return picture;
}

gfx::Rect PictureSourceRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, WrappingAdd(left, width), WrappingAdd(top, height)};
}

std::string SurfacesReport(const TPictureTable& pictures, const TZunSurfaceEngine3D* engine) {
  std::vector<std::string> pictureLines;
  std::vector<std::string> textureLines;
  std::vector<std::string> texturesListed;
  for (const tTexSurface& picture : pictures) {
    if (!picture.Loaded) continue;
    pictureLines.push_back(picture.Name + "    " + picture.Texture + "    " +
                           std::to_string(picture.Width) + "x" + std::to_string(picture.Height));
    if (std::find(texturesListed.begin(), texturesListed.end(), picture.Texture) !=
        texturesListed.end())
      continue;
    texturesListed.push_back(picture.Texture);
    std::string line = picture.Texture;
    if (engine != nullptr) {
      auto surface =
          std::find_if(engine->Surfaces.begin(), engine->Surfaces.end(),
                       [&](const TZunSurface& s) { return s.TextureName == picture.Texture; });
      if (surface != engine->Surfaces.end() && surface->TextureIndex >= 0 &&
          surface->TextureIndex < static_cast<int32_t>(engine->Textures.size())) {
        const TTexture& texture = engine->Textures[static_cast<size_t>(surface->TextureIndex)];
        int64_t width = texture.Width, height = texture.Height;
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
  pictureLines.push_back("count Surfaces=" + std::to_string(pictureLines.size()));
  textureLines.push_back("count Textures=" + std::to_string(textureLines.size()));

  std::string text;
  for (const auto* lines : {&pictureLines, &textureLines})
    for (const std::string& line : *lines) text.append(line).append("\r\n");
  return text;
}

void TMainForm::SaveCurrentSurfaces() {
  if (!Files().WriteFile("Surfaces.txt", SurfacesReport(Pictures, Engine.get())))
    AddError("TMainForm.SaveCurrentSurfaces cannot write Surfaces.txt");
}

namespace {

constexpr gfx::Format LowColourFormat(bool lowColour) {
  return lowColour ? gfx::Format::A4R4G4B4 : gfx::Format::Unknown;
}

// The texture list with every piece cut at its first ".", so a piece names
// a texture with or without its extension.
std::vector<std::string> TextureList(std::string_view text) {
  std::vector<std::string> pieces = SplitList(text, ";");
  for (std::string& piece : pieces)
    if (const size_t dot = piece.find('.'); dot != std::string::npos) piece.resize(dot);
  return pieces;
}

// A texture file name as pictures name it: ".png" and ".jpg" endings of the
// picture name carry over to the file.
std::string PictureFileName(std::string file, std::string_view pictureName) {
  if (pictureName.find(".png") != std::string_view::npos) file += ".png";
  if (pictureName.find(".jpg") != std::string_view::npos) file += ".jpg";
  return file;
}

// Drawing a frame runs the scripts' A_Loading, which may replace the engine
// or add pictures: callers re-read both after it.
void ShowLoadingFrame(TMainForm& form) { form.Draw(); }

int LoadTextures(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  form.Loading = true;
  form.LoadingProgress = 0;
  int32_t lastShown = 0;

  bool showProgress = false;
  std::optional<bool> release;
  if (args.Count() >= 2) {
    showProgress = args.Boolean(2);
    release = args.Boolean(2);
  }
  if (args.Count() >= 3) release = args.Boolean(3);
  const gfx::Format format = LowColourFormat(args.Count() >= 4 && args.Boolean(4));
  const std::vector<std::string> textures = TextureList(args.String(1));

  if (showProgress) ShowLoadingFrame(form);
  const size_t count = form.Pictures.size();
  for (size_t i = 0; i < count && i < form.Pictures.size(); ++i) {
    if (showProgress) {
      form.LoadingProgress = LoadingPercent(i, count);
      if (EntersNextFivePercentStep(lastShown, form.LoadingProgress)) {
        lastShown = form.LoadingProgress;
        ShowLoadingFrame(form);
        if (i >= form.Pictures.size()) break;
      }
    }
    tTexSurface& picture = form.Pictures[i];
    if (std::find(textures.begin(), textures.end(), picture.Texture) == textures.end()) continue;
    if (!form.Engine) continue;
    form.Engine->CreateSufaceFromTexture(
        picture.Name, PictureFileName(picture.Texture, picture.Name),
        PictureSourceRect(picture.PosX, picture.PosY, picture.Width, picture.Height), true,
        picture.Rotate, format, release.value_or(picture.ReleaseFileCopy));
    picture.Loaded = true;
  }
  form.Loading = false;
  return 0;
}

int ReLoadTextures(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  const std::vector<std::string> textures = TextureList(args.String(1));
  TPictureTable& pictures = form.Pictures;
  for (size_t i = 0; i < pictures.size(); ++i) {
    for (const std::string& texture : textures) {
      if (texture != pictures[i].Texture) continue;
      // Another record of the same name may still need the surface.
      const bool keptByLater =
          std::any_of(pictures.begin() + static_cast<std::ptrdiff_t>(i) + 1, pictures.end(),
                      [&](const tTexSurface& p) { return p.Name == pictures[i].Name && p.Loaded; });
      if (keptByLater) continue;
      if (form.Engine) form.Engine->DeleteSurface(pictures[i].Name);
      pictures[i].Loaded = false;
    }
  }
  return 0;
}

int LoadPictures(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  ElapsedTime();
  form.Loading = true;
  form.LoadingProgress = 0;
  int32_t lastShown = 0;

  const std::string list = args.String(1);
  const std::vector<std::string> pieces = SplitList(list, ";");
  AddHint("Length(Pics)=" + std::to_string(list.size()));
  const bool showProgress = args.Boolean(2);
  const bool release = args.Boolean(3);
  const gfx::Format format = LowColourFormat(args.Boolean(4));
  if (showProgress) ShowLoadingFrame(form);

  for (size_t k = 0; k < pieces.size(); ++k) {
    if (showProgress) {
      form.LoadingProgress = LoadingPercent(k, pieces.size());
      if (form.LoadingProgress != lastShown) {
        lastShown = form.LoadingProgress;
        ShowLoadingFrame(form);
      }
    }
    const std::string& piece = pieces[k];
    const size_t bar = piece.find('|');
    const std::string name = piece.substr(0, bar);
    const int32_t index = FindPicture(form.Pictures, name);

    InlinePicture picture;
    if (index >= 0) {
      tTexSurface& record = form.Pictures[static_cast<size_t>(index)];
      picture = {record.Texture, record.PosX,   record.PosY,
                 record.Width,   record.Height, record.Rotate};
      record.ReleaseFileCopy = release;
    } else if (bar != std::string::npos) {
      picture = ParseInlinePicture(std::string_view(piece).substr(bar + 1));
    }
    picture.file = PictureFileName(std::move(picture.file), name);

    const bool described =
        picture.left != -1 && picture.top != -1 && picture.width != -1 && picture.height != -1;
    if (!picture.file.empty() && described && form.Engine) {
      form.Engine->CreateSufaceFromTexture(
          name, picture.file,
          PictureSourceRect(picture.left, picture.top, picture.width, picture.height), true,
          picture.rotate, format, release);
    }
    if (index >= 0) form.Pictures[static_cast<size_t>(index)].Loaded = true;
  }
  form.Loading = false;
  return 0;
}

int ReLoadPictures(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (!form.Engine) return 0;
  for (const std::string& name : SplitList(args.String(1), ";")) form.Engine->DeleteSurface(name);
  return 0;
}

int DublicateSurface(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  const std::string newName = args.String(1);
  const std::string existing = args.String(2);
  if (FindPicture(form.Pictures, newName) >= 0) {
    AddWarning("TMainForm.DublicateSurface surface " + newName + " alredy exist");
    return 0;
  }
  const int32_t source = FindPicture(form.Pictures, existing);
  if (source == -1) {
    AddWarning("TMainForm.DublicateSurface surface " + existing + " not exist");
    return 0;
  }
  tTexSurface copy = form.Pictures[static_cast<size_t>(source)];
  // A duplicate of a duplicate draws the picture that has the surface.
  if (copy.SourceIndex < 0) copy.SourceIndex = source;
  copy.Name = newName;
  form.Pictures.push_back(std::move(copy));
  return 0;
}

int SaveCurrentSurfaces(TMainForm& form, lua_State*) {
  form.SaveCurrentSurfaces();
  return 0;
}

int SetCurrentBack(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (args.Count() >= 1) form.CurrentBack = args.String(1);
  return 0;
}

int SetPreLoadInMemory(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  if (args.Count() >= 1 && form.Engine) form.Engine->PreloadInMemory = args.Boolean(1);
  return 0;
}

int EvictManagedResources(TMainForm& form, lua_State*) {
  if (form.Engine && form.Engine->Device) form.Engine->Device->EvictManagedResources();
  return 0;
}

// Kept for the scripts that still call them; they have nothing to do.
int LoadAllPNGFromPicturePath(TMainForm&, lua_State*) { return 0; }
int CopyAlphaChannel(TMainForm&, lua_State*) { return 0; }
int ConvertSurfaceToNormalMap(TMainForm&, lua_State*) { return 0; }

const ScriptMethod kPictureMethods[] = {
    {"LoadTextures", ScriptCall<&LoadTextures>},
    {"ReLoadTextures", ScriptCall<&ReLoadTextures>},
    {"LoadPictures", ScriptCall<&LoadPictures>},
    {"ReLoadPictures", ScriptCall<&ReLoadPictures>},
    {"DublicateSurface", ScriptCall<&DublicateSurface>},
    {"SaveCurrentSurfaces", ScriptCall<&SaveCurrentSurfaces>},
    {"SetCurrentBack", ScriptCall<&SetCurrentBack>},
    {"SetPreLoadInMemory", ScriptCall<&SetPreLoadInMemory>},
    {"EvictManagedResources", ScriptCall<&EvictManagedResources>},
    {"LoadAllPNGFromPicturePath", ScriptCall<&LoadAllPNGFromPicturePath>},
    {"CopyAlphaChannel", ScriptCall<&CopyAlphaChannel>},
    {"ConvertSurfaceToNormalMap", ScriptCall<&ConvertSurfaceToNormalMap>},
};

}  // namespace

ScriptMethodTable PictureScriptMethods() { return kPictureMethods; }
