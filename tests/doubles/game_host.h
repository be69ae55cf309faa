#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/d3d_game.h"
#include "app/frame_loop.h"
#include "app/game_arguments.h"
#include "app/game_time.h"
#include "app/host_main.h"
#include "app/main_form.h"
#include "doubles/fake_window_system.h"
#include "doubles/manual_clock.h"
#include "doubles/quiet_system_queries.h"
#include "doubles/recording_device.h"
#include "doubles/recording_shell.h"
#include "doubles/recording_sound_system.h"
#include "platform/posix/posix_dynamic_library.h"
#include "platform/posix/posix_file_system.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"
#include "script/lua_api.h"
#include "script/t_my_lua.h"
#include "services/main_form_script_class.h"
#include "support/log_engine.h"

// The game as the entry runs it, over doubles: the main form publishing the
// script functions of the services layer, a program folder of its own
// on disk (real files, real current directory), the game application object
// with its window on a FakeWindowSystem, devices from RecordingSystems,
// sound on a RecordingSoundSystem, links on a RecordingShell, a ManualClock
// and the real Lua 5.1 library, all installed as the ports while the host
// lives. The per-user data base and the documents folder are folders beside
// the program folder.
//
// The bundle written by WriteBundle starts with a recorder: every callback
// appends "Name(arg,arg,...)" to the Lua table `calls` (Calls() reads and
// empties it); A_Init opens the data folder "HostGame" and sets an 800 x 600
// resolution with an 800 x 600 window. Lines given to WriteBundle follow, so
// they may replace any callback.
class GameHost {
 public:
  static constexpr const char* kRecorder =
      "calls = {}\n"
      "function record(name, ...)\n"
      "  local parts = {}\n"
      "  for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end\n"
      "  calls[#calls + 1] = name .. '(' .. table.concat(parts, ',') .. ')'\n"
      "end\n"
      "function A_Init() CreateAppDataFolder('HostGame') SetSystemResolution(800, 600, 800, 600) "
      "end\n"
      "function A_Update(t) record('A_Update', t) end\n"
      "function A_Loading(t, p) record('A_Loading', t, p) end\n"
      "function A_MouseMove(a, b, c, d) record('A_MouseMove', a, b, c, d) end\n"
      "function A_MouseDown(x, y) record('A_MouseDown', x, y) end\n"
      "function A_MouseUp(x, y) record('A_MouseUp', x, y) end\n"
      "function A_KeyDown(k, c) record('A_KeyDown', k, c) end\n"
      "function A_ChangeResolution(w, h, b) record('A_ChangeResolution', w, h, b) end\n"
      "function A_WOptions_OK_MouseUp_fromCode() record('A_WOptions_OK_MouseUp_fromCode') end\n"
      "function G_RePause(n) record('G_RePause', n) end\n"
      "function G_EndGame() record('G_EndGame') end\n";

  GameHost() {
    static int serial = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("qv_host_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
    std::filesystem::remove_all(root_);
    program = (root_ / "game").string();
    appData = (root_ / "appdata").string();
    documents = (root_ / "docs").string();
    std::filesystem::create_directories(program + "/data");
    std::filesystem::create_directories(appData);
    std::filesystem::create_directories(documents);
    originalDirectory_ = std::filesystem::current_path();

    clock.tick = 5000;
    Timing() = GameTime{};
    FrameRates() = FrameRate{};
    AppPaths& paths = Paths();
    paths = AppPaths{};
    paths.ExecutableFolder = program;
    paths.AppDataBase = appData;
    paths.UserProfile = (root_ / "home").string();
    paths.Documents = documents;
    CreateLogEngine(program + "/");

    if (LuaLibraryName() != QV_LUA51_LIBRARY) UnloadLuaLibrary();
    SetLuaLibraryName(QV_LUA51_LIBRARY);

    graphics.setup.modes = {{800, 600, 60, gfx::Format::X8R8G8B8},
                            {1024, 768, 60, gfx::Format::X8R8G8B8}};
  }

  ~GameHost() {
    game_.reset();
    DestroyLogEngine();
    std::error_code ignored;
    std::filesystem::current_path(originalDirectory_, ignored);
    std::filesystem::remove_all(root_, ignored);
  }

  GameHost(const GameHost&) = delete;
  GameHost& operator=(const GameHost&) = delete;

  // --- files of the program folder (paths relative to it, "/" separated) ---
  void Write(const std::string& relative, std::string_view bytes) const {
    const std::filesystem::path path = std::filesystem::path(program) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  static std::string ReadNative(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  std::string Read(const std::string& relative) const {
    return ReadNative(program + "/" + relative);
  }
  bool Exists(const std::string& relative) const {
    return std::filesystem::exists(std::filesystem::path(program) / relative);
  }
  // The recorder, then the given lines, as "data/AllLua.lua" (CR LF lines).
  void WriteBundle(const std::string& extra = {}) const {
    Write("data/AllLua.lua", Lines(kRecorder + extra));
  }
  static std::string Lines(const std::string& text) {
    std::string out;
    for (char c : text) {
      if (c == '\n') out += '\r';
      out += c;
    }
    return out;
  }

  // --- the game ---
  // The entry's steps up to the message loop: the game's own arguments, then
  // Create_ (window, FormCreate, the scripts' start-up with A_Init), with
  // beforeCreate run on the new application object just before Create_.
  // The adapter shows the window system's desktop, which is among its modes.
  gfx::HResult Start(const std::vector<std::string>& arguments = {},
                     const std::function<void(CD3DGame&)>& beforeCreate = {}) {
    graphics.setup.desktop = window.desktop;
    bool listed = false;
    for (const gfx::DisplayMode& mode : graphics.setup.modes)
      listed =
          listed || (mode.width == window.desktop.width && mode.height == window.desktop.height);
    if (!listed) graphics.setup.modes.push_back(window.desktop);
    const GameArguments parsed = ParseGameArguments(arguments);
    game_ = std::make_unique<CD3DGame>();
    game_->Form().ScriptFunctions = &MainFormScriptClass();
    ApplyGameArguments(*game_, parsed, arguments, program);
    if (beforeCreate) beforeCreate(*game_);
    return game_->Create_(parsed.windowX, parsed.windowY);
  }
  CD3DGame& game() { return *game_; }
  TMainForm& form() { return game_->Form(); }
  TZunSurfaceEngine3D& engine() { return *form().Engine; }
  RecordingDevice& device() { return *graphics.setup.device; }

  void Send(const WindowMessage& message) { game_->HandleWindowMessage(message); }
  void Send(std::initializer_list<WindowMessage> messages) {
    for (const WindowMessage& message : messages) Send(message);
  }
  // One idle pass of the message loop with an empty queue.
  void Frame() { game_->RenderStep(); }

  // The callbacks recorded since the last call, separated by " ".
  std::string Calls() {
    const std::string text = Eval("table.concat(calls, ' ')");
    Run("calls = {}");
    return text;
  }
  // Runs a chunk on the live state; a failing chunk is a test failure.
  void Run(const std::string& chunk) {
    lua_State* L = form().Lua->State();
    const int top = lua51.lua_gettop(L);
    const int status = form().Lua->DoString(chunk);
    const char* error = status != 0 ? lua_tostring(L, -1) : nullptr;
    EXPECT_EQ(status, 0) << chunk << "\n" << (error != nullptr ? error : "");
    lua51.lua_settop(L, top);
  }
  // The value of one Lua expression as text ("nil" for nil).
  std::string Eval(const std::string& expression) {
    Run("__value = tostring(" + expression + ")");
    lua_State* L = form().Lua->State();
    lua_getglobal(L, "__value");
    const char* text = lua_tostring(L, -1);
    std::string value = text != nullptr ? text : "";
    lua51.lua_settop(L, -2);
    return value;
  }

  // The start-up log beside the program, and the game's own log in its data
  // folder once A_Init has opened it.
  std::string Log() const { return ReadNative(program + "/Log.txt"); }
  std::string DataFolder() const { return appData + "/Tessarine/HostGame/"; }
  std::string GameLog() const { return ReadNative(DataFolder() + "HostGame.log"); }

  std::string program;
  std::string appData;
  std::string documents;
  PosixFileSystem files;
  ManualClock clock;
  FakeWindowSystem window;
  RecordingSoundSystem sound;
  RecordingShell shell;
  RecordingSystemFactory graphics;
  QuietSystemQueries queries;

 private:
  static PosixDynamicLibraryLoader& Loader() {
    static PosixDynamicLibraryLoader loader;
    return loader;
  }

  ScopedPorts ports_{{.files = &files,
                      .clock = &clock,
                      .systemQueries = &queries,
                      .dynamicLibraries = &Loader(),
                      .window = &window,
                      .sound = &sound,
                      .shell = &shell,
                      .graphics = &graphics}};
  std::filesystem::path root_;
  std::filesystem::path originalDirectory_;
  std::unique_ptr<CD3DGame> game_;
};
