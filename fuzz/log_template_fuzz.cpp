// Expands arbitrary bytes as a log template and writes them as log messages
// (where "%" is read as a directive too), with a standing clock, fixed system
// texts and files kept in memory.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "ports/clock.h"
#include "ports/file_system.h"
#include "ports/ports.h"
#include "ports/system_queries.h"
#include "support/log_engine.h"

namespace {

// Every call returns the same tick count, local time and epoch milliseconds, so time directives in
// a template expand to the same text on every run.
class StandingClock : public Clock {
 public:
  uint32_t TickCount() override { return 1234; }
  LocalDateTime LocalNow() override { return {2024, 1, 3, 3, 12, 34, 56, 789}; }
  int64_t LocalMillisecondsSinceEpoch() override { return 1704285296789; }
};

// Answers each system query with a fixed value: one standard feature bit set, 1 GiB of memory and
// of free disk, and a fixed system name, so the expanded text does not depend on the host.
class FixedQueries : public SystemQueries {
 public:
  std::optional<ProcessorIdentification> Processor() override {
    ProcessorIdentification cpu;
    cpu.highestStandardLeaf = 1;
    cpu.standardFeatures = 1u << 23;
    return cpu;
  }
  std::optional<uint64_t> TotalPhysicalMemory() override { return uint64_t{1} << 30; }
  std::optional<uint64_t> FreeDiskBytes(const std::string&) override { return uint64_t{1} << 30; }
  std::string OSDescription() override { return "Fuzz OS"; }
};

// Keeps files in a map from path to contents. Directories always exist and can be written, and
// listings are empty. Appending to a missing path creates it, while copying or removing one
// reports failure.
class MemoryFiles : public FileSystem {
 public:
  bool FileExists(const std::string& path) override { return files_.count(path) != 0; }
  bool DirectoryExists(const std::string&) override { return true; }
  std::optional<std::string> ReadFile(const std::string& path) override {
    auto found = files_.find(path);
    if (found == files_.end()) return std::nullopt;
    return found->second;
  }
  bool WriteFile(const std::string& path, std::string_view bytes) override {
    files_[path] = std::string(bytes);
    return true;
  }
  std::vector<std::string> RemoveInterruptedWrites(const std::string&) override { return {}; }
  bool AppendFile(const std::string& path, std::string_view bytes) override {
    files_[path].append(bytes);
    return true;
  }
  bool CreateDirectories(const std::string&) override { return true; }
  bool CanWriteIn(const std::string&) override { return true; }
  bool CopyFile(const std::string& from, const std::string& to) override {
    auto found = files_.find(from);
    if (found == files_.end()) return false;
    files_[to] = found->second;
    return true;
  }
  bool RemoveFile(const std::string& path) override { return files_.erase(path) != 0; }
  std::vector<Entry> ListDirectory(const std::string&) override { return {}; }
  std::string CurrentDirectory() override { return "\\"; }
  bool SetCurrentDirectory(const std::string&) override { return true; }
  std::string NativePath(const std::string& path) override { return path; }

 private:
  std::map<std::string, std::string> files_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The clock and queries hold no state, so they are shared across inputs. The files are made
  // fresh for each input, so logs written for one input never reach the next.
  static StandingClock clock;
  static FixedQueries queries;
  MemoryFiles files;
  ScopedPorts ports({.files = &files});
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    // The engine lives in an inner block, so it is destroyed before the files and the ports it
    // writes through go out of scope.
    TZunLogEngine engine("C:\\Game\\", clock, queries);
    TLogFile& log = *engine.CurrentLog;
    log.Expand(input);

    // The first byte picks the message type in 0..3 and the second the detalization in 0..4,
    // defaulting to 0 and 3 for shorter input; for example, a first byte of 6 gives type 2.
    const uint8_t type = size > 0 ? data[0] % 4 : 0;
    log.DetalizationMode = size > 1 ? data[1] % 5 : 3;
    engine.WriteToLog(input, type, log.FileName);
    engine.WriteToLog(input, type, log.FileName);
    engine.AddHint(input.substr(0, size / 2));
    // The template is swapped for the input only after the writes, so the closing error line is
    // expanded through it too.
    log.LineTemplate = input;
    engine.AddError("after");
    engine.CloseLogs();
  }
  return 0;
}
