/*
 * Owns the one process-wide engine. The log.h calls forward to it and drop their text while none
 * exists.
 */
#include "support/errors.h"
#include "support/log.h"
#include "support/log_engine.h"

namespace {
std::unique_ptr<TZunLogEngine> gEngine;
}  // namespace

TZunLogEngine& CreateLogEngine(const std::string& programFolder, Clock& clock,
                               SystemQueries& queries, uint64_t logSizeLimit) {
  // The old engine goes before the new one is built, so global log calls made during construction
  // are dropped instead of reaching the replaced logs.
  gEngine.reset();
  gEngine = std::make_unique<TZunLogEngine>(programFolder, clock, queries, logSizeLimit);
  return *gEngine;
}

TZunLogEngine& CreateLogEngine(const std::string& programFolder, const char* logSizeLimitSetting) {
  const LogSizeLimitSetting limit = ReadLogSizeLimit(logSizeLimitSetting);
  TZunLogEngine& engine = CreateLogEngine(programFolder, SystemClock(), SysQueries(), limit.bytes);
  // The setting's warning can only be logged once the engine exists; a log file that cannot be
  // written loses it without stopping the start.
  if (limit.warning.empty()) return engine;
  try {
    engine.AddWarning(limit.warning);
  } catch (const IoError&) {
    // lost like any message that cannot be written; the engine still stands
  }
  return engine;
}

TZunLogEngine* LogEngine() { return gEngine.get(); }

void DestroyLogEngine() { gEngine.reset(); }

void AddMessage(const std::string& text) {
  if (gEngine) gEngine->AddMessage(text);
}

void AddError(const std::string& text) {
  if (gEngine) gEngine->AddError(text);
}

void AddWarning(const std::string& text) {
  if (gEngine) gEngine->AddWarning(text);
}

void AddHint(const std::string& text) {
  if (gEngine) gEngine->AddHint(text);
}

void CloseAllLogs() {
  if (gEngine) gEngine->CloseLogs();
}
