#include "platform/gl/gl_device.h"

#include <SDL_image.h>

#include <algorithm>

#include "platform/gl/gl_font.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/gl_vertex_buffer.h"
#include "platform/gl/image_decoder.h"
#include "platform/gl/letterbox.h"
#include "platform/gl/pixel_format.h"
#include "platform/gl/primitive_expansion.h"
#include "platform/gl/vertex_transform.h"
#include "ports/file_system.h"
#include "support/log.h"
#include "support/matrix_math.h"
#include "support/shown_path.h"

namespace glp {

namespace {

using gfx::HResult;

void BackBufferSize(SDL_Window* window, const gfx::PresentParameters& params, int& width,
                    int& height) {
  // A zero size asks for the window's own, as a windowed device does.
  SDL_GL_GetDrawableSize(window, &width, &height);
  if (params.backBufferWidth != 0) width = static_cast<int>(params.backBufferWidth);
  if (params.backBufferHeight != 0) height = static_cast<int>(params.backBufferHeight);
}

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

HResult GlDevice::Create(SDL_Window* window, const gfx::PresentParameters& params,
                         std::unique_ptr<gfx::Device>& out) {
  std::string error;
  std::unique_ptr<GlContext> context = GlContext::Create(window, error);
  return Create(std::move(context), error, params, out);
}

HResult GlDevice::Create(SDL_Window* window, const gfx::PresentParameters& params,
                         ContextVersion version, std::unique_ptr<gfx::Device>& out) {
  std::string error;
  std::unique_ptr<GlContext> context = GlContext::Create(window, version, error);
  return Create(std::move(context), error, params, out);
}

HResult GlDevice::Create(std::unique_ptr<GlContext> context, const std::string& contextError,
                         const gfx::PresentParameters& params, std::unique_ptr<gfx::Device>& out) {
  out.reset();
  std::string error = contextError;
  if (!context) {
    AddError("OpenGL device: no OpenGL context: " + error);
    return gfx::kFail;
  }
  context->MakeCurrent();
  std::unique_ptr<BatchRenderer> renderer = BatchRenderer::Create(context->Api(), error);
  if (!renderer) {
    AddError("OpenGL device: " + error);
    return gfx::kFail;
  }
  int width = 0;
  int height = 0;
  BackBufferSize(context->Window(), params, width, height);
  std::unique_ptr<BackBuffers> buffers = BackBuffers::Create(context->Api(), width, height, error);
  if (!buffers) {
    AddError("OpenGL device: " + error);
    return gfx::kFail;
  }
  out.reset(new GlDevice(std::move(context), std::move(renderer), std::move(buffers)));
  return gfx::kOk;
}

GlDevice::GlDevice(std::unique_ptr<GlContext> context, std::unique_ptr<BatchRenderer> renderer,
                   std::unique_ptr<BackBuffers> buffers)
    : context_(std::move(context)), renderer_(std::move(renderer)), buffers_(std::move(buffers)) {
  renderer_->SetTarget(buffers_->Back(), buffers_->Width(), buffers_->Height());
  ResetState();
}

GlDevice::~GlDevice() {
  context_->MakeCurrent();
  // Resources may outlive the device: they keep their CPU data and lose
  // their GL objects, which go with the context.
  for (GlTexture* texture : textures_) {
    const GLuint name = texture->Name();
    context_->Api().DeleteTextures(1, &name);
    texture->Detach();
  }
  for (GlVertexBuffer* buffer : vertexBuffers_) buffer->Detach();
  for (GlFont* font : fonts_) font->Detach();
  renderer_.reset();
  buffers_.reset();
  context_.reset();
}

void GlDevice::ResetState() {
  pipeline_ = PipelineState{};
  texture_ = nullptr;
  stream_ = nullptr;
  streamOffset_ = 0;
  streamStride_ = 0;
  fvf_ = 0;
  lighting_ = true;
  world_ = gfx::Identity();
  view_ = gfx::Identity();
  projection_ = gfx::Identity();
  clipDirty_ = true;
}

const gfx::Matrix& GlDevice::Clip() {
  if (clipDirty_) {
    clip_ = ClipMatrix(world_, view_, projection_);
    clipDirty_ = false;
  }
  return clip_;
}

HResult GlDevice::TestCooperativeLevel() {
  // A GL context is never lost the way an exclusive device is.
  return gfx::kOk;
}

HResult GlDevice::Reset(const gfx::PresentParameters& params) {
  context_->MakeCurrent();
  renderer_->Flush();
  int width = 0;
  int height = 0;
  BackBufferSize(context_->Window(), params, width, height);
  std::string error;
  std::unique_ptr<BackBuffers> buffers = BackBuffers::Create(context_->Api(), width, height, error);
  if (!buffers) {
    AddError("OpenGL device: reset failed: " + error);
    renderer_->Invalidate();
    return gfx::kInvalidCall;
  }
  buffers_ = std::move(buffers);
  renderer_->SetTarget(buffers_->Back(), buffers_->Width(), buffers_->Height());
  inScene_ = false;
  // A reset returns every state to its default, as on the reference device.
  ResetState();
  return gfx::kOk;
}

HResult GlDevice::Clear(uint32_t flags, uint32_t color, float, uint32_t) {
  if ((flags & gfx::kClearTarget) == 0) return gfx::kOk;  // there is no depth or stencil buffer
  const GlApi& gl = BeginGlWork();
  gl.BindFramebuffer(GL_FRAMEBUFFER, buffers_->Back());
  gl.Disable(GL_SCISSOR_TEST);
  gl.ClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f,
                static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                static_cast<float>(color & 0xFF) / 255.0f, 1.0f);
  gl.Clear(GL_COLOR_BUFFER_BIT);
  return gfx::kOk;
}

HResult GlDevice::BeginScene() {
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
  const GlApi& gl = BeginGlWork();
  SDL_Window* window = context_->Window();
  int windowWidth = 0;
  int windowHeight = 0;
  SDL_GL_GetDrawableSize(window, &windowWidth, &windowHeight);
  const int width = buffers_->Width();
  const int height = buffers_->Height();
  const Viewport shown = PresentViewport(width, height, windowWidth, windowHeight);
  gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
  if (shown.width != windowWidth || shown.height != windowHeight) {
    gl.Viewport(0, 0, windowWidth, windowHeight);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  if (shown.width > 0) {
    const bool exact = shown.width == width && shown.height == height;
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, buffers_->Back());
    // The back buffer holds its top row first; the window wants it last.
    gl.BlitFramebuffer(0, 0, width, height, shown.x, shown.y + shown.height, shown.x + shown.width,
                       shown.y, GL_COLOR_BUFFER_BIT, exact ? GL_NEAREST : GL_LINEAR);
  }
  SDL_GL_SwapWindow(window);
  buffers_->Flip();
  renderer_->SetTarget(buffers_->Back(), width, height);
  return gfx::kOk;
}

HResult GlDevice::EvictManagedResources() {
  // The driver manages video memory itself; pending draws still go first,
  // as eviction is a synchronisation point.
  FlushBatch();
  return gfx::kOk;
}

std::unique_ptr<gfx::VertexBuffer> GlDevice::CreateVertexBuffer(uint32_t length, uint32_t) {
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
      if (value > static_cast<uint32_t>(gfx::TextureFilter::Anisotropic)) {
        return gfx::kInvalidCall;
      }
      const auto filter = static_cast<gfx::TextureFilter>(value);
      (state == gfx::SamplerState::MagFilter ? pipeline_.magFilter : pipeline_.minFilter) = filter;
      return gfx::kOk;
    }
    case gfx::SamplerState::MaxAnisotropy:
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
  clipDirty_ = true;
  return gfx::kOk;
}

HResult GlDevice::SetTexture(uint32_t stage, gfx::Texture* texture) {
  if (stage != 0) return texture == nullptr ? gfx::kOk : gfx::kInvalidCall;
  if (texture == nullptr) {
    texture_ = nullptr;
    pipeline_.texture = 0;
    return gfx::kOk;
  }
  auto* ours = dynamic_cast<GlTexture*>(texture);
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
  if (fvf_ != gfx::kFvfXyzDiffuseTex1 || stream_ == nullptr ||
      streamStride_ != sizeof(gfx::Vertex) || streamOffset_ % sizeof(gfx::Vertex) != 0 ||
      primitiveCount == 0) {
    return gfx::kInvalidCall;
  }
  const bool lines = type == gfx::PrimitiveType::LineStrip;
  if (!lines && type != gfx::PrimitiveType::TriangleStrip &&
      type != gfx::PrimitiveType::TriangleFan) {
    return gfx::kInvalidCall;
  }
  const uint64_t first = streamOffset_ / sizeof(gfx::Vertex) + uint64_t{startVertex};
  const uint64_t count = VerticesRead(type, primitiveCount);
  if ((first + count) * sizeof(gfx::Vertex) > stream_->Length()) return gfx::kInvalidCall;

  context_->MakeCurrent();  // appending may draw the previous batch
  const gfx::Matrix& clip = Clip();
  scratch_.resize(count);
  const gfx::Vertex* source = stream_->Data() + first;
  for (uint64_t i = 0; i < count; ++i) TransformVertex(clip, source[i], lighting_, scratch_[i]);

  pipeline_.primitives =
      lines ? PipelineState::Primitives::Lines : PipelineState::Primitives::Triangles;
  if (lines) {
    // Half a pixel in clip units is one over the size.
    const float halfX = 1.0f / static_cast<float>(buffers_->Width());
    const float halfY = 1.0f / static_cast<float>(buffers_->Height());
    for (BatchVertex& vertex : scratch_) ShiftToIntegerCentres(vertex, halfX, halfY);
  }
  BatchVertex* out = renderer_->Append(pipeline_, VerticesWritten(type, primitiveCount));
  ExpandPrimitives(type, primitiveCount, scratch_.data(), out);
  if (!batching_) FlushBatch();
  return gfx::kOk;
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
  const HResult result = CreateTexture(*bytes, gfx::Format::A8R8G8B8, false, out);
  if (result != gfx::kOk) AddError("OpenGL device: the texture file was " + ShownPath(path));
  return result;
}

HResult GlDevice::CreateTextureFromFileInMemory(std::string_view bytes,
                                                std::unique_ptr<gfx::Texture>& out) {
  return CreateTexture(bytes, gfx::Format::A8R8G8B8, false, out);
}

HResult GlDevice::CreateTextureFromFileInMemoryEx(std::string_view bytes, gfx::Format format,
                                                  std::unique_ptr<gfx::Texture>& out) {
  return CreateTexture(bytes, format, true, out);
}

HResult GlDevice::CreateTexture(std::string_view bytes, gfx::Format format, bool convert,
                                std::unique_ptr<gfx::Texture>& out) {
  out.reset();
  if (convert && !BytesPerPixel(format)) {
    AddError("OpenGL device: textures cannot be stored in format " +
             std::to_string(static_cast<uint32_t>(format)));
    return gfx::kFail;
  }
  std::string error;
  std::optional<DecodedImage> image = DecodeImage(bytes, error);
  if (!image) {
    AddError("OpenGL device: cannot load a texture: " + error);
    return gfx::kFail;
  }
  const GlApi& gl = BeginGlWork();
  GLint limit = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  if (image->width > static_cast<uint32_t>(limit) || image->height > static_cast<uint32_t>(limit)) {
    AddError("OpenGL device: a texture of " + std::to_string(image->width) + "x" +
             std::to_string(image->height) + " exceeds the OpenGL limit of " +
             std::to_string(limit));
    return gfx::kFail;
  }
  std::vector<uint8_t> pixels = PackPixels(image->argb, format);
  image->argb = {};
  const std::vector<uint8_t> rgba = ExpandToRgba(pixels, format);

  gl.ClearErrors();
  GLuint name = 0;
  gl.GenTextures(1, &name);
  gl.BindTexture(GL_TEXTURE_2D, name);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(image->width),
                static_cast<GLsizei>(image->height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  if (gl.GetError() != GL_NO_ERROR) {
    gl.DeleteTextures(1, &name);
    AddError("OpenGL device: no video memory for a texture of " + std::to_string(image->width) +
             "x" + std::to_string(image->height));
    return gfx::kOutOfVideoMemory;
  }
  auto texture = std::make_unique<GlTexture>(this, name, image->width, image->height, format,
                                             std::move(pixels));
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
  BeginGlWork();
  FrameImage image;
  image.width = buffers_->Width();
  image.height = buffers_->Height();
  image.argb = buffers_->Read(buffers_->Front());
  return image;
}

bool GlDevice::SaveBackBufferPng(const std::string& path) {
  FrameImage image = PresentedFrame();
  for (uint32_t& pixel : image.argb) pixel |= 0xFF000000u;  // the back buffer has no alpha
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
  FlushBatch();
  batching_ = enabled;
}

void GlDevice::FlushBatch() {
  if (!renderer_->Pending()) return;
  context_->MakeCurrent();
  renderer_->Flush();
}

const GlApi& GlDevice::BeginGlWork() {
  context_->MakeCurrent();
  renderer_->Flush();
  renderer_->Invalidate();
  return context_->Api();
}

void GlDevice::ReleaseTexture(GlTexture* texture) {
  if (textures_.erase(texture) == 0) return;
  context_->MakeCurrent();
  const GLuint name = texture->Name();
  renderer_->FlushIfUsing(name);
  renderer_->Invalidate();
  context_->Api().DeleteTextures(1, &name);
  if (texture_ == texture) {
    texture_ = nullptr;
    pipeline_.texture = 0;
  }
}

void GlDevice::ReleaseVertexBuffer(GlVertexBuffer* buffer) {
  vertexBuffers_.erase(buffer);
  if (stream_ == buffer) stream_ = nullptr;
}

void GlDevice::ReleaseFont(GlFont* font) { fonts_.erase(font); }

void GlDevice::DrawGlyphs(GLuint atlas, std::span<const GlyphQuad> quads, uint32_t color) {
  if (quads.empty()) return;
  context_->MakeCurrent();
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
  text.primitives = PipelineState::Primitives::Triangles;

  const float sx = 2.0f / static_cast<float>(buffers_->Width());
  const float sy = 2.0f / static_cast<float>(buffers_->Height());
  const uint8_t rgba[4] = {static_cast<uint8_t>(color >> 16), static_cast<uint8_t>(color >> 8),
                           static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 24)};
  auto corner = [&](float x, float y, float u, float v) {
    BatchVertex vertex{x * sx - 1.0f, y * sy - 1.0f, 0.0f, 1.0f, {}, u, v};
    std::copy(rgba, rgba + 4, vertex.rgba);
    return vertex;
  };
  BatchVertex* out = renderer_->Append(text, quads.size() * 6);
  for (const GlyphQuad& q : quads) {
    const BatchVertex tl = corner(q.left, q.top, q.u0, q.v0);
    const BatchVertex tr = corner(q.right, q.top, q.u1, q.v0);
    const BatchVertex bl = corner(q.left, q.bottom, q.u0, q.v1);
    const BatchVertex br = corner(q.right, q.bottom, q.u1, q.v1);
    *out++ = tl;
    *out++ = bl;
    *out++ = tr;
    *out++ = tr;
    *out++ = bl;
    *out++ = br;
  }
  if (!batching_) FlushBatch();
}

}  // namespace glp
