/*
 * Opens addresses and files with the desktop's opener. PlanShellOpen takes its file reader as a
 * parameter and only builds the argument vector: addresses pass unchanged, ".url" shortcuts are
 * read and replaced by their address, and other paths are kept from looking like options.
 * PosixShell::Open resolves a path through the file system when it has one, plans it, starts the
 * opener with posix_spawnp and records the child's pid for ReapFinished to collect without
 * blocking.
 */
#include "platform/posix/posix_shell.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/ascii_text.h"
#include "support/log.h"

// The process environment, handed unchanged to the opener.
extern char** environ;

namespace {

constexpr const char* kOpener = "xdg-open";

// A shortcut's other control characters are part of its key or address.
constexpr std::string_view kShortcutBlanks = " \t\r\n";

// Needs a name before the extension, case ignored: "A.URL" counts, ".url" alone does not.
bool IsShortcut(std::string_view path) {
  return path.size() > 4 && EqualsIgnoringAsciiCase(path.substr(path.size() - 4), ".url");
}

// The path is already native; nothing is returned when the file cannot be opened or the stream
// fails while reading.
std::optional<std::string> ReadNativeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return text.str();
}

}  // namespace

// Splits on '\n'; the CR of a CRLF line is trimmed away with the other blanks. Lines without '='
// and URL lines with an empty value are skipped and the search goes on, so " url = abc\r" yields
// "abc".
std::optional<std::string> UrlFromShortcut(std::string_view content) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  // A leading kBom is removed so a key on the first line still matches.
  if (content.substr(0, kBom.size()) == kBom) content.remove_prefix(kBom.size());
  while (!content.empty()) {
    const size_t end = content.find('\n');
    const std::string_view line = content.substr(0, end);
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualsIgnoringAsciiCase(Trim(line.substr(0, equals), kShortcutBlanks), "URL")) continue;
    const std::string_view value = Trim(line.substr(equals + 1), kShortcutBlanks);
    if (!value.empty()) return std::string(value);
  }
  return std::nullopt;
}

// The scheme must start with a letter and hold only letters, digits, '+', '-' and '.': "mailto:x"
// is an address, "C:\x" is not (colon at index 1), and "my file:x" is not (a space).
bool IsAddress(std::string_view target) {
  const size_t colon = target.find(':');
  if (colon == std::string_view::npos || colon < 2) return false;
  if (!std::isalpha(static_cast<unsigned char>(target[0]))) return false;
  return std::all_of(target.begin(), target.begin() + colon, [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
}

ShellOpenPlan PlanShellOpen(const std::string& target, const ReadTextFile& readFile) {
  ShellOpenPlan plan;
  if (target.empty()) {
    plan.error = "nothing to open: the name is empty";
    return plan;
  }
  // The address test comes first, so an address ending in ".url" is opened, not read as a
  // shortcut.
  if (IsAddress(target)) {
    plan.arguments = {kOpener, target};
    return plan;
  }
  if (IsShortcut(target)) {
    const std::optional<std::string> content = readFile(target);
    if (!content) {
      plan.error = "cannot read the shortcut " + target;
      return plan;
    }
    const std::optional<std::string> url = UrlFromShortcut(*content);
    if (!url) {
      plan.error = "the shortcut " + target + " has no URL= line";
      return plan;
    }
    // UrlFromShortcut returns only non-empty values, so the first character exists.
    if ((*url)[0] == '-') {
      plan.error = "the shortcut " + target + " holds an address starting with '-'";
      return plan;
    }
    plan.arguments = {kOpener, *url};
    return plan;
  }
  // The empty target was refused above, so target[0] exists; "-x" is passed as "./-x".
  plan.arguments = {kOpener, target[0] == '-' ? "./" + target : target};
  return plan;
}

PosixShell::~PosixShell() { ReapFinished(); }

// A pid leaves the list once waitpid reports it ended, or on an error other than EINTR, which
// leaves no child to wait for; a running child (result 0) or an interrupted call keeps it for the
// next round.
void PosixShell::ReapFinished() {
  std::erase_if(children_, [](pid_t child) {
    int status = 0;
    const pid_t result = ::waitpid(child, &status, WNOHANG);
    return result == child || (result < 0 && errno != EINTR);
  });
}

bool PosixShell::Open(const std::string& target) {
  ReapFinished();
  const std::string path =
      files_ != nullptr && !IsAddress(target) ? files_->NativePath(target) : target;
  const ShellOpenPlan plan = PlanShellOpen(path, ReadNativeFile);
  if (plan.arguments.empty()) {
    AddWarning("Cannot open " + target + ": " + plan.error);
    return false;
  }

  // The pointers refer into plan.arguments, which outlives the spawn; const_cast only matches the
  // char* parameter type.
  std::vector<char*> argv;
  for (const std::string& argument : plan.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  // The opener reads nothing from the game's input, starts with no signal
  // blocked and in a session of its own, so a browser it starts outlives a
  // game ended from its terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  // The new session is requested only where the platform defines POSIX_SPAWN_SETSID; elsewhere the
  // opener stays in the game's session.
  short flags = POSIX_SPAWN_SETSIGMASK;
#ifdef POSIX_SPAWN_SETSID
  flags |= POSIX_SPAWN_SETSID;
#endif
  posix_spawnattr_setflags(&attributes, flags);

  pid_t child = 0;
  // posix_spawnp searches PATH for the opener and returns an error number instead of setting
  // errno, hence strerror(result).
  const int result = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    AddWarning("Cannot open " + target + ": " + kOpener + " could not be started (" +
               std::strerror(result) + ")");
    return false;
  }
  // Remembered so a later ReapFinished collects it.
  children_.push_back(child);
  return true;
}
