#include "platform/gl/batch_renderer.h"

#include <algorithm>
#include <cstddef>

#include "support/log.h"

namespace glp {

namespace {

// Hundreds of pictures per call, yet small enough (86 KB) that the storage
// each upload gets comes from the heap rather than from fresh pages.
constexpr size_t kMaxBatchVertices = 6 * 512;

constexpr GLenum kMaxAnisotropy = 0x84FE;       // GL_TEXTURE_MAX_ANISOTROPY
constexpr GLenum kMaxAnisotropyLimit = 0x84FF;  // GL_MAX_TEXTURE_MAX_ANISOTROPY

GLenum BlendFactor(gfx::Blend blend) {
  switch (blend) {
    case gfx::Blend::Zero:
      return GL_ZERO;
    case gfx::Blend::One:
      return GL_ONE;
    case gfx::Blend::SrcAlpha:
      return GL_SRC_ALPHA;
    case gfx::Blend::InvSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

GLint FilterMode(gfx::TextureFilter filter) {
  return filter == gfx::TextureFilter::Linear || filter == gfx::TextureFilter::Anisotropic
             ? GL_LINEAR
             : GL_NEAREST;
}

void SetColor(float out[4], uint32_t argb) {
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

}  // namespace

std::unique_ptr<BatchRenderer> BatchRenderer::Create(const GlApi& gl, std::string& error) {
  std::unique_ptr<BatchRenderer> renderer(new BatchRenderer(gl));
  renderer->shaders_ = std::make_unique<StageShaders>(gl);
  // The setup every device starts with must build, or nothing will.
  if (renderer->shaders_->Get(PipelineState{}, error) == nullptr) return nullptr;

  if (gl.GenVertexArrays != nullptr) {
    gl.GenVertexArrays(1, &renderer->vertexArray_);
    gl.BindVertexArray(renderer->vertexArray_);
  }
  gl.GenBuffers(1, &renderer->buffer_);
  gl.BindBuffer(GL_ARRAY_BUFFER, renderer->buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
  gl.EnableVertexAttribArray(StageShaders::kPosition);
  gl.VertexAttribPointer(StageShaders::kPosition, 4, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
  gl.EnableVertexAttribArray(StageShaders::kColor);
  gl.VertexAttribPointer(StageShaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                         reinterpret_cast<const void*>(offsetof(BatchVertex, rgba)));
  gl.EnableVertexAttribArray(StageShaders::kTexCoord);
  gl.VertexAttribPointer(StageShaders::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                         reinterpret_cast<const void*>(offsetof(BatchVertex, u)));

  // What an unbound texture samples as: opaque white.
  const uint8_t white[4] = {255, 255, 255, 255};
  gl.GenTextures(1, &renderer->white_);
  gl.ActiveTexture(GL_TEXTURE0);
  gl.BindTexture(GL_TEXTURE_2D, renderer->white_);
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  renderer->anisotropic_ = gl.HasExtension("GL_EXT_texture_filter_anisotropic") ||
                           gl.HasExtension("GL_ARB_texture_filter_anisotropic");
  if (renderer->anisotropic_) {
    GLint limit = 1;
    gl.GetIntegerv(kMaxAnisotropyLimit, &limit);
    renderer->anisotropyLimit_ = static_cast<float>(std::max(limit, 1));
  }
  renderer->vertices_.reserve(kMaxBatchVertices);
  return renderer;
}

BatchRenderer::~BatchRenderer() {
  gl_.DeleteTextures(1, &white_);
  gl_.DeleteBuffers(1, &buffer_);
  if (vertexArray_ != 0) gl_.DeleteVertexArrays(1, &vertexArray_);
}

BatchVertex* BatchRenderer::Append(const PipelineState& state, size_t count) {
  if (!vertices_.empty() &&
      (!(state == batchState_) || vertices_.size() + count > kMaxBatchVertices)) {
    Flush();
  }
  batchState_ = state;
  const size_t start = vertices_.size();
  vertices_.resize(start + count);
  return vertices_.data() + start;
}

void BatchRenderer::FlushIfUsing(GLuint texture) {
  if (!vertices_.empty() && batchState_.texture == texture) Flush();
}

void BatchRenderer::SetTarget(const RenderTarget* target) {
  Flush();
  target_ = target;
  applied_ = false;
}

void BatchRenderer::Flush() {
  if (vertices_.empty()) return;
  if (!Apply(batchState_)) {
    vertices_.clear();  // logged when the program failed to build
    return;
  }
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(BatchVertex)),
                 vertices_.data(), GL_STREAM_DRAW);
  const GLenum mode =
      batchState_.primitives == PipelineState::Primitives::Lines ? GL_LINES : GL_TRIANGLES;
  gl_.DrawArrays(mode, 0, static_cast<GLsizei>(vertices_.size()));
  ++drawCalls_;
  vertices_.clear();
}

bool BatchRenderer::Apply(const PipelineState& state) {
  const PipelineState& old = appliedState_;
  const bool all = !applied_;
  const bool stageChanged = all || state.colorOp != old.colorOp ||
                            state.colorArg1 != old.colorArg1 || state.colorArg2 != old.colorArg2 ||
                            state.alphaOp != old.alphaOp || state.alphaArg1 != old.alphaArg1 ||
                            state.alphaArg2 != old.alphaArg2;
  if (stageChanged) {
    std::string error;
    const StageShaders::Program* program = shaders_->Get(state, error);
    if (program == nullptr) {
      AddError("OpenGL device: " + error);
      applied_ = false;
      return false;
    }
    program_ = program;
    gl_.UseProgram(program_->name);
  }
  if (all) {
    target_->Bind();
    target_->Scissor(nullptr);
    if (vertexArray_ != 0) gl_.BindVertexArray(vertexArray_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, buffer_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Disable(GL_DEPTH_TEST);
  }
  if (all || state.texture != old.texture || state.magFilter != old.magFilter ||
      state.minFilter != old.minFilter || state.maxAnisotropy != old.maxAnisotropy) {
    gl_.BindTexture(GL_TEXTURE_2D, state.texture != 0 ? state.texture : white_);
    if (state.texture != 0) ApplyFilters(state);
  }
  // Each program keeps its own uniform, so a program change sets it again.
  if ((stageChanged || state.textureFactor != old.textureFactor) && program_->factor >= 0) {
    float factor[4];
    SetColor(factor, state.textureFactor);
    gl_.Uniform4f(program_->factor, factor[0], factor[1], factor[2], factor[3]);
  }
  if (all || state.blend != old.blend) {
    if (state.blend) {
      gl_.Enable(GL_BLEND);
    } else {
      gl_.Disable(GL_BLEND);
    }
  }
  if (all || state.srcBlend != old.srcBlend || state.destBlend != old.destBlend) {
    gl_.BlendFunc(BlendFactor(state.srcBlend), BlendFactor(state.destBlend));
  }
  if (all || state.cull != old.cull) {
    // Rows are stored top first, so a triangle that turns clockwise on
    // screen turns counter-clockwise in GL's window coordinates.
    if (state.cull == gfx::Cull::None) {
      gl_.Disable(GL_CULL_FACE);
    } else {
      gl_.Enable(GL_CULL_FACE);
      gl_.CullFace(GL_BACK);
      gl_.FrontFace(state.cull == gfx::Cull::Clockwise ? GL_CW : GL_CCW);
    }
  }
  appliedState_ = state;
  applied_ = true;
  return true;
}

void BatchRenderer::ApplyFilters(const PipelineState& state) {
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterMode(state.magFilter));
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterMode(state.minFilter));
  if (!anisotropic_) return;
  const bool anisotropic = state.magFilter == gfx::TextureFilter::Anisotropic ||
                           state.minFilter == gfx::TextureFilter::Anisotropic;
  const float amount =
      anisotropic ? std::clamp(static_cast<float>(state.maxAnisotropy), 1.0f, anisotropyLimit_)
                  : 1.0f;
  gl_.TexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, amount);
}

}  // namespace glp
