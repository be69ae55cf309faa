/*
 * Checks the opening of targets with the desktop opener. PlanShellOpen is a pure function that
 * turns a target into the xdg-open argument list, or into an error, and reads .url shortcuts
 * through the reader it is given. IsAddress decides whether a target is an address. The
 * PosixShellSpawn tests run the real spawn. They put a fake xdg-open first in PATH that logs its
 * arguments, then check that the text arrives as exactly one argument with nothing done to it by a
 * shell.
 */
#include "platform/posix/posix_shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "platform/posix/posix_file_system.h"

namespace fs = std::filesystem;

namespace {

// kFiles stands in for the disk, keyed by the exact path asked for. The shortcut contents cover
// these cases: CRLF line ends, an upper-case suffix with a lower-case "url" key and spaces around
// it, a BASEURL key that must not match, a leading byte-order mark, an empty value, a value
// starting with a dash, and stray control characters.
const std::map<std::string, std::string> kFiles = {
    {"Link.url", "[InternetShortcut]\r\nURL=https://example.com/a?b=1&c=2\r\n"},
    {"SURVEY.URL", "[InternetShortcut]\nurl = http://survey.example/x \n"},
    {"based.url", "[DEFAULT]\nBASEURL=http://base/\n[InternetShortcut]\nURL=http://real/\n"},
    {"bom.url",
     "\xEF\xBB\xBF"
     "URL=http://bom/\n"},
    {"empty.url", "[InternetShortcut]\nIconIndex=0\nURL=\n"},
    {"dash.url", "URL=--help\n"},
    // Only spaces, tabs and line ends surround a key or address.
    {"control.url", "\x0BURL=http://bad/\n URL =\thttp://ctl/\x0C\r\n"},
};

// Unknown paths give nullopt, which is how missing.url ends with a "cannot read" error.
std::optional<std::string> ReadFake(const std::string& path) {
  auto found = kFiles.find(path);
  if (found == kFiles.end()) return std::nullopt;
  return found->second;
}

struct PlanCase {
  const char* target;
  std::vector<std::string> arguments;  // empty: refused
};

TEST(PlanShellOpen, BuildsOneArgumentPerTarget) {
  // In these cases, "-v" is turned into "./-v" so it cannot be read as an option, while a shortcut
  // whose address starts with a dash is refused. In control.url the line led by a vertical tab is
  // not a URL line, and the trailing form feed stays part of the address.
  const PlanCase cases[] = {
      {"http://example.com/a b", {"xdg-open", "http://example.com/a b"}},
      {"mailto:someone@example.com", {"xdg-open", "mailto:someone@example.com"}},
      {"manual.pdf", {"xdg-open", "manual.pdf"}},
      {"a b; rm -rf ~ $(id) `id` 'q' \"q\"", {"xdg-open", "a b; rm -rf ~ $(id) `id` 'q' \"q\""}},
      {"-v", {"xdg-open", "./-v"}},
      {"C:\\doc.pdf", {"xdg-open", "C:\\doc.pdf"}},
      {"Link.url", {"xdg-open", "https://example.com/a?b=1&c=2"}},
      {"SURVEY.URL", {"xdg-open", "http://survey.example/x"}},
      {"based.url", {"xdg-open", "http://real/"}},
      {"bom.url", {"xdg-open", "http://bom/"}},
      {"empty.url", {}},
      {"dash.url", {}},
      {"control.url", {"xdg-open", "http://ctl/\x0C"}},
      {"missing.url", {}},
      {"", {}},
  };
  for (const PlanCase& c : cases) {
    const ShellOpenPlan plan = PlanShellOpen(c.target, ReadFake);
    EXPECT_EQ(plan.arguments, c.arguments) << c.target;
    // The error must be empty exactly when arguments were planned.
    EXPECT_EQ(plan.error.empty(), !c.arguments.empty()) << c.target << ": " << plan.error;
  }
}

TEST(PlanShellOpen, SaysWhyAShortcutOpensNothing) {
  EXPECT_NE(PlanShellOpen("empty.url", ReadFake).error.find("no URL= line"), std::string::npos);
  EXPECT_NE(PlanShellOpen("missing.url", ReadFake).error.find("cannot read"), std::string::npos);
}

// In these cases, "C:" has a one-letter scheme, "1http" starts with a digit and "a b" holds a
// space, so none of them counts as an address.
TEST(IsAddress, NeedsASchemeOfTwoCharactersOrMore) {
  EXPECT_TRUE(IsAddress("https://x"));
  EXPECT_TRUE(IsAddress("svn+ssh://x"));
  EXPECT_TRUE(IsAddress("mailto:x"));
  EXPECT_FALSE(IsAddress("C:\\x"));
  EXPECT_FALSE(IsAddress("data\\x.url"));
  EXPECT_FALSE(IsAddress("1http://x"));
  EXPECT_FALSE(IsAddress("a b:c"));
}

// The real spawn, with a fake xdg-open first in PATH that writes its
// argument count and arguments, one per line, to a file.
class PosixShellSpawn : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("qv-shell-" + std::to_string(::getpid()));
    fs::create_directories(dir_ / "bin");
    const fs::path script = dir_ / "bin" / "xdg-open";
    // The script writes to "$out.tmp" and then moves it into place. The log therefore appears
    // whole, and Received, which waits only for the file to exist, never reads half of it.
    std::ofstream(script) << "#!/bin/sh\n"
                             "out=\"$QV_FAKE_OPEN_LOG\"\n"
                             "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; "
                             "done; } > \"$out.tmp\" && mv \"$out.tmp\" \"$out\"\n";
    // owner_all includes the execute bit the spawn needs.
    fs::permissions(script, fs::perms::owner_all);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", ((dir_ / "bin").string() + ":" + oldPath_).c_str(), 1);
    ::setenv("QV_FAKE_OPEN_LOG", (dir_ / "opened").c_str(), 1);
  }

  void TearDown() override {
    ::setenv("PATH", oldPath_.c_str(), 1);
    ::unsetenv("QV_FAKE_OPEN_LOG");
    fs::remove_all(dir_);
  }

  // The arguments the fake opener received; waits for it to write them.
  std::vector<std::string> Received() {
    const fs::path log = dir_ / "opened";
    // Polls up to 1000 times at 10 ms each, a 10 second limit.
    for (int i = 0; i < 1000 && !fs::exists(log); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(log);
    std::string count;
    std::getline(in, count);
    std::vector<std::string> arguments;
    for (std::string line; std::getline(in, line);) arguments.push_back(line);
    // The count line written by the script must equal the lines read back, so arguments cannot be
    // split or merged unseen.
    EXPECT_EQ(count, std::to_string(arguments.size()));
    fs::remove(log);
    return arguments;
  }

  fs::path dir_;
  std::string oldPath_;
};

TEST_F(PosixShellSpawn, HandsTheTextOverAsOneArgumentUnchanged) {
  PosixShell shell;
  // Each text holds shell quoting or substitution. If a shell ever read them, a touch would create
  // "pwned", which the final check rules out.
  const std::string texts[] = {
      "https://example.com/a b?c=1&d=2",
      "it's \"quoted\"; echo no",
      "$(touch " + (dir_ / "pwned").string() + ")",
      "`touch " + (dir_ / "pwned").string() + "`",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(shell.Open(text));
    EXPECT_EQ(Received(), std::vector<std::string>{text});
  }
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(PosixShellSpawn, OpensTheAddressOfAShortcutFoundThroughTheFileSystem) {
  fs::create_directories(dir_ / "game");
  std::ofstream(dir_ / "game" / "Link.url") << "[InternetShortcut]\r\nURL=https://example.com/\r\n";
  std::ofstream(dir_ / "game" / "bad.url") << "[InternetShortcut]\r\n";
  PosixFileSystem files;
  PosixShell shell(&files);
  // "GAME", the backslash and "link.URL" resolve through PosixFileSystem, whatever their case, to
  // game/Link.url.
  ASSERT_TRUE(shell.Open((dir_ / "GAME").string() + "\\link.URL"));
  EXPECT_EQ(Received(), std::vector<std::string>{"https://example.com/"});
  // A shortcut without a URL line opens nothing, and Open reports false.
  EXPECT_FALSE(shell.Open((dir_ / "game" / "bad.url").string()));
}

TEST_F(PosixShellSpawn, FailsQuietlyWithoutAnOpener) {
  ::setenv("PATH", dir_.c_str(), 1);  // a folder without xdg-open
  PosixShell shell;
  // With no opener in PATH, Open returns false.
  EXPECT_FALSE(shell.Open("https://example.com/"));
}

}  // namespace
