/*
 * Builds the picture table from the bundle's texture block and looks records up in it.
 * ParseTexturesBlock finds the block and hands each picture line to ParsePictureLine, which reads
 * the line's fields with TakeField. DuplicatePicture appends copies that reach their source
 * through SourceIndex.
 */
#include "app/picture_table.h"

#include "support/string_helpers.h"

namespace {

// The text between the key and the first ";" still in the line, which then
// becomes ":" so the next field's search finds the following ";". A missing
// key or ";" reads as an empty field.
std::string TakeField(std::string& line, std::string_view key, size_t skipFront = 0,
                      size_t skipBack = 0) {
  // Each call consumes the first ';' left in the line, so the fields must be read in the order the
  // line holds them.
  const size_t keyAt = line.find(key);
  const size_t end = line.find(';');
  std::string value;
  if (keyAt != std::string::npos && end != std::string::npos) {
    const size_t begin = keyAt + key.size() + skipFront;
    // skipFront and skipBack trim characters after the key and before the ';', such as the quotes
    // round Texture's value.
    if (end >= begin + skipBack) value = line.substr(begin, end - begin - skipBack);
  }
  if (end != std::string::npos) line[end] = ':';
  return value;
}

}  // namespace

tTexSurface ParsePictureLine(std::string line) {
  tTexSurface record;
  if (line.empty()) return record;
  // A 7-character prefix that begins with "{", the name, one closing quote.
  const size_t end = line.find(';');
  if (end != std::string::npos) {
    // With the ';' at index 11, substr(7, 3) takes indices 7 to 9 and drops the quote at index 10.
    if (end >= 8) record.Name = line.substr(7, end - 8);
    line[end] = ':';
  }
  record.Texture = TakeField(line, "Texture=", 1, 1);
  record.PosX = StrToNumber(TakeField(line, "PosX="));
  record.PosY = StrToNumber(TakeField(line, "PosY="));
  record.Width = StrToNumber(TakeField(line, "Width="));
  record.Height = StrToNumber(TakeField(line, "Height="));
  record.Rotate = TextToBool(TakeField(line, "Rotate="));
  record.Compress = TextToBool(TakeField(line, "Compress="));
  return record;
}

void ParseTexturesBlock(const std::vector<std::string>& lines, TPictureTable& table) {
  table.clear();
  size_t start = 0;
  while (start < lines.size() && lines[start] != "-- START Textures.lua") ++start;
  if (start == lines.size()) return;
  // Skips the marker and the line after it. Without an END marker it reads to the last line, and
  // an empty line adds a record with every field at its default.
  for (size_t i = start + 2; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "-- END Textures.lua") break;
    if (line.empty() || line[0] == '{') table.push_back(ParsePictureLine(line));
  }
}

int32_t FindPicture(const TPictureTable& table, std::string_view name) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].Name == name) return static_cast<int32_t>(i);
  return -1;
}

DuplicateResult DuplicatePicture(TPictureTable& table, const std::string& newName,
                                 std::string_view existing) {
  if (FindPicture(table, newName) >= 0) return DuplicateResult::NameTaken;
  const int32_t source = FindPicture(table, existing);
  if (source == -1) return DuplicateResult::SourceMissing;
  tTexSurface copy = table[static_cast<size_t>(source)];
  // Copying record 10, itself a copy of record 3, gives SourceIndex 3, so a chain of copies leads
  // straight to the source.
  if (copy.SourceIndex < 0) copy.SourceIndex = source;
  copy.Name = newName;
  table.push_back(std::move(copy));
  return DuplicateResult::Added;
}
