#include "store/store_text.h"

void RebuildStoreFromText(tAssArray& store, std::string_view text) {
  store.Clear();
  for (size_t end = text.find(';'); end != std::string_view::npos; end = text.find(';')) {
    const size_t start = text.find_first_not_of("\t\r\n");
    // start <= end: the ";" itself is not skipped.
    const std::string_view item = text.substr(start, end - start);
    if (!item.empty()) store.AddPairLine(item);
    text.remove_prefix(end + 1);
  }
}

std::string LookupParamValue(std::string_view text, std::string_view key) {
  const size_t found = text.find(key);
  if (found == std::string_view::npos) return {};
  const size_t start = found + key.size() + 1;
  if (start >= text.size()) return {};
  std::string_view value = text.substr(start);
  return std::string(value.substr(0, value.find(';')));
}

std::string ProfileToText(const tAssArray& store) {
  std::string text;
  for (const tAssPair& item : store.Items())
    text.append(item.Key).append("!").append(item.Value).append("!");
  return text;
}
