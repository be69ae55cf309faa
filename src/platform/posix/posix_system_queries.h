#pragma once

#include <string>

#include "ports/system_queries.h"

// The machine facts from the processor identification instruction (x86
// only), sysconf, statvfs, os-release and uname.
class PosixSystemQueries : public SystemQueries {
 public:
  std::optional<ProcessorIdentification> Processor() override;
  std::optional<uint64_t> TotalPhysicalMemory() override;
  std::optional<uint64_t> FreeDiskBytes(const std::string& path) override;
  // "PRETTY_NAME (kernel release machine)", e.g. "Debian GNU/Linux 12
  // (bookworm) (Linux 6.1.0 x86_64)"; just the kernel part without an
  // os-release file.
  std::string OSDescription() override;
};

// The PRETTY_NAME value of an os-release text with its quoting removed, or
// empty when the text has none.
std::string OsReleasePrettyName(const std::string& osRelease);
