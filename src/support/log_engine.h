#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ports/clock.h"
#include "ports/system_queries.h"

// The structured log: one engine, a list of log files, one current log.
// Every file access goes through Files(); a failing write raises IoError out
// of the logging call and the message is lost.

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
  // DetalizationMode, folds an immediate repetition and writes its line.
  void WriteMessage(const std::string& text, uint8_t type);
  // Creates the file with a fresh header unless it was created in this run
  // and still exists.
  void EnsureOpen();
  // Appends the text and CR LF; dropped while another line is being written.
  void WriteLine(const std::string& text);
  std::string Expand(const std::string& tmpl);
  // Writes the summary line of the last message when it was repeated.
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

 private:
  std::string Path() const { return Folder + FileName; }
  void Append(const std::string& text);
  std::string Resolve(const LogDirective& directive);
};

using TLogFilesList = std::vector<std::unique_ptr<TLogFile>>;

class TZunLogEngine {
 public:
  // Reads the start tick from the clock, gathers the system description and
  // registers programFolder + "Log.txt" as the current log. programFolder
  // ends with its separator.
  TZunLogEngine(const std::string& programFolder, Clock& clock, SystemQueries& queries);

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

 private:
  void WriteToCurrent(const std::string& text, uint8_t type);

  std::string programFolder_;
  Clock& clock_;
  SystemQueries& queries_;
};

// The one process-wide engine behind the calls of support/log.h. The entry
// creates it first thing; creating it again replaces the old one (no footers
// are written for the replaced logs).
TZunLogEngine& CreateLogEngine(const std::string& programFolder);
TZunLogEngine& CreateLogEngine(const std::string& programFolder, Clock& clock,
                               SystemQueries& queries);
// Nothing before the engine is created.
TZunLogEngine* LogEngine();
void DestroyLogEngine();
