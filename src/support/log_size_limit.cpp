/*
 * Reads the log size limit from its environment value and builds the line written when a log
 * reaches that limit. ReadLogSizeLimit hands the value to ParseSize, which strips an optional K or
 * M, reads the digits with std::from_chars and scales them. A refused value falls back to the
 * default limit, with a warning that quotes the value.
 */
#include "support/log_size_limit.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

namespace {

std::optional<uint64_t> ParseSize(std::string_view text) {
  uint64_t unit = 1;
  if (!text.empty()) {
    const char last = text.back();
    if (last == 'K' || last == 'k') unit = uint64_t{1} << 10;
    if (last == 'M' || last == 'm') unit = uint64_t{1} << 20;
    // The suffix is dropped only when one was found, so "12K" leaves "12". A lone "K" leaves
    // nothing, and the empty test below refuses it.
    if (unit != 1) text.remove_suffix(1);
  }
  uint64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  // Refuses a count whose scaled value would not fit in 64 bits, rather than letting it wrap.
  if (count > std::numeric_limits<uint64_t>::max() / unit) return std::nullopt;
  return count * unit;
}

}  // namespace

LogSizeLimitSetting ReadLogSizeLimit(const char* value) {
  if (value == nullptr) return {};
  if (std::optional<uint64_t> bytes = ParseSize(value)) return {*bytes, ""};
  return {kDefaultLogSizeLimit, std::string(kLogSizeLimitVariable) + "=\"" + value +
                                    "\" is not a size (bytes, or a number with K or M); the log "
                                    "keeps its limit of " +
                                    std::to_string(kDefaultLogSizeLimit) + " bytes"};
}

std::string LogLimitNotice(uint64_t limit) {
  return "The log stops here: it reached its limit of " + std::to_string(limit) + " bytes (" +
         kLogSizeLimitVariable +
         "). Later messages are not written; the footer still counts the errors, warnings "
         "and hints.";
}
