#include "support/log.h"
#include "support/log_engine.h"

namespace {
std::unique_ptr<TZunLogEngine> gEngine;
}  // namespace

TZunLogEngine& CreateLogEngine(const std::string& programFolder, Clock& clock,
                               SystemQueries& queries) {
  gEngine.reset();
  gEngine = std::make_unique<TZunLogEngine>(programFolder, clock, queries);
  return *gEngine;
}

TZunLogEngine& CreateLogEngine(const std::string& programFolder) {
  return CreateLogEngine(programFolder, SystemClock(), SysQueries());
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
