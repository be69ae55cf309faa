#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ports/system_queries.h"

// Texts of the log header's system description, mapped from raw platform
// values so that the mapping can be exercised without the platform.

struct ProcessorFeatures {
  bool CX8 = false;
  bool CMOV = false;
  bool MMX = false;
  bool SSE = false;
  bool SSE2 = false;
  bool MMX2 = false;
  bool ThreeDNow = false;
  bool ThreeDNow2 = false;

  bool Empty() const {
    return !(CX8 || CMOV || MMX || SSE || SSE2 || MMX2 || ThreeDNow || ThreeDNow2);
  }
};

// The brand string up to its first zero byte; empty without an
// identification instruction or when the highest extended leaf does not
// reach the brand leaves.
std::string GetProcessorName(const std::optional<ProcessorIdentification>& cpu);

ProcessorFeatures GetProcessorFeatures(const std::optional<ProcessorIdentification>& cpu);

// The extended OS version record of the Windows version query.
struct OSVersionRecord {
  static constexpr uint32_t kExtendedSize = 156;
  static constexpr uint32_t kBasicSize = 148;

  uint32_t PlatformId = 0;
  uint32_t MajorVersion = 0;
  uint32_t MinorVersion = 0;
  uint32_t BuildNumber = 0;
  std::string CSDVersion;  // service-pack text
  uint8_t ProductType = 0;
  uint16_t SuiteMask = 0;
  // How much of the record the query filled: kExtendedSize, or kBasicSize
  // when only the basic query answered (ProductType and SuiteMask unset).
  uint32_t FilledSize = kExtendedSize;
};

// The Windows description ("Microsoft Windows XP Professional Service Pack 3
// (Build 2600)"); empty when both version queries failed (no record).
// hotfixQ246009 tells whether the registry key of the NT 4 "Service Pack 6a"
// hotfix opens.
std::string GetOSVersionText(const std::optional<OSVersionRecord>& record, bool hotfixQ246009);

// 'Name (MMX SSE SSE2)': the trimmed name, and the printed features in
// brackets whenever the set is not empty.
std::string ComposeProcessorText(const std::string& name, const ProcessorFeatures& features);

// 'N Mb' with N the whole number of 2^20-byte units.
std::string MegabytesText(uint64_t bytes);
