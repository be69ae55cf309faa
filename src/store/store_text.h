#pragma once

#include <string>
#include <string_view>

#include "store/ass_array.h"

// The texts in which the scripts hand the stores over: items separated by
// ";" going in, "key!value!" runs coming out.

// Empties the store and adds every key=value item of a ";"-separated text
// (e.g. "music=0.5;sound=1;"). TAB, CR and LF before an item are dropped,
// items without "=" are skipped, a key already present keeps its first value
// and whatever follows the last ";" is ignored.
void RebuildStoreFromText(tAssArray& store, std::string_view text);

// The value that follows the first occurrence of key anywhere in text (and
// the one character after it, the "="), up to the next ";" or the end;
// empty when key does not occur. The caller lowers text beforehand.
std::string LookupParamValue(std::string_view text, std::string_view key);

// Every item as key + "!" + value + "!", in order; empty for an empty store.
std::string ProfileToText(const tAssArray& store);
