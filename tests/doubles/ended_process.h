#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// The pid of a process that has ended: a child that exits at once and is
// reaped. Files named after it belong to nobody alive (until the system
// hands the pid out again, which takes a full turn of the pid range).
inline pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}
