#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ports/clock.h"
#include "ports/system_queries.h"
#include "support/log_recent_messages.h"
#include "support/log_size_limit.h"

// The structured log: one engine, a list of log files, one current log.
// Every file access goes through Files(); a failing write raises IoError out
// of the logging call and the message is lost.
//
// A log stays bounded. A message repeated in a row is written once and
// summed up by one line ("*N") when another message is written. A message
// that comes back between other messages while it is still recent (see
// RecentLogMessages) is counted instead of written; its summary line, in the
// same form, follows once it has been quiet for a while, or at the close.
// Header and lines stop at SizeLimit bytes: the log then writes one notice
// line and nothing more but its footer, which still counts every message.

class TZunLogEngine;
struct LogDirective;

// Message types: 0 plain message (never filtered, not counted, no tag),
// 1 error, 2 warning, 3 hint.
enum : uint8_t { kLogMessage = 0, kLogError = 1, kLogWarning = 2, kLogHint = 3 };

struct TLastMessage {
  std::string Text;
  uint8_t MessageType = 0;
  int32_t Count = 0;  // identical messages that arrived after it was written
};

struct TConstant {
  std::string Name;
  std::string Value;
};
using TConstants = std::vector<TConstant>;

// The built-in templates every new log starts with.
const std::string& LogHeaderTemplate();
const std::string& LogFooterTemplate();
const std::string& LogLineTemplate();

class TLogFile {
 public:
  // The path splits into Folder (with its trailing separator) and FileName;
  // nothing is created on disk.
  explicit TLogFile(const std::string& path);

  // Counts the message, cuts it to MaxMessageLength, filters it by
  // DetalizationMode, folds a repetition and writes its line.
  void WriteMessage(const std::string& text, uint8_t type);
  // Creates the file with a fresh header unless it was created in this run
  // and still exists.
  void EnsureOpen();
  // Appends the text and CR LF; dropped while another line is being written
  // and once the size limit is reached.
  void WriteLine(const std::string& text);
  std::string Expand(const std::string& tmpl);
  // Writes the summary lines of every repetition not yet summed up.
  void FlushRepeats();
  // Writes the footer of a log created in this run; a log that never got a
  // message stays untouched.
  void Close();
  void AddConstant(const std::string& name, const std::string& value);

  std::string HeaderTemplate = LogHeaderTemplate();
  int32_t ErrorsCount = 0;
  std::string FooterTemplate = LogFooterTemplate();
  bool Opened = false;
  TZunLogEngine* Owner = nullptr;
  std::string FileName;
  std::string Folder;
  int32_t HintsCount = 0;
  std::string DateTimeFormat = "dddd  d-mmm-yyyy  hh:nn:ss";
  std::string TimeFromStartFormat = "hh:nn:ss:zzz";
  uint8_t DetalizationMode = 3;
  std::string LineTemplate = LogLineTemplate();
  int32_t WarningsCount = 0;
  TLastMessage LastMessage;
  TConstants Constants;
  std::array<std::string, 4> TypeTags = {"", "ERROR !!!", "Warning!", ""};
  int32_t MaxMessageLength = 1000;
  bool Writing = false;
  uint64_t SizeLimit = kDefaultLogSizeLimit;  // bytes of header and lines; 0: none
  bool LimitReached = false;

 private:
  std::string Path() const { return Folder + FileName; }
  uint32_t Tick() const;
  void Append(const std::string& text);
  void AppendWithinLimit(const std::string& line);
  // The line template expanded for the message as if it were the last one.
  std::string LineAs(const TLastMessage& message);
  void WriteSummaries(const std::vector<RecentLogMessages::Entry>& messages);
  std::string Resolve(const LogDirective& directive);

  uint64_t written_ = 0;  // bytes in the file since its header
  // A recent message arrived after LastMessage, so a repetition of
  // LastMessage is no longer one in a row.
  bool lastMessageInterrupted_ = false;
  RecentLogMessages recent_;
};

using TLogFilesList = std::vector<std::unique_ptr<TLogFile>>;

class TZunLogEngine {
 public:
  // Reads the start tick from the clock, gathers the system description and
  // registers programFolder + "Log.txt" as the current log. programFolder
  // ends with its separator. Every log gets the size limit.
  TZunLogEngine(const std::string& programFolder, Clock& clock, SystemQueries& queries,
                uint64_t logSizeLimit = kDefaultLogSizeLimit);

  // Fills the four system texts; a failing query ends the gathering and
  // leaves the texts not yet gathered empty. False when a query failed.
  bool GetSysInfo();
  TLogFile* AddLogFile(const std::string& path);
  TLogFile* FindLogFile(const std::string& fileName);
  void WriteToLog(const std::string& text, uint8_t type, const std::string& fileName);
  void AddMessage(const std::string& text);
  void AddError(const std::string& text);
  void AddWarning(const std::string& text);
  void AddHint(const std::string& text);
  void CloseLogs();

  Clock& TickSource() { return clock_; }

  TLogFile* CurrentLog = nullptr;
  TLogFilesList LogFiles;
  uint32_t LogStartTick = 0;
  std::string ProcessorText;
  std::string TotalMemoryText;
  std::string OSText;
  std::string FreeHDSpaceText;
  uint64_t LogSizeLimit;

 private:
  void WriteToCurrent(const std::string& text, uint8_t type);

  std::string programFolder_;
  Clock& clock_;
  SystemQueries& queries_;
};

// The one process-wide engine behind the calls of support/log.h. The entry
// creates it first thing, with the size limit the user asked for (the value
// of kLogSizeLimitVariable, or null); creating it again replaces the old one
// (no footers are written for the replaced logs).
TZunLogEngine& CreateLogEngine(const std::string& programFolder,
                               const char* logSizeLimitSetting = nullptr);
TZunLogEngine& CreateLogEngine(const std::string& programFolder, Clock& clock,
                               SystemQueries& queries,
                               uint64_t logSizeLimit = kDefaultLogSizeLimit);
// Nothing before the engine is created.
TZunLogEngine* LogEngine();
void DestroyLogEngine();
