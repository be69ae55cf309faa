#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ports/graphics_device.h"

// A graphics device for tests: it records every call with its arguments as a
// readable line (calls), keeps the current states as a real device would
// (state()), snapshots what each DrawPrimitive would draw (draws), and can be
// told to fail. No image decoding: a texture's size comes from the IHDR
// chunk of PNG bytes (TestPngBytes builds them); its pixels live on the CPU
// as opaque white until the test fills them.
//
// Typical use:
//   RecordingSystemFactory graphics;
//   ScopedPorts ports({.graphics = &graphics});  // CreateSystem() now yields RecordingSystems
//   graphics.setup.modes = {{800, 600, 60, gfx::Format::X8R8G8B8}};
//   engine.InitD3D(nullptr, 800, 600, windowed);
//   RecordingDevice& device = *graphics.setup.device;
//   device.ClearCalls(); ...; EXPECT_EQ(device.calls, (std::vector<std::string>{...}));
//
// Call lines: "SetRenderState(AlphaBlendEnable, 1)", "SetRenderState(SrcBlend, SrcAlpha)",
// "SetTextureStageState(0, ColorOp, Modulate)", "SetSamplerState(0, MagFilter, Linear)",
// "SetTransform(World)", "SetTexture(0, tex1)", "SetTexture(0, null)", "SetFVF(0x142)",
// "SetStreamSource(0, vb2, 0, 24)", "DrawPrimitive(TriangleStrip, 0, 2)",
// "CreateVertexBuffer(96) -> vb2", "Lock(vb2)", "Unlock(vb2)", "Release(vb2)",
// "CreateTextureFromFile(data\Textures\a.png) -> tex1", "CreateTextureFromFileInMemory(57) ->
// tex1", "CreateTextureFromFileInMemoryEx(57, A4R4G4B4) -> tex1", "Release(tex1)",
// "LockRect(tex1)", "UnlockRect(tex1)", "CreateFont(20, 700) -> font1", "DrawText(font1, hello, 10,
// 20, 0xFF00FF00)", "Reset(800x600, X8R8G8B8, windowed)", "TestCooperativeLevel", "Clear(1,
// 0xFF000000)", "BeginScene", "EndScene", "Present", "EvictManagedResources". A failed creation
// ends in "-> failed". GetLevelDesc is a query and is not recorded.

class RecordingDevice;

// PNG signature and IHDR chunk for an image of that size: enough bytes for
// the recording device (and a real decoder's header check).
std::string TestPngBytes(uint32_t width, uint32_t height);

class RecordingTexture : public gfx::Texture {
 public:
  RecordingTexture(RecordingDevice* device, std::string label, gfx::LevelDesc desc);
  ~RecordingTexture() override;

  gfx::LevelDesc GetLevelDesc() const override { return desc_; }
  gfx::LockedRect LockRect(const gfx::Rect& rect) override;
  void UnlockRect() override;

  const std::string& label() const { return label_; }
  // 4 bytes per pixel (A8R8G8B8 and other 32-bit formats) or 2 (16-bit formats).
  uint32_t bytesPerPixel() const { return bytesPerPixel_; }
  // A 32-bit value is stored whole; a 16-bit format keeps the low 16 bits.
  void SetPixel(uint32_t x, uint32_t y, uint32_t value);
  uint32_t Pixel(uint32_t x, uint32_t y) const;
  void Fill(uint32_t value);

 private:
  friend class RecordingDevice;
  RecordingDevice* device_;
  std::string label_;
  gfx::LevelDesc desc_;
  uint32_t bytesPerPixel_;
  std::vector<uint8_t> bits_;
};

class RecordingVertexBuffer : public gfx::VertexBuffer {
 public:
  RecordingVertexBuffer(RecordingDevice* device, std::string label, uint32_t length);
  ~RecordingVertexBuffer() override;

  uint32_t Length() const override { return length_; }
  gfx::Vertex* Lock() override;
  bool Unlock() override;

  const std::string& label() const { return label_; }
  const std::vector<gfx::Vertex>& vertices() const { return vertices_; }

 private:
  friend class RecordingDevice;
  RecordingDevice* device_;
  std::string label_;
  uint32_t length_;
  std::vector<gfx::Vertex> vertices_;
};

class RecordingFont : public gfx::Font {
 public:
  RecordingFont(RecordingDevice* device, std::string label);
  ~RecordingFont() override;
  void DrawText(std::string_view text, int32_t left, int32_t top, uint32_t color) override;
  const std::string& label() const { return label_; }

 private:
  friend class RecordingDevice;
  RecordingDevice* device_;
  std::string label_;
};

class RecordingDevice : public gfx::Device {
 public:
  // What the device answers and where it fails; may be changed at any time.
  struct Options {
    gfx::HResult cooperativeLevel = gfx::kOk;  // e.g. kDeviceLost, kDeviceNotReset
    gfx::HResult resetResult = gfx::kOk;
    bool failVertexBufferCreation = false;
    bool failLock = false;
    bool failUnlock = false;
    bool failTextureCreation = false;
    // Called for every texture made, e.g. to paint the pixels a hit test reads.
    std::function<void(RecordingTexture&)> onTextureCreated;
  };

  // The device state a real device would hold, by state number.
  struct State {
    std::array<uint32_t, 7> renderStates{};   // gfx::RenderState order
    std::array<uint32_t, 6> stage0{};         // gfx::TextureStageState order
    std::array<uint32_t, 3> sampler0{};       // gfx::SamplerState order
    std::array<gfx::Matrix, 3> transforms{};  // gfx::TransformType order
    gfx::Texture* texture = nullptr;
    gfx::VertexBuffer* stream = nullptr;
    uint32_t streamOffset = 0;
    uint32_t stride = 0;
    uint32_t fvf = 0;

    uint32_t Get(gfx::RenderState s) const { return renderStates[static_cast<size_t>(s)]; }
    uint32_t Get(gfx::TextureStageState s) const { return stage0[static_cast<size_t>(s)]; }
    uint32_t Get(gfx::SamplerState s) const { return sampler0[static_cast<size_t>(s)]; }
    const gfx::Matrix& Get(gfx::TransformType t) const {
      return transforms[static_cast<size_t>(t)];
    }
  };

  // One DrawPrimitive with everything it would draw from.
  struct Draw {
    gfx::PrimitiveType type{};
    uint32_t startVertex = 0;
    uint32_t primitiveCount = 0;
    std::vector<gfx::Vertex> vertices;  // the bound stream's whole content
    State state;
    std::string texture;  // label of the bound texture, or "null"
    // Each vertex through the world transform (affine, w = 1): (x, y).
    std::vector<std::array<float, 2>> WorldPositions() const;
  };

  RecordingDevice();
  explicit RecordingDevice(Options options);
  ~RecordingDevice() override;

  Options options;
  std::vector<std::string> calls;
  std::vector<Draw> draws;
  gfx::PresentParameters lastReset;

  const State& state() const { return state_; }
  void ClearCalls() {
    calls.clear();
    draws.clear();
  }
  // Lines that start with the prefix.
  size_t Count(std::string_view prefix) const;
  size_t LiveTextures() const { return textures_.size(); }
  size_t LiveVertexBuffers() const { return buffers_.size(); }
  // The live texture with that label ("tex1"), or null.
  RecordingTexture* FindTexture(std::string_view label) const;

  gfx::HResult TestCooperativeLevel() override;
  gfx::HResult Reset(const gfx::PresentParameters& params) override;
  gfx::HResult Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
  gfx::HResult BeginScene() override;
  gfx::HResult EndScene() override;
  gfx::HResult Present() override;
  gfx::HResult EvictManagedResources() override;
  std::unique_ptr<gfx::VertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t fvf) override;
  gfx::HResult SetRenderState(gfx::RenderState state, uint32_t value) override;
  gfx::HResult SetTextureStageState(uint32_t stage, gfx::TextureStageState state,
                                    uint32_t value) override;
  gfx::HResult SetSamplerState(uint32_t sampler, gfx::SamplerState state, uint32_t value) override;
  gfx::HResult SetTransform(gfx::TransformType type, const gfx::Matrix& matrix) override;
  gfx::HResult SetTexture(uint32_t stage, gfx::Texture* texture) override;
  gfx::HResult SetFVF(uint32_t fvf) override;
  gfx::HResult SetStreamSource(uint32_t stream, gfx::VertexBuffer* buffer, uint32_t offset,
                               uint32_t stride) override;
  gfx::HResult DrawPrimitive(gfx::PrimitiveType type, uint32_t startVertex,
                             uint32_t primitiveCount) override;
  gfx::HResult CreateTextureFromFile(const std::string& path,
                                     std::unique_ptr<gfx::Texture>& out) override;
  gfx::HResult CreateTextureFromFileInMemory(std::string_view bytes,
                                             std::unique_ptr<gfx::Texture>& out) override;
  gfx::HResult CreateTextureFromFileInMemoryEx(std::string_view bytes, gfx::Format format,
                                               std::unique_ptr<gfx::Texture>& out) override;
  std::unique_ptr<gfx::Font> CreateFont(int32_t height, int32_t weight) override;

 private:
  friend class RecordingTexture;
  friend class RecordingVertexBuffer;
  friend class RecordingFont;
  friend class RecordingSystem;

  void DefaultState();
  gfx::HResult MakeTexture(std::string call, std::string_view bytes, gfx::Format format,
                           std::unique_ptr<gfx::Texture>& out);
  void Forget(RecordingTexture* texture);
  void Forget(RecordingVertexBuffer* buffer);
  void Forget(RecordingFont* font);

  State state_;
  int serial_ = 0;
  std::set<RecordingTexture*> textures_;
  std::set<RecordingVertexBuffer*> buffers_;
  std::set<RecordingFont*> fonts_;
  std::function<void(RecordingDevice&)> onDestroy_;
};

// An adapter for tests: configurable desktop mode, mode list and video
// memory; it makes RecordingDevices. Every system the factory hands out
// shares one Setup, so a test configures it once for all InitD3D calls.
class RecordingSystem : public gfx::System {
 public:
  struct Setup {
    uint32_t adapterCount = 1;
    gfx::DisplayMode desktop{1920, 1080, 60, gfx::Format::X8R8G8B8};
    // What EnumAdapterModes lists for the desktop format, in order.
    std::vector<gfx::DisplayMode> modes;
    uint64_t videoMemory = 268435456;
    bool failCreateSystem = false;  // CreateSystem() answers null
    bool failCreateDevice = false;
    RecordingDevice::Options deviceOptions;  // given to each new device
    std::vector<std::string> calls;  // "CreateDevice(1920x1080, X8R8G8B8, full screen)", ...
    int systemsCreated = 0;
    int devicesCreated = 0;
    RecordingDevice* device = nullptr;            // the device made last while it lives
    std::vector<std::string> retiredDeviceCalls;  // the calls of the last device destroyed
  };

  explicit RecordingSystem(Setup& setup) : setup_(setup) {}

  uint32_t GetAdapterCount() override;
  gfx::DisplayMode GetAdapterDisplayMode(uint32_t adapter) override;
  uint32_t GetAdapterModeCount(uint32_t adapter, gfx::Format format) override;
  bool EnumAdapterModes(uint32_t adapter, gfx::Format format, uint32_t index,
                        gfx::DisplayMode& mode) override;
  gfx::HResult CreateDevice(uint32_t adapter, gfx::GameWindow* window,
                            const gfx::PresentParameters& params,
                            std::unique_ptr<gfx::Device>& out) override;
  uint64_t QueryVideoMemory() override;

 private:
  Setup& setup_;
};

// The graphics port of the tests: it makes RecordingSystems over `setup`.
class RecordingSystemFactory : public gfx::SystemFactory {
 public:
  std::unique_ptr<gfx::System> CreateSystem() override;

  RecordingSystem::Setup setup;
};

// Readable forms used in the call lines.
std::string PresentText(const gfx::PresentParameters& params);
std::string FormatText(gfx::Format format);
