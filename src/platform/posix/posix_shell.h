#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/file_system.h"
#include "ports/shell.h"

// What opening a target comes to: the argument vector of the opener, or,
// when there is nothing to open, why not.
struct ShellOpenPlan {
  std::vector<std::string> arguments;  // argv, "xdg-open" first; empty: nothing to open
  std::string error;
};

// The file's text, or nothing when it cannot be read.
using ReadTextFile = std::function<std::optional<std::string>(const std::string& path)>;

// The address of an Internet shortcut: the value of its first "URL=" line
// (key without regard to case, blanks around key and value ignored).
std::optional<std::string> UrlFromShortcut(std::string_view content);

// Whether the target is an address: it starts with "scheme:", the scheme
// two characters or more, so that "C:\\" stays a path.
bool IsAddress(std::string_view target);

// An address goes to the opener unchanged. A path whose name ends in ".url" is
// read and its address opened. The target is always exactly one argument;
// a path starting with "-" is given as "./-..." so the opener cannot take
// it for an option, and an address starting with "-" is refused.
ShellOpenPlan PlanShellOpen(const std::string& target, const ReadTextFile& readFile);

// The shell on a freedesktop system: xdg-open, started with posix_spawnp
// and an argument vector, never through a command interpreter.
//
// The game does not wait for the opener. Each started child is remembered
// and reaped with a non-blocking waitpid on that pid alone at the next Open
// and when the shell is destroyed, so no signal handler is installed and no
// other child of the process is touched. An opener still running at the end
// is simply left to finish on its own.
class PosixShell : public Shell {
 public:
  // With a file system, paths are resolved through it (Windows separators,
  // names matched without regard to case); without one they are taken as
  // native paths.
  explicit PosixShell(FileSystem* files = nullptr) : files_(files) {}
  ~PosixShell() override;
  PosixShell(const PosixShell&) = delete;
  PosixShell& operator=(const PosixShell&) = delete;

  bool Open(const std::string& target) override;

 private:
  void ReapFinished();

  FileSystem* files_;
  std::vector<pid_t> children_;
};
