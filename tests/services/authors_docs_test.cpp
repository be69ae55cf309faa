// The documentation for game authors stays whole: every function the
// scripts can call and every callback the host calls has its entry in the
// script reference, the reference has no entry for a name that does not
// exist, and the tutorial's finished code is the game that ships with it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "script/script_callbacks.h"
#include "script/script_object.h"
#include "services/main_form_script_class.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSourceDir = QV_SOURCE_DIR;

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Each entry of the reference is a level-3 heading that is the name alone.
std::set<std::string> ReferenceEntries() {
  std::set<std::string> entries;
  for (const std::string& line : Lines(ReadFile(kSourceDir / "docs" / "script-reference.md")))
    if (line.rfind("### ", 0) == 0) entries.insert(line.substr(4));
  return entries;
}

std::vector<std::string> PublishedNames() {
  std::vector<std::string> names = ScriptMethodNames(MainFormScriptClass());
  names.insert(names.end(), callbacks::kAll.begin(), callbacks::kAll.end());
  return names;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += "\n  " + name;
  return text;
}

// The code of the last ```lua block of a Markdown text, with LF line ends.
std::string LastLuaBlock(const std::string& markdown) {
  std::string block;
  bool inside = false;
  std::string current;
  for (const std::string& line : Lines(markdown)) {
    if (!inside && line == "```lua") {
      inside = true;
      current.clear();
    } else if (inside && line == "```") {
      inside = false;
      block = current;
    } else if (inside) {
      current += line + "\n";
    }
  }
  return block;
}

}  // namespace

TEST(AuthorsDocs, ReferenceHasAnEntryForEveryPublishedName) {
  const std::set<std::string> entries = ReferenceEntries();
  ASSERT_FALSE(entries.empty()) << "docs/script-reference.md is missing or has no entries";
  std::vector<std::string> missing;
  for (const std::string& name : PublishedNames())
    if (!entries.contains(name)) missing.push_back(name);
  EXPECT_TRUE(missing.empty()) << "docs/script-reference.md has no \"### <name>\" entry for:"
                               << Listed(missing);
}

TEST(AuthorsDocs, ReferenceDescribesNothingThatIsNotPublished) {
  const std::vector<std::string> names = PublishedNames();
  std::vector<std::string> unknown;
  for (const std::string& entry : ReferenceEntries())
    if (std::find(names.begin(), names.end(), entry) == names.end()) unknown.push_back(entry);
  EXPECT_TRUE(unknown.empty())
      << "docs/script-reference.md describes names the host does not publish:" << Listed(unknown);
}

TEST(AuthorsDocs, TutorialEndsWithTheShippedTutorialGame) {
  const std::string tutorial = ReadFile(kSourceDir / "docs" / "tutorial.md");
  const std::string game = ReadFile(kSourceDir / "games" / "tutorial" / "data" / "AllLua.lua");
  ASSERT_FALSE(game.empty());
  EXPECT_EQ(LastLuaBlock(tutorial), game)
      << "the last Lua block of docs/tutorial.md differs from games/tutorial/data/AllLua.lua";
}
