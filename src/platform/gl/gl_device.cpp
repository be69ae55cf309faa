/*
 * Implements the engine's graphics device on OpenGL by recording draws instead of issuing them at
 * once. The render, texture stage and sampler setters fill pipeline_. DrawPrimitive and DrawGlyphs
 * transform vertices on the CPU into recording_, where shortcuts may turn a draw into a clear, an
 * unblended draw or a tinted one. The BatchRenderer draws the recording onto the RenderTarget at
 * Present, or earlier through FlushBatch when batching is off, the recording is full or GL is used
 * directly. Present compares a whole frame with the previous one and redraws only the changed
 * pixels, or nothing. Textures, vertex buffers and fonts are tracked in sets so the device can
 * detach them when it goes.
 */
#include "platform/gl/gl_device.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/gl/draw_analysis.h"
#include "platform/gl/gl_font.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/gl_vertex_buffer.h"
#include "platform/gl/image_decoder.h"
#include "platform/gl/pixel_format.h"
#include "platform/gl/texture_upload.h"
#include "platform/gl/vertex_tint.h"
#include "platform/gl/vertex_transform.h"
#include "ports/file_system.h"
#include "support/log.h"
#include "support/matrix_math.h"
#include "support/shown_path.h"

namespace glp {

namespace {

using gfx::HResult;

// A window stretches the back buffer over its client area, as the
// reference device's Present does; full screen plays a display mode of the
// back buffer's size, keeping its shape.
PresentFit FitOf(const gfx::PresentParameters& params) {
  return params.windowed ? PresentFit::Stretch : PresentFit::Letterbox;
}

void BackBufferSize(SDL_Window* window, const gfx::PresentParameters& params, int& width,
                    int& height) {
  // A zero size asks for the window's own, as a windowed device does.
  SDL_GL_GetDrawableSize(window, &width, &height);
  // Only a non-zero requested size overrides the drawable size: width 0 with height 600 takes the
  // window's width and a height of 600.
  if (params.backBufferWidth != 0) width = static_cast<int>(params.backBufferWidth);
  if (params.backBufferHeight != 0) height = static_cast<int>(params.backBufferHeight);
}

// Each of these three checks accepts only the named values of its enum, so a setter can refuse an
// unknown number instead of storing it.
bool ValidOp(uint32_t value) {
  switch (static_cast<gfx::TextureOp>(value)) {
    case gfx::TextureOp::Disable:
    case gfx::TextureOp::SelectArg1:
    case gfx::TextureOp::SelectArg2:
    case gfx::TextureOp::Modulate:
    case gfx::TextureOp::Add:
      return true;
  }
  return false;
}

bool ValidArg(uint32_t value) {
  switch (static_cast<gfx::TextureArg>(value)) {
    case gfx::TextureArg::Diffuse:
    case gfx::TextureArg::Current:
    case gfx::TextureArg::Texture:
    case gfx::TextureArg::TFactor:
    case gfx::TextureArg::Temp:
      return true;
  }
  return false;
}

bool ValidBlend(uint32_t value) {
  switch (static_cast<gfx::Blend>(value)) {
    case gfx::Blend::Zero:
    case gfx::Blend::One:
    case gfx::Blend::SrcAlpha:
    case gfx::Blend::InvSrcAlpha:
      return true;
  }
  return false;
}

}  // namespace

// Every public Create passes on to the private one along with the context's failure reason, so a
// missing context is reported once, with that reason.
HResult GlDevice::Create(SDL_Window* window, const gfx::PresentParameters& params,
                         FrameReadback readback, std::unique_ptr<gfx::Device>& out) {
  std::string error;
  std::unique_ptr<GlContext> context = GlContext::Create(window, error);
  return Create(std::move(context), error, params, readback, out);
}

HResult GlDevice::Create(std::unique_ptr<GlContext> context, const gfx::PresentParameters& params,
                         FrameReadback readback, std::unique_ptr<gfx::Device>& out) {
  return Create(std::move(context), std::string(), params, readback, out);
}

HResult GlDevice::Create(SDL_Window* window, const gfx::PresentParameters& params,
                         ContextVersion version, FrameReadback readback,
                         std::unique_ptr<gfx::Device>& out) {
  std::string error;
  std::unique_ptr<GlContext> context = GlContext::Create(window, version, error);
  return Create(std::move(context), error, params, readback, out);
}

HResult GlDevice::Create(std::unique_ptr<GlContext> context, const std::string& contextError,
                         const gfx::PresentParameters& params, FrameReadback readback,
                         std::unique_ptr<gfx::Device>& out) {
  // out is emptied first, so a failing call never leaves an earlier device in it.
  out.reset();
  std::string error = contextError;
  if (!context) {
    AddError("OpenGL device: no OpenGL context: " + error);
    return gfx::kFail;
  }
  // The renderer and target create GL objects, so the new context must be current before they are
  // made.
  context->MakeCurrent();
  std::unique_ptr<BatchRenderer> renderer = BatchRenderer::Create(context->Api());
  int width = 0;
  int height = 0;
  BackBufferSize(context->Window(), params, width, height);
  std::unique_ptr<RenderTarget> target =
      RenderTarget::Create(context->Api(), context->Window(), width, height, FitOf(params), error);
  if (!target) {
    AddError("OpenGL device: " + error);
    return gfx::kFail;
  }
  out.reset(new GlDevice(std::move(context), std::move(renderer), std::move(target), readback));
  return gfx::kOk;
}

GlDevice::GlDevice(std::unique_ptr<GlContext> context, std::unique_ptr<BatchRenderer> renderer,
                   std::unique_ptr<RenderTarget> target, FrameReadback readback)
    : context_(std::move(context)),
      renderer_(std::move(renderer)),
      target_(std::move(target)),
      readback_(readback) {
  // From here on the renderer draws into this target; ResetState gives the defaults a fresh device
  // has.
  renderer_->SetTarget(target_.get());
  ResetState();
  // WatchWindow receives window events as they are pushed and marks the shown content as
  // unreliable. The destructor removes the watch before anything else, since the watch holds this
  // pointer.
  SDL_AddEventWatch(&GlDevice::WatchWindow, this);
}

GlDevice::~GlDevice() {
  SDL_DelEventWatch(&GlDevice::WatchWindow, this);
  // Deleting GL objects needs this context to be current.
  context_->MakeCurrent();
  // Resources may outlive the device: they lose their GL objects, which go
  // with the context.
  if (texelReader_ != 0) context_->Api().DeleteFramebuffers(1, &texelReader_);
  for (GlTexture* texture : textures_) {
    const GLuint name = texture->Name();
    context_->Api().DeleteTextures(1, &name);
    texture->Detach();
  }
  for (GlVertexBuffer* buffer : vertexBuffers_) buffer->Detach();
  for (GlFont* font : fonts_) font->Detach();
  // The renderer and target hold objects of this context, so they are destroyed before it.
  renderer_.reset();
  target_.reset();
  context_.reset();
}

void GlDevice::ResetState() {
  pipeline_ = PipelineState{};
  texture_ = nullptr;
  stream_ = nullptr;
  streamOffset_ = 0;
  streamStride_ = 0;
  fvf_ = 0;
  // Lighting starts on and every transform is the identity, so the first Clip is computed from
  // identity matrices.
  lighting_ = true;
  world_ = gfx::Identity();
  view_ = gfx::Identity();
  projection_ = gfx::Identity();
  clipDirty_ = true;
}

// The clip matrix is the product of the three transforms fitted to the target size. It is
// recomputed only after SetTransform or ResetState marks it dirty, so many draws under one
// transform pay for it once.
const gfx::Matrix& GlDevice::Clip() {
  if (clipDirty_) {
    clip_ = ClipMatrix(world_, view_, projection_, target_->Width(), target_->Height());
    clipDirty_ = false;
  }
  return clip_;
}

HResult GlDevice::TestCooperativeLevel() {
  // A GL context is never lost the way an exclusive device is.
  return gfx::kOk;
}

// BeginGlWork first draws what is recorded for the old target. When the new target cannot be made,
// the old one stays in use and the call fails. Otherwise the readback, the comparison base and the
// scene flag are dropped along with the old target.
HResult GlDevice::Reset(const gfx::PresentParameters& params) {
  BeginGlWork();
  int width = 0;
  int height = 0;
  BackBufferSize(context_->Window(), params, width, height);
  std::string error;
  std::unique_ptr<RenderTarget> target = RenderTarget::Create(context_->Api(), context_->Window(),
                                                              width, height, FitOf(params), error);
  if (!target) {
    AddError("OpenGL device: reset failed: " + error);
    renderer_->Invalidate();
    return gfx::kInvalidCall;
  }
  // The renderer lets go of the old target before the assignment destroys it.
  renderer_->SetTarget(nullptr);
  target_ = std::move(target);
  renderer_->SetTarget(target_.get());
  presented_.clear();
  previousShown_ = false;
  inScene_ = false;
  // A reset returns every state to its default, as on the reference device.
  ResetState();
  return gfx::kOk;
}

HResult GlDevice::Clear(uint32_t flags, uint32_t color, float, uint32_t) {
  if ((flags & gfx::kClearTarget) == 0) return gfx::kOk;  // there is no depth or stencil buffer
  // A clear is recorded like a draw, so it keeps its place among the draws; without batching it is
  // drawn at once.
  recording_.RecordClear(color, target_->Whole());
  if (!batching_) FlushBatch();
  return gfx::kOk;
}

HResult GlDevice::BeginScene() {
  // Scenes nest only one deep: a second BeginScene, or an EndScene without a matching begin, fails
  // and changes nothing.
  if (inScene_) return gfx::kInvalidCall;
  inScene_ = true;
  return gfx::kOk;
}

HResult GlDevice::EndScene() {
  if (!inScene_) return gfx::kInvalidCall;
  inScene_ = false;
  return gfx::kOk;
}

HResult GlDevice::Present() {
  context_->MakeCurrent();
  // The target is chosen before drawing, and a size change there also makes the previous frame
  // useless for comparison.
  TakeTargetForFrame();
  // Only a frame recorded whole can be compared with the one shown before.
  const bool comparable = shortcuts_ && !partial_ && previousShown_ && !windowDisturbed_;
  const PixelBox whole = target_->Whole();
  const PixelBox changed = comparable ? ChangedBox(previous_, recording_) : whole;
  if (changed.Empty()) {
    // The same drawing as the frame on screen: nothing to draw or show.
    ++shortcutCounts_.repeatedFrames;
    recording_.Reset();
    WaitAsPresentingWould();
    return gfx::kOk;
  }
  // Patching needs a target that keeps its content and a change smaller than half of it. On
  // 800x600 (480000 pixels), a 400x400 change (160000) is patched, while a 700x400 change (280000)
  // is drawn whole.
  if (comparable && target_->KeepsContent() && changed.Area() * 2 < whole.Area()) {
    // The target still holds the previous frame: redraw only the pixels
    // that may differ.
    renderer_->Draw(recording_, &changed);
    ++shortcutCounts_.patchedFrames;
  } else {
    renderer_->Draw(recording_);
  }
  renderer_->Invalidate();
  // Read before presenting, while the target still holds this frame.
  if (readback_ == FrameReadback::On) presented_ = target_->Read();
  target_->Present(comparable ? &changed : nullptr, unseenWindowDrawn_);
  // Where presenting does not wait for the frame, frames would pile up in
  // the rasteriser: the one before this must be done.
  if (target_->PresentWaits()) {
    renderer_->DrawingDone();
  } else {
    renderer_->LimitQueuedParts();
  }
  const uint64_t now = SDL_GetPerformanceCounter();
  // The gap between two presents tells WaitAsPresentingWould whether presents really waited for
  // the display; the first present gives zero.
  presentGap_ = shownAt_ != 0 ? now - shownAt_ : 0;
  shownAt_ = now;
  // Only the draws and states are kept for the next comparison; the recording is emptied but keeps
  // its memory.
  previous_.KeepDrawsOf(recording_);
  recording_.Reset();
  // A frame partly drawn by FlushBatch is not all in recording_, so previous_ would miss draws and
  // cannot serve as the comparison base.
  previousShown_ = !partial_;
  partial_ = false;
  windowDisturbed_ = false;
  return gfx::kOk;
}

void GlDevice::TakeTargetForFrame() {
  // The window may have taken (or left) the back buffer's size since the
  // last frame; a frame already drawn in part stays where it began.
  if (!partial_ && target_->Choose()) {
    renderer_->SetTarget(target_.get());
    previousShown_ = false;
  }
}

void GlDevice::WaitAsPresentingWould() {
  // With vsync a present waits for the display's next refresh; a repeated
  // frame waits as long, so that a still screen does not spin a core. Only
  // where presents were seen to wait: some drivers ignore vsync.
  if (!context_->Vsync()) return;
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(context_->Window());
  const int rate =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
          ? mode.refresh_rate
          : 60;
  const uint64_t period = SDL_GetPerformanceFrequency() / static_cast<uint64_t>(rate);
  // Presents that returned in under three quarters of a refresh period did not wait, so a repeated
  // frame does not wait either. At 60 Hz with a counter of 1000000 ticks a second, the period is
  // 16666 ticks and a gap under 12500 skips the wait.
  if (presentGap_ * 4 < period * 3) return;
  const uint64_t due = shownAt_ + period;
  const uint64_t now = SDL_GetPerformanceCounter();
  if (now < due) {
    // Sleeps until one period after the last shown frame; SDL_Delay takes whole milliseconds, so
    // any remainder is dropped.
    SDL_Delay(static_cast<Uint32>((due - now) * 1000 / SDL_GetPerformanceFrequency()));
  }
  // The next period counts from the due time, or from now when that has already passed, so
  // repeated frames keep a steady rhythm.
  shownAt_ = std::max(due, now);
}

int GlDevice::WatchWindow(void* device, SDL_Event* event) {
  auto* self = static_cast<GlDevice*>(device);
  // The watch sees the events of every window, so only those of this device's window count.
  if (event->type == SDL_WINDOWEVENT &&
      event->window.windowID == SDL_GetWindowID(self->context_->Window())) {
    switch (event->window.event) {
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
        // What the window shows may be gone: the next frame is drawn whole.
        self->windowDisturbed_ = true;
        break;
      default:
        break;
    }
  }
  return 1;
}

HResult GlDevice::EvictManagedResources() {
  // The driver manages video memory itself; pending draws still go first,
  // as eviction is a synchronisation point.
  FlushBatch();
  return gfx::kOk;
}

std::unique_ptr<gfx::VertexBuffer> GlDevice::CreateVertexBuffer(uint32_t length, uint32_t) {
  // A zero length gives no buffer. Any other buffer is tracked, so SetStreamSource can check that
  // it belongs to this device.
  if (length == 0) return nullptr;
  auto buffer = std::make_unique<GlVertexBuffer>(this, length);
  vertexBuffers_.insert(buffer.get());
  return buffer;
}

HResult GlDevice::SetRenderState(gfx::RenderState state, uint32_t value) {
  switch (state) {
    case gfx::RenderState::ZEnable:
      // No depth buffer exists, so the depth test has nothing to test.
      return gfx::kOk;
    case gfx::RenderState::CullMode:
      // Values outside 1 to 3 are refused and leave the cull mode as it was.
      if (value < 1 || value > 3) return gfx::kInvalidCall;
      pipeline_.cull = static_cast<gfx::Cull>(value);
      return gfx::kOk;
    case gfx::RenderState::Lighting:
      lighting_ = value != 0;
      return gfx::kOk;
    case gfx::RenderState::AlphaBlendEnable:
      pipeline_.blend = value != 0;
      return gfx::kOk;
    case gfx::RenderState::SrcBlend:
      if (!ValidBlend(value)) return gfx::kInvalidCall;
      pipeline_.srcBlend = static_cast<gfx::Blend>(value);
      return gfx::kOk;
    case gfx::RenderState::DestBlend:
      if (!ValidBlend(value)) return gfx::kInvalidCall;
      pipeline_.destBlend = static_cast<gfx::Blend>(value);
      return gfx::kOk;
    case gfx::RenderState::TextureFactor:
      pipeline_.textureFactor = value;
      return gfx::kOk;
  }
  return gfx::kInvalidCall;
}

HResult GlDevice::SetTextureStageState(uint32_t stage, gfx::TextureStageState state,
                                       uint32_t value) {
  const bool isOp =
      state == gfx::TextureStageState::ColorOp || state == gfx::TextureStageState::AlphaOp;
  if (stage != 0) {
    // Only the first stage exists; disabling a later one is what it is.
    return isOp && value == static_cast<uint32_t>(gfx::TextureOp::Disable) ? gfx::kOk
                                                                           : gfx::kInvalidCall;
  }
  // Op states are checked against the ops and every other state against the arguments. Both casts
  // are made, but each case below uses only the one that fits.
  if (isOp ? !ValidOp(value) : !ValidArg(value)) return gfx::kInvalidCall;
  const auto op = static_cast<gfx::TextureOp>(value);
  const auto arg = static_cast<gfx::TextureArg>(value);
  switch (state) {
    case gfx::TextureStageState::ColorOp:
      pipeline_.colorOp = op;
      break;
    case gfx::TextureStageState::ColorArg1:
      pipeline_.colorArg1 = arg;
      break;
    case gfx::TextureStageState::ColorArg2:
      pipeline_.colorArg2 = arg;
      break;
    case gfx::TextureStageState::AlphaOp:
      pipeline_.alphaOp = op;
      break;
    case gfx::TextureStageState::AlphaArg1:
      pipeline_.alphaArg1 = arg;
      break;
    case gfx::TextureStageState::AlphaArg2:
      pipeline_.alphaArg2 = arg;
      break;
  }
  return gfx::kOk;
}

HResult GlDevice::SetSamplerState(uint32_t sampler, gfx::SamplerState state, uint32_t value) {
  if (sampler != 0) return gfx::kInvalidCall;
  switch (state) {
    case gfx::SamplerState::MagFilter:
    case gfx::SamplerState::MinFilter: {
      // Any filter up to Anisotropic in the enum's order is accepted; larger numbers fail.
      if (value > static_cast<uint32_t>(gfx::TextureFilter::Anisotropic)) {
        return gfx::kInvalidCall;
      }
      const auto filter = static_cast<gfx::TextureFilter>(value);
      (state == gfx::SamplerState::MagFilter ? pipeline_.magFilter : pipeline_.minFilter) = filter;
      return gfx::kOk;
    }
    case gfx::SamplerState::MaxAnisotropy:
      // A value of zero is taken as 1.
      pipeline_.maxAnisotropy = std::max<uint32_t>(value, 1);
      return gfx::kOk;
  }
  return gfx::kInvalidCall;
}

HResult GlDevice::SetTransform(gfx::TransformType type, const gfx::Matrix& matrix) {
  switch (type) {
    case gfx::TransformType::World:
      world_ = matrix;
      break;
    case gfx::TransformType::View:
      view_ = matrix;
      break;
    case gfx::TransformType::Projection:
      projection_ = matrix;
      break;
    default:
      return gfx::kInvalidCall;
  }
  // Any transform change makes the next Clip recompute the product.
  clipDirty_ = true;
  return gfx::kOk;
}

HResult GlDevice::SetTexture(uint32_t stage, gfx::Texture* texture) {
  // Later stages accept only no texture, which is what they already have.
  if (stage != 0) return texture == nullptr ? gfx::kOk : gfx::kInvalidCall;
  if (texture == nullptr) {
    texture_ = nullptr;
    pipeline_.texture = 0;
    return gfx::kOk;
  }
  auto* ours = dynamic_cast<GlTexture*>(texture);
  // Only a texture made by this device and not yet released can be bound. Its GL name goes into
  // the state, so draws compare by it.
  if (ours == nullptr || textures_.count(ours) == 0) return gfx::kInvalidCall;
  texture_ = ours;
  pipeline_.texture = ours->Name();
  return gfx::kOk;
}

HResult GlDevice::SetFVF(uint32_t fvf) {
  fvf_ = fvf;
  return gfx::kOk;
}

HResult GlDevice::SetStreamSource(uint32_t stream, gfx::VertexBuffer* buffer, uint32_t offset,
                                  uint32_t stride) {
  if (stream != 0) return gfx::kInvalidCall;
  // Unbinding keeps the old offset and stride; the next buffer set brings its own.
  if (buffer == nullptr) {
    stream_ = nullptr;
    return gfx::kOk;
  }
  auto* ours = dynamic_cast<GlVertexBuffer*>(buffer);
  if (ours == nullptr || vertexBuffers_.count(ours) == 0) return gfx::kInvalidCall;
  stream_ = ours;
  streamOffset_ = offset;
  streamStride_ = stride;
  return gfx::kOk;
}

HResult GlDevice::DrawPrimitive(gfx::PrimitiveType type, uint32_t startVertex,
                                uint32_t primitiveCount) {
  // Only one vertex layout is drawn. The stride must equal the size of gfx::Vertex and the offset
  // must be a whole number of vertices, so the buffer reads as an array of gfx::Vertex. Primitive
  // types other than the three below are refused.
  if (fvf_ != gfx::kFvfXyzDiffuseTex1 || stream_ == nullptr ||
      streamStride_ != sizeof(gfx::Vertex) || streamOffset_ % sizeof(gfx::Vertex) != 0 ||
      primitiveCount == 0) {
    return gfx::kInvalidCall;
  }
  Pattern pattern = Pattern::TriangleStrip;
  switch (type) {
    case gfx::PrimitiveType::LineStrip:
      pattern = Pattern::LineStrip;
      break;
    case gfx::PrimitiveType::TriangleStrip:
      pattern = Pattern::TriangleStrip;
      break;
    case gfx::PrimitiveType::TriangleFan:
      pattern = Pattern::TriangleFan;
      break;
    default:
      return gfx::kInvalidCall;
  }
  const uint64_t first = streamOffset_ / sizeof(gfx::Vertex) + uint64_t{startVertex};
  const uint64_t count = VerticesOf(pattern, primitiveCount);
  // The range is checked in 64 bits, so a large startVertex cannot wrap past the end. Example: an
  // offset of 2 vertices, startVertex 3 and a strip of 4 triangles give first 5 and count 6, so
  // the buffer must hold 11 vertices.
  if ((first + count) * sizeof(gfx::Vertex) > stream_->Length()) return gfx::kInvalidCall;

  const gfx::Vertex* source = stream_->Data() + first;
  // A long strip or fan is recorded in pieces that each fit in a batch; a
  // strip's pieces start at even triangles, which keep the first winding.
  constexpr uint32_t kPiece = 1u << 14;
  // Example: 40000 strip triangles become pieces of 16384, 16384 and 7232 triangles, starting at
  // triangles 0, 16384 and 32768.
  for (uint32_t done = 0; done < primitiveCount; done += kPiece) {
    RecordPiece(pattern, source, done, std::min(kPiece, primitiveCount - done));
  }
  // Without batching, every call is drawn before it returns.
  if (!batching_) FlushBatch();
  return gfx::kOk;
}

void GlDevice::RecordPiece(Pattern pattern, const gfx::Vertex* source, uint32_t done,
                           uint32_t primitives) {
  const uint32_t count = VerticesOf(pattern, primitives);
  // A piece that would overflow the recording first draws what is already recorded, so a piece
  // never spans two uploads.
  if (recording_.VertexCount() + count > kRecordingLimit) FlushBatch();
  const gfx::Matrix& clip = Clip();
  BatchVertex* out = recording_.Reserve(count);
  if (pattern == Pattern::TriangleFan) {
    // Every triangle of a fan starts at its first vertex.
    TransformVertex(clip, source[0], lighting_, out[0]);
    for (uint32_t i = 1; i < count; ++i) {
      // Piece vertex i is fan vertex done + i. Piece triangle k is fan triangle done + k, which
      // uses fan vertices 0, done + k + 1 and done + k + 2.
      TransformVertex(clip, source[done + i], lighting_, out[i]);
    }
  } else {
    // For strips and line strips, the piece's vertices are simply the slice that starts at vertex
    // done.
    for (uint32_t i = 0; i < count; ++i) TransformVertex(clip, source[done + i], lighting_, out[i]);
  }
  // Bounds come from the transformed vertices, so they are in target pixels whatever the
  // transforms are.
  const PixelBox bounds = ClipSpaceBounds(out, count, target_->Width(), target_->Height());
  // What lies wholly outside the target draws nothing.
  if (bounds.Empty()) return;
  // Line strips skip both shortcuts; with shortcuts off, every piece is committed as recorded.
  if (shortcuts_ && pattern != Pattern::LineStrip) {
    // One opaque colour over the whole target is a clear, which also spares
    // drawing what it hides.
    if (const std::optional<uint32_t> fill = WholeTargetFill(pipeline_, pattern, primitives, out,
                                                             target_->Width(), target_->Height())) {
      // The clear replaces the draw and, like any clear, hides what came before it in the
      // recording.
      recording_.RecordClear(*fill, target_->Whole());
      ++shortcutCounts_.fillsAsClears;
      return;
    }
    // Blending an opaque picture gives its own colours: without blending the
    // rasteriser need not read what lies below. Small pictures stay in the
    // batch of their blended neighbours.
    constexpr int64_t kWorthUnblending = 64 * 64;
    // Only the usual alpha blend qualifies, and only over a box of at least 4096 pixels: a 100x50
    // box (5000) is unblended, a 60x60 box (3600) keeps blending. The output must also be opaque,
    // given the state's colours and whether the sampled texels are opaque.
    if (pipeline_.blend && pipeline_.srcBlend == gfx::Blend::SrcAlpha &&
        pipeline_.destBlend == gfx::Blend::InvSrcAlpha && bounds.Area() >= kWorthUnblending &&
        OutputOpaque(pipeline_, out, count, TexelsOpaque(out, count))) {
      // A copy, so the device's own blend settings stay in place for the draws that follow.
      PipelineState unblended = pipeline_;
      unblended.blend = false;
      unblended.srcBlend = gfx::Blend::One;
      unblended.destBlend = gfx::Blend::Zero;
      Commit(unblended, pattern, primitives, bounds, out, count);
      ++shortcutCounts_.unblendedDraws;
      return;
    }
  }
  Commit(pipeline_, pattern, primitives, bounds, out, count);
}

void GlDevice::Commit(const PipelineState& state, Pattern pattern, uint32_t primitives,
                      const PixelBox& bounds, BatchVertex* vertices, uint32_t count) {
  if (shortcuts_) {
    // When AsVertexTint gives a tint for this state, its colour is written into the vertices. The
    // draw is then recorded with the state AsVertexTint returns and marked as tinted.
    if (const std::optional<VertexTint> tint = AsVertexTint(state)) {
      WriteTint(tint->color, vertices, count);
      ++shortcutCounts_.tintsInVertices;
      recording_.Commit(tint->state, pattern, primitives, bounds, true);
      return;
    }
    recording_.Commit(WithoutUnusedFactor(state), pattern, primitives, bounds);
    return;
  }
  recording_.Commit(state, pattern, primitives, bounds);
}

bool GlDevice::TexelsOpaque(const BatchVertex* vertices, uint32_t count) const {
  if (texture_ == nullptr) return true;  // the opaque white of no texture
  const gfx::LevelDesc size = texture_->GetLevelDesc();
  const int width = static_cast<int>(size.width);
  const int height = static_cast<int>(size.height);
  const std::optional<PixelBox> texels = SampledTexels(pipeline_, vertices, count, width, height);
  // When SampledTexels finds no narrower box, the whole texture must be opaque.
  return texture_->Opacity().Opaque(texels ? *texels : PixelBox{0, 0, width, height});
}

HResult GlDevice::CreateTextureFromFile(const std::string& path,
                                        std::unique_ptr<gfx::Texture>& out) {
  out.reset();
  // A file that does not exist only fails the call: the engine tries this
  // path before others (a splash picture, the game folder's Textures) and
  // reports a texture that is nowhere itself.
  if (!Files().FileExists(path)) return gfx::kFail;
  std::optional<std::string> bytes = Files().ReadFile(path);
  if (!bytes) {
    AddError("OpenGL device: cannot read the texture file " + ShownPath(path));
    return gfx::kFail;
  }
  const HResult result = CreateTexture(*bytes, gfx::Format::A8R8G8B8, out);
  // The path follows the error CreateTexture logged, so the log names the file.
  if (result != gfx::kOk) AddError("OpenGL device: the texture file was " + ShownPath(path));
  return result;
}

HResult GlDevice::CreateTextureFromFileInMemory(std::string_view bytes,
                                                std::unique_ptr<gfx::Texture>& out) {
  return CreateTexture(bytes, gfx::Format::A8R8G8B8, out);
}

HResult GlDevice::CreateTextureFromFileInMemoryEx(std::string_view bytes, gfx::Format format,
                                                  std::unique_ptr<gfx::Texture>& out) {
  return CreateTexture(bytes, format, out);
}

HResult GlDevice::CreateTexture(std::string_view bytes, gfx::Format format,
                                std::unique_ptr<gfx::Texture>& out) {
  out.reset();
  std::string error;
  std::optional<DecodedImage> image = DecodeImage(bytes, format, error);
  if (!image) {
    AddError("OpenGL device: cannot load a texture: " + error);
    return gfx::kFail;
  }
  // The GL work below binds a texture, so the recorded draws are drawn first.
  const GlApi& gl = BeginGlWork();
  GLint limit = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  // Checked before allocating, so a picture that is too large gets its own message rather than the
  // video memory one.
  if (image->width > static_cast<uint32_t>(limit) || image->height > static_cast<uint32_t>(limit)) {
    AddError("OpenGL device: a texture of " + std::to_string(image->width) + "x" +
             std::to_string(image->height) + " exceeds the OpenGL limit of " +
             std::to_string(limit));
    return gfx::kFail;
  }
  // Old errors are dropped so that the GetError below reports only these calls.
  gl.ClearErrors();
  GLuint name = 0;
  gl.GenTextures(1, &name);
  gl.BindTexture(GL_TEXTURE_2D, name);
  UploadTexels(gl, image->pixels, format, image->width, image->height);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (gl.GetError() != GL_NO_ERROR) {
    gl.DeleteTextures(1, &name);
    AddError("OpenGL device: no video memory for a texture of " + std::to_string(image->width) +
             "x" + std::to_string(image->height));
    return gfx::kOutOfVideoMemory;
  }
  // Opacity is worked out once from the decoded pixels, for the unblending shortcut's
  // TexelsOpaque.
  TexelOpacity opacity(image->pixels, format, image->width, image->height);
  auto texture = std::make_unique<GlTexture>(this, name, image->width, image->height, format,
                                             std::move(opacity));
  // Tracked until it is released or until the device goes, whichever comes first.
  textures_.insert(texture.get());
  out = std::move(texture);
  return gfx::kOk;
}

std::unique_ptr<gfx::Font> GlDevice::CreateFont(int32_t height, int32_t weight) {
  std::string error;
  std::unique_ptr<GlFont> font = GlFont::Create(this, height, weight, error);
  if (!font) {
    AddError("OpenGL device: cannot create the font: " + error);
    return nullptr;
  }
  fonts_.insert(font.get());
  return font;
}

FrameImage GlDevice::PresentedFrame() {
  FrameImage image;
  image.width = target_->Width();
  image.height = target_->Height();
  image.argb = presented_;
  // Without a readback (readback off, or before the first present) the frame is opaque black. A
  // target resized since the last read is padded or cut to its new size.
  image.argb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height),
                    0xFF000000u);
  return image;
}

bool GlDevice::SaveBackBufferPng(const std::string& path) {
  FrameImage image = PresentedFrame();
  for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;  // the back buffer has no alpha
  // The surface borrows image's pixels without copying them, so it is freed before image goes out
  // of scope.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      image.argb.data(), image.width, image.height, 32, image.width * 4, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    AddError(std::string("OpenGL device: cannot prepare the screenshot: ") + SDL_GetError());
    return false;
  }
  const bool saved = IMG_SavePNG(surface, path.c_str()) == 0;
  SDL_FreeSurface(surface);
  if (!saved) {
    AddError("OpenGL device: cannot write the screenshot " + path + ": " + IMG_GetError());
  }
  return saved;
}

void GlDevice::SetBatching(bool enabled) {
  // Flushing first draws what was recorded under the old setting with that setting.
  FlushBatch();
  batching_ = enabled;
}

void GlDevice::SetShortcuts(bool enabled) {
  FlushBatch();
  shortcuts_ = enabled;
}

void GlDevice::FlushBatch() {
  // An empty recording leaves partial_ alone, so a frame with nothing drawn early stays
  // comparable.
  if (recording_.Empty()) return;
  context_->MakeCurrent();
  TakeTargetForFrame();
  renderer_->Draw(recording_);
  renderer_->LimitQueuedParts();
  recording_.Reset();
  // This frame is now drawn in part, so Present must neither compare it nor keep it as a
  // comparison base.
  partial_ = true;
}

// Direct use of GL goes through here: pending draws are drawn, the context is made current and the
// renderer is invalidated before the caller touches GL.
const GlApi& GlDevice::BeginGlWork() {
  FlushBatch();
  context_->MakeCurrent();
  renderer_->Invalidate();
  return context_->Api();
}

void GlDevice::ForgetShownFrame() { previousShown_ = false; }

void GlDevice::ReleaseTexture(GlTexture* texture) {
  // A texture not in the set, or one already released, is ignored.
  if (textures_.erase(texture) == 0) return;
  // Draws waiting to be drawn may still sample it; the next texture may
  // take its name, so the frame shown no longer compares by names.
  const GlApi& gl = BeginGlWork();
  ForgetShownFrame();
  const GLuint name = texture->Name();
  gl.DeleteTextures(1, &name);
  // The current binding is dropped too, so later draws do not sample a deleted name.
  if (texture_ == texture) {
    texture_ = nullptr;
    pipeline_.texture = 0;
  }
}

bool GlDevice::ReadTexels(GLuint texture, const gfx::Rect& rect, gfx::Format format,
                          std::vector<uint8_t>& out) {
  // Reading a texture disturbs no frame, recorded or drawing: only the read
  // framebuffer binding changes, and every read of a target binds its own.
  context_->MakeCurrent();
  const GlApi& gl = context_->Api();
  // One framebuffer is made on first use and reused for every read; the destructor deletes it.
  if (texelReader_ == 0) gl.GenFramebuffers(1, &texelReader_);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, texelReader_);
  gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  // A rect with left 4, right 12, top 0 and bottom 2 reads 8x2 pixels into 16 words.
  const auto width = static_cast<uint32_t>(rect.right - rect.left);
  const auto height = static_cast<uint32_t>(rect.bottom - rect.top);
  // Texture rows are stored top first, so GL's first row is the top one;
  // BGRA bytes are 0xAARRGGBB words on this little-endian host.
  std::vector<uint32_t> argb(size_t{width} * height);
  gl.ClearErrors();
  const bool readable = gl.CheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // An empty rect reads nothing but still succeeds when the framebuffer is complete.
  if (readable && !argb.empty()) {
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ReadPixels(rect.left, rect.top, static_cast<GLsizei>(width), static_cast<GLsizei>(height),
                  GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
  }
  // Detached again: a texture deleted later must not live on in here.
  gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
  gl.BindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  if (!readable || gl.GetError() != GL_NO_ERROR) {
    AddError("OpenGL device: cannot read a texture back");
    return false;
  }
  // The words are converted to the requested format only after a clean read.
  PackPixels(argb, format, out);
  return true;
}

void GlDevice::ReleaseVertexBuffer(GlVertexBuffer* buffer) {
  // No flush is needed here: recorded draws hold their own transformed copies of the vertices.
  vertexBuffers_.erase(buffer);
  if (stream_ == buffer) stream_ = nullptr;
}

void GlDevice::ReleaseFont(GlFont* font) { fonts_.erase(font); }

void GlDevice::DrawGlyphs(GLuint atlas, std::span<const GlyphQuad> quads, uint32_t color) {
  // Glyphs draw with a fixed state that does not depend on pipeline_: atlas texels times the
  // vertex colour, alpha blended and never culled.
  PipelineState text;
  text.texture = atlas;
  text.colorOp = gfx::TextureOp::Modulate;
  text.colorArg1 = gfx::TextureArg::Texture;
  text.colorArg2 = gfx::TextureArg::Diffuse;
  text.alphaOp = gfx::TextureOp::Modulate;
  text.alphaArg1 = gfx::TextureArg::Texture;
  text.alphaArg2 = gfx::TextureArg::Diffuse;
  text.blend = true;
  text.srcBlend = gfx::Blend::SrcAlpha;
  text.destBlend = gfx::Blend::InvSrcAlpha;
  text.cull = gfx::Cull::None;

  const int width = target_->Width();
  const int height = target_->Height();
  // Pixel positions map to clip space by x * 2 / width - 1: on an 800-wide target, x 0 gives -1,
  // 400 gives 0 and 800 gives 1.
  const float sx = 2.0f / static_cast<float>(width);
  const float sy = 2.0f / static_cast<float>(height);
  auto corner = [&](float x, float y, float u, float v) {
    BatchVertex vertex{x * sx - 1.0f, y * sy - 1.0f, 0.0f, 1.0f, {}, u, v, {}};
    SetRgba(vertex.rgba, color);
    return vertex;
  };
  const PixelBox whole = target_->Whole();
  // A piece holds a quarter of the recording limit in quads, so its four vertices per quad always
  // fit in an empty recording.
  constexpr size_t kPiece = kRecordingLimit / 4;
  for (size_t done = 0; done < quads.size(); done += kPiece) {
    const std::span<const GlyphQuad> piece =
        quads.subspan(done, std::min(kPiece, quads.size() - done));
    if (recording_.VertexCount() + piece.size() * 4 > kRecordingLimit) FlushBatch();
    BatchVertex* out = recording_.Reserve(static_cast<uint32_t>(piece.size() * 4));
    PixelBox bounds;
    for (const GlyphQuad& q : piece) {
      *out++ = corner(q.left, q.top, q.u0, q.v0);
      *out++ = corner(q.left, q.bottom, q.u0, q.v1);
      *out++ = corner(q.right, q.top, q.u1, q.v0);
      *out++ = corner(q.right, q.bottom, q.u1, q.v1);
      // Each glyph's box is widened to whole pixels: left 10.3 and right 17.6 give columns 10 to
      // 18.
      bounds.Merge(
          PixelBox{static_cast<int>(std::floor(q.left)), static_cast<int>(std::floor(q.top)),
                   static_cast<int>(std::ceil(q.right)), static_cast<int>(std::ceil(q.bottom))});
    }
    // Glyphs wholly off the target leave an empty box and record no draw; their reserved vertices
    // stay uncommitted.
    bounds = bounds.ClippedTo(whole);
    if (!bounds.Empty()) {
      recording_.Commit(text, Pattern::QuadList, static_cast<uint32_t>(piece.size()), bounds);
    }
  }
  if (!batching_) FlushBatch();
}

}  // namespace glp
