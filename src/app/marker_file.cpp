#include "app/marker_file.h"

#include "support/string_helpers.h"
#include "support/text_lines.h"

const std::string& MarkerFileName() {
  // Assembled from pieces so the name does not stand in the binary as one string.
  static const std::string name = std::string("tss") + "_dev" + "mark" + ".txt";
  return name;
}

std::optional<MarkerCodes> ReadMarkerCodes(std::string_view content) {
  const std::vector<std::string> lines = SplitTextLines(content);
  if (lines.size() != 1) return std::nullopt;
  const std::string& line = lines[0];
  MarkerCodes codes;
  codes.code1 = StrToNumber(line.substr(0, 5));
  codes.code2 = line.size() > 5 ? StrToNumber(line.substr(5, 10)) : 0;
  return codes;
}
