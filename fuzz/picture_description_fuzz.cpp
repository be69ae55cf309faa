// The picture descriptions scripts and the bundle hand over: a LoadPictures
// list of names with inline descriptions ("name|file|left|top|width|height|
// rotate", pieces cut at ";"), read from any text, and a picture line of the
// texture block and an inline description written from arbitrary values.
// Nothing may crash; the only error is a number that is not an integer; the
// list's pieces put back together give the text; every written description
// reads back to its values; and a picture's rectangle spans its width and
// height, whatever the numbers.

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/picture_loading.h"
#include "app/picture_table.h"
#include "services/picture_services.h"
#include "support/errors.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// right - left, as the engine takes a surface's width back from its
// rectangle.
int32_t Span(int32_t from, int32_t to) {
  return static_cast<int32_t>(static_cast<uint32_t>(to) - static_cast<uint32_t>(from));
}

void CheckRect(int32_t left, int32_t top, int32_t width, int32_t height) {
  const gfx::Rect rect = PictureSourceRect(left, top, width, height);
  Require(rect.left == left && rect.top == top);
  Require(Span(rect.left, rect.right) == width && Span(rect.top, rect.bottom) == height);
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
  std::string text;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (i > 0) text.append(separator);
    text.append(pieces[i]);
  }
  return text;
}

void CheckSplit(std::string_view text, std::string_view separator) {
  const std::vector<std::string> pieces = SplitList(text, separator);
  const std::string joined = Join(pieces, separator);
  // Only an empty last piece is left out.
  Require(joined == text || joined + std::string(separator) == text);
  if (separator.empty()) return;
  for (const std::string& piece : pieces) Require(piece.find(separator) == std::string::npos);
}

// One piece of a LoadPictures list: the name, then maybe an inline
// description; fields after the last "|" stay -1.
void CheckPiece(std::string_view piece) {
  const size_t bar = piece.find('|');
  if (bar == std::string_view::npos) return;
  const std::string_view description = piece.substr(bar + 1);
  InlinePicture picture;
  try {
    picture = ParseInlinePicture(description);
  } catch (const ConversionError&) {
    return;
  }
  Require(picture.file.find('|') == std::string::npos);
  const size_t bars = static_cast<size_t>(std::count(description.begin(), description.end(), '|'));
  const int32_t fields[] = {picture.left, picture.top, picture.width, picture.height};
  for (size_t i = bars == 0 ? 0 : bars - 1; i < 4; ++i) Require(fields[i] == -1);
  CheckRect(picture.left, picture.top, picture.width, picture.height);
}

// Text that holds none of the given characters.
std::string TextWithout(FuzzedDataProvider& input, std::string_view excluded) {
  std::string text = input.ConsumeRandomLengthString(32);
  std::erase_if(text, [&](char c) { return excluded.find(c) != std::string_view::npos; });
  return text;
}

void CheckWrittenInlinePicture(FuzzedDataProvider& input) {
  InlinePicture written;
  written.file = TextWithout(input, "|");
  for (int32_t* field : {&written.left, &written.top, &written.width, &written.height})
    *field = input.ConsumeIntegral<int32_t>();
  written.rotate = input.ConsumeBool();
  // "true" in any case turns the picture; any other text does not.
  std::string rotate = input.ConsumeRandomLengthString(8);
  std::erase(rotate, '|');
  std::string lowered = rotate;
  for (char& c : lowered) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (written.rotate && lowered != "true") rotate = "True";
  if (!written.rotate && lowered == "true") rotate += "!";

  const std::string description =
      written.file + "|" + std::to_string(written.left) + "|" + std::to_string(written.top) + "|" +
      std::to_string(written.width) + "|" + std::to_string(written.height) + "|" + rotate;
  const InlinePicture read = ParseInlinePicture(description);
  Require(read.file == written.file && read.left == written.left && read.top == written.top &&
          read.width == written.width && read.height == written.height &&
          read.rotate == written.rotate);
}

// A picture line as the bundle's generator writes it; keys are searched
// anywhere in the line, so names and files hold no "=" and no ";".
void CheckWrittenPictureLine(FuzzedDataProvider& input) {
  tTexSurface written;
  written.Name = TextWithout(input, "=;");
  written.Texture = TextWithout(input, "=;");
  for (int32_t* field : {&written.PosX, &written.PosY, &written.Width, &written.Height})
    *field = input.ConsumeIntegral<int32_t>();
  written.Rotate = input.ConsumeBool();
  written.Compress = input.ConsumeBool();
  const auto flag = [](bool value) { return value ? "true" : "false"; };
  const std::string line =
      "{name=\"" + written.Name + "\";Texture=\"" + written.Texture +
      "\";PosX=" + std::to_string(written.PosX) + ";PosY=" + std::to_string(written.PosY) +
      ";Width=" + std::to_string(written.Width) + ";Height=" + std::to_string(written.Height) +
      ";Rotate=" + flag(written.Rotate) + ";Compress=" + flag(written.Compress) + ";},";
  const tTexSurface read = ParsePictureLine(line);
  Require(read.Name == written.Name && read.Texture == written.Texture &&
          read.PosX == written.PosX && read.PosY == written.PosY && read.Width == written.Width &&
          read.Height == written.Height && read.Rotate == written.Rotate &&
          read.Compress == written.Compress);
  CheckRect(read.PosX, read.PosY, read.Width, read.Height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckSplit(text, ";");
  CheckSplit(text, text.substr(0, std::min<size_t>(size, 2)));
  for (const std::string& piece : SplitList(text, ";")) CheckPiece(piece);

  FuzzedDataProvider input(data, size);
  CheckWrittenInlinePicture(input);
  CheckWrittenPictureLine(input);
  return 0;
}
