/*
 * Tests the string-keyed hash map: its byte permutation table, the key hash, and Put, Find and
 * Remove over 128 buckets of records. Each record keeps key, value and hash, and a key's bucket is
 * its hash masked to the low seven bits. Find reports that bucket even when the key is absent, and
 * the Remove test relies on this. Exact hash values and the order of records inside a bucket are
 * pinned.
 */
#include "support/zun_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/program_random.h"

namespace {

TEST(ZunHash, PermutationTableIsTheFixedShuffle) {
  // Constructing a map builds the table, so one is made before the table is read.
  const TZunHash map;
  const uint8_t* table = HashPermutation();
  const uint8_t expectedStart[16] = {0,   152, 248, 35,  199, 75,  73, 86,
                                     254, 201, 32,  101, 38,  247, 53, 31};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(table[i], expectedStart[i]) << i;
  // 256 distinct bytes in 256 places means every byte value appears exactly once.
  EXPECT_EQ(std::set<uint8_t>(table, table + 256).size(), 256u);
}

TEST(ZunHash, BuildingTheTableKeepsTheProgramSeed) {
  SetRandSeed(12345);
  const TZunHash map;
  // The seed is the same after the table is built, so constructing a map leaves the program's
  // random sequence where it was.
  EXPECT_EQ(RandSeed(), 12345u);
}

TEST(ZunHash, KeysHashToTheKnownValues) {
  const struct {
    const char* key;
    uint32_t hash;
    int32_t bucket;
  } cases[] = {{"", 1, 1}, {"a", 57344, 0}, {"abc", 14524, 60}, {"ABC", 46981, 5}};
  const TZunHash map;
  for (const auto& c : cases) {
    EXPECT_EQ(TZunHash::HashKey(c.key), c.hash) << c.key;
    int32_t bucket = -1;
    int32_t entry = -1;
    // The map is empty, so Find fails, but it still fills in the key's bucket.
    EXPECT_FALSE(map.Find(c.key, bucket, entry));
    EXPECT_EQ(bucket, c.bucket) << c.key;
  }
}

TEST(ZunHash, HashIsNeverZero) {
  for (int length = 0; length < 64; ++length) {
    for (int byte = 0; byte < 256; ++byte) {
      EXPECT_NE(
          TZunHash::HashKey(std::string(static_cast<size_t>(length), static_cast<char>(byte))), 0u);
    }
  }
}

TEST(ZunHash, PutReplacesAndCaseMatters) {
  TZunHash map;
  EXPECT_EQ(map.BucketCount, 128);
  EXPECT_EQ(map.Buckets.size(), 128u);
  map.Put("a", 1);
  // A second Put of the same key overwrites the value instead of adding a record; A is a separate
  // key because case counts.
  map.Put("a", 2);
  map.Put("A", 1);
  int32_t bucket = 0;
  int32_t entry = 0;
  ASSERT_TRUE(map.Find("a", bucket, entry));
  size_t entriesForA = 0;
  for (const THashRecord& record : map.Buckets[bucket]) entriesForA += record.Key == "a" ? 1 : 0;
  EXPECT_EQ(entriesForA, 1u);
  EXPECT_EQ(map.Buckets[bucket][entry].Value, 2);
  EXPECT_EQ(map.Buckets[bucket][entry].Hash, 57344u);
  ASSERT_TRUE(map.Find("A", bucket, entry));
  EXPECT_EQ(map.Buckets[bucket][entry].Value, 1);
}

// Three keys that share one bucket, found by walking short keys.
std::vector<std::string> KeysInOneBucket(size_t count) {
  std::vector<std::string> keys;
  // k0 always matches its own target, so it is the first key returned.
  const uint32_t target = TZunHash::HashKey("k0") & 127u;
  for (int i = 0; keys.size() < count; ++i) {
    std::string key = "k" + std::to_string(i);
    if ((TZunHash::HashKey(key) & 127u) == target) keys.push_back(key);
  }
  return keys;
}

TEST(ZunHash, RemoveMovesTheLastEntryIntoThePlace) {
  TZunHash map;
  const std::vector<std::string> keys = KeysInOneBucket(3);
  for (int i = 0; i < 3; ++i) map.Put(keys[i], i);
  int32_t bucket = 0;
  int32_t entry = 0;
  // Removing entry 0 of three moves the last record, keys[2], into slot 0, so other records'
  // indices can change; the failed Find below still sets bucket for the checks that follow.
  map.Remove(keys[0]);
  EXPECT_FALSE(map.Find(keys[0], bucket, entry));
  ASSERT_EQ(map.Buckets[bucket].size(), 2u);
  EXPECT_EQ(map.Buckets[bucket][0].Key, keys[2]);
  EXPECT_EQ(map.Buckets[bucket][1].Key, keys[1]);
  ASSERT_TRUE(map.Find(keys[2], bucket, entry));
  EXPECT_EQ(entry, 0);
  EXPECT_EQ(map.Buckets[bucket][entry].Value, 2);
}

TEST(ZunHash, AbsentKeysAreNotFoundAndRemovingThemChangesNothing) {
  TZunHash map;
  map.Put("present", 7);
  int32_t bucket = 0;
  int32_t entry = 0;
  EXPECT_FALSE(map.Find("absent", bucket, entry));
  // Removing an absent key must leave the single record untouched.
  map.Remove("absent");
  ASSERT_TRUE(map.Find("present", bucket, entry));
  EXPECT_EQ(map.Buckets[bucket][entry].Value, 7);
  size_t total = 0;
  for (const auto& records : map.Buckets) total += records.size();
  EXPECT_EQ(total, 1u);
}

}  // namespace
