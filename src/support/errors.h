#pragma once

#include <stdexcept>
#include <string>

// Errors that host code raises where the game's behaviour defines a failure
// (a strict conversion that fails, a file that cannot be read or written).
// They travel as C++ exceptions up to the one trampoline that Lua calls, or
// to the entry, and end the process through the fatal path.

class HostError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A text that is not the number or Boolean a strict conversion expects.
class ConversionError : public HostError {
 public:
  using HostError::HostError;
};

// A file operation that the caller cannot do without.
class IoError : public HostError {
 public:
  using HostError::HostError;
};
