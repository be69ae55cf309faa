/*
 * Tests tAssArray, an ordered list of key-value pairs read from and written to key=value lines, in
 * memory and through files. Plain mode is set by PlainStorage or by both marker codes. It takes
 * lone LF line ends and stops at a zero byte. Protected mode reads valid CRLF text the same way,
 * but it replaces the items with the single pair corrupt=true when it meets a lone LF, a zero byte
 * or a control character. The file tests run PosixFileSystem in a fresh temporary folder and swap
 * in a failing file system. A refused read or write must raise IoError and keep the earlier items
 * or file.
 */
#include "store/ass_array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "ports/ports.h"
#include "store/plain_storage_marker.h"
#include "support/errors.h"

namespace {

namespace fs = std::filesystem;
using Items = std::vector<tAssPair>;

// The only item left after protected mode refuses the bytes; it replaces whatever the store held.
const Items kCorrupt = {{"corrupt", "true"}};

tAssArray PlainStore() {
  tAssArray store;
  store.PlainStorage = true;
  return store;
}

// --- Operations ---

TEST(AssArrayTest, AddKeepsTheFirstValueOfAKey) {
  // Add ignores a key that is already present. Keys compare case-sensitively, so "A" counts as
  // new.
  tAssArray store;
  store.Add("a", "1");
  store.Add("a", "2");
  store.Add("A", "3");
  EXPECT_EQ(store.Items(), (Items{{"a", "1"}, {"A", "3"}}));
}

TEST(AssArrayTest, AddPairLineSplitsAtTheFirstEquals) {
  struct Case {
    std::string line;
    Items items;
  };
  // Only the first '=' splits, and spaces stay in both key and value. A line without '=', or an
  // empty line, adds nothing here, though loading such a line adds an empty pair.
  const std::vector<Case> cases = {
      {"x=1=2", {{"x", "1=2"}}},
      {"=v", {{"", "v"}}},
      {"k=", {{"k", ""}}},
      {"=", {{"", ""}}},
      {"a = 1", {{"a ", " 1"}}},
      {"novalue", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    tAssArray store;
    store.AddPairLine(c.line);
    EXPECT_EQ(store.Items(), c.items) << c.line;
  }
}

TEST(AssArrayTest, SetValueChangesOnlyExistingItems) {
  tAssArray store;
  store.Add("a", "1");
  store.Add("b", "2");
  store.SetValue("b", "20");
  store.SetValue("missing", "x");
  store.SetValueAt(0, "10");
  // SetValue on a missing key, and SetValueAt outside 0..Count-1 (here -1 and 2), change nothing
  // and add nothing.
  store.SetValueAt(-1, "x");
  store.SetValueAt(2, "x");
  EXPECT_EQ(store.Items(), (Items{{"a", "10"}, {"b", "20"}}));
}

TEST(AssArrayTest, IndexOfIsExactAndFindsTheFirst) {
  tAssArray store = PlainStore();
  // Loading keeps duplicate keys, unlike Add. IndexOf gives the first one, index 0, so the second
  // is reached only by position.
  store.LoadFromBytes("k=1\r\nk=2\r\n");
  ASSERT_EQ(store.Count(), 2);
  EXPECT_EQ(store.IndexOf("k"), 0);
  EXPECT_EQ(store.IndexOf("K"), -1);
  EXPECT_EQ(store.IndexOf("k "), -1);
  EXPECT_EQ(store.Item(1).Value, "2");
}

TEST(AssArrayTest, ClearKeepsTheModeSettings) {
  tAssArray store;
  store.MarkerCode1 = 1;
  store.MarkerCode2 = 2;
  store.PlainStorage = true;
  store.Add("a", "1");
  // Clear empties the items but keeps the marker codes and PlainStorage, so the mode still holds
  // for the next load.
  store.Clear();
  EXPECT_EQ(store.Count(), 0);
  EXPECT_EQ(store.MarkerCode1, 1);
  EXPECT_EQ(store.MarkerCode2, 2);
  EXPECT_TRUE(store.PlainStorage);
}

// --- Text format, in memory ---

struct FormatCase {
  std::string bytes;
  Items items;
  // The saved bytes are canonical: each item becomes key=value plus CRLF. For example, "plain"
  // loads as an empty pair and saves as "=\r\n".
  std::string saved;
};

// Valid text reads the same in both modes, since the scrambled bytes equal
// the text.
const std::vector<FormatCase> kTextCases = {
    {"", {}, ""},
    {"a=1", {{"a", "1"}}, "a=1\r\n"},
    {"a=1\r\n", {{"a", "1"}}, "a=1\r\n"},
    {"a=1\r\n\r\n", {{"a", "1"}, {"", ""}}, "a=1\r\n=\r\n"},
    {"\r\n", {{"", ""}}, "=\r\n"},
    {"\r", {{"", ""}}, "=\r\n"},
    {"\r\r", {{"", ""}, {"", ""}}, "=\r\n=\r\n"},
    {"=", {{"", ""}}, "=\r\n"},
    {"a = 1\r\n", {{"a ", " 1"}}, "a = 1\r\n"},
    {"x=1=2\r\nplain\r\n", {{"x", "1=2"}, {"", ""}}, "x=1=2\r\n=\r\n"},
    {"k=1\r\nk=2\r\n", {{"k", "1"}, {"k", "2"}}, "k=1\r\nk=2\r\n"},
    {"\tt=\xE9\xFF\r\n", {{"\tt", "\xE9\xFF"}}, "\tt=\xE9\xFF\r\n"},
};

// Text that only plain mode reads: lone LF line ends, zero bytes, control
// characters.
const std::vector<FormatCase> kPlainOnlyCases = {
    {"a=1\nb\r\n\r\nc=3", {{"a", "1"}, {"", ""}, {"", ""}, {"c", "3"}}, "a=1\r\n=\r\n=\r\nc=3\r\n"},
    {"\n", {{"", ""}}, "=\r\n"},
    {"\n\r", {{"", ""}, {"", ""}}, "=\r\n=\r\n"},
    {"a=1\n", {{"a", "1"}}, "a=1\r\n"},
    {std::string("a=1\0b=2\r\n", 9), {{"a", "1"}}, "a=1\r\n"},
    {std::string("\0a=1", 4), {}, ""},
    {"e=\x1B\r\n", {{"e", "\x1B"}}, "e=\x1B\r\n"},
};

// The stale item shows that loading replaces the items rather than adding to them. Reloading the
// saved bytes into a copy must give the same items, so saving loses nothing.
void ExpectLoadAndSave(tAssArray& store, const FormatCase& c) {
  SCOPED_TRACE(testing::PrintToString(c.bytes));
  store.Add("stale", "item");
  store.LoadFromBytes(c.bytes);
  EXPECT_EQ(store.Items(), c.items);
  EXPECT_EQ(store.SaveToBytes(), c.saved);
  tAssArray again = store;
  again.LoadFromBytes(c.saved);
  EXPECT_EQ(again.Items(), c.items);
}

TEST(AssArrayFormatTest, PlainModeReadsAndWritesTheLineFormat) {
  // Plain mode must handle both tables; protected mode is tested on the valid-text table alone
  // below.
  for (const auto* cases : {&kTextCases, &kPlainOnlyCases}) {
    for (const FormatCase& c : *cases) {
      tAssArray store = PlainStore();
      ExpectLoadAndSave(store, c);
    }
  }
}

TEST(AssArrayFormatTest, ProtectedModeReadsValidText) {
  for (const FormatCase& c : kTextCases) {
    tAssArray store;
    ExpectLoadAndSave(store, c);
  }
}

TEST(AssArrayFormatTest, ProtectedModeReportsAnythingElseAsCorrupt) {
  for (const FormatCase& c : kPlainOnlyCases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    tAssArray store;
    // The earlier a=1 is gone afterwards: a refused load still replaces the items.
    store.Add("a", "1");
    store.LoadFromBytes(c.bytes);
    EXPECT_EQ(store.Items(), kCorrupt);
    // The corrupt pair saves like any other item.
    EXPECT_EQ(store.SaveToBytes(), "corrupt=true\r\n");
  }
}

struct ModeCase {
  bool plainStorage;
  int32_t code1;
  int32_t code2;
  bool plain;
};

TEST(AssArrayFormatTest, PlainModeNeedsTheFlagOrBothMarkerCodes) {
  const int32_t c1 = kPlainStorageMarker.code1;
  const int32_t c2 = kPlainStorageMarker.code2;
  // Pinning the values here makes any change to kPlainStorageMarker fail this test.
  ASSERT_EQ(c1, 24681);
  ASSERT_EQ(c2, 31864);
  // Plain mode holds when PlainStorage is set, or when both codes match in their own slots. One
  // code alone, swapped codes, or a code off by one leave protected mode.
  const std::vector<ModeCase> cases = {
      {false, 0, 0, false},   {true, 0, 0, true},         {false, c1, c2, true},
      {true, c1, c2, true},   {false, c1, 0, false},      {false, 0, c2, false},
      {false, c2, c1, false}, {false, c1, c2 + 1, false},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.plainStorage << " " << c.code1 << " " << c.code2);
    tAssArray store;
    store.PlainStorage = c.plainStorage;
    store.MarkerCode1 = c.code1;
    store.MarkerCode2 = c.code2;
    EXPECT_EQ(store.InPlainMode(), c.plain);
    // "a=1\nb=2" uses a lone LF, which only plain mode reads, so the items show which mode the
    // load really used.
    store.LoadFromBytes("a=1\nb=2");
    const Items expected = c.plain ? Items{{"a", "1"}, {"b", "2"}} : kCorrupt;
    EXPECT_EQ(store.Items(), expected);
  }
}

// --- Files ---

class AssArrayFileTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qv-store-XXXXXX").string();
    // mkdtemp replaces XXXXXX with a unique name and creates the folder, so each test gets its own
    // folder.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }

  void TearDown() override {
    std::error_code ignored;
    // Owner rights are restored first because one test makes the folder read-only, which would
    // stop remove_all. Errors are ignored so that cleanup cannot fail a test.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(dir_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (dir_ / name).string(); }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

  static std::optional<std::string> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  PosixFileSystem files_;
  // The store's file access goes to the real POSIX file system while the fixture lives.
  ScopedPorts ports_{{.files = &files_}};
};

TEST_F(AssArrayFileTest, FilesRoundTripByteForByteInBothModes) {
  // Already canonical CRLF text, with an empty pair, '=' inside a value, high bytes and a
  // duplicate key, so it must come back byte for byte in both modes. Item 2 keeps " = " in its
  // value because only the first '=' splits.
  const std::string canonical = "music=0.5\r\n=\r\nname=A = B\r\n\xC4\xE9=\xFF\r\nk=1\r\nk=2\r\n";
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain);
    WriteBytes(PathOf("in.txt"), canonical);
    tAssArray store;
    store.PlainStorage = plain;
    store.LoadFromFile(PathOf("in.txt"));
    ASSERT_EQ(store.Count(), 6);
    EXPECT_EQ(store.Item(2), (tAssPair{"name", "A = B"}));
    store.SaveToFile(PathOf("out.txt"));
    EXPECT_EQ(ReadBytes(PathOf("out.txt")), canonical);
  }
}

TEST_F(AssArrayFileTest, PlainFileIsRewrittenWithCrLfLineEnds) {
  WriteBytes(PathOf("GameParams.txt"), "a=1\nb\r\n\r\nc=3");
  tAssArray store = PlainStore();
  store.LoadFromFile(PathOf("GameParams.txt"));
  store.SaveToFile(PathOf("GameParams.txt"));
  // The lone LF, the line without '=' and the empty line all come back as CRLF lines, with '='
  // added where it was missing.
  EXPECT_EQ(ReadBytes(PathOf("GameParams.txt")), "a=1\r\n=\r\n=\r\nc=3\r\n");
}

TEST_F(AssArrayFileTest, CorruptProfileIsReportedButNotTouchedOnDisk) {
  // Eight bytes holding a lone LF, a zero and a 0x01, which protected mode refuses.
  const std::string damaged("a=1\nb=\0\x01", 8);
  WriteBytes(PathOf("Profile.txt"), damaged);
  tAssArray store;
  store.LoadFromFile(PathOf("Profile.txt"));
  EXPECT_EQ(store.Items(), kCorrupt);
  // Reading a corrupt file does not write it back.
  EXPECT_EQ(ReadBytes(PathOf("Profile.txt")), damaged);
}

TEST_F(AssArrayFileTest, MarkerCodesMakeTheProfilePlain) {
  WriteBytes(PathOf("Profile.txt"), "a=1\nb=2\n");
  tAssArray store;
  store.MarkerCode1 = kPlainStorageMarker.code1;
  store.MarkerCode2 = kPlainStorageMarker.code2;
  store.LoadFromFile(PathOf("Profile.txt"));
  EXPECT_EQ(store.Items(), (Items{{"a", "1"}, {"b", "2"}}));
}

TEST_F(AssArrayFileTest, MissingFileLeavesTheItems) {
  tAssArray store;
  store.Add("a", "1");
  store.LoadFromFile(PathOf("absent.txt"));
  // Neither a missing file nor a missing folder raises, and the items stay as they were.
  store.LoadFromFile(PathOf("no-folder/absent.txt"));
  EXPECT_EQ(store.Items(), (Items{{"a", "1"}}));
}

TEST_F(AssArrayFileTest, EmptyStoreIsAZeroByteFileAndReadsBackEmpty) {
  for (bool plain : {true, false}) {
    SCOPED_TRACE(plain);
    tAssArray store;
    store.PlainStorage = plain;
    store.SaveToFile(PathOf("empty.txt"));
    // An empty store writes no bytes at all, and reading a zero-byte file empties the store in
    // either mode.
    EXPECT_EQ(fs::file_size(PathOf("empty.txt")), 0u);
    store.Add("a", "1");
    store.LoadFromFile(PathOf("empty.txt"));
    EXPECT_EQ(store.Count(), 0);
  }
}

TEST_F(AssArrayFileTest, SaveIntoAMissingFolderRaisesIoErrorNamingThePath) {
  tAssArray store;
  store.Add("a", "1");
  const std::string path = PathOf("missing/Profile.txt");
  try {
    store.SaveToFile(path);
    FAIL() << "no IoError";
  } catch (const IoError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr(path));
  }
  // The failed save leaves no file at that path.
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(AssArrayFileTest, SaveOverAFolderRaisesIoErrorAndLeavesIt) {
  fs::create_directory(PathOf("Profile.txt"));
  tAssArray store;
  store.Add("a", "1");
  EXPECT_THROW(store.SaveToFile(PathOf("Profile.txt")), IoError);
  EXPECT_TRUE(fs::is_directory(PathOf("Profile.txt")));
  // The folder is still there and no other entry sits beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(AssArrayFileTest, SaveIntoAReadOnlyFolderRaisesIoErrorAndKeepsThePreviousFile) {
  const std::string path = PathOf("Profile.txt");
  WriteBytes(path, "old=1\r\n");
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  // If the probe file can still be created, the mode bits are not enforced and the check would
  // prove nothing, so the test skips.
  if (std::ofstream(PathOf("probe")).is_open()) GTEST_SKIP() << "permissions are not enforced here";

  tAssArray store;
  store.Add("new", "2");
  EXPECT_THROW(store.SaveToFile(path), IoError);
  EXPECT_EQ(ReadBytes(path), "old=1\r\n");
}

// A file system whose writes and reads fail as a full disk or a damaged file
// would, past the point where the file has been found.
class FailingFileSystem : public PosixFileSystem {
 public:
  // Derived from PosixFileSystem, so files are still found on disk while reading and writing them
  // fail.
  std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
  bool WriteFile(const std::string&, std::string_view) override { return false; }
};

TEST_F(AssArrayFileTest, RefusedWriteRaisesIoErrorAndKeepsThePreviousFile) {
  const std::string path = PathOf("GameParams.txt");
  WriteBytes(path, "old=1\r\n");
  FailingFileSystem failing;
  // Swaps in the failing system on top of the fixture's ports for this test only.
  ScopedPorts failingPorts({.files = &failing});
  tAssArray store = PlainStore();
  store.Add("new", "2");
  EXPECT_THROW(store.SaveToFile(path), IoError);
  EXPECT_EQ(ReadBytes(path), "old=1\r\n");
}

TEST_F(AssArrayFileTest, UnreadableFileRaisesIoErrorNamingThePath) {
  const std::string path = PathOf("Profile.txt");
  WriteBytes(path, "a=1\r\n");
  FailingFileSystem failing;
  ScopedPorts failingPorts({.files = &failing});
  tAssArray store;
  store.Add("kept", "1");
  try {
    store.LoadFromFile(path);
    FAIL() << "no IoError";
  } catch (const IoError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr(path));
  }
  // A failed read keeps the earlier items, unlike a corrupt read, which replaces them.
  EXPECT_EQ(store.Items(), (Items{{"kept", "1"}}));
}

}  // namespace
