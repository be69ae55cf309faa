#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doubles/manual_clock.h"
#include "doubles/memory_file_system.h"
#include "doubles/quiet_system_queries.h"
#include "doubles/recording_device.h"
#include "ports/ports.h"
#include "render/zun_surface_engine.h"
#include "support/log_engine.h"

// An engine over recording devices, in-memory files and a log kept in
// memory. Texture files go under "data\\Textures\\" (path A), "Textures\\"
// (path B) or "Splash\\" (path C).
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CreateLogEngine("/log/", clock, queries);
    graphics.setup.desktop = {1920, 1080, 60, gfx::Format::X8R8G8B8};
  }
  void TearDown() override {
    engine.reset();
    DestroyLogEngine();
  }

  // The engine as the host creates it at start-up: windowed 800 x 600.
  TZunSurfaceEngine3D& MakeEngine(bool fullScreen = false, int32_t windowedWidth = 800,
                                  int32_t windowedHeight = 600) {
    engine = std::make_unique<TZunSurfaceEngine3D>(1920, 1080, fullScreen, 0, 0, windowedWidth,
                                                   windowedHeight, "data\\");
    return *engine;
  }
  // A windowed engine with its device.
  TZunSurfaceEngine3D& ReadyEngine() {
    MakeEngine();
    bool windowed = false;
    EXPECT_EQ(engine->InitD3D(nullptr, 800, 600, windowed), gfx::kOk);
    device().ClearCalls();
    return *engine;
  }
  RecordingDevice& device() { return *graphics.setup.device; }

  void TextureA(const std::string& name, uint32_t w, uint32_t h) {
    files.Put("data\\Textures\\" + name, TestPngBytes(w, h));
  }
  void TextureB(const std::string& name, uint32_t w, uint32_t h) {
    files.Put("Textures\\" + name, TestPngBytes(w, h));
  }
  void Splash(const std::string& name, uint32_t w, uint32_t h) {
    files.Put("Splash\\" + name, TestPngBytes(w, h));
  }
  // A surface over a texture under path A, loaded at once in the file's format.
  void Surface(const std::string& name, const std::string& texture, gfx::Rect rect,
               bool rotated = false) {
    engine->CreateSufaceFromTexture(name, texture, rect, true, rotated, gfx::Format::Unknown,
                                    false);
  }

  std::string VbOf(const std::string& surface) {
    auto* vb = dynamic_cast<RecordingVertexBuffer*>(
        engine->Surfaces[engine->FindSurface(surface)].VB.get());
    return vb != nullptr ? vb->label() : "null";
  }
  std::string TexOf(const std::string& texture) {
    auto* t = dynamic_cast<RecordingTexture*>(
        engine->Textures[engine->FindTexture(texture)].Texture.get());
    return t != nullptr ? t->label() : "null";
  }

  std::string Log() {
    auto it = files.files.find("/log/Log.txt");
    return it == files.files.end() ? std::string() : it->second;
  }
  bool Logged(const std::string& text) { return Log().find(text) != std::string::npos; }

  MemoryFileSystem files;
  ManualClock clock;
  QuietSystemQueries queries;
  RecordingSystemFactory graphics;
  ScopedPorts ports{{.files = &files, .graphics = &graphics}};
  std::unique_ptr<TZunSurfaceEngine3D> engine;
};
