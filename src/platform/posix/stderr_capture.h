#pragma once

#include <string>
#include <vector>

// Keeps what libraries print to stderr while the object lives out of the
// terminal: starting SDL's video and sound makes the libraries below it talk
// (ALSA's configuration errors when there is no sound card, Wayland's and
// PulseAudio's complaints about XDG_RUNTIME_DIR, JACK's about its server),
// and a player would read eight lines of noise instead of the one that
// matters. Capturing the file descriptor catches every such library at once,
// whatever it prints with; the lines go to the log, where they still help.
//
// Only for start-up steps during which no other thread of ours writes to
// stderr: the descriptor is the process's.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Ends the capture (stderr is the terminal again) and returns the lines
  // printed meanwhile, without their line ends; empty lines are dropped.
  std::vector<std::string> Take();

 private:
  int saved_ = -1;     // the real stderr, while capturing
  int captured_ = -1;  // where stderr writes meanwhile
};
