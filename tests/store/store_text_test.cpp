/*
 * Tests the text forms of a key/value store. RebuildStoreFromText replaces a store's items with
 * the key=value pairs of semicolon-ended text and returns the items it refused. WhyUnstorable
 * names the first character a rule cannot keep, LookupParamValue pulls one value out of parameter
 * text, and ProfileToText writes a store with "!" separators.
 */
#include "store/store_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Items = std::vector<tAssPair>;

TEST(RebuildStoreFromTextTest, TakesKeyValueItemsEndedBySemicolons) {
  struct Case {
    std::string text;
    Items items;
  };
  // A pair without a closing semicolon is dropped, the first of duplicate keys wins, and pieces
  // without "=" are skipped. Line breaks before a key are dropped but spaces stay. The value runs
  // from the first "=" ("x=1=2" gives "1=2"), and keys keep their case.
  const std::vector<Case> cases = {
      {"", {}},
      {"music=0.5;sound=1;", {{"music", "0.5"}, {"sound", "1"}}},
      {"a=1;b=2", {{"a", "1"}}},
      {"a=1;a=2;", {{"a", "1"}}},
      {";;x;a=1;", {{"a", "1"}}},
      {"\t\r\nk=v;\r\nm=w;", {{"k", "v"}, {"m", "w"}}},
      {"\n;a=1;", {{"a", "1"}}},
      {" k=v ;", {{" k", "v "}}},
      {"k=v\t;", {{"k", "v\t"}}},
      {"k=;=v;", {{"k", ""}, {"", "v"}}},
      {"x=1=2;", {{"x", "1=2"}}},
      {"CustomCursor=TRUE;", {{"CustomCursor", "TRUE"}}},
      {"a=1;A=2;", {{"a", "1"}, {"A", "2"}}},
  };
  // Both rules parse these texts alike; the old item shows that a rebuild replaces the store
  // rather than adding to it.
  for (const StoreRule rule : {StoreRule::kParams, StoreRule::kProfile}) {
    for (const Case& c : cases) {
      tAssArray store;
      store.PlainStorage = true;
      store.Add("old", "item");
      EXPECT_TRUE(RebuildStoreFromText(store, c.text, rule).empty());
      EXPECT_EQ(store.Items(), c.items) << testing::PrintToString(c.text);
      EXPECT_TRUE(store.PlainStorage);
    }
  }
}

TEST(RebuildStoreFromTextTest, LeavesOutOnlyTheItemsTheFileCouldNotGiveBack) {
  struct Case {
    const char* name;
    StoreRule rule;
    std::string text;
    Items items;
    std::vector<RefusedItem> refused;
  };
  // A line break or control character in a key or value refuses only that item. Under kProfile a
  // "!" does too, while kParams takes it as text.
  const std::vector<Case> cases = {
      {"a line break in a value",
       StoreRule::kParams,
       "a=1;note=line1\nline2;b=2;",
       {{"a", "1"}, {"b", "2"}},
       {{"note", "a line break"}}},
      {"a carriage return in a key",
       StoreRule::kProfile,
       "a=1;no\rte=x;b=2;",
       {{"a", "1"}, {"b", "2"}},
       {{"no\rte", "a line break"}}},
      {"another control character",
       StoreRule::kProfile,
       "a=\x01;b=2;",
       {{"b", "2"}},
       {{"a", "a control character"}}},
      {"a refused item does not hold its key",
       StoreRule::kParams,
       "k=x\ny;k=ok;",
       {{"k", "ok"}},
       {{"k", "a line break"}}},
      {"the profile's separator",
       StoreRule::kProfile,
       "msg=Hi!;b=2;",
       {{"b", "2"}},
       {{"msg", "\"!\""}}},
      {"is a plain character to the parameters",
       StoreRule::kParams,
       "msg=Hi!;b=2;",
       {{"msg", "Hi!"}, {"b", "2"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tAssArray store;
    // A refused item does not claim its key, so a later valid "k" is still kept.
    EXPECT_EQ(RebuildStoreFromText(store, c.text, c.rule), c.refused);
    EXPECT_EQ(store.Items(), c.items);
  }
}

// Tab, space and "=" are storable; ";" is named under kProfile but passes kParams, as does "!".
// With "!" in the key and a line break in the value, the "!" is named.
TEST(WhyUnstorableTest, NamesTheFirstThingTheStoreCannotKeep) {
  EXPECT_EQ(WhyUnstorable(StoreRule::kProfile, "k", "a\tb c=d"), "");
  EXPECT_EQ(WhyUnstorable(StoreRule::kProfile, "k", "a;b"), "\";\"");
  EXPECT_EQ(WhyUnstorable(StoreRule::kParams, "k", "a;b!"), "");
  EXPECT_EQ(WhyUnstorable(StoreRule::kProfile, "k!", "x\n"), "\"!\"");
  EXPECT_EQ(WhyUnstorable(StoreRule::kParams, "k", "x\r\n"), "a line break");
}

TEST(LookupParamValueTest, FindsTheKeyAnywhereAndCutsAtTheSemicolon) {
  struct Case {
    std::string text;
    std::string key;
    std::string value;
  };
  // The key matches anywhere, even inside "xfullscreen". The value starts one character after the
  // key, so ":" works like "=", and runs to the next semicolon or the end; the first occurrence
  // wins.
  const std::vector<Case> cases = {
      {"fullscreen=true;", "fullscreen", "true"},
      {"xfullscreen=true;", "fullscreen", "true"},
      {"detalizationmode=2;fullscreen=false;", "fullscreen", "false"},
      {"fullscreen=true", "fullscreen", "true"},
      {"fullscreen=a=b;c=d;", "fullscreen", "a=b"},
      {"fullscreen:yes;", "fullscreen", "yes"},
      {"fullscreen=;a=1;", "fullscreen", ""},
      {"fullscreen=", "fullscreen", ""},
      {"fullscreen", "fullscreen", ""},
      {"a=1;", "fullscreen", ""},
      {"", "debugmode", ""},
      {"fullscreen=1;fullscreen=2;", "fullscreen", "1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LookupParamValue(c.text, c.key), c.value) << c.text << " / " << c.key;
  }
}

TEST(ProfileToTextTest, JoinsEveryItemWithExclamationMarks) {
  tAssArray store;
  // Each item adds key!value!, so an empty value gives two marks in a row.
  EXPECT_EQ(ProfileToText(store), "");
  store.Add("a", "1");
  store.Add("b", "");
  EXPECT_EQ(ProfileToText(store), "a!1!b!!");

  tAssArray damaged;
  // A store loaded from these damaged bytes is written as the single pair corrupt!true! instead of
  // its contents.
  damaged.LoadFromBytes("a\nb");
  EXPECT_EQ(ProfileToText(damaged), "corrupt!true!");
}

}  // namespace
