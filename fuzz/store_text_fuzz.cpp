// Any text through the rule the scripts hand over settings and the profile
// in ("key=value;" items going in, "key!value!" coming out, the lookup of
// one setting). Nothing may crash; the rebuilt store holds each key once,
// every item as the text spelled it; the store written back as items
// rebuilds to the same store; the profile text lists every item; a looked-up
// value is the text after its key; and what the store holds saves and loads
// back unchanged, plain and protected, wherever the file format can hold it.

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

void CheckItems(const tAssArray& store, std::string_view text) {
  Require(static_cast<size_t>(store.Count()) <=
          static_cast<size_t>(std::count(text.begin(), text.end(), ';')));
  std::set<std::string> keys;
  for (const tAssPair& item : store.Items()) {
    Require(keys.insert(item.Key).second);
    Require(item.Key.find('=') == std::string::npos);
    Require(item.Key.find(';') == std::string::npos && item.Value.find(';') == std::string::npos);
    Require(text.find(item.Key + "=" + item.Value + ";") != std::string_view::npos);
  }
}

void CheckWrittenBack(const tAssArray& store) {
  std::string items;
  std::string profile;
  for (const tAssPair& item : store.Items()) {
    items += item.Key + "=" + item.Value + ";";
    profile += item.Key + "!" + item.Value + "!";
  }
  tAssArray rebuilt;
  RebuildStoreFromText(rebuilt, items);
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

// A file line ends at CR or LF and a zero byte ends the text; a protected
// file must also pass the text check, which refuses the other control bytes.
// Values beyond what the format can hold are for the callers to keep out.
bool FileCanHold(const tAssArray& store, bool plain) {
  for (const tAssPair& item : store.Items()) {
    for (const std::string* text : {&item.Key, &item.Value}) {
      for (const char c : *text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\r' || byte == '\n' || byte == 0) return false;
        if (!plain && byte < 0x20 && byte != '\t') return false;
      }
    }
  }
  return true;
}

void CheckSaved(const tAssArray& store) {
  for (const bool plain : {true, false}) {
    if (!FileCanHold(store, plain)) continue;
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
  tAssArray store;
  store.Add("left over", "from before");
  RebuildStoreFromText(store, text);
  CheckItems(store, text);
  CheckWrittenBack(store);
  CheckSaved(store);

  for (const std::string_view key : {"detalizationmode", "fullscreen", "customcursor", "debugmode"})
    CheckLookup(text, key);
  CheckLookup(text, text.substr(0, std::min<size_t>(size, 3)));
  return 0;
}
