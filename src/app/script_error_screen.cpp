#include "app/script_error_screen.h"

#include <algorithm>

#include "render/zun_surface_engine.h"
#include "support/text_lines.h"

namespace {

constexpr const char* kHeading = "Script error: the game waits for the next save";
constexpr int32_t kMargin = 8;
constexpr int32_t kLineHeight = 22;  // the engine's font is 20 pixels high
// The font offers no measure; the bold face advances about this much per
// character on average, and a line cut a little early costs nothing.
constexpr int32_t kAverageAdvance = 12;
constexpr uint8_t kPanelAlpha = 208;
constexpr uint32_t kHeadingColor = 0xFFFF8080;
constexpr uint32_t kTextColor = 0xFFFFFFFF;

bool ContinuesSequence(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Cuts after the last blank that lets a piece fill the line (not within the
// indentation), or, for a word longer than a line, inside it.
void AddCut(std::vector<ErrorScreenLine>& lines, const std::string& line, size_t columns,
            bool heading) {
  size_t start = 0;
  do {
    size_t end = start;
    size_t afterBlank = 0;
    bool inWord = false;  // blanks before the first word are indentation
    for (size_t count = 0; end < line.size() && count < columns; ++count) {
      if (line[end] != ' ') {
        inWord = true;
      } else if (inWord) {
        afterBlank = end + 1;
      }
      ++end;
      while (end < line.size() && ContinuesSequence(line[end])) ++end;
    }
    if (end < line.size() && line[end] == ' ') {
      ++end;  // the blank ends this piece, unseen
    } else if (end < line.size() && afterBlank > start) {
      end = afterBlank;
    }
    lines.push_back({line.substr(start, end - start), heading});
    start = end;
  } while (start < line.size());
}

}  // namespace

std::vector<ErrorScreenLine> ErrorScreenLines(const std::string& report, size_t columns) {
  columns = std::max<size_t>(columns, 1);
  std::vector<ErrorScreenLine> lines;
  AddCut(lines, kHeading, columns, true);
  std::vector<std::string> reportLines = SplitTextLines(report);
  if (!reportLines.empty() && reportLines.front().empty()) reportLines.erase(reportLines.begin());
  for (std::string& line : reportLines) {
    std::string expanded;
    for (char c : line) expanded += c == '\t' ? std::string("  ") : std::string(1, c);
    AddCut(lines, expanded, columns, false);
  }
  return lines;
}

void DrawErrorScreen(TZunSurfaceEngine3D& engine, const std::string& report) {
  if (!engine.Device) return;
  const ZunSize size = engine.BackBufferSize;
  // A tinted picture leaves the colour operation of its own; the panel must
  // come out dark whatever the scripts drew last.
  gfx::Device& device = *engine.Device;
  device.SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                              static_cast<uint32_t>(gfx::TextureOp::Modulate));
  device.SetTextureStageState(0, gfx::TextureStageState::ColorArg1,
                              static_cast<uint32_t>(gfx::TextureArg::Texture));
  device.SetTextureStageState(0, gfx::TextureStageState::ColorArg2,
                              static_cast<uint32_t>(gfx::TextureArg::Diffuse));
  engine.RenderLine(kPanelAlpha, 0, 0, 0, size.width, size.height, true);

  const auto columns =
      static_cast<size_t>(std::max(1, (size.width - 2 * kMargin) / kAverageAdvance));
  int32_t top = kMargin;
  for (const ErrorScreenLine& line : ErrorScreenLines(report, columns)) {
    if (top >= size.height) break;
    engine.RenderText(line.text, engine.Font.get(), kMargin, top,
                      line.heading ? kHeadingColor : kTextColor);
    top += kLineHeight;
  }
}
