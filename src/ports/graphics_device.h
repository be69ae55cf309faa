#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// The contract between the surface engine and the graphics device: exactly
// the operations the engine calls, with the fixed-function semantics it
// relies on. Device state persists between draws: a state the last draw left
// behind affects the next one. An unbound texture samples as opaque white.
//
// Implementations: the OpenGL device (platform/gl) and the recording device
// of the tests, which records every call with its arguments.

namespace gfx {

// Result codes of device operations, as 32-bit signed values.
using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kFail = static_cast<HResult>(0x80004005);
constexpr HResult kOutOfVideoMemory = static_cast<HResult>(0x8876017C);
constexpr HResult kWasStillDrawing = static_cast<HResult>(0x8876021C);
constexpr HResult kNotFound = static_cast<HResult>(0x88760866);
constexpr HResult kMoreData = static_cast<HResult>(0x88760867);
constexpr HResult kDeviceLost = static_cast<HResult>(0x88760868);
constexpr HResult kDeviceNotReset = static_cast<HResult>(0x88760869);
constexpr HResult kNotAvailable = static_cast<HResult>(0x8876086A);
constexpr HResult kInvalidDevice = static_cast<HResult>(0x8876086B);
constexpr HResult kInvalidCall = static_cast<HResult>(0x8876086C);
constexpr HResult kDriverInvalidCall = static_cast<HResult>(0x8876086D);
constexpr HResult kNoAutoGen = static_cast<HResult>(0x0876086F);

// Pixel formats by their numbers (the numbers appear in logs and scripts).
enum class Format : uint32_t {
  Unknown = 0,
  R8G8B8 = 20,
  A8R8G8B8 = 21,
  X8R8G8B8 = 22,
  R5G6B5 = 23,
  X1R5G5B5 = 24,
  A1R5G5B5 = 25,
  A4R4G4B4 = 26,
  R3G3B2 = 27,
  A8 = 28,
  A8R3G3B2 = 29,
  X4R4G4B4 = 30,
  A2B10G10R10 = 31,
  G16R16 = 34,
  D16Lockable = 70,
  D32 = 71,
  D15S1 = 73,
  D24S8 = 75,
  D24X8 = 77,
  D24X4S4 = 79,
  D16 = 80,
};

// Position (x, y, z), diffuse colour, one texture coordinate pair.
constexpr uint32_t kFvfXyzDiffuseTex1 = 0x142;

// 24 bytes; diffuse is 0xAARRGGBB (bytes blue, green, red, alpha from the lowest).
struct Vertex {
  float x, y, z;
  uint32_t diffuse;
  float u, v;
};
static_assert(sizeof(Vertex) == 24);

// Row-vector matrices: a vertex v is transformed as v x M; m[row][column].
// The engine's world matrices often carry 0 in m[2][2], flattening every
// position to z = 0 before the projection (which maps z -1..1 to 0..1).
struct Matrix {
  float m[4][4];
};

enum class RenderState : uint32_t {
  ZEnable,
  CullMode,
  Lighting,
  AlphaBlendEnable,
  SrcBlend,
  DestBlend,
  TextureFactor,  // 0xAARRGGBB
};

enum class Cull : uint32_t { None = 1, Clockwise = 2, CounterClockwise = 3 };

enum class Blend : uint32_t { Zero = 1, One = 2, SrcAlpha = 5, InvSrcAlpha = 6 };

enum class TextureStageState : uint32_t {
  ColorOp,
  ColorArg1,
  ColorArg2,
  AlphaOp,
  AlphaArg1,
  AlphaArg2,
};

enum class TextureOp : uint32_t {
  Disable = 1,
  SelectArg1 = 2,
  SelectArg2 = 3,
  Modulate = 4,
  Add = 7,
};

// Arguments of a texture stage operation. Temp is a register that holds
// zero unless a stage writes it (none does).
enum class TextureArg : uint32_t {
  Diffuse = 0,
  Current = 1,
  Texture = 2,
  TFactor = 3,
  Temp = 5,
};

enum class SamplerState : uint32_t { MagFilter, MinFilter, MaxAnisotropy };

enum class TextureFilter : uint32_t { None = 0, Point = 1, Linear = 2, Anisotropic = 3 };

enum class TransformType : uint32_t { World, View, Projection };

enum class PrimitiveType : uint32_t {
  LineStrip = 3,
  TriangleStrip = 5,
  TriangleFan = 6,
};

enum ClearFlags : uint32_t { kClearTarget = 1, kClearZBuffer = 2, kClearStencil = 4 };

enum class SwapEffect : uint32_t { Discard = 1, Flip = 2 };

struct DisplayMode {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t refreshRate = 0;
  Format format = Format::Unknown;
};

// The opaque game window a device presents into; the platform defines it.
struct GameWindow;

struct PresentParameters {
  uint32_t backBufferWidth = 0;
  uint32_t backBufferHeight = 0;
  Format backBufferFormat = Format::Unknown;
  uint32_t backBufferCount = 0;
  SwapEffect swapEffect = SwapEffect::Discard;
  GameWindow* deviceWindow = nullptr;
  bool windowed = false;
  bool lockableBackBuffer = false;
  bool autoDepthStencil = false;
  uint32_t refreshRate = 0;
};

// A buffer of vertices in the managed pool: its contents survive a reset.
class VertexBuffer {
 public:
  virtual ~VertexBuffer() = default;
  virtual uint32_t Length() const = 0;  // bytes
  // Writable memory for the whole buffer, or null when the lock fails.
  virtual Vertex* Lock() = 0;
  virtual bool Unlock() = 0;
};

struct LevelDesc {
  uint32_t width = 0;
  uint32_t height = 0;
  Format format = Format::Unknown;
};

struct LockedRect {
  const uint8_t* bits = nullptr;  // first pixel of the rectangle; null on failure
  int32_t pitch = 0;              // bytes per row
};

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Whether the rectangle lies within a surface of that size, as LockRect asks.
inline bool RectWithin(const Rect& rect, uint32_t width, uint32_t height) {
  return rect.left >= 0 && rect.top >= 0 && rect.left <= rect.right && rect.top <= rect.bottom &&
         static_cast<uint32_t>(rect.right) <= width && static_cast<uint32_t>(rect.bottom) <= height;
}

// A texture in the managed pool: LockRect reads a rectangle of its pixels in
// the texture's own format (A8R8G8B8: 32-bit values with alpha in the top
// byte; A4R4G4B4: 16-bit values with alpha in the top four bits).
class Texture {
 public:
  virtual ~Texture() = default;
  virtual LevelDesc GetLevelDesc() const = 0;  // level 0
  virtual LockedRect LockRect(const Rect& rect) = 0;
  virtual void UnlockRect() = 0;
};

// Text in back-buffer pixels, outside the world and projection transforms.
// 8-bit strings are shown as UTF-8 when valid, else as Windows-1252.
class Font {
 public:
  virtual ~Font() = default;
  // The text's top-left corner at (left, top); colour 0xAARRGGBB; no clipping.
  virtual void DrawText(std::string_view text, int32_t left, int32_t top, uint32_t color) = 0;
};

// Lifetimes: the engine releases every texture, vertex buffer and font
// before the device that made them. It may release a texture or buffer that
// is still bound (stage 0, stream 0); the device then behaves as if it had
// been unbound and never touches it again.
class Device {
 public:
  virtual ~Device() = default;

  virtual HResult TestCooperativeLevel() = 0;
  virtual HResult Reset(const PresentParameters& params) = 0;

  virtual HResult Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
  virtual HResult BeginScene() = 0;
  virtual HResult EndScene() = 0;
  virtual HResult Present() = 0;
  virtual HResult EvictManagedResources() = 0;

  // Null when the buffer cannot be created.
  virtual std::unique_ptr<VertexBuffer> CreateVertexBuffer(uint32_t length, uint32_t fvf) = 0;

  virtual HResult SetRenderState(RenderState state, uint32_t value) = 0;
  virtual HResult SetTextureStageState(uint32_t stage, TextureStageState state, uint32_t value) = 0;
  virtual HResult SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
  virtual HResult SetTransform(TransformType type, const Matrix& matrix) = 0;
  virtual HResult SetTexture(uint32_t stage, Texture* texture) = 0;  // null unbinds
  virtual HResult SetFVF(uint32_t fvf) = 0;
  virtual HResult SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                  uint32_t stride) = 0;
  virtual HResult DrawPrimitive(PrimitiveType type, uint32_t startVertex,
                                uint32_t primitiveCount) = 0;

  // Texture creation from image files (PNG, JPEG, ...). A missing, corrupt,
  // truncated or absurdly large file fails with kFail and a logged message.
  // The plain forms keep the file's own format; the Ex form converts to the
  // requested one (A4R4G4B4 really quantised to 4 bits per channel).
  virtual HResult CreateTextureFromFile(const std::string& path, std::unique_ptr<Texture>& out) = 0;
  virtual HResult CreateTextureFromFileInMemory(std::string_view bytes,
                                                std::unique_ptr<Texture>& out) = 0;
  virtual HResult CreateTextureFromFileInMemoryEx(std::string_view bytes, Format format,
                                                  std::unique_ptr<Texture>& out) = 0;

  // The plain-text font: pixel height, weight (700 bold), default face.
  virtual std::unique_ptr<Font> CreateFont(int32_t height, int32_t weight) = 0;
};

// The adapter and device factory (one per device creation).
class System {
 public:
  virtual ~System() = default;
  virtual uint32_t GetAdapterCount() = 0;
  // The desktop mode of the adapter: the current screen size and format.
  virtual DisplayMode GetAdapterDisplayMode(uint32_t adapter) = 0;
  virtual uint32_t GetAdapterModeCount(uint32_t adapter, Format format) = 0;
  virtual bool EnumAdapterModes(uint32_t adapter, Format format, uint32_t index,
                                DisplayMode& mode) = 0;
  virtual HResult CreateDevice(uint32_t adapter, GameWindow* window,
                               const PresentParameters& params, std::unique_ptr<Device>& out) = 0;
  // Total local video memory in bytes; 0 when nothing answers.
  virtual uint64_t QueryVideoMemory() = 0;
};

// The graphics port: it makes the System each device set-up asks for.
class SystemFactory {
 public:
  virtual ~SystemFactory() = default;
  // Null, or an exception, when the platform cannot start its graphics.
  virtual std::unique_ptr<System> CreateSystem() = 0;
};

// A System from the installed factory (ports.h), or null when the platform
// cannot start its graphics: that answers like a missing runtime.
std::unique_ptr<System> CreateSystem();

}  // namespace gfx
