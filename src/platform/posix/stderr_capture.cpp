/*
 * Redirects the process's stderr descriptor into an anonymous memory file while the object lives.
 * The constructor keeps a duplicate of the real stderr in saved_ and points descriptor 2 at
 * captured_; if any step fails both stay -1, stderr is untouched and Take returns nothing. The
 * destructor calls Take, so an untaken capture is still ended.
 */
#include "platform/posix/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace {
// More than any start-up says; a library gone wild cannot fill the memory.
constexpr size_t kMostKept = 64 * 1024;
}  // namespace

StderrCapture::StderrCapture() {
  // Flushing first sends text already buffered by stdio to the terminal instead of into the
  // capture.
  std::fflush(stderr);
  captured_ = ::memfd_create("quorvantix-stderr", MFD_CLOEXEC);
  if (captured_ < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
  if (saved_ < 0 || ::dup2(captured_, STDERR_FILENO) < 0) {
    if (saved_ >= 0) ::close(saved_);
    ::close(captured_);
    saved_ = captured_ = -1;
  }
}

StderrCapture::~StderrCapture() { Take(); }

std::vector<std::string> StderrCapture::Take() {
  std::vector<std::string> lines;
  if (saved_ < 0) return lines;
  std::fflush(stderr);
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;

  std::string text;
  char buffer[4096];
  ssize_t n = 0;
  off_t offset = 0;
  while (text.size() < kMostKept && (n = ::pread(captured_, buffer, sizeof buffer, offset)) > 0) {
    text.append(buffer, static_cast<size_t>(n));
    offset += n;
  }
  ::close(captured_);
  captured_ = -1;

  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}
