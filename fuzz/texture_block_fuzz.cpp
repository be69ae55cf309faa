// Any text as the script bundle: its texture block read into the picture
// table, then every picture cut from its texture in an engine over a device
// that draws nothing, and drawn whole and clipped. Nothing may crash; the
// one error a block may raise is a Boolean field that is not a Boolean; the
// table holds exactly the block's picture lines, each read as it reads alone;
// and each picture's surface has the size its record gives, whatever the
// numbers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/picture_loading.h"
#include "app/picture_table.h"
#include "doubles/memory_file_system.h"
#include "doubles/null_device.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"
#include "support/errors.h"
#include "support/text_lines.h"

namespace {

// Enough pictures to meet duplicates and shared textures, few enough to keep
// every run fast.
constexpr size_t kMaxSurfaces = 32;

void Require(bool condition) {
  if (!condition) std::abort();
}

// The lines that describe pictures: after the start marker and the line
// that follows it, up to the end marker, those that are empty or open a
// table ("{").
std::vector<std::string> PictureLines(const std::vector<std::string>& lines) {
  std::vector<std::string> picked;
  auto line = std::find(lines.begin(), lines.end(), "-- START Textures.lua");
  if (line == lines.end()) return picked;
  line += std::min<std::ptrdiff_t>(2, lines.end() - line);
  for (; line != lines.end() && *line != "-- END Textures.lua"; ++line)
    if (line->empty() || line->front() == '{') picked.push_back(*line);
  return picked;
}

// The table the block gives, or nothing when a Boolean field is not one, in
// which case some line of the block must fail alone too.
std::optional<TPictureTable> ReadTable(const std::vector<std::string>& lines,
                                       const std::vector<std::string>& pictureLines) {
  TPictureTable table{tTexSurface{}};
  try {
    ParseTexturesBlock(lines, table);
  } catch (const ConversionError&) {
    bool someLineFails = false;
    for (const std::string& line : pictureLines) {
      try {
        ParsePictureLine(line);
      } catch (const ConversionError&) {
        someLineFails = true;
      }
    }
    Require(someLineFails);
    return std::nullopt;
  }
  return table;
}

void CheckRecords(const TPictureTable& table, const std::vector<std::string>& pictureLines) {
  Require(table.size() == pictureLines.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const tTexSurface& record = table[i];
    const std::string& line = pictureLines[i];
    Require(line.find(record.Name) != std::string::npos);
    Require(record.Name.find(';') == std::string::npos);
    Require(record.Texture.size() <= line.size() && record.Texture.find(';') == std::string::npos);
    Require(record.SourceIndex == -1 && !record.Loaded && !record.ReleaseFileCopy);
    const tTexSurface alone = ParsePictureLine(line);
    Require(alone.Name == record.Name && alone.Texture == record.Texture &&
            alone.PosX == record.PosX && alone.PosY == record.PosY && alone.Width == record.Width &&
            alone.Height == record.Height && alone.Rotate == record.Rotate &&
            alone.Compress == record.Compress);
    const int32_t found = FindPicture(table, record.Name);
    Require(found >= 0 && static_cast<size_t>(found) <= i && table[found].Name == record.Name);
  }
}

void CheckSurfaces(const TPictureTable& table) {
  MemoryFileSystem files;
  ScopedPorts ports({.files = &files});
  TZunSurfaceEngine3D engine(1920, 1080, false, 0, 0, 1280, 1024, "data\\");
  engine.Device = std::make_unique<NullDevice>(64, 64);
  for (size_t i = 0; i < table.size() && i < kMaxSurfaces; ++i) {
    const tTexSurface& picture = table[i];
    const bool known = engine.FindSurface(picture.Name) >= 0;
    engine.CreateSufaceFromTexture(
        picture.Name, picture.Texture + ".png",
        PictureSourceRect(picture.PosX, picture.PosY, picture.Width, picture.Height), true,
        picture.Rotate, gfx::Format::Unknown, false);
    const int32_t index = engine.FindSurface(picture.Name);
    Require(index >= 0);
    // A name made earlier keeps its first picture.
    if (!known) {
      const TZunSurface& surface = engine.Surfaces[static_cast<size_t>(index)];
      Require(surface.Width == picture.Width && surface.Height == picture.Height);
    }
    const double x = picture.PosX;
    const double y = picture.PosY;
    engine.Draw(picture.Name, 255, x, y, 30.0, 1.5, 0.5, 0xFFFFFF, 128, 0, std::nullopt, 0, 0, 1, 1,
                -1, -1, false);
    const gfx::Rect clip{picture.PosX / 2, picture.PosY / 2, picture.Width / 2, picture.Height / 2};
    engine.Draw(picture.Name, 128, x, y, 0.0, 1.0, 1.0, 0x808080, 0, 1, clip, 1, 1, 2, 2, x, y,
                true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitTextLines(text);
  const std::vector<std::string> pictureLines = PictureLines(lines);
  const std::optional<TPictureTable> table = ReadTable(lines, pictureLines);
  if (!table) return 0;
  CheckRecords(*table, pictureLines);
  CheckSurfaces(*table);
  return 0;
}
