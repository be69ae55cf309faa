#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// What the processor identification instruction answered. The platform reads
// a leaf only when the highest leaf it reported covers it; unread values stay
// zero.
struct ProcessorIdentification {
  uint32_t highestStandardLeaf = 0;  // leaf 0, EAX
  uint32_t standardFeatures = 0;     // leaf 1, EDX
  uint32_t highestExtendedLeaf = 0;  // leaf 0x80000000, EAX
  uint32_t extendedFeatures = 0;     // leaf 0x80000001, EDX
  // EAX, EBX, ECX, EDX of leaves 0x80000002, 0x80000003 and 0x80000004, in
  // that order: the 48 bytes of the brand string.
  std::array<uint32_t, 12> brandRegisters{};
};

// The machine facts the log header describes. Any query may throw when the
// platform fails in a way it cannot express as "no value".
class SystemQueries {
 public:
  virtual ~SystemQueries() = default;

  // Nothing when the processor has no identification instruction.
  virtual std::optional<ProcessorIdentification> Processor() = 0;
  // Installed physical memory in bytes, or nothing when it cannot be had.
  virtual std::optional<uint64_t> TotalPhysicalMemory() = 0;
  // Free bytes of the file system that holds the native path, or nothing.
  virtual std::optional<uint64_t> FreeDiskBytes(const std::string& path) = 0;
  // One line naming the operating system, empty when it cannot be had.
  virtual std::string OSDescription() = 0;
};

// The installed system queries (ports.h).
SystemQueries& SysQueries();
