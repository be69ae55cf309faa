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
  for (const Case& c : cases) {
    tAssArray store;
    store.PlainStorage = true;
    store.Add("old", "item");
    RebuildStoreFromText(store, c.text);
    EXPECT_EQ(store.Items(), c.items) << testing::PrintToString(c.text);
    EXPECT_TRUE(store.PlainStorage);
  }
}

TEST(LookupParamValueTest, FindsTheKeyAnywhereAndCutsAtTheSemicolon) {
  struct Case {
    std::string text;
    std::string key;
    std::string value;
  };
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
  EXPECT_EQ(ProfileToText(store), "");
  store.Add("a", "1");
  store.Add("b", "");
  EXPECT_EQ(ProfileToText(store), "a!1!b!!");

  tAssArray damaged;
  damaged.LoadFromBytes("a\nb");
  EXPECT_EQ(ProfileToText(damaged), "corrupt!true!");
}

}  // namespace
