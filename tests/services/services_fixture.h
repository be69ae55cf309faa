#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/d3d_application.h"
#include "app/game_time.h"
#include "app/main_form.h"
#include "doubles/fake_window_system.h"
#include "doubles/manual_clock.h"
#include "doubles/memory_file_system.h"
#include "doubles/quiet_system_queries.h"
#include "doubles/recording_device.h"
#include "doubles/recording_shell.h"
#include "doubles/recording_sound_system.h"
#include "platform/posix/posix_dynamic_library.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"
#include "script/lua_api.h"
#include "script/t_my_lua.h"
#include "services/main_form_script_class.h"
#include "support/log_engine.h"

inline PosixDynamicLibraryLoader& ServicesLoader() {
  static PosixDynamicLibraryLoader loader;
  return loader;
}

// The main form as the game runs it, over doubles: the framework object
// that owns it, a windowed 800 x 600 engine on a recording device, the
// script host with the form's script functions published, files in memory
// (program folder "/game/", data folder "/user/", documents "/docs"), a
// clock that stands still, sound and links recorded, and the log in
// "/log/Log.txt".
class ServicesTest : public ::testing::Test {
 protected:
  // The Lua library the scripts run on.
  virtual const char* LuaLibrary() const { return QV_LUA51_LIBRARY; }

  void SetUp() override {
    clock.tick = 1000;
    Timing() = GameTime{};
    CreateLogEngine("/log/");
    AppPaths& paths = Paths();
    paths = AppPaths{};
    paths.ProgramPath = "/game\\";
    paths.DataFolder = "/user\\";
    paths.DocumentsFolder = "/docs";

    if (LuaLibraryName() != LuaLibrary()) UnloadLuaLibrary();
    if (!ServicesLoader().FileExists(LuaLibrary())) GTEST_SKIP() << LuaLibrary() << " is missing";
    SetLuaLibraryName(LuaLibrary());

    app = std::make_unique<CD3DApplication>();
    TMainForm& f = form();
    f.FActive = true;
    f.Engine = std::make_unique<TZunSurfaceEngine3D>(1920, 1080, false, 0, 0, 800, 600, "data\\");
    bool windowed = true;
    ASSERT_EQ(f.Engine->InitD3D(nullptr, 800, 600, windowed), gfx::kOk);
    f.Engine->WindowedDesignSize = f.Engine->WindowedSize;
    f.Engine->FullScreenDesignSize = {800, 600};
    f.ScriptFunctions = &MainFormScriptClass();
    f.Lua = std::make_unique<TMyLua>(false);
    f.Lua->RegisterMethods(f);
    device().ClearCalls();
  }

  void TearDown() override {
    app.reset();
    DestroyLogEngine();
  }

  TMainForm& form() { return app->Form(); }
  TZunSurfaceEngine3D& engine() { return *form().Engine; }
  RecordingDevice& device() { return *graphics.setup.device; }
  lua_State* L() { return form().Lua->State(); }

  // Runs a chunk; a failing chunk is a test failure.
  void Run(const std::string& chunk) {
    const int top = lua51.lua_gettop(L());
    const int status = form().Lua->DoString(chunk);
    const char* error = status != 0 ? lua_tostring(L(), -1) : nullptr;
    EXPECT_EQ(status, 0) << chunk << "\n" << (error != nullptr ? error : "");
    lua51.lua_settop(L(), top);
  }
  // The results of a chunk as texts joined by ",", e.g. "true,10,nil".
  std::string Eval(const std::string& chunk) {
    Run("local function pack(...) return {n = select('#', ...), ...} end "
        "local r = pack(" +
        chunk +
        ") "
        "local t = {} for i = 1, r.n do t[i] = tostring(r[i]) end "
        "__joined = table.concat(t, ',')");
    lua_getglobal(L(), "__joined");
    const char* text = lua_tostring(L(), -1);
    std::string joined = text != nullptr ? text : "";
    lua51.lua_settop(L(), -2);
    return joined;
  }
  // Leaves exactly the values of the expression list on the stack (1..n).
  void PushArguments(const std::string& list) {
    lua51.lua_settop(L(), 0);
    ASSERT_EQ(form().Lua->DoString("return " + list), 0) << list;
  }

  // A texture file under the engine's texture folder.
  void TextureFile(const std::string& fileName, uint32_t width, uint32_t height) {
    files.Put("data\\Textures\\" + fileName, TestPngBytes(width, height));
  }
  static tTexSurface Picture(const std::string& name, const std::string& texture, int32_t x,
                             int32_t y, int32_t width, int32_t height, bool rotate = false) {
    tTexSurface p;
    p.Name = name;
    p.Texture = texture;
    p.PosX = x;
    p.PosY = y;
    p.Width = width;
    p.Height = height;
    p.Rotate = rotate;
    return p;
  }
  // The recording texture behind a surface, to paint or inspect its pixels.
  RecordingTexture* TextureOf(const std::string& surface) {
    const int32_t index = engine().FindSurface(surface);
    if (index < 0) return nullptr;
    const int32_t texture = engine().Surfaces[static_cast<size_t>(index)].TextureIndex;
    if (texture < 0) return nullptr;
    return dynamic_cast<RecordingTexture*>(
        engine().Textures[static_cast<size_t>(texture)].Texture.get());
  }

  std::string Log() const { return files.Get("/log/Log.txt"); }
  bool Logged(const std::string& text) const { return Log().find(text) != std::string::npos; }

  MemoryFileSystem files;
  ManualClock clock;
  QuietSystemQueries queries;
  FakeWindowSystem window;
  RecordingSoundSystem sound;
  RecordingShell shell;
  RecordingSystemFactory graphics;
  ScopedPorts ports{{.files = &files,
                     .clock = &clock,
                     .systemQueries = &queries,
                     .dynamicLibraries = &ServicesLoader(),
                     .window = &window,
                     .sound = &sound,
                     .shell = &shell,
                     .graphics = &graphics}};
  std::unique_ptr<CD3DApplication> app;
};
