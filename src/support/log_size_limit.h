#pragma once

#include <cstdint>
#include <string>

// How large one log file may grow. The limit is a setting of the host, not of
// a game: it comes from the environment, so it holds from the first line of
// the start-up log on and adds nothing to the player's files.
inline constexpr const char* kLogSizeLimitVariable = "QV_LOG_LIMIT";
inline constexpr uint64_t kDefaultLogSizeLimit = uint64_t{4} << 20;

struct LogSizeLimitSetting {
  uint64_t bytes = kDefaultLogSizeLimit;  // 0: no limit
  std::string warning;                    // for the log when the value was unusable
};

// The variable's value: bytes as decimal digits, optionally followed by K or
// M (either case, times 1024 or 1048576); "0" lifts the limit. No value gives
// the default; a value that is not such a size gives the default and a warning.
LogSizeLimitSetting ReadLogSizeLimit(const char* value);

// The one line a log writes when it reaches its limit.
std::string LogLimitNotice(uint64_t limit);
