/*
 * Checks how per-user folders are found. ResolveUserFolders reads the environment through a lookup
 * it is given, so the tests feed it a map and a fake home in a temporary folder. The tests show
 * the data folder comes from XDG_DATA_HOME or HOME/.local/share. Documents come from
 * XDG_DOCUMENTS_DIR, else from user-dirs.dirs in XDG_CONFIG_HOME or HOME/.config, else
 * HOME/Documents. DocumentsFromUserDirs parses that file's text, putting the given home in place
 * of $HOME.
 */
#include "platform/posix/user_folders.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

class UserFoldersTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("qv-folders-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "home" / ".config");
    fs::create_directories(root_ / "config");
    home_ = (root_ / "home").string();
  }
  void TearDown() override { fs::remove_all(root_); }

  // Wraps the map as the environment lookup: a name missing from the map counts as unset.
  UserFolders Resolve(const std::map<std::string, std::string>& table) {
    return ResolveUserFolders([&](const std::string& name) -> std::optional<std::string> {
      auto found = table.find(name);
      if (found == table.end()) return std::nullopt;
      return found->second;
    });
  }

  void WriteUserDirs(const fs::path& folder, const std::string& text) {
    std::ofstream(folder / "user-dirs.dirs") << text;
  }

  fs::path root_;
  std::string home_;
};

TEST_F(UserFoldersTest, DefaultsUnderHome) {
  const UserFolders f = Resolve({{"HOME", home_}});
  EXPECT_EQ(f.appDataBase, home_ + "/.local/share");
  EXPECT_EQ(f.documents, home_ + "/Documents");
  EXPECT_EQ(f.userProfile, home_);
  // ResolveUserFolders leaves programFolder empty. CurrentUserFolders fills it, as the last test
  // shows.
  EXPECT_EQ(f.programFolder, "");
}

TEST_F(UserFoldersTest, XdgVariablesWin) {
  WriteUserDirs(root_ / "home" / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
  const UserFolders f = Resolve(
      {{"HOME", home_}, {"XDG_DATA_HOME", "/data/home/"}, {"XDG_DOCUMENTS_DIR", "/docs/here"}});
  // The trailing slash of "/data/home/" is dropped. The variable also wins over the user-dirs.dirs
  // entry in the home's config folder.
  EXPECT_EQ(f.appDataBase, "/data/home");
  EXPECT_EQ(f.documents, "/docs/here");
}

TEST_F(UserFoldersTest, EmptyOrRelativeVariablesCountAsUnset) {
  // An empty data home and a relative documents path are both ignored, and the defaults under HOME
  // apply.
  const UserFolders f =
      Resolve({{"HOME", home_}, {"XDG_DATA_HOME", ""}, {"XDG_DOCUMENTS_DIR", "relative/docs"}});
  EXPECT_EQ(f.appDataBase, home_ + "/.local/share");
  EXPECT_EQ(f.documents, home_ + "/Documents");
}

TEST_F(UserFoldersTest, DocumentsFromUserDirsInTheDefaultConfigFolder) {
  WriteUserDirs(root_ / "home" / ".config",
                "# written by xdg-user-dirs-update\n"
                "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                "XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");
  EXPECT_EQ(Resolve({{"HOME", home_}}).documents, home_ + "/Mes documents");
}

TEST_F(UserFoldersTest, DocumentsFromUserDirsInXdgConfigHome) {
  WriteUserDirs(root_ / "home" / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Wrong\"\n");
  WriteUserDirs(root_ / "config", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n");
  // The file in XDG_CONFIG_HOME is used, and the home's .config file is not consulted.
  const UserFolders f =
      Resolve({{"HOME", home_}, {"XDG_CONFIG_HOME", (root_ / "config").string()}});
  EXPECT_EQ(f.documents, "/srv/docs");
}

TEST_F(UserFoldersTest, WithoutHome) {
  WriteUserDirs(root_ / "config", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  // Nothing per-user can be found: the program folder will hold the data.
  UserFolders f = Resolve({});
  EXPECT_EQ(f.appDataBase, "");
  EXPECT_EQ(f.documents, "");
  EXPECT_EQ(f.userProfile, "");
  // An explicit data or config home still answers.
  f = Resolve({{"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", (root_ / "config").string()}});
  EXPECT_EQ(f.appDataBase, "/d");
  EXPECT_EQ(f.documents, "");  // "$HOME/..." cannot be expanded
  WriteUserDirs(root_ / "config", "XDG_DOCUMENTS_DIR=\"/abs/docs\"\n");
  EXPECT_EQ(Resolve({{"XDG_CONFIG_HOME", (root_ / "config").string()}}).documents, "/abs/docs");
}

TEST(DocumentsFromUserDirs, ReadsTheEntry) {
  struct Case {
    const char* text;
    std::optional<std::string> documents;
  };
  // In these cases, $HOME and ${HOME} expand, and blanks around the entry are allowed but a
  // carriage return before the name is not. Escaped quotes are unescaped and a trailing slash is
  // dropped, so "$HOME/" gives "/h". $HOMEWORK, relative, unquoted, unclosed, commented-out and
  // longer-named entries all give nothing. The last entry wins, and empty text gives nothing.
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/h/Documents"},
      {"XDG_DOCUMENTS_DIR=\"${HOME}/Dokumente\"\r\n", "/h/Dokumente"},
      {"  XDG_DOCUMENTS_DIR=\"/abs/docs/\"", "/abs/docs"},
      {"\t XDG_DOCUMENTS_DIR=\"/tab\" \t\r\n", "/tab"},
      {"\rXDG_DOCUMENTS_DIR=\"/cr\"\n", std::nullopt},  // a shell skips no CR before a name
      {"XDG_DOCUMENTS_DIR=\"$HOME/My \\\"docs\\\"\"\n", "/h/My \"docs\""},
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/h"},
      {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"relative\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/Unquoted\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$HOME/Open\n", std::nullopt},
      {"# XDG_DOCUMENTS_DIR=\"$HOME/Commented\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIRX=\"/x\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"/first\"\nXDG_DOCUMENTS_DIR=\"/second\"\n", "/second"},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentsFromUserDirs(c.text, "/h"), c.documents) << c.text;
}

TEST(ExecutableFolder, IsTheFolderOfThisTestProgram) {
  const std::string folder = ExecutableFolder();
  ASSERT_FALSE(folder.empty());
  // The folder must hold the test binary itself, named posix_tests.
  EXPECT_TRUE(fs::exists(fs::path(folder) / "posix_tests"));
  EXPECT_EQ(CurrentUserFolders().programFolder, folder);
}

}  // namespace
