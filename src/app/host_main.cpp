/*
 * Connects the command line to the game. It parses the game arguments, hands them to a CD3DGame's
 * main form, wires optional automation and reload-on-save into the loop's hooks, runs the loop,
 * and then performs the orderly exit. RunGame keeps the game, automation and reloader on its
 * stack, so the hooks capture them by reference and are valid only while it runs.
 */
#include "app/host_main.h"

#include <chrono>
#include <thread>

#include "app/d3d_game.h"
#include "app/game_arguments.h"
#include "app/reload_on_save.h"
#include "ports/file_system.h"
#include "ports/window_system.h"
#include "support/fatal.h"
#include "support/log.h"

namespace {

// How long a pass of a real-time run that draws nothing waits: short
// against a person's reactions, long enough not to keep a core busy.
constexpr std::chrono::milliseconds kIdleWait{10};

// True only for a frame that will actually be drawn: active, ready and not paused.
bool Drawing(CD3DGame& game) { return game.Active && game.m_bReady && !game.Form().Paused; }

}  // namespace

InputScript ReadInputScript(FileSystem& files, const std::string& file) {
  // An empty name means there is no input file; that is not an error.
  if (file.empty()) return {};
  std::optional<std::string> text = files.ReadFile(file);
  if (!text) FatalExit("Cannot read the input file " + file, 2);
  InputScript script = ParseInputScript(*text);
  if (!script.error.empty()) FatalExit("Input file " + file + ", " + script.error, 2);
  return script;
}

void ApplyGameArguments(CD3DGame& game, const GameArguments& arguments,
                        const std::vector<std::string>& gameArguments,
                        const std::string& programFolder) {
  TMainForm& form = game.Form();
  form.ProgramFolder = programFolder;
  form.CommandLine = gameArguments;
  // Without "-w", the framework's default window mode is left untouched.
  if (arguments.windowed) {
    game.Windowed = true;
    form.FullScreenMode = 0;
  }
  form.WindowX = arguments.windowX;
  form.WindowY = arguments.windowY;
  form.EditList = arguments.editList;
  form.SceneName = arguments.sceneName;
}

void FinishGame(TMainForm& form) {
  form.SaveGameBeforeGame();
  if (Files().FileExists("Link.url")) form.OpenUrlByString("Link.url");
  if (!form.SurveyShown && Files().FileExists("survey.url")) {
    form.OpenUrlByString("survey.url");
    form.SurveyShown = true;
  }
}

int RunGame(const HostOptions& options, const std::vector<std::string>& gameArguments,
            const std::string& programFolder, AutomationPlan plan,
            Automation::ScreenshotWriter screenshot, const ScriptClass& scriptFunctions,
            std::unique_ptr<FileWatcher> watcher) {
  const GameArguments arguments = ParseGameArguments(gameArguments);
  // "-s" without a scene returns before any game object or window exists.
  if (arguments.exitAtOnce) return 0;

  CD3DGame game;
  game.Form().ScriptFunctions = &scriptFunctions;
  ApplyGameArguments(game, arguments, gameArguments, programFolder);

  // A plan without its own window uses the process's window system.
  Automation automation(options, std::move(plan.events), plan.window ? *plan.window : Window(),
                        plan.clock, std::move(screenshot));
  if (automation.Active()) {
    // While the idle pass is set the loop never waits for messages, so the
    // frames, and with them a stepped clock, go on while the game is paused.
    game.IdlePass = [&automation, &game, realTime = plan.realTime] {
      automation.IdlePassDone();
      // Only a real-time run sleeps, and only on passes that draw nothing; a stepped run goes on
      // at full speed.
      if (realTime && !Drawing(game)) std::this_thread::sleep_for(kIdleWait);
    };
  }

  std::unique_ptr<ReloadOnSave> reloadOnSave;
  if (watcher) {
    reloadOnSave = std::make_unique<ReloadOnSave>(game.Form(), std::move(watcher));
    game.RunsInBackground = true;
    // Polled before every frame, so a save is picked up at the next frame.
    game.BeforeFrame = [&reloadOnSave] { reloadOnSave->Poll(); };
  }

  // A negative result from Create_ skips the loop, but the orderly exit below still runs.
  if (game.Create_(arguments.windowX, arguments.windowY) >= 0) {
    if (reloadOnSave) reloadOnSave->Start();
    automation.Start();
    game.RunMessageLoop();
  }
  FinishGame(game.Form());
  return 0;
}
