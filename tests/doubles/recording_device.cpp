/*
 * Implements test doubles that log each graphics call as a readable string in the device's calls
 * list and mirror the pipeline state. Tests can then assert both on the call sequence and on what
 * each draw saw. Textures, buffers and fonts hold a raw pointer back to the device, report locks
 * and releases through it, and are tracked in sets so the device can detach them when it dies.
 * DrawPrimitive snapshots the current state, vertices and texture label into draws, while texture
 * creation reads only a PNG header for its size. RecordingSystem hands out devices configured from
 * its setup and keeps their call logs when they are destroyed.
 */
#include "recording_device.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "ports/file_system.h"

namespace {

// Caps width times height accepted from a PNG header at 16 × 2^20 = 16,777,216 texels, which at
// four bytes per pixel keeps one texture's pixel store at most 64 MiB.
constexpr uint64_t kMaxTexels = 16u << 20;

std::string Hex(uint32_t value, int digits) {
  char text[16];
  // Zero-padded uppercase hex with a minimum digit count, e.g. Hex(0xFF, 8) gives "0x000000FF" and
  // Hex(0x142, 3) gives "0x142".
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

std::string Num(int64_t value) { return std::to_string(value); }

const char* RenderStateName(gfx::RenderState s) {
  switch (s) {
    case gfx::RenderState::ZEnable:
      return "ZEnable";
    case gfx::RenderState::CullMode:
      return "CullMode";
    case gfx::RenderState::Lighting:
      return "Lighting";
    case gfx::RenderState::AlphaBlendEnable:
      return "AlphaBlendEnable";
    case gfx::RenderState::SrcBlend:
      return "SrcBlend";
    case gfx::RenderState::DestBlend:
      return "DestBlend";
    case gfx::RenderState::TextureFactor:
      return "TextureFactor";
  }
  // Reached for a value outside the listed enumerators, so an unexpected state logs as "?".
  return "?";
}

std::string BlendName(uint32_t v) {
  switch (static_cast<gfx::Blend>(v)) {
    case gfx::Blend::Zero:
      return "Zero";
    case gfx::Blend::One:
      return "One";
    case gfx::Blend::SrcAlpha:
      return "SrcAlpha";
    case gfx::Blend::InvSrcAlpha:
      return "InvSrcAlpha";
  }
  // Values outside the named blend modes log as their decimal number.
  return Num(v);
}

// Chooses the readable form by state: blend states by name, texture factor as an eight-digit hex
// colour, cull mode by name, and the rest (Z enable, lighting, alpha blending) as decimal.
std::string RenderStateValue(gfx::RenderState s, uint32_t v) {
  switch (s) {
    case gfx::RenderState::SrcBlend:
    case gfx::RenderState::DestBlend:
      return BlendName(v);
    case gfx::RenderState::TextureFactor:
      return Hex(v, 8);
    case gfx::RenderState::CullMode:
      switch (static_cast<gfx::Cull>(v)) {
        case gfx::Cull::None:
          return "None";
        case gfx::Cull::Clockwise:
          return "Clockwise";
        case gfx::Cull::CounterClockwise:
          return "CounterClockwise";
      }
      return Num(v);
    default:
      return Num(v);
  }
}

const char* StageStateName(gfx::TextureStageState s) {
  switch (s) {
    case gfx::TextureStageState::ColorOp:
      return "ColorOp";
    case gfx::TextureStageState::ColorArg1:
      return "ColorArg1";
    case gfx::TextureStageState::ColorArg2:
      return "ColorArg2";
    case gfx::TextureStageState::AlphaOp:
      return "AlphaOp";
    case gfx::TextureStageState::AlphaArg1:
      return "AlphaArg1";
    case gfx::TextureStageState::AlphaArg2:
      return "AlphaArg2";
  }
  return "?";
}

// The two op states decode as texture operations; every other stage state is treated as an
// argument and decodes as a texture argument, falling back to the decimal value.
std::string StageValue(gfx::TextureStageState s, uint32_t v) {
  if (s == gfx::TextureStageState::ColorOp || s == gfx::TextureStageState::AlphaOp) {
    switch (static_cast<gfx::TextureOp>(v)) {
      case gfx::TextureOp::Disable:
        return "Disable";
      case gfx::TextureOp::SelectArg1:
        return "SelectArg1";
      case gfx::TextureOp::SelectArg2:
        return "SelectArg2";
      case gfx::TextureOp::Modulate:
        return "Modulate";
      case gfx::TextureOp::Add:
        return "Add";
    }
    return Num(v);
  }
  switch (static_cast<gfx::TextureArg>(v)) {
    case gfx::TextureArg::Diffuse:
      return "Diffuse";
    case gfx::TextureArg::Current:
      return "Current";
    case gfx::TextureArg::Texture:
      return "Texture";
    case gfx::TextureArg::TFactor:
      return "TFactor";
    case gfx::TextureArg::Temp:
      return "Temp";
  }
  return Num(v);
}

const char* SamplerStateName(gfx::SamplerState s) {
  switch (s) {
    case gfx::SamplerState::MagFilter:
      return "MagFilter";
    case gfx::SamplerState::MinFilter:
      return "MinFilter";
    case gfx::SamplerState::MaxAnisotropy:
      return "MaxAnisotropy";
  }
  return "?";
}

std::string SamplerValue(gfx::SamplerState s, uint32_t v) {
  // Anisotropy is a count, not a filter, so it logs as a number; the filter states decode by name.
  if (s == gfx::SamplerState::MaxAnisotropy) return Num(v);
  switch (static_cast<gfx::TextureFilter>(v)) {
    case gfx::TextureFilter::None:
      return "None";
    case gfx::TextureFilter::Point:
      return "Point";
    case gfx::TextureFilter::Linear:
      return "Linear";
    case gfx::TextureFilter::Anisotropic:
      return "Anisotropic";
  }
  return Num(v);
}

const char* TransformName(gfx::TransformType t) {
  switch (t) {
    case gfx::TransformType::World:
      return "World";
    case gfx::TransformType::View:
      return "View";
    case gfx::TransformType::Projection:
      return "Projection";
  }
  return "?";
}

const char* PrimitiveName(gfx::PrimitiveType t) {
  switch (t) {
    case gfx::PrimitiveType::LineStrip:
      return "LineStrip";
    case gfx::PrimitiveType::TriangleStrip:
      return "TriangleStrip";
    case gfx::PrimitiveType::TriangleFan:
      return "TriangleFan";
  }
  return "?";
}

// Reads four bytes at the offset as a big-endian unsigned integer; the caller must ensure those
// four bytes exist.
uint32_t ReadBigEndian(std::string_view bytes, size_t at) {
  return (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16) |
         (static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8) |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3]));
}

constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Reads only the IHDR width and height. The first chunk's type sits at bytes 12 to 15, after the
// 8-byte signature and 4-byte length, and width and height follow at 16 and 20, so 24 bytes is the
// minimum. CRC, bit depth and colour type are not checked, and the format is always 32-bit ARGB.
std::optional<gfx::LevelDesc> PngSize(std::string_view bytes) {
  if (bytes.size() < 24 || bytes.substr(0, 8) != kPngSignature || bytes.substr(12, 4) != "IHDR") {
    return std::nullopt;
  }
  const uint32_t width = ReadBigEndian(bytes, 16);
  const uint32_t height = ReadBigEndian(bytes, 20);
  // Zero sizes and areas over kMaxTexels are rejected; the product is taken in 64 bits so e.g.
  // 65536 by 65536 does not wrap to zero as it would in 32.
  if (width == 0 || height == 0 || static_cast<uint64_t>(width) * height > kMaxTexels) {
    return std::nullopt;
  }
  return gfx::LevelDesc{width, height, gfx::Format::A8R8G8B8};
}

// The listed 16-bit formats take two bytes per pixel; every other format, unnamed ones included,
// is sized at four.
uint32_t BytesPerPixel(gfx::Format format) {
  switch (format) {
    case gfx::Format::R5G6B5:
    case gfx::Format::X1R5G5B5:
    case gfx::Format::A1R5G5B5:
    case gfx::Format::A4R4G4B4:
    case gfx::Format::A8R3G3B2:
    case gfx::Format::X4R4G4B4:
      return 2;
    default:
      return 4;
  }
}

gfx::Matrix IdentityMatrix() {
  gfx::Matrix m{};
  // Only the diagonal is set; the value-initialized rest stays zero.
  for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
  return m;
}

}  // namespace

// Produces just the signature and a 13-byte IHDR chunk, enough for PngSize to accept, so tests can
// request a texture of any size without real image data.
std::string TestPngBytes(uint32_t width, uint32_t height) {
  std::string bytes(kPngSignature);
  const auto put32 = [&bytes](uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<char>(v >> shift));
  };
  put32(13);
  bytes += "IHDR";
  put32(width);
  put32(height);
  bytes += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
  // A zero CRC suffices because PngSize never verifies it.
  put32(0);                                         // CRC, not checked here
  return bytes;
}

std::string FormatText(gfx::Format format) {
  switch (format) {
    case gfx::Format::Unknown:
      return "Unknown";
    case gfx::Format::A8R8G8B8:
      return "A8R8G8B8";
    case gfx::Format::X8R8G8B8:
      return "X8R8G8B8";
    case gfx::Format::R5G6B5:
      return "R5G6B5";
    case gfx::Format::A4R4G4B4:
      return "A4R4G4B4";
    case gfx::Format::A1R5G5B5:
      return "A1R5G5B5";
    case gfx::Format::X1R5G5B5:
      return "X1R5G5B5";
    default:
      // Formats without a name log as their numeric value.
      return Num(static_cast<uint32_t>(format));
  }
}

std::string PresentText(const gfx::PresentParameters& p) {
  return Num(p.backBufferWidth) + "x" + Num(p.backBufferHeight) + ", " +
         FormatText(p.backBufferFormat) + ", " + (p.windowed ? "windowed" : "full screen");
}

// --- textures, buffers, fonts ---

RecordingTexture::RecordingTexture(RecordingDevice* device, std::string label, gfx::LevelDesc desc)
    : device_(device),
      label_(std::move(label)),
      desc_(desc),
      bytesPerPixel_(BytesPerPixel(desc.format)),
      bits_(static_cast<size_t>(desc.width) * desc.height * bytesPerPixel_, 0xFF) {}

// Unregisters from the device, which logs a Release line and clears the stage-0 binding if it
// points here; once the device is gone device_ is null and destruction is silent.
RecordingTexture::~RecordingTexture() {
  if (device_ != nullptr) device_->Forget(this);
}

gfx::LockedRect RecordingTexture::LockRect(const gfx::Rect& rect) {
  if (device_ != nullptr) device_->calls.push_back("LockRect(" + label_ + ")");
  // A rectangle outside the texture yields an empty locked rect, though the LockRect call has
  // already been logged.
  if (!gfx::RectWithin(rect, desc_.width, desc_.height)) return {};
  const int32_t pitch = static_cast<int32_t>(desc_.width * bytesPerPixel_);
  // Pitch is one full row in bytes; e.g. a 64-wide A8R8G8B8 texture has pitch 256, and a lock at
  // left 2, top 3 starts at byte 3*256 + 2*4 = 776.
  return {bits_.data() + static_cast<size_t>(rect.top) * pitch + rect.left * bytesPerPixel_, pitch};
}

void RecordingTexture::UnlockRect() {
  if (device_ != nullptr) device_->calls.push_back("UnlockRect(" + label_ + ")");
}

// Copies the first bytesPerPixel bytes of value's in-memory representation into the texel;
// out-of-range coordinates are ignored.
void RecordingTexture::SetPixel(uint32_t x, uint32_t y, uint32_t value) {
  if (x >= desc_.width || y >= desc_.height) return;
  std::memcpy(&bits_[(static_cast<size_t>(y) * desc_.width + x) * bytesPerPixel_], &value,
              bytesPerPixel_);
}

// Out-of-range reads return 0, and two-byte formats leave the remaining bytes of the result zero.
uint32_t RecordingTexture::Pixel(uint32_t x, uint32_t y) const {
  uint32_t value = 0;
  if (x >= desc_.width || y >= desc_.height) return value;
  std::memcpy(&value, &bits_[(static_cast<size_t>(y) * desc_.width + x) * bytesPerPixel_],
              bytesPerPixel_);
  return value;
}

// Goes through SetPixel per texel, so two-byte formats get the same truncation as single writes.
void RecordingTexture::Fill(uint32_t value) {
  for (uint32_t y = 0; y < desc_.height; ++y) {
    for (uint32_t x = 0; x < desc_.width; ++x) SetPixel(x, y, value);
  }
}

RecordingVertexBuffer::RecordingVertexBuffer(RecordingDevice* device, std::string label,
                                             uint32_t length)
    : device_(device),
      label_(std::move(label)),
      length_(length),
      vertices_(length / sizeof(gfx::Vertex)) {}

RecordingVertexBuffer::~RecordingVertexBuffer() {
  if (device_ != nullptr) device_->Forget(this);
}

// A detached buffer returns null without logging; otherwise the lock is logged before
// options.failLock decides, so a failed lock still shows in calls.
gfx::Vertex* RecordingVertexBuffer::Lock() {
  if (device_ == nullptr) return nullptr;
  device_->calls.push_back("Lock(" + label_ + ")");
  return device_->options.failLock ? nullptr : vertices_.data();
}

// Unlock on a detached buffer reports failure; options.failUnlock makes an attached one fail after
// logging.
bool RecordingVertexBuffer::Unlock() {
  if (device_ == nullptr) return false;
  device_->calls.push_back("Unlock(" + label_ + ")");
  return !device_->options.failUnlock;
}

RecordingFont::RecordingFont(RecordingDevice* device, std::string label)
    : device_(device), label_(std::move(label)) {}

RecordingFont::~RecordingFont() {
  if (device_ != nullptr) device_->Forget(this);
}

// Logs the text and position with the colour as eight-digit hex, e.g. DrawText(font3, Hi, 10, 20,
// 0xFFFFFFFF).
void RecordingFont::DrawText(std::string_view text, int32_t left, int32_t top, uint32_t color) {
  if (device_ == nullptr) return;
  device_->calls.push_back("DrawText(" + label_ + ", " + std::string(text) + ", " + Num(left) +
                           ", " + Num(top) + ", " + Hex(color, 8) + ")");
}

// --- device ---

RecordingDevice::RecordingDevice() : RecordingDevice(Options{}) {}

// DefaultState runs here so state read before any Set call shows the fixed-function defaults.
RecordingDevice::RecordingDevice(Options opts) : options(std::move(opts)) { DefaultState(); }

void RecordingDevice::DefaultState() {
  // The defaults of the fixed-function pipeline.
  state_ = State{};
  // State arrays are indexed by enumerator values cast to size_t, so each enum's values must stay
  // within its array's size.
  auto& rs = state_.renderStates;
  rs[static_cast<size_t>(gfx::RenderState::ZEnable)] = 0;
  rs[static_cast<size_t>(gfx::RenderState::CullMode)] =
      static_cast<uint32_t>(gfx::Cull::CounterClockwise);
  rs[static_cast<size_t>(gfx::RenderState::Lighting)] = 1;
  rs[static_cast<size_t>(gfx::RenderState::AlphaBlendEnable)] = 0;
  rs[static_cast<size_t>(gfx::RenderState::SrcBlend)] = static_cast<uint32_t>(gfx::Blend::One);
  rs[static_cast<size_t>(gfx::RenderState::DestBlend)] = static_cast<uint32_t>(gfx::Blend::Zero);
  rs[static_cast<size_t>(gfx::RenderState::TextureFactor)] = 0xFFFFFFFFu;
  auto& st = state_.stage0;
  st[static_cast<size_t>(gfx::TextureStageState::ColorOp)] =
      static_cast<uint32_t>(gfx::TextureOp::Modulate);
  st[static_cast<size_t>(gfx::TextureStageState::ColorArg1)] =
      static_cast<uint32_t>(gfx::TextureArg::Texture);
  st[static_cast<size_t>(gfx::TextureStageState::ColorArg2)] =
      static_cast<uint32_t>(gfx::TextureArg::Current);
  st[static_cast<size_t>(gfx::TextureStageState::AlphaOp)] =
      static_cast<uint32_t>(gfx::TextureOp::SelectArg1);
  st[static_cast<size_t>(gfx::TextureStageState::AlphaArg1)] =
      static_cast<uint32_t>(gfx::TextureArg::Texture);
  st[static_cast<size_t>(gfx::TextureStageState::AlphaArg2)] =
      static_cast<uint32_t>(gfx::TextureArg::Current);
  auto& sa = state_.sampler0;
  sa[static_cast<size_t>(gfx::SamplerState::MagFilter)] =
      static_cast<uint32_t>(gfx::TextureFilter::Point);
  sa[static_cast<size_t>(gfx::SamplerState::MinFilter)] =
      static_cast<uint32_t>(gfx::TextureFilter::Point);
  sa[static_cast<size_t>(gfx::SamplerState::MaxAnisotropy)] = 1;
  // Every transform (world, view and projection) starts as identity.
  for (auto& m : state_.transforms) m = IdentityMatrix();
}

RecordingDevice::~RecordingDevice() {
  // Objects that outlive the device turn inert instead of calling back.
  for (RecordingTexture* t : textures_) t->device_ = nullptr;
  for (RecordingVertexBuffer* b : buffers_) b->device_ = nullptr;
  for (RecordingFont* f : fonts_) f->device_ = nullptr;
  // The callback runs after the children are detached while calls is still intact, so the system
  // can copy the log.
  if (onDestroy_) onDestroy_(*this);
}

// Counts logged lines beginning with the prefix, e.g. "Set" matches SetRenderState, SetTexture and
// the other setters; an empty prefix counts every line.
size_t RecordingDevice::Count(std::string_view prefix) const {
  size_t n = 0;
  for (const std::string& line : calls) {
    if (std::string_view(line).substr(0, prefix.size()) == prefix) ++n;
  }
  return n;
}

// Returns the first live texture whose label matches, or null; released textures are no longer
// found.
RecordingTexture* RecordingDevice::FindTexture(std::string_view label) const {
  for (RecordingTexture* t : textures_) {
    if (t->label() == label) return t;
  }
  return nullptr;
}

// Called from the texture destructor; clearing the stage-0 binding keeps a later DrawPrimitive
// from reaching a destroyed texture through state_.texture.
void RecordingDevice::Forget(RecordingTexture* texture) {
  calls.push_back("Release(" + texture->label_ + ")");
  textures_.erase(texture);
  if (state_.texture == texture) state_.texture = nullptr;
}

void RecordingDevice::Forget(RecordingVertexBuffer* buffer) {
  calls.push_back("Release(" + buffer->label_ + ")");
  buffers_.erase(buffer);
  // The same holds for the bound stream, which DrawPrimitive reads for vertices.
  if (state_.stream == buffer) state_.stream = nullptr;
}

void RecordingDevice::Forget(RecordingFont* font) {
  calls.push_back("Release(" + font->label_ + ")");
  // Fonts are not part of the pipeline state, so only the set needs updating.
  fonts_.erase(font);
}

gfx::HResult RecordingDevice::TestCooperativeLevel() {
  calls.push_back("TestCooperativeLevel");
  // Returns whatever status options.cooperativeLevel holds, so a test chooses the answer.
  return options.cooperativeLevel;
}

gfx::HResult RecordingDevice::Reset(const gfx::PresentParameters& params) {
  calls.push_back("Reset(" + PresentText(params) + ")");
  // The parameters are kept even when the reset fails.
  lastReset = params;
  // A successful reset returns every state to its default, as on the reference device.
  if (options.resetResult == gfx::kOk) DefaultState();
  return options.resetResult;
}

gfx::HResult RecordingDevice::Clear(uint32_t flags, uint32_t color, float, uint32_t) {
  // Only flags and colour are logged; the depth and stencil values are dropped.
  calls.push_back("Clear(" + Num(flags) + ", " + Hex(color, 8) + ")");
  return gfx::kOk;
}

gfx::HResult RecordingDevice::BeginScene() {
  calls.push_back("BeginScene");
  return gfx::kOk;
}

gfx::HResult RecordingDevice::EndScene() {
  calls.push_back("EndScene");
  return gfx::kOk;
}

gfx::HResult RecordingDevice::Present() {
  calls.push_back("Present");
  return gfx::kOk;
}

gfx::HResult RecordingDevice::EvictManagedResources() {
  calls.push_back("EvictManagedResources");
  return gfx::kOk;
}

std::unique_ptr<gfx::VertexBuffer> RecordingDevice::CreateVertexBuffer(uint32_t length,
                                                                       uint32_t fvf) {
  std::string call = "CreateVertexBuffer(" + Num(length) + ")";
  // The position, diffuse and texture format is left out of the log, so such lines read like
  // "CreateVertexBuffer(96) -> vb1"; any other format adds its three-digit hex.
  if (fvf != gfx::kFvfXyzDiffuseTex1)
    call = "CreateVertexBuffer(" + Num(length) + ", " + Hex(fvf, 3) + ")";
  if (options.failVertexBufferCreation) {
    calls.push_back(call + " -> failed");
    return nullptr;
  }
  // serial_ is shared by buffers, textures and fonts, so labels number in creation order across
  // kinds, e.g. vb1, tex2, font3.
  auto buffer = std::make_unique<RecordingVertexBuffer>(this, "vb" + Num(++serial_), length);
  calls.push_back(call + " -> " + buffer->label());
  // Tracked so the destructor can detach it and Forget can remove it.
  buffers_.insert(buffer.get());
  return buffer;
}

gfx::HResult RecordingDevice::SetRenderState(gfx::RenderState s, uint32_t value) {
  calls.push_back(std::string("SetRenderState(") + RenderStateName(s) + ", " +
                  RenderStateValue(s, value) + ")");
  // Stored even for values the log cannot name.
  state_.renderStates[static_cast<size_t>(s)] = value;
  return gfx::kOk;
}

gfx::HResult RecordingDevice::SetTextureStageState(uint32_t stage, gfx::TextureStageState s,
                                                   uint32_t value) {
  calls.push_back("SetTextureStageState(" + Num(stage) + ", " + StageStateName(s) + ", " +
                  StageValue(s, value) + ")");
  // Every stage is logged, but only stage 0 is mirrored in state.
  if (stage == 0) state_.stage0[static_cast<size_t>(s)] = value;
  return gfx::kOk;
}

gfx::HResult RecordingDevice::SetSamplerState(uint32_t sampler, gfx::SamplerState s,
                                              uint32_t value) {
  calls.push_back("SetSamplerState(" + Num(sampler) + ", " + SamplerStateName(s) + ", " +
                  SamplerValue(s, value) + ")");
  // Every sampler is logged, but only sampler 0 is mirrored in state.
  if (sampler == 0) state_.sampler0[static_cast<size_t>(s)] = value;
  return gfx::kOk;
}

gfx::HResult RecordingDevice::SetTransform(gfx::TransformType type, const gfx::Matrix& matrix) {
  calls.push_back(std::string("SetTransform(") + TransformName(type) + ")");
  state_.transforms[static_cast<size_t>(type)] = matrix;
  return gfx::kOk;
}

gfx::HResult RecordingDevice::SetTexture(uint32_t stage, gfx::Texture* texture) {
  // A texture that is not a RecordingTexture logs as "null" but is still bound.
  auto* recorded = dynamic_cast<RecordingTexture*>(texture);
  calls.push_back("SetTexture(" + Num(stage) + ", " +
                  (recorded != nullptr ? recorded->label() : std::string("null")) + ")");
  if (stage == 0) state_.texture = texture;
  return gfx::kOk;
}

gfx::HResult RecordingDevice::SetFVF(uint32_t fvf) {
  calls.push_back("SetFVF(" + Hex(fvf, 3) + ")");
  state_.fvf = fvf;
  return gfx::kOk;
}

gfx::HResult RecordingDevice::SetStreamSource(uint32_t stream, gfx::VertexBuffer* buffer,
                                              uint32_t offset, uint32_t stride) {
  auto* recorded = dynamic_cast<RecordingVertexBuffer*>(buffer);
  calls.push_back("SetStreamSource(" + Num(stream) + ", " +
                  (recorded != nullptr ? recorded->label() : std::string("null")) + ", " +
                  Num(offset) + ", " + Num(stride) + ")");
  // Only stream 0 is mirrored; offset and stride are stored as given.
  if (stream == 0) {
    state_.stream = buffer;
    state_.streamOffset = offset;
    state_.stride = stride;
  }
  return gfx::kOk;
}

gfx::HResult RecordingDevice::DrawPrimitive(gfx::PrimitiveType type, uint32_t startVertex,
                                            uint32_t primitiveCount) {
  calls.push_back(std::string("DrawPrimitive(") + PrimitiveName(type) + ", " + Num(startVertex) +
                  ", " + Num(primitiveCount) + ")");
  Draw draw;
  draw.type = type;
  draw.startVertex = startVertex;
  draw.primitiveCount = primitiveCount;
  // Only a recording buffer supplies vertices; with no stream or another kind bound, the draw's
  // vertices stay default-constructed.
  if (auto* stream = dynamic_cast<RecordingVertexBuffer*>(state_.stream)) {
    draw.vertices = stream->vertices();
  }
  draw.state = state_;
  auto* texture = dynamic_cast<RecordingTexture*>(state_.texture);
  // The texture is kept by label so the draw can still be checked after the texture is released.
  draw.texture = texture != nullptr ? texture->label() : "null";
  draws.push_back(std::move(draw));
  return gfx::kOk;
}

// Treats each vertex as a row vector times the world matrix and returns only x and y; view and
// projection are ignored. E.g. with (10, 5) in row 3, vertex (1, 2, 0) maps to (11, 7).
std::vector<std::array<float, 2>> RecordingDevice::Draw::WorldPositions() const {
  const gfx::Matrix& m = state.Get(gfx::TransformType::World);
  std::vector<std::array<float, 2>> out;
  for (const gfx::Vertex& v : vertices) {
    out.push_back({v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
                   v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1]});
  }
  return out;
}

gfx::HResult RecordingDevice::MakeTexture(std::string call, std::string_view bytes,
                                          gfx::Format format, std::unique_ptr<gfx::Texture>& out) {
  // Output is cleared first so a failure never leaves an earlier texture in out.
  out.reset();
  std::optional<gfx::LevelDesc> desc = PngSize(bytes);
  // Creation fails on the option flag or on bytes PngSize rejects; an unreadable file arrives here
  // as empty bytes.
  if (options.failTextureCreation || !desc) {
    calls.push_back(call + " -> failed");
    return gfx::kFail;
  }
  // Unknown keeps the header's A8R8G8B8; any explicit format replaces it and with it the bytes per
  // pixel.
  if (format != gfx::Format::Unknown) desc->format = format;
  auto texture = std::make_unique<RecordingTexture>(this, "tex" + Num(++serial_), *desc);
  calls.push_back(call + " -> " + texture->label());
  textures_.insert(texture.get());
  // The hook runs after registration and before ownership passes to out, so a test can paint
  // pixels the caller will then see.
  if (options.onTextureCreated) options.onTextureCreated(*texture);
  out = std::move(texture);
  return gfx::kOk;
}

gfx::HResult RecordingDevice::CreateTextureFromFile(const std::string& path,
                                                    std::unique_ptr<gfx::Texture>& out) {
  // A missing file passes an empty view, which MakeTexture reports as failed.
  const std::optional<std::string> bytes = Files().ReadFile(path);
  return MakeTexture("CreateTextureFromFile(" + path + ")", bytes ? *bytes : std::string_view(),
                     gfx::Format::Unknown, out);
}

gfx::HResult RecordingDevice::CreateTextureFromFileInMemory(std::string_view bytes,
                                                            std::unique_ptr<gfx::Texture>& out) {
  return MakeTexture("CreateTextureFromFileInMemory(" + Num(bytes.size()) + ")", bytes,
                     gfx::Format::Unknown, out);
}

gfx::HResult RecordingDevice::CreateTextureFromFileInMemoryEx(std::string_view bytes,
                                                              gfx::Format format,
                                                              std::unique_ptr<gfx::Texture>& out) {
  return MakeTexture(
      "CreateTextureFromFileInMemoryEx(" + Num(bytes.size()) + ", " + FormatText(format) + ")",
      bytes, format, out);
}

std::unique_ptr<gfx::Font> RecordingDevice::CreateFont(int32_t height, int32_t weight) {
  auto font = std::make_unique<RecordingFont>(this, "font" + Num(++serial_));
  calls.push_back("CreateFont(" + Num(height) + ", " + Num(weight) + ") -> " + font->label());
  fonts_.insert(font.get());
  return font;
}

// --- system ---

uint32_t RecordingSystem::GetAdapterCount() { return setup_.adapterCount; }

// The adapter index is ignored; every adapter reports the same desktop mode.
gfx::DisplayMode RecordingSystem::GetAdapterDisplayMode(uint32_t) { return setup_.desktop; }

uint32_t RecordingSystem::GetAdapterModeCount(uint32_t, gfx::Format format) {
  // Modes are listed only for the desktop format; other formats report zero.
  return format == setup_.desktop.format ? static_cast<uint32_t>(setup_.modes.size()) : 0;
}

bool RecordingSystem::EnumAdapterModes(uint32_t, gfx::Format format, uint32_t index,
                                       gfx::DisplayMode& mode) {
  // An out-of-range index or a non-desktop format returns false and leaves mode untouched.
  if (format != setup_.desktop.format || index >= setup_.modes.size()) return false;
  mode = setup_.modes[index];
  return true;
}

gfx::HResult RecordingSystem::CreateDevice(uint32_t adapter, gfx::GameWindow*,
                                           const gfx::PresentParameters& params,
                                           std::unique_ptr<gfx::Device>& out) {
  std::string call = "CreateDevice(" + Num(adapter) + ", " + PresentText(params) + ")";
  if (setup_.failCreateDevice) {
    setup_.calls.push_back(call + " -> failed");
    return gfx::kFail;
  }
  setup_.calls.push_back(call);
  auto device = std::make_unique<RecordingDevice>(setup_.deviceOptions);
  // The callback holds setup_ by reference, so the setup must outlive every device. On destruction
  // it saves that device's call log and clears setup.device only if it still points at the dying
  // device, so a newer device stays current.
  device->onDestroy_ = [&setup = setup_](RecordingDevice& gone) {
    setup.retiredDeviceCalls = gone.calls;
    if (setup.device == &gone) setup.device = nullptr;
  };
  setup_.device = device.get();
  ++setup_.devicesCreated;
  out = std::move(device);
  return gfx::kOk;
}

uint64_t RecordingSystem::QueryVideoMemory() { return setup_.videoMemory; }

std::unique_ptr<gfx::System> RecordingSystemFactory::CreateSystem() {
  // With failCreateSystem set, no system is made and systemsCreated stays unchanged.
  if (setup.failCreateSystem) return nullptr;
  ++setup.systemsCreated;
  return std::make_unique<RecordingSystem>(setup);
}
