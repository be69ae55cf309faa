#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// String-to-integer map with a fixed number of buckets. The hash mixes each
// key byte through a fixed byte permutation; lookups hash once and scan one
// bucket, comparing the stored hash before the key, and allocate nothing.

struct THashRecord {
  uint32_t Hash = 0;  // the full hash of Key (16 significant bits)
  int32_t Value = 0;
  std::string Key;  // compared exactly, case-sensitive
};

class TZunHash {
 public:
  // Builds the shared permutation table (always the same) and the buckets.
  TZunHash();

  // Never 0: a key whose mixing ends at 0 hashes to (length mod 8) + 1.
  static uint32_t HashKey(std::string_view key);

  // True with both indices when the key is stored; the bucket index is set
  // either way. Readers take Buckets[bucket][entry].Value.
  bool Find(std::string_view key, int32_t& bucket, int32_t& entry) const;
  // Replaces the value of a stored key or appends the key to its bucket.
  void Put(std::string_view key, int32_t value);
  // Moves the bucket's last entry into the removed one's place; absent keys
  // are ignored.
  void Remove(std::string_view key);

  int32_t HashBits = 7;
  int32_t HashMask = 127;
  int32_t BucketCount = 128;
  std::vector<std::vector<THashRecord>> Buckets;

 private:
  bool FindHashed(std::string_view key, uint32_t hash, int32_t& bucket, int32_t& entry) const;
};

// Fills the shared permutation table: the identity shuffled with the
// program random generator seeded with 255. The program's own seed is saved
// and restored around it.
void BuildHashTable();
// The shared permutation table (built on first use).
const uint8_t* HashPermutation();
