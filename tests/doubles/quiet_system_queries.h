#pragma once

#include <optional>
#include <string>

#include "ports/system_queries.h"

// A machine that answers no query: the log header's system texts stay empty.
class QuietSystemQueries : public SystemQueries {
 public:
  std::optional<ProcessorIdentification> Processor() override { return std::nullopt; }
  std::optional<uint64_t> TotalPhysicalMemory() override { return std::nullopt; }
  std::optional<uint64_t> FreeDiskBytes(const std::string&) override { return std::nullopt; }
  std::string OSDescription() override { return ""; }
};
