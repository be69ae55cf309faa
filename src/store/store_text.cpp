/*
 * Rebuilds a tAssArray from ";"-separated key=value text, checks keys and values against a storage
 * rule, and writes a store out as profile text. A pair is refused if it has a line break, a
 * control character other than tab, or, under the profile rule, "!" or ";". Those two marks
 * separate items in the profile text and in the input.
 */
#include "store/store_text.h"

#include <algorithm>

namespace {

std::string_view WhyUnstorableText(StoreRule rule, std::string_view text) {
  // A line break would split the pair into two lines of the stored file.
  if (text.find_first_of("\r\n") != std::string_view::npos) return "a line break";
  const auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 && c != '\t'; };
  if (std::any_of(text.begin(), text.end(), isControl)) return "a control character";
  if (rule == StoreRule::kProfile) {
    if (text.find('!') != std::string_view::npos) return "\"!\"";
    if (text.find(';') != std::string_view::npos) return "\";\"";
  }
  // An empty reason means the text can be stored.
  return {};
}

}  // namespace

std::string_view WhyUnstorable(StoreRule rule, std::string_view key, std::string_view value) {
  const std::string_view why = WhyUnstorableText(rule, key);
  // The key is checked first, so when both are bad the reason given is the key's.
  return why.empty() ? WhyUnstorableText(rule, value) : why;
}

std::vector<RefusedItem> RebuildStoreFromText(tAssArray& store, std::string_view text,
                                              StoreRule rule) {
  std::vector<RefusedItem> refused;
  store.Clear();
  // Only text ended by ";" forms an item; anything after the last ";" is ignored. For "a=1;\n
  // b=2;c" the items are "a=1" and " b=2" (the space stays), and "c" is dropped.
  for (size_t end = text.find(';'); end != std::string_view::npos; end = text.find(';')) {
    const size_t start = text.find_first_not_of("\t\r\n");
    // start <= end: the ";" itself is not skipped.
    const std::string_view item = text.substr(start, end - start);
    text.remove_prefix(end + 1);
    const size_t equals = item.find('=');
    // Items without "=" are dropped without being reported.
    if (equals == std::string_view::npos) continue;
    const std::string_view key = item.substr(0, equals);
    if (const std::string_view why = WhyUnstorable(rule, key, item.substr(equals + 1));
        !why.empty()) {
      refused.push_back({std::string(key), why});
      continue;
    }
    // AddPairLine goes through Add, so a repeated key keeps its first value.
    store.AddPairLine(item);
  }
  return refused;
}

std::string LookupParamValue(std::string_view text, std::string_view key) {
  const size_t found = text.find(key);
  if (found == std::string_view::npos) return {};
  // The value starts one byte past the first place the key occurs anywhere in the text. "x=1;y=22"
  // with key "y" gives "22".
  const size_t start = found + key.size() + 1;
  if (start >= text.size()) return {};
  std::string_view value = text.substr(start);
  return std::string(value.substr(0, value.find(';')));
}

std::vector<const tAssPair*> ItemsWorthReturning(const tAssArray& store) {
  std::vector<const tAssPair*> items;
  for (const tAssPair& item : store.Items())
    if (!item.Key.empty() || !item.Value.empty()) items.push_back(&item);
  return items;
}

std::string ProfileToText(const tAssArray& store) {
  std::string text;
  for (const tAssPair& item : store.Items())
    text.append(item.Key).append("!").append(item.Value).append("!");
  return text;
}
