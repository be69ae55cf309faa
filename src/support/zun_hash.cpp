/*
 * Keeps one 256-byte permutation in function-level statics, filled from a fixed seed so that every
 * build gives the same table. HashKey feeds each key byte through it into a 16-bit value, whose
 * HashMask bits choose the bucket that Find, Put and Remove scan.
 */
#include "support/zun_hash.h"

#include <array>
#include <utility>

#include "support/program_random.h"

namespace {

std::array<uint8_t, 256>& Table() {
  static std::array<uint8_t, 256> table;
  return table;
}

bool& TableBuilt() {
  static bool built = false;
  return built;
}

}  // namespace

void BuildHashTable() {
  const uint32_t savedSeed = RandSeed();
  std::array<uint8_t, 256>& table = Table();
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
  SetRandSeed(255);
  // Neither p nor r is ever 0, so entry 0 keeps the value 0.
  for (int p = 1; p < 256; ++p) {
    int32_t r = 0;
    do {
      r = Random(255);
    } while (r == 0);
    std::swap(table[p], table[r]);
  }
  SetRandSeed(savedSeed);
  TableBuilt() = true;
}

const uint8_t* HashPermutation() {
  if (!TableBuilt()) BuildHashTable();
  return Table().data();
}

// Every construction rebuilds the table and gets the same one.
TZunHash::TZunHash() : Buckets(static_cast<size_t>(BucketCount)) { BuildHashTable(); }

uint32_t TZunHash::HashKey(std::string_view key) {
  const uint8_t* table = HashPermutation();
  uint32_t h = 0;
  for (char c : key) {
    const uint32_t t = table[static_cast<uint8_t>(c)];
    // The permuted byte enters low nibble first. h>>4 keeps at most 12 bits and the new nibble
    // lands in bits 12 to 15, so h stays below 0x10000.
    for (const uint32_t x : {t & 15u, t >> 4}) h = (h >> 4) ^ (((h ^ x) & 15u) << 12);
  }
  // An empty key mixes to 0, so it hashes to 1.
  return h != 0 ? h : static_cast<uint32_t>(key.size() % 8) + 1;
}

bool TZunHash::Find(std::string_view key, int32_t& bucket, int32_t& entry) const {
  return FindHashed(key, HashKey(key), bucket, entry);
}

bool TZunHash::FindHashed(std::string_view key, uint32_t h, int32_t& bucket, int32_t& entry) const {
  // With the default mask, hash 0x1234 goes to bucket 52.
  bucket = static_cast<int32_t>(h & static_cast<uint32_t>(HashMask));
  const std::vector<THashRecord>& records = Buckets[static_cast<size_t>(bucket)];
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].Hash == h && records[i].Key == key) {
      entry = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

void TZunHash::Put(std::string_view key, int32_t value) {
  int32_t bucket = 0;
  int32_t entry = 0;
  const uint32_t h = HashKey(key);
  if (FindHashed(key, h, bucket, entry)) {
    Buckets[static_cast<size_t>(bucket)][static_cast<size_t>(entry)].Value = value;
    return;
  }
  Buckets[static_cast<size_t>(bucket)].push_back(THashRecord{h, value, std::string(key)});
}

void TZunHash::Remove(std::string_view key) {
  int32_t bucket = 0;
  int32_t entry = 0;
  if (!Find(key, bucket, entry)) return;
  std::vector<THashRecord>& records = Buckets[static_cast<size_t>(bucket)];
  if (static_cast<size_t>(entry) != records.size() - 1) {
    // The moved record takes the removed one's index, so an entry index held for it goes stale.
    records[static_cast<size_t>(entry)] = std::move(records.back());
  }
  records.pop_back();
}
