#pragma once

#include <string>
#include <vector>

#include "ports/shell.h"

// A shell that opens nothing: it keeps the targets it was asked to open, in
// order, and answers `result`.
class RecordingShell : public Shell {
 public:
  bool result = true;
  std::vector<std::string> opened;

  bool Open(const std::string& target) override {
    opened.push_back(target);
    return result;
  }
};
