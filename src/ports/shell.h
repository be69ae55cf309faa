#pragma once

#include <string>

// Opening a file or an address the way the desktop would on a double click:
// with the user's default handler, in a process of its own that the game
// does not wait for.
class Shell {
 public:
  virtual ~Shell() = default;

  // target is an address ("https://...", "mailto:...") or a file path, which
  // may be written the Windows way. An Internet shortcut file (".url") opens
  // the address it holds. Returns false when nothing could be started; the
  // reason goes to the log and the game carries on.
  virtual bool Open(const std::string& target) = 0;
};

// The installed shell (ports.h).
Shell& DesktopShell();
