// The entry: installs the platform adapters as the core's ports
// (ports/ports.h), then runs the game in its program folder.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/automation.h"
#include "app/host_files.h"
#include "app/host_main.h"
#include "app/host_options.h"
#include "app/main_form.h"
#include "app/session_clocks.h"
#include "app/session_recording.h"
#include "platform/audio/create_sound_system.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/gl_versions.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_dynamic_library.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_file_watcher.h"
#include "platform/posix/posix_shell.h"
#include "platform/posix/posix_system_queries.h"
#include "platform/posix/stderr_capture.h"
#include "platform/posix/user_folders.h"
#include "platform/sdl/sdl_message_box.h"
#include "platform/sdl/sdl_version.h"
#include "platform/sdl/sdl_window_system.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"
#include "script/lua_api.h"
#include "script/lua_version.h"
#include "services/main_form_script_class.h"
#include "support/errors.h"
#include "support/fatal.h"
#include "support/log.h"
#include "support/log_engine.h"
#include "support/user_notice.h"
#include "support/zun_collection.h"

namespace {

std::string AbsoluteFolder(FileSystem& files, const std::string& folder) {
  std::string path = files.NativePath(folder);
  if (path.empty() || path[0] != '/') path = files.CurrentDirectory() + "/" + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The game that comes with the host: where an installation puts it, seen
// from the executable (so a moved installation finds it too), else in the
// source tree for a run from the build tree. When neither holds data/, the
// installed place is the one the start-up reports name.
std::string BundledGame(FileSystem& files, const std::string& executableFolder) {
  if (executableFolder.empty()) return QV_SOURCE_GAME_DIR;
  const std::string installed =
      std::filesystem::path(executableFolder + "/" QV_BUNDLED_GAME_FROM_EXECUTABLE)
          .lexically_normal()
          .string();
  if (!files.DirectoryExists(installed + "/data") &&
      files.DirectoryExists(QV_SOURCE_GAME_DIR "/data"))
    return QV_SOURCE_GAME_DIR;
  return installed;
}

// The game's folder: the one given, else the executable's when it holds the
// game's data, else the game that comes with the host.
std::string ProgramFolder(FileSystem& files, const HostOptions& options,
                          const std::string& executableFolder) {
  if (!options.gameDir.empty()) return AbsoluteFolder(files, options.gameDir);
  if (!executableFolder.empty() && files.DirectoryExists(executableFolder + "/data"))
    return executableFolder;
  return BundledGame(files, executableFolder);
}

// The first lines of a recording: comments naming what was recorded.
std::string RecordingHeader(const HostOptions& options, const std::string& programFolder) {
  std::string arguments;
  for (const std::string& argument : options.gameArguments) arguments += " " + argument;
  return "# quorvantix " QV_VERSION
         " recording; replay it with --input FILE\n"
         "# game folder: " +
         programFolder + "\n# game arguments:" + (arguments.empty() ? " (none)" : arguments) + "\n";
}

// A clock stepped once per frame instead of running freely, and the
// recorder that writes it down when the session is recorded.
struct SteppedTime {
  std::unique_ptr<SessionRecorder> recorder;
  std::unique_ptr<FrameClock> clock;
};

// The clock a replayed recording brings, a fixed step, or the clock of a
// recorded session; none for a session in real time. A recording's clock
// goes with neither of the others.
SteppedTime ChooseSteppedTime(const HostOptions& options, InputScript& input, Clock& realClock,
                              FileSystem& files, const std::string& programFolder) {
  SteppedTime stepped;
  if (!input.clock.empty()) {
    if (options.fixedTickMs || !options.recordFile.empty())
      FatalExit("The input file " + options.inputFile +
                    " brings its own clock: replay it without --fixed-tick and --record",
                2);
    stepped.clock = std::make_unique<ReplayClock>(std::move(input.clock));
  } else if (options.fixedTickMs) {
    stepped.clock = std::make_unique<FixedTickClock>(realClock, *options.fixedTickMs);
  } else if (!options.recordFile.empty()) {
    stepped.recorder = std::make_unique<SessionRecorder>(files, options.recordFile);
    if (!stepped.recorder->Start(RecordingHeader(options, programFolder)))
      FatalExit("Cannot write the recording " + options.recordFile, 2);
    stepped.clock = std::make_unique<RecordingClock>(realClock, *stepped.recorder);
  }
  return stepped;
}

// Positions map to the game through the desktop's size: a replay on another
// desktop may click elsewhere than the player did.
void WarnOfAnotherDesktop(const RecordedDesktop& recorded, const gfx::DisplayMode& desktop) {
  if (recorded.width == desktop.width && recorded.height == desktop.height) return;
  std::fprintf(stderr,
               "quorvantix: the recording was made on a %ux%u desktop, this one is %ux%u; "
               "positions may map to other places in the game\n",
               recorded.width, recorded.height, desktop.width, desktop.height);
}

// A folder that is not there is said so before anything else happens: a
// misspelt --game-dir is the player's mistake to fix (exit code 2, like any
// bad value on the command line), a missing bundled game an installation's.
void RequireProgramFolder(FileSystem& files, const HostOptions& options,
                          const std::string& folder) {
  if (files.DirectoryExists(folder)) return;
  const std::string what = files.FileExists(folder) ? " is not a folder" : " does not exist";
  if (!options.gameDir.empty()) FatalExit("quorvantix: the game folder " + folder + what, 2);
  FatalExit("quorvantix: the bundled game " + folder + what +
            "; give a game folder with --game-dir");
}

// What libraries printed while SDL started, kept for whoever reads the log.
void LogLibraryNoise(const std::string& step, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) AddHint(step + ": " + line);
}

// Every exception that reaches the entry, from whatever depth of start-up,
// ends through the fatal report rather than the runtime's "terminate called".
[[noreturn]] void FatalFromCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    FatalExit(error.what());
  } catch (...) {
    FatalExit("The host failed with an unknown error.");
  }
}

// The last resort for an exception no catch sees (a thread, a destructor).
[[noreturn]] void FatalOnTerminate() {
  static bool ending = false;
  if (ending) std::_Exit(1);
  ending = true;
  if (std::current_exception()) FatalFromCurrentException();
  FatalExit("The host ended on an internal error.");
}

int PrintVersion(bool verbose, PosixFileSystem& files, PosixDynamicLibraryLoader& libraries,
                 const std::string& luaLibrary) {
  std::printf("quorvantix %s\n", QV_VERSION);
  if (!verbose) return 0;
  ScopedPorts ports({.files = &files, .dynamicLibraries = &libraries});
  SetLuaLibraryName(luaLibrary);
  std::printf("Lua library: %s\n", LuaLibraryDescription().c_str());
  std::printf("%s\n", SdlVersionText().c_str());
  std::string error;
  std::unique_ptr<SdlWindowSystem> window;
  {
    StderrCapture quiet;
    window = SdlWindowSystem::Create(error);
  }
  if (window) {
    std::printf("SDL video driver: %s\n", SDL_GetCurrentVideoDriver());
    for (const std::string& line : GraphicsVersionLines()) std::printf("%s\n", line.c_str());
  } else {
    std::printf("SDL video: none (%s)\n", error.c_str());
  }
  std::printf("%s\n", SoundLibraryVersion().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  HostOptionsResult parsed = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
  HostOptions& options = parsed.options;
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "quorvantix: %s\n\n%s", parsed.error.c_str(), HostUsage());
    return 2;
  }
  if (options.help) {
    std::fputs(HostUsage(), stdout);
    return 0;
  }
  // The machine's ports first: the log that records the rest of start-up
  // reads them. The desktop's follow once SDL is up.
  PosixFileSystem files;
  AnchorHostFiles(options, files.CurrentDirectory());
  PosixDynamicLibraryLoader libraries;
  const std::string luaLibrary =
      options.luaLibrary.empty() ? DefaultLuaLibraryPath() : options.luaLibrary;
  if (options.version) return PrintVersion(options.verbose, files, libraries, luaLibrary);

  PosixClock realClock;
  PosixSystemQueries queries;
  Ports ports{.files = &files,
              .clock = &realClock,
              .systemQueries = &queries,
              .dynamicLibraries = &libraries};
  InstallPorts(ports);
  SetLuaLibraryName(luaLibrary);

  // Declared before the first step that can fail: a fatal report may still
  // need the window, and nothing here is destroyed on the way out.
  SteppedTime stepped;
  std::unique_ptr<SdlWindowSystem> window;
  std::unique_ptr<GlGraphics> graphics;
  std::unique_ptr<SoundSystem> sound;
  std::unique_ptr<PosixShell> shell;
  std::unique_ptr<RecordingWindowSystem> recordingWindow;
  std::set_terminate(FatalOnTerminate);
  const bool unattended = options.frames.has_value() || !options.inputFile.empty();

  int code = 0;
  try {
    InputScript input = ReadInputScript(files, options.inputFile);
    const UserFolders folders = CurrentUserFolders();
    const std::string programFolder = ProgramFolder(files, options, folders.programFolder);
    RequireProgramFolder(files, options, programFolder);
    stepped = ChooseSteppedTime(options, input, realClock, files, programFolder);
    if (stepped.clock) {
      ports.clock = stepped.clock.get();
      InstallPorts(ports);
    }

    AppPaths& paths = Paths();
    paths.ExecutableFolder = folders.programFolder;
    paths.AppDataBase = folders.appDataBase;
    paths.UserProfile = folders.userProfile;
    paths.Documents = folders.documents;

    const HostFiles hostFiles = ChooseHostFiles(programFolder, folders.appDataBase);
    if (hostFiles.folder.empty()) FatalExit("quorvantix: " + hostFiles.error);
    paths.HostFilesFolder = hostFiles.folder;
    paths.HostFilesStandIn = hostFiles.standIn;
    CreateLogEngine(hostFiles.folder + "/", std::getenv(kLogSizeLimitVariable));
    if (hostFiles.standIn)
      AddHint("The game folder " + programFolder + " cannot be written: the start-up log " +
              "and the bundle copy are in " + hostFiles.folder);
    CreateGlobalLibraries();

    std::string error;
    {
      StderrCapture quiet;
      window = SdlWindowSystem::Create(error);
      LogLibraryNoise("SDL video start-up", quiet.Take());
    }
    if (!window) {
      const std::string report = "quorvantix: cannot open a display for the game: " + error +
                                 ". To run without one, set SDL_VIDEODRIVER=offscreen.";
      if (!unattended) ShowSdlMessageBox(MessageBoxKind::Error, "Quorvantix", report, nullptr);
      FatalExit(report);
    }
    window->SetUnattended(unattended);
    SetFatalReporter([&window](const std::string& report) {
      window->HideGameWindow();
      window->ShowMessageBox(MessageBoxKind::Error, "Quorvantix", report);
    });
    graphics = std::make_unique<GlGraphics>(
        *window, options.screenshots.empty() ? glp::FrameReadback::Off : glp::FrameReadback::On);
    std::string noSound;
    {
      StderrCapture quiet;
      sound = CreateSoundSystem(&noSound);
      LogLibraryNoise("SDL sound start-up", quiet.Take());
    }
    if (!noSound.empty())
      TellUser("no sound output device (" + noSound + "); the game plays without sound");
    shell = std::make_unique<PosixShell>(&files);
    if (stepped.recorder) {
      recordingWindow = std::make_unique<RecordingWindowSystem>(*window, *stepped.recorder);
      const gfx::DisplayMode desktop = window->DesktopMode();
      stepped.recorder->Write(DesktopLine(0, {desktop.width, desktop.height}));
    } else if (input.desktop) {
      WarnOfAnotherDesktop(*input.desktop, window->DesktopMode());
    }
    ports.window =
        recordingWindow ? static_cast<WindowSystem*>(recordingWindow.get()) : window.get();
    ports.sound = sound.get();
    ports.shell = shell.get();
    ports.graphics = graphics.get();
    InstallPorts(ports);

    auto screenshot = [](const std::string& file) {
      TMainForm* form = MainForm();
      return form && form->Engine && form->Engine->Device &&
             SaveBackBufferPng(*form->Engine->Device, file);
    };
    AutomationPlan plan{.events = std::move(input.events),
                        .clock = stepped.clock.get(),
                        .window = window.get(),
                        .realTime = stepped.recorder != nullptr};
    // Only an author's run has a watcher at all.
    std::unique_ptr<FileWatcher> watcher;
    if (options.watch) watcher = std::make_unique<PosixFileWatcher>();
    code = RunGame(options, options.gameArguments, programFolder, std::move(plan), screenshot,
                   MainFormScriptClass(), std::move(watcher));
  } catch (...) {
    FatalFromCurrentException();
  }
  OrderlyExit(code);
}
