/*
 * Checks StderrCapture, which points file descriptor 2 elsewhere while it lives. The tests compare
 * the device and inode behind descriptor 2 before, during and after the capture. Take returns the
 * lines caught, restores stderr, and then has nothing more to give.
 */
#include "platform/posix/stderr_capture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace {

struct FileIdentity {
  dev_t device;
  ino_t inode;
  bool operator==(const FileIdentity&) const = default;
};

// The result of fstat is not checked. A failure would leave both fields zero.
FileIdentity Stderr() {
  struct stat st {};
  ::fstat(STDERR_FILENO, &st);
  return {st.st_dev, st.st_ino};
}

TEST(StderrCapture, KeepsWhatLibrariesPrintAndGivesStderrBack) {
  const FileIdentity before = Stderr();
  StderrCapture capture;
  EXPECT_FALSE(Stderr() == before);
  std::fprintf(stderr, "ALSA lib pcm.c:2666: Unknown PCM default\n");
  const std::string raw = "error: XDG_RUNTIME_DIR is invalid\r\n\nlast line without an end";
  ASSERT_EQ(::write(STDERR_FILENO, raw.data(), raw.size()), static_cast<ssize_t>(raw.size()));
  // Both stdio and raw writes are caught. Lines split at line ends, a carriage return before a
  // line end is dropped, the empty line is skipped, and the last line without an end is kept.
  EXPECT_EQ(capture.Take(), (std::vector<std::string>{"ALSA lib pcm.c:2666: Unknown PCM default",
                                                      "error: XDG_RUNTIME_DIR is invalid",
                                                      "last line without an end"}));
  EXPECT_TRUE(Stderr() == before);
  EXPECT_TRUE(capture.Take().empty());
}

TEST(StderrCapture, EndsWithItsScope) {
  const FileIdentity before = Stderr();
  { StderrCapture capture; }
  EXPECT_TRUE(Stderr() == before);
}

}  // namespace
