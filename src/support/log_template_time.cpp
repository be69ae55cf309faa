/*
 * Formats a date and time from format letters, and turns a millisecond count into a time of day on
 * a fixed day. FormatLogTime runs a Formatter that walks the format once. Each step copies a
 * quoted run, or consumes a run of one letter and appends the field it names, or copies any other
 * character. The formatter remembers whether the last letter was an hour, so that a following m
 * run means minutes. The long forms of d call FormatLogTime again with fixed formats.
 */
#include "support/log_template_time.h"

#include <array>
#include <cctype>

#include "support/ascii_text.h"

namespace {

constexpr std::array<const char*, 7> kShortDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 7> kLongDays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kShortMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr std::array<const char*, 12> kLongMonths = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

template <size_t N>
std::string Name(const std::array<const char*, N>& names, int index) {
  // An index out of range gives an empty name; month 0, for example, looks up index -1.
  return index >= 0 && static_cast<size_t>(index) < N ? names[index] : "";
}

std::string Digits(int value, int width) {
  // Pads the magnitude with zeros to the width and puts any sign in front, so Digits(-5, 2) gives
  // "-05". A wider value is not cut: 12345 at width 2 stays "12345".
  std::string text = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), '0');
  return value < 0 ? "-" + text : text;
}

class Formatter {
 public:
  Formatter(std::string_view format, const LocalDateTime& time) : format_(format), time_(time) {}

  std::string Run() {
    while (pos_ < format_.size()) Step();
    return out_;
  }

 private:
  // The length of the run of the current letter (case-insensitive); the run
  // is consumed.
  size_t TakeRun() {
    const char letter = LowerAsciiChar(format_[pos_]);
    size_t count = 0;
    while (pos_ < format_.size() && LowerAsciiChar(format_[pos_]) == letter) {
      ++pos_;
      ++count;
    }
    return count;
  }

  void Step() {
    const char c = format_[pos_];
    // Minutes follow the last hour letter even across separators ("hh:mm").
    const bool afterHour = lastLetterWasHour_;
    // Only letters change the flag, so ":" keeps it. Any other letter, m included, clears it: in
    // "hh:mm:mm" the first mm is minutes and the second is the month.
    if (std::isalpha(static_cast<unsigned char>(c))) lastLetterWasHour_ = LowerAsciiChar(c) == 'h';
    switch (LowerAsciiChar(c)) {
      case '\'':
      case '"': {
        // A quote with no closing partner copies everything after it to the end of the format.
        const size_t close = format_.find(c, pos_ + 1);
        const size_t end = close == std::string_view::npos ? format_.size() : close;
        out_.append(format_.substr(pos_ + 1, end - pos_ - 1));
        pos_ = close == std::string_view::npos ? end : end + 1;
        return;
      }
      case 'd':
        Day(TakeRun());
        return;
      case 'm': {
        const size_t n = TakeRun();
        if (afterHour)
          out_ += Digits(time_.minute, n == 1 ? 1 : 2);
        else if (n <= 2)
          out_ += Digits(time_.month, static_cast<int>(n));
        else
          out_ += n == 3 ? Name(kShortMonths, time_.month - 1) : Name(kLongMonths, time_.month - 1);
        return;
      }
      case 'y':
        // One or two y give the year modulo 100 in two digits; three or more pad to four digits.
        out_ += TakeRun() <= 2 ? Digits(time_.year % 100, 2) : Digits(time_.year, 4);
        return;
      case 'h':
        out_ += Digits(time_.hour, TakeRun() == 1 ? 1 : 2);
        return;
      case 'n':
        out_ += Digits(time_.minute, TakeRun() == 1 ? 1 : 2);
        return;
      case 's':
        out_ += Digits(time_.second, TakeRun() == 1 ? 1 : 2);
        return;
      case 'z':
        // Any run longer than one pads to three digits, so 7 ms with "zzz" gives "007".
        out_ += Digits(time_.millisecond, TakeRun() == 1 ? 1 : 3);
        return;
      default:
        out_ += c;
        ++pos_;
    }
  }

  void Day(size_t n) {
    switch (n) {
      case 1:
      case 2:
        out_ += Digits(time_.day, static_cast<int>(n));
        break;
      case 3:
        out_ += Name(kShortDays, time_.dayOfWeek);
        break;
      case 4:
        out_ += Name(kLongDays, time_.dayOfWeek);
        break;
      case 5:
        // Five d give the short date through the same formatter. The m there follows no hour, so
        // it reads as the month.
        out_ += FormatLogTime("m/d/yyyy", time_);
        break;
      // Six or more d give the long date.
      default:
        out_ += FormatLogTime("dddd, mmmm d, yyyy", time_);
    }
  }

  std::string_view format_;
  const LocalDateTime& time_;
  size_t pos_ = 0;
  bool lastLetterWasHour_ = false;
  std::string out_;
};

}  // namespace

std::string FormatLogTime(std::string_view format, const LocalDateTime& time) {
  return Formatter(format, time).Run();
}

LocalDateTime TimeOfDayFromMilliseconds(uint32_t milliseconds) {
  // Wraps at one day: 90061000 ms is 25 h 1 min 1 s, which leaves 3661000 and shows as
  // 01:01:01.000.
  const uint32_t ms = milliseconds % 86400000u;
  LocalDateTime t;
  t.year = 1899;
  t.month = 12;
  t.day = 30;
  // Index 6 is Saturday in the day tables, which matches the fixed date above.
  t.dayOfWeek = 6;
  t.hour = static_cast<int>(ms / 3600000u);
  t.minute = static_cast<int>(ms / 60000u % 60u);
  t.second = static_cast<int>(ms / 1000u % 60u);
  t.millisecond = static_cast<int>(ms % 1000u);
  return t;
}
