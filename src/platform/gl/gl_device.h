#pragma once

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/gl/batch_renderer.h"
#include "platform/gl/frame_readback.h"
#include "platform/gl/frame_recording.h"
#include "platform/gl/gl_context.h"
#include "platform/gl/pipeline_state.h"
#include "platform/gl/render_target.h"
#include "ports/graphics_device.h"

namespace glp {

class GlFont;
class GlTexture;
class GlVertexBuffer;

// A glyph's rectangle in back-buffer pixels and its texture coordinates.
struct GlyphQuad {
  float left, top, right, bottom;
  float u0, v0, u1, v1;
};

// How often the device took each shortcut that leaves the pixels as they
// would be without it.
struct ShortcutCounts {
  size_t fillsAsClears = 0;    // one opaque colour over the whole target
  size_t unblendedDraws = 0;   // opaque pictures drawn without blending
  size_t repeatedFrames = 0;   // the frame on screen again: nothing drawn
  size_t patchedFrames = 0;    // only the pixels that changed redrawn
  size_t tintsInVertices = 0;  // one-colour pictures drawn as plain ones with a vertex tint
};

// A back buffer read back: 0xAARRGGBB pixels, rows top to bottom.
struct FrameImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;
};

// The graphics device on OpenGL. Draws are recorded: each draw's vertices
// are transformed on the CPU into the frame's recording, which is drawn with
// one upload at Present, before GL objects change, and whenever it grows past
// a bound (so that no frame, string or polygon needs more memory than that).
//
// Present compares a frame recorded whole with the frame shown before it. The
// same drawing is not drawn or presented again (with vsync it waits for the
// refresh as presenting would); a frame that differs in a small part is
// redrawn only there when the target kept the previous frame.
class GlDevice : public gfx::Device {
 public:
  // Creates the GL context on the window and the back buffer; logs and
  // returns kFail when that is impossible.
  static gfx::HResult Create(SDL_Window* window, const gfx::PresentParameters& params,
                             FrameReadback readback, std::unique_ptr<gfx::Device>& out);
  // The same on a context made before.
  static gfx::HResult Create(std::unique_ptr<GlContext> context,
                             const gfx::PresentParameters& params, FrameReadback readback,
                             std::unique_ptr<gfx::Device>& out);
  // The same on a context of exactly that version (to test the older path).
  static gfx::HResult Create(SDL_Window* window, const gfx::PresentParameters& params,
                             ContextVersion version, FrameReadback readback,
                             std::unique_ptr<gfx::Device>& out);
  ~GlDevice() override;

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

  // The image of the last Present while frames are read back (black before
  // the first one, or when they are not).
  FrameImage PresentedFrame();
  // Writes the image of the last Present as a PNG file; false (logged) when
  // it cannot be written.
  bool SaveBackBufferPng(const std::string& path);

  // With batching off every draw is drawn at once, with shortcuts off every
  // draw is drawn as it comes (to compare the output).
  void SetBatching(bool enabled);
  void SetShortcuts(bool enabled);
  // Whether Present also scales frames into a window nobody sees (SDL's
  // offscreen driver), for tests that read the window's own pixels.
  void SetUnseenWindowDrawn(bool drawn) { unseenWindowDrawn_ = drawn; }
  const ShortcutCounts& Shortcuts() const { return shortcutCounts_; }
  size_t DrawCalls() const { return renderer_->DrawCalls(); }
  const GlContext& Context() const { return *context_; }
  // Whether the device draws straight into the window (else offscreen).
  bool DrawsIntoWindow() const { return target_->Direct(); }
  PixelBox TargetBox() const { return target_->Whole(); }

  // For the resources of this device.
  // Draws what is recorded so far.
  void FlushBatch();
  void ReleaseTexture(GlTexture* texture);
  // Reads a rectangle of a texture's texels back, packed in the format, rows
  // top first without padding; false (logged) when GL cannot read it.
  bool ReadTexels(GLuint texture, const gfx::Rect& rect, gfx::Format format,
                  std::vector<uint8_t>& out);
  void ReleaseVertexBuffer(GlVertexBuffer* buffer);
  void ReleaseFont(GlFont* font);
  // The frame on screen no longer tells what the next one's draws show
  // (a texture's pixels under a name changed).
  void ForgetShownFrame();
  // Draws glyphs of an atlas texture in back-buffer pixels, outside every
  // transform and without touching the device state.
  void DrawGlyphs(GLuint atlas, std::span<const GlyphQuad> quads, uint32_t color);
  // Makes the context current and returns its entry points, for resources
  // that change their GL objects; the batch is told the GL state changed.
  const GlApi& BeginGlWork();

 private:
  // Frames up to this many vertices (16,384 pictures) are recorded whole.
  static constexpr uint32_t kRecordingLimit = 1u << 16;

  static gfx::HResult Create(std::unique_ptr<GlContext> context, const std::string& error,
                             const gfx::PresentParameters& params, FrameReadback readback,
                             std::unique_ptr<gfx::Device>& out);
  GlDevice(std::unique_ptr<GlContext> context, std::unique_ptr<BatchRenderer> renderer,
           std::unique_ptr<RenderTarget> target, FrameReadback readback);
  void ResetState();
  // Records primitives [done, done + primitives) of a draw from source.
  void RecordPiece(Pattern pattern, const gfx::Vertex* source, uint32_t done, uint32_t primitives);
  // Records the vertices last reserved as a draw with that state (a tint
  // carried by the vertices where shortcuts are on).
  void Commit(const PipelineState& state, Pattern pattern, uint32_t primitives,
              const PixelBox& bounds, BatchVertex* vertices, uint32_t count);
  // Chooses what the frame is drawn into when its drawing begins.
  void TakeTargetForFrame();
  void WaitAsPresentingWould();
  static int WatchWindow(void* device, SDL_Event* event);
  // Whether the texels the vertices sample from the bound texture are opaque.
  bool TexelsOpaque(const BatchVertex* vertices, uint32_t count) const;
  gfx::HResult CreateTexture(std::string_view bytes, gfx::Format format,
                             std::unique_ptr<gfx::Texture>& out);
  const gfx::Matrix& Clip();

  std::unique_ptr<GlContext> context_;
  std::unique_ptr<BatchRenderer> renderer_;
  std::unique_ptr<RenderTarget> target_;
  FrameReadback readback_;
  std::vector<uint32_t> presented_;  // the last frame shown, while read back
  bool batching_ = true;
  bool shortcuts_ = true;
  bool unseenWindowDrawn_ = false;
  GLuint texelReader_ = 0;  // framebuffer through which textures are read back
  ShortcutCounts shortcutCounts_;
  bool inScene_ = false;

  // The device state as the caller set it.
  PipelineState pipeline_;
  GlTexture* texture_ = nullptr;
  GlVertexBuffer* stream_ = nullptr;
  uint32_t streamOffset_ = 0;
  uint32_t streamStride_ = 0;
  uint32_t fvf_ = 0;
  bool lighting_ = true;
  gfx::Matrix world_;
  gfx::Matrix view_;
  gfx::Matrix projection_;
  gfx::Matrix clip_;
  bool clipDirty_ = true;

  FrameRecording recording_;
  FrameRecording previous_;                    // of the frame on screen
  bool previousShown_ = false;                 // previous_ holds all of it and the target shows it
  bool partial_ = false;                       // part of this frame is drawn already
  std::atomic<bool> windowDisturbed_ = false;  // exposed or resized since
  uint64_t shownAt_ = 0;                       // performance counter at the last frame shown
  uint64_t presentGap_ = 0;                    // between the last two frames drawn and shown
  std::unordered_set<GlTexture*> textures_;
  std::unordered_set<GlVertexBuffer*> vertexBuffers_;
  std::unordered_set<GlFont*> fonts_;
};

}  // namespace glp
