/*
 * Implements the log files and the engine that owns them. A message goes from the engine's Add
 * calls to the current log's WriteMessage, which counts, cuts and filters it and folds repetitions
 * through LastMessage and the recent list. It then writes the line through WriteLine,
 * AppendWithinLimit and Append. Headers, lines and footers are templates, and Resolve turns each
 * directive into a registered constant or the log's live state.
 */
#include "support/log_engine.h"

#include <limits>
#include <utility>

#include "ports/file_system.h"
#include "support/errors.h"
#include "support/log_template.h"
#include "support/log_template_time.h"
#include "support/shown_path.h"
#include "support/system_information.h"

namespace {

std::string ModeText(uint8_t mode) {
  switch (mode) {
    case 1:
      return "Errors";
    case 2:
      return "Errors, Warnings";
    case 3:
      return "Errors, Warnings, Hints";
    default:
      return "";
  }
}

// A game that runs for weeks with a message at every frame must not wrap a
// counter into negative numbers: it stays at its largest value.
void CountOne(int32_t& counter) {
  if (counter < std::numeric_limits<int32_t>::max()) ++counter;
}

// Called before any cut or filter, so the footer counts every error, warning and hint, also those
// never written; type 0 is counted nowhere.
void CountMessage(TLogFile& log, uint8_t type) {
  if (type == kLogError) CountOne(log.ErrorsCount);
  if (type == kLogWarning) CountOne(log.WarningsCount);
  if (type == kLogHint) CountOne(log.HintsCount);
}

}  // namespace

const std::string& LogHeaderTemplate() {
  static const std::string text =
      std::string(80, '=') + "\r\n" +
      "Log: %LogVersion|5;%DetalizationMode|25|[|];%DateTime|45;\r\n" + "\r\n" +
      "System Information:\r\n" + "  Processor     : %Processor;\r\n" +
      "  Total Memory  : %TotalMemory;\r\n" + "  Free HD Space : %FreeHDSpace;\r\n" +
      "  OS            : %OS;\r\n" + std::string(80, '-');
  return text;
}

const std::string& LogFooterTemplate() {
  const std::string blanks(80, ' ');
  static const std::string text =
      std::string(80, '-') + "\r\n" +
      "[ Errors : %ErrorsCount; ,  Warnings : %WarningsCount; ,  Hints : %HintsCount; ]\r\n" +
      blanks + "\r\n" + blanks + "\r\n" + blanks;
  return text;
}

const std::string& LogLineTemplate() {
  static const std::string text =
      "(%TimeFromStart||hh:nn:ss:zzz;) %MessagesCount||*;%MessageType||.; ";
  return text;
}

TLogFile::TLogFile(const std::string& path) {
  const size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos) {
    FileName = path;
  } else {
    Folder = path.substr(0, separator + 1);
    FileName = path.substr(separator + 1);
  }
}

void TLogFile::AddConstant(const std::string& name, const std::string& value) {
  Constants.push_back({name, value});
}

uint32_t TLogFile::Tick() const { return Owner ? Owner->TickSource().TickCount() : 0; }

void TLogFile::WriteMessage(const std::string& message, uint8_t type) {
  CountMessage(*this, type);
  std::string text = message;
  // A negative MaxMessageLength turns cutting off. The cut comes before the repeat checks, so two
  // long texts that differ only after the cut count as one message.
  if (MaxMessageLength >= 0 && text.size() > static_cast<size_t>(MaxMessageLength))
    text = text.substr(0, static_cast<size_t>(MaxMessageLength)) + " - Message was cut!";
  // Filtered messages, and every message after the limit, stop here after being counted and fold
  // nothing.
  if (type > DetalizationMode || LimitReached) return;
  const uint32_t now = Tick();
  // A repeat in a row only raises the count for the later summary line; touching its recent entry
  // keeps it from going stale meanwhile.
  if (!lastMessageInterrupted_ && text == LastMessage.Text && type == LastMessage.MessageType) {
    CountOne(LastMessage.Count);
    recent_.Touch(text, type, now);
    return;
  }
  // A recent message arriving between others is counted in its entry. The flag sends a later
  // repeat of LastMessage through Fold too, since it is no longer in a row.
  if (recent_.Fold(text, type, now)) {
    lastMessageInterrupted_ = true;
    return;
  }
  EnsureOpen();
  // Expanded while LastMessage is still the previous message, so this summary line carries its
  // count. The stale summaries follow, then the new message with count 0.
  if (LastMessage.Count > 0) WriteLine(Expand(LineTemplate + LastMessage.Text));
  WriteSummaries(recent_.TakeStale(now));
  LastMessage = TLastMessage{text, type, 0};
  lastMessageInterrupted_ = false;
  WriteLine(Expand(LineTemplate + text));
  recent_.Remember(text, type, now);
}

void TLogFile::WriteSummaries(const std::vector<RecentLogMessages::Entry>& messages) {
  for (const RecentLogMessages::Entry& m : messages)
    WriteLine(LineAs(TLastMessage{m.Text, m.MessageType, m.Folded}));
}

std::string TLogFile::LineAs(const TLastMessage& message) {
  // Swaps the message in for the expansion and restores the real one, so summaries leave the row
  // state unchanged.
  TLastMessage last = std::exchange(LastMessage, message);
  std::string line = Expand(LineTemplate + message.Text);
  LastMessage = std::move(last);
  return line;
}

void TLogFile::EnsureOpen() {
  // A log deleted during the run is created again with a fresh header, and the byte count restarts
  // with it.
  if (Opened && Files().FileExists(Path())) return;
  Opened = true;
  const std::string header = Expand(HeaderTemplate) + "\r\n";
  if (!Files().WriteFile(Path(), header))
    throw IoError("Cannot create the log file " + ShownPath(Path()));
  written_ = header.size();
}

void TLogFile::Append(const std::string& text) {
  if (!Files().AppendFile(Path(), text + "\r\n"))
    throw IoError("Cannot write to the log file " + ShownPath(Path()));
  written_ += text.size() + 2;
}

void TLogFile::AppendWithinLimit(const std::string& line) {
  if (LimitReached) return;
  // The line counts with its CR LF. With SizeLimit 1000 and 990 bytes written, a 10-byte line
  // makes 1002 and gives the notice instead. The notice itself goes past the limit; SizeLimit 0
  // never limits.
  if (SizeLimit > 0 && written_ + line.size() + 2 > SizeLimit) {
    LimitReached = true;
    Append(LineAs(TLastMessage{LogLimitNotice(SizeLimit), kLogMessage, 0}));
    return;
  }
  Append(line);
}

void TLogFile::WriteLine(const std::string& text) {
  // A line asked for while another is being written is dropped. The flag is cleared on the error
  // path too, so one failing write does not silence the log.
  if (Writing) return;
  Writing = true;
  try {
    AppendWithinLimit(text);
  } catch (...) {
    Writing = false;
    throw;
  }
  Writing = false;
}

void TLogFile::FlushRepeats() {
  // The pending count of LastMessage comes first, then every recent entry with a count, oldest
  // first.
  if (LastMessage.Count > 0) AppendWithinLimit(Expand(LineTemplate + LastMessage.Text));
  WriteSummaries(recent_.TakeAll());
}

void TLogFile::Close() {
  // EnsureOpen recreates a deleted file before the summaries. The footer goes through Append, so
  // it is written past the size limit with the totals.
  if (!Opened) return;
  EnsureOpen();
  FlushRepeats();
  Append(Expand(FooterTemplate));
}

std::string TLogFile::Expand(const std::string& tmpl) {
  return ExpandDirectives(tmpl, [this](const LogDirective& d) { return Resolve(d); });
}

std::string TLogFile::Resolve(const LogDirective& d) {
  // An empty key expands to nothing, and a name not registered as a constant comes back as the
  // directive's own text.
  if (d.Key.empty()) return "";
  const TConstant* constant = nullptr;
  for (const TConstant& c : Constants) {
    if (c.Name == d.Key) {
      constant = &c;
      break;
    }
  }
  if (constant == nullptr) return DirectiveAsText(d);

  const bool hasWidth = !d.Width.empty();
  int width = 0;
  if (hasWidth) {
    std::optional<int> parsed = ParseDirectiveWidth(d.Width);
    // A message may carry any text; a width that is no number is kept as text.
    if (!parsed) return DirectiveAsText(d);
    width = *parsed;
  }
  auto left = [&](const std::string& text) { return hasWidth ? AlignLeft(text, width) : text; };
  auto right = [&](const std::string& text) { return hasWidth ? AlignRight(text, width) : text; };

  const std::string& key = d.Key;
  if (key == "LogVersion") return left(constant->Value);
  // Extra1 and Extra2 wrap the mode text; mode 3 gives Extra1 + "Errors, Warnings, Hints" +
  // Extra2.
  if (key == "DetalizationMode") return left(d.Extra1 + ModeText(DetalizationMode) + d.Extra2);
  if (key == "DateTime") {
    const LocalDateTime now = Owner ? Owner->TickSource().LocalNow() : LocalDateTime{};
    return right(FormatLogTime(d.Extra1.empty() ? DateTimeFormat : d.Extra1, now));
  }
  if (key == "TimeFromStart") {
    const uint32_t elapsed = Owner ? Owner->TickSource().TickCount() - Owner->LogStartTick : 0;
    return right(FormatLogTime(d.Extra1.empty() ? TimeFromStartFormat : d.Extra1,
                               TimeOfDayFromMilliseconds(elapsed)));
  }
  if (key == "MessagesCount") {
    std::string result;
    if (hasWidth) {
      // With a width, the blanks fill a column as wide as a count with both extras, so lines
      // without a count stay aligned. A count shows only above 1.
      const int blanks = width + static_cast<int>(d.Extra1.size() + d.Extra2.size());
      result.assign(blanks > 0 ? static_cast<size_t>(blanks) : 0, ' ');
    }
    if (LastMessage.Count > 1)
      result = d.Extra1 + right(std::to_string(LastMessage.Count)) + d.Extra2;
    return result;
  }
  if (key == "MessageType") {
    const uint8_t type = LastMessage.MessageType;
    if (type == kLogError || type == kLogWarning) {
      const std::string& tag = TypeTags[type];
      // A fresh line gets Extra1 before the tag. A summary line (Count above 0) gets the tag in a
      // field as wide as Extra1 plus the tag.
      if (LastMessage.Count == 0) return d.Extra1 + tag;
      return AlignRight(tag, static_cast<int>(tag.size() + d.Extra1.size()));
    }
    return type == kLogHint ? TypeTags[kLogHint] : "";
  }
  if (key == "ErrorsCount") return right(std::to_string(ErrorsCount));
  if (key == "WarningsCount") return right(std::to_string(WarningsCount));
  if (key == "HintsCount") return right(std::to_string(HintsCount));
  return constant->Value;
}

TZunLogEngine::TZunLogEngine(const std::string& programFolder, Clock& clock, SystemQueries& queries,
                             uint64_t logSizeLimit)
    : LogSizeLimit(logSizeLimit), programFolder_(programFolder), clock_(clock), queries_(queries) {
  // Read first, so TimeFromStart counts from the engine's creation.
  LogStartTick = clock_.TickCount();
  const bool gathered = GetSysInfo();
  // The log is registered before a failure is reported, so the report has somewhere to go; the
  // unqualified AddError below is this engine's member.
  CurrentLog = AddLogFile(programFolder_ + "Log.txt");
  if (gathered) return;
  try {
    AddError("Exception error in TZunLogEngine.GetSysInfo!");
  } catch (const IoError&) {
    // the report is lost like any message that cannot be written; the engine still stands
  }
}

bool TZunLogEngine::GetSysInfo() {
  try {
    const std::optional<ProcessorIdentification> cpu = queries_.Processor();
    ProcessorText = ComposeProcessorText(GetProcessorName(cpu), GetProcessorFeatures(cpu));
    if (std::optional<uint64_t> memory = queries_.TotalPhysicalMemory())
      TotalMemoryText = MegabytesText(*memory);
    OSText = queries_.OSDescription();
    if (std::optional<uint64_t> free = queries_.FreeDiskBytes(Files().NativePath(programFolder_)))
      FreeHDSpaceText = MegabytesText(*free);
    return true;
  } catch (...) {
    return false;
  }
}

TLogFile* TZunLogEngine::AddLogFile(const std::string& path) {
  auto log = std::make_unique<TLogFile>(path);
  // Duplicates are found by file name alone, so a path in another folder with the same name
  // returns the existing log.
  if (TLogFile* existing = FindLogFile(log->FileName)) {
    AddWarning("TZunLogEngine.AddLogFile(" + log->FileName + ") - Log file already exists!");
    return existing;
  }
  log->Owner = this;
  log->SizeLimit = LogSizeLimit;
  log->AddConstant("LogVersion", "1.50");
  log->AddConstant("Processor", ProcessorText);
  log->AddConstant("TotalMemory", TotalMemoryText);
  log->AddConstant("OS", OSText);
  log->AddConstant("FreeHDSpace", FreeHDSpaceText);
  // Registered empty so Resolve finds these names and computes their values; an unregistered name
  // would expand to its directive text.
  for (const char* key : {"DetalizationMode", "DateTime", "TimeFromStart", "MessagesCount",
                          "MessageType", "ErrorsCount", "WarningsCount", "HintsCount"})
    log->AddConstant(key, "");
  LogFiles.push_back(std::move(log));
  return LogFiles.back().get();
}

TLogFile* TZunLogEngine::FindLogFile(const std::string& fileName) {
  for (const auto& log : LogFiles)
    if (log->FileName == fileName) return log.get();
  return nullptr;
}

void TZunLogEngine::WriteToLog(const std::string& text, uint8_t type, const std::string& fileName) {
  if (TLogFile* log = FindLogFile(fileName)) log->WriteMessage(text, type);
}

void TZunLogEngine::WriteToCurrent(const std::string& text, uint8_t type) {
  if (CurrentLog != nullptr) WriteToLog(text, type, CurrentLog->FileName);
}

void TZunLogEngine::AddMessage(const std::string& text) { WriteToCurrent(text, kLogMessage); }
void TZunLogEngine::AddError(const std::string& text) { WriteToCurrent(text, kLogError); }
void TZunLogEngine::AddWarning(const std::string& text) { WriteToCurrent(text, kLogWarning); }
void TZunLogEngine::AddHint(const std::string& text) { WriteToCurrent(text, kLogHint); }

void TZunLogEngine::CloseLogs() {
  for (const auto& log : LogFiles) log->Close();
}
