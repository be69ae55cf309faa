// Any text through the rule the scripts hand over settings and the profile
// in ("key=value;" items going in, "key!value!" coming out, the lookup of
// one setting), under both stores' rules. Nothing may crash; the rebuilt
// store holds each key once, every item as the text spelled it and allowed
// by the rule; the store written back as items rebuilds to the same store
// with nothing refused; the profile text lists every item; a looked-up value
// is the text after its key; and whatever the rule kept, the file format can
// hold: it saves and loads back unchanged, plain and protected.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "store/ass_array.h"
#include "store/store_text.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckItems(const tAssArray& store, std::string_view text, StoreRule rule) {
  Require(static_cast<size_t>(store.Count()) <=
          static_cast<size_t>(std::count(text.begin(), text.end(), ';')));
  std::set<std::string> keys;
  for (const tAssPair& item : store.Items()) {
    Require(keys.insert(item.Key).second);
    Require(item.Key.find('=') == std::string::npos);
    Require(item.Key.find(';') == std::string::npos && item.Value.find(';') == std::string::npos);
    Require(text.find(item.Key + "=" + item.Value + ";") != std::string_view::npos);
    Require(WhyUnstorable(rule, item.Key, item.Value).empty());
  }
}

void CheckWrittenBack(const tAssArray& store, StoreRule rule) {
  std::string items;
  std::string profile;
  for (const tAssPair& item : store.Items()) {
    items += item.Key + "=" + item.Value + ";";
    profile += item.Key + "!" + item.Value + "!";
  }
  tAssArray rebuilt;
  Require(RebuildStoreFromText(rebuilt, items, rule).empty());
  Require(rebuilt.Items() == store.Items());
  Require(ProfileToText(store) == profile);
}

void CheckLookup(std::string_view text, std::string_view key) {
  const std::string value = LookupParamValue(text, key);
  Require(value.find(';') == std::string::npos);
  if (value.empty()) return;
  const size_t found = text.find(key);
  Require(found != std::string_view::npos);
  Require(text.substr(found + key.size() + 1, value.size()) == value);
}

void CheckSaved(const tAssArray& store) {
  for (const bool plain : {true, false}) {
    tAssArray saved = store;
    saved.PlainStorage = plain;
    tAssArray loaded;
    loaded.PlainStorage = plain;
    loaded.LoadFromBytes(saved.SaveToBytes());
    Require(loaded.Items() == store.Items());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const StoreRule rule : {StoreRule::kParams, StoreRule::kProfile}) {
    tAssArray store;
    store.Add("left over", "from before");
    RebuildStoreFromText(store, text, rule);
    CheckItems(store, text, rule);
    CheckWrittenBack(store, rule);
    CheckSaved(store);
  }

  for (const std::string_view key : {"detalizationmode", "fullscreen", "customcursor", "debugmode"})
    CheckLookup(text, key);
  CheckLookup(text, text.substr(0, std::min<size_t>(size, 3)));
  return 0;
}
