// Any bytes as the script bundle: read as the plain file, whose scrambled
// copy the loader writes beside it, and read as a scrambled copy met alone.
// Nothing may crash; the copy reads back to exactly the plain file's lines,
// whatever password a reader passes; lines written again read the same; the
// scrambler hands over every byte from any starting position, leaves the
// source empty and the target at its start, and a stream scrambled into
// itself keeps its bytes; the text check follows its rule and ignores the
// position.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/picture_table.h"
#include "store/block_scrambler.h"
#include "store/memory_stream.h"
#include "support/errors.h"
#include "support/text_lines.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// The bytes passed through the scrambler from a source read up to some
// position into a target that held something else.
std::string Scrambled(std::string_view bytes, std::string_view password, size_t position) {
  TMemoryStream source(bytes);
  source.SetPosition(position);
  TMemoryStream target("left over");
  target.SetPosition(3);
  ScrambleStream(source, target, password);
  Require(source.Size() == 0 && target.Position() == 0);
  return std::string(target.View());
}

bool TextRuleHolds(std::string_view bytes) {
  unsigned char previous = 0;
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && byte != '\t' && byte != '\r' && !(byte == '\n' && previous == '\r'))
      return false;
    previous = byte;
  }
  return true;
}

void CheckTextCheck(std::string_view bytes, size_t position) {
  TMemoryStream stream(bytes);
  const bool plain = IsPlainText(stream);
  Require(plain == TextRuleHolds(bytes));
  stream.SetPosition(position);
  Require(IsPlainText(stream) == plain && stream.Position() == position);
}

void CheckSelfScramble(std::string_view bytes, size_t position) {
  TMemoryStream stream(bytes);
  stream.SetPosition(position);
  ScrambleStream(stream, stream, "marzip");
  Require(stream.View() == bytes && stream.Position() == 0);
}

// The same lines give the same picture table, or the same error.
void CheckSameTable(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  TPictureTable fromA;
  TPictureTable fromB;
  bool aFails = false;
  bool bFails = false;
  try {
    ParseTexturesBlock(a, fromA);
  } catch (const ConversionError&) {
    aFails = true;
  }
  try {
    ParseTexturesBlock(b, fromB);
  } catch (const ConversionError&) {
    bFails = true;
  }
  Require(aFails == bFails && fromA.size() == fromB.size());
  for (size_t i = 0; i < fromA.size(); ++i) Require(fromA[i].Name == fromB[i].Name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const size_t position = size == 0 ? 0 : data[0] % (size + 9);

  // The plain bundle and the copy written beside it.
  const std::vector<std::string> lines = SplitTextLines(bytes);
  const std::string copy = Scrambled(JoinTextLines(lines), "marzip", position);
  const std::vector<std::string> fromCopy = SplitTextLines(Scrambled(copy, "marzip", 0));
  Require(fromCopy == lines);
  Require(Scrambled(copy, "", position) == Scrambled(copy, "MaRzIp", 0));
  CheckSameTable(lines, fromCopy);

  // A copy met without its plain file.
  const std::string passed = Scrambled(bytes, "marzip", position);
  Require(passed == bytes);
  const std::vector<std::string> copyLines = SplitTextLines(passed);
  Require(SplitTextLines(JoinTextLines(copyLines)) == copyLines);

  CheckTextCheck(bytes, position);
  CheckSelfScramble(bytes, position);
  return 0;
}
