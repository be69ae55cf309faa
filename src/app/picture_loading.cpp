/*
 * Loads picture surfaces from texture files: LoadTextures cuts the registered pictures of the
 * named textures, LoadPictures loads by name or by inline description, and UnloadTextures deletes
 * surfaces. Progress frames run the scripts, which may change the engine or the picture list, so
 * the loops re-read both.
 */
#include "app/picture_loading.h"

#include <algorithm>

#include "app/game_time.h"
#include "app/main_form.h"
#include "render/zun_surface_engine.h"
#include "support/ascii_text.h"
#include "support/log.h"
#include "support/number_text.h"
#include "support/wrapping_int.h"

// Percentage of items done, rounded by RoundHalfEven; 1 of 4 gives 25, and no items gives 0.
int32_t LoadingPercent(size_t index, size_t count) {
  if (count == 0) return 0;
  return static_cast<int32_t>(
      RoundHalfEven(static_cast<double>(index) * 100.0 / static_cast<double>(count)));
}

// True when the two values fall in different 5-percent bands: from 12, a value of 14 stays in band
// 2 while 15 enters band 3.
bool EntersNextFivePercentStep(int32_t lastShown, int32_t progress) {
  return progress / 5 != lastShown / 5;
}

// Turns width and height into right and bottom edges, wrapping on overflow: left 10 with width 32
// gives right 42.
gfx::Rect PictureSourceRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  return {left, top, WrappingAdd(left, width), WrappingAdd(top, height)};
}

// Reads "file|left|top|width|height|rotate"; a field with no bar after it keeps its default, and
// whatever follows the last bar is the rotate flag, true only for "true" in any letter case.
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

namespace {

// A texture file name as pictures name it: ".png" and ".jpg" endings of the
// picture name carry over to the file.
std::string PictureFileName(std::string file, std::string_view pictureName) {
  // Each ending found anywhere in the name is appended, so a name holding both gets both.
  if (pictureName.find(".png") != std::string_view::npos) file += ".png";
  if (pictureName.find(".jpg") != std::string_view::npos) file += ".jpg";
  return file;
}

// Drawing a frame runs the scripts' A_Loading, which may replace the engine
// or add pictures: callers re-read both after it.
void ShowLoadingFrame(TMainForm& form) { form.Draw(); }

}  // namespace

void TMainForm::LoadTextures(const TextureLoad& load) {
  Loading = true;
  LoadingProgress = 0;
  int32_t lastShown = 0;

  if (load.showProgress) ShowLoadingFrame(*this);
  const size_t count = Pictures.size();
  // The count is fixed up front, but a progress frame may shrink Pictures, so the size is checked
  // again here and after each frame.
  for (size_t i = 0; i < count && i < Pictures.size(); ++i) {
    if (load.showProgress) {
      LoadingProgress = LoadingPercent(i, count);
      if (EntersNextFivePercentStep(lastShown, LoadingProgress)) {
        lastShown = LoadingProgress;
        ShowLoadingFrame(*this);
        if (i >= Pictures.size()) break;
      }
    }
    tTexSurface& picture = Pictures[i];
    const std::vector<std::string>& textures = load.textures;
    if (std::find(textures.begin(), textures.end(), picture.Texture) == textures.end()) continue;
    if (!Engine) continue;
    const gfx::Rect rect =
        PictureSourceRect(picture.PosX, picture.PosY, picture.Width, picture.Height);
    Engine->CreateSufaceFromTexture(picture.Name, PictureFileName(picture.Texture, picture.Name),
                                    rect, true, picture.Rotate, load.format,
                                    load.release.value_or(picture.ReleaseFileCopy));
    picture.Loaded = true;
  }
  Loading = false;
}

void TMainForm::UnloadTextures(const std::vector<std::string>& textures) {
  // For each listed texture, a picture's surface is deleted unless a later record of the same name
  // is loaded; the picture is marked unloaded even when there is no engine.
  for (size_t i = 0; i < Pictures.size(); ++i) {
    for (const std::string& texture : textures) {
      if (texture != Pictures[i].Texture) continue;
      // Another record of the same name may still need the surface.
      const bool keptByLater =
          std::any_of(Pictures.begin() + static_cast<std::ptrdiff_t>(i) + 1, Pictures.end(),
                      [&](const tTexSurface& p) { return p.Name == Pictures[i].Name && p.Loaded; });
      if (keptByLater) continue;
      if (Engine) Engine->DeleteSurface(Pictures[i].Name);
      Pictures[i].Loaded = false;
    }
  }
}

void TMainForm::LoadPictures(const PictureLoad& load) {
  ElapsedTime();
  Loading = true;
  LoadingProgress = 0;
  int32_t lastShown = 0;

  AddHint("Length(Pics)=" + std::to_string(load.listLength));
  if (load.showProgress) ShowLoadingFrame(*this);

  const std::vector<std::string>& pieces = load.pieces;
  for (size_t k = 0; k < pieces.size(); ++k) {
    if (load.showProgress) {
      LoadingProgress = LoadingPercent(k, pieces.size());
      // Here a frame is drawn at every percent change, not every five.
      if (LoadingProgress != lastShown) {
        lastShown = LoadingProgress;
        ShowLoadingFrame(*this);
      }
    }
    const std::string& piece = pieces[k];
    const size_t bar = piece.find('|');
    const std::string name = piece.substr(0, bar);
    const int32_t index = FindPicture(Pictures, name);

    InlinePicture picture;
    // A known name takes its record's texture and rectangle, and any inline description after the
    // bar is ignored.
    if (index >= 0) {
      tTexSurface& record = Pictures[static_cast<size_t>(index)];
      picture = {record.Texture, record.PosX,   record.PosY,
                 record.Width,   record.Height, record.Rotate};
      record.ReleaseFileCopy = load.release;
    } else if (bar != std::string::npos) {
      picture = ParseInlinePicture(std::string_view(piece).substr(bar + 1));
    }
    picture.file = PictureFileName(std::move(picture.file), name);

    // A -1 in any rectangle field means the picture is not described, so no surface is made.
    const bool described =
        picture.left != -1 && picture.top != -1 && picture.width != -1 && picture.height != -1;
    if (!picture.file.empty() && described && Engine) {
      const gfx::Rect rect =
          PictureSourceRect(picture.left, picture.top, picture.width, picture.height);
      Engine->CreateSufaceFromTexture(name, picture.file, rect, true, picture.rotate, load.format,
                                      load.release);
    }
    if (index >= 0) Pictures[static_cast<size_t>(index)].Loaded = true;
  }
  Loading = false;
}
