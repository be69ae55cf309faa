#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/ass_array.h"

// The texts in which the scripts hand the stores over: items separated by
// ";" going in, "key!value!" runs coming out.

// What a store can take from the scripts and give back unchanged. Every
// store: no control character but TAB (CR and LF would split the item's line
// in the file, and the profile's text check fails on the others). The
// profile also takes neither "!" nor ";", the separators of
// GetProfileFromCode's text and of SetProfileToCode's items.
enum class StoreRule { kParams, kProfile };

// Why the store cannot keep this key and value ("a line break", ...), or an
// empty view when it can.
std::string_view WhyUnstorable(StoreRule rule, std::string_view key, std::string_view value);

// An item that a rebuild left out, and why.
struct RefusedItem {
  std::string key;
  std::string_view reason;

  bool operator==(const RefusedItem&) const = default;
};

// Empties the store and adds every key=value item of a ";"-separated text
// (e.g. "music=0.5;sound=1;"). TAB, CR and LF before an item are dropped,
// items without "=" are skipped, a key already present keeps its first value
// and whatever follows the last ";" is ignored. An item the rule refuses is
// left out, and returned; the other items are kept.
std::vector<RefusedItem> RebuildStoreFromText(tAssArray& store, std::string_view text,
                                              StoreRule rule);

// The value that follows the first occurrence of key anywhere in text (and
// the one character after it, the "="), up to the next ";" or the end;
// empty when key does not occur. The caller lowers text beforehand.
std::string LookupParamValue(std::string_view text, std::string_view key);

// The items the scripts get from the parameters: all but those with an
// empty key and an empty value, which is what a line without "=" (a blank
// line among them) loads as, and which carry nothing.
std::vector<const tAssPair*> ItemsWorthReturning(const tAssArray& store);

// Every item as key + "!" + value + "!", in order; empty for an empty store.
std::string ProfileToText(const tAssArray& store);
