/*
 * Replays a recorded frame of draws through OpenGL. Create sets up the vertex and index buffers,
 * four vertex attributes, a 1x1 white texture and anisotropy support. Draw uploads the frame's
 * vertices and indices once, then issues one DrawElements per run of consecutive draws that share
 * kind and pipeline state; a clear ends a run. Apply sends only the state that differs from the
 * last applied one, and clearing applied_ makes it send everything again. LimitQueuedParts uses
 * one fence to keep at most one earlier part queued ahead of the one being made.
 */
#include "platform/gl/batch_renderer.h"

#include <algorithm>
#include <cstddef>

#include "support/log.h"

namespace glp {

namespace {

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
  // An enum value outside the cases falls through the switch and blends as GL_ONE.
  return GL_ONE;
}

GLint FilterMode(gfx::TextureFilter filter) {
  // Anisotropic filtering uses linear filtering here, and its amount is set separately in
  // ApplyFilters. Any other value gives nearest.
  return filter == gfx::TextureFilter::Linear || filter == gfx::TextureFilter::Anisotropic
             ? GL_LINEAR
             : GL_NEAREST;
}

void SetColor(float out[4], uint32_t argb) {
  // For example, 0x80FF0000 unpacks to red 1, green 0, blue 0 and alpha 128/255, about 0.502.
  out[0] = static_cast<float>((argb >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<float>((argb >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<float>(argb & 0xFF) / 255.0f;
  out[3] = static_cast<float>(argb >> 24) / 255.0f;
}

// The data into the storage the last frame drew from where that frame is
// done and the storage is large enough; else into new storage (the old one
// stays with the frames still drawing from it, and goes with them): an
// upload into storage a queued frame reads would first wait for that frame,
// and a second storage kept for a frame done would only take memory.
void Stream(const GlApi& gl, GLenum target, GLuint buffer, GLsizeiptr size, const void* data,
            bool idle, GLsizeiptr& capacity) {
  gl.BindBuffer(target, buffer);
  // New storage is taken whenever the old storage may still be read, or when it is too small. The
  // recorded capacity becomes exactly this size, so it can also shrink.
  if (!idle || size > capacity) {
    gl.BufferData(target, size, nullptr, GL_STREAM_DRAW);
    capacity = size;
  }
  gl.BufferSubData(target, 0, size, data);
}

}  // namespace

std::unique_ptr<BatchRenderer> BatchRenderer::Create(const GlApi& gl) {
  std::unique_ptr<BatchRenderer> renderer(new BatchRenderer(gl));
  // Programs are built when a draw first needs them: a frame that only
  // clears, as a game's first often does, needs none.
  renderer->shaders_ = std::make_unique<StageShaders>(gl);

  // A vertex array is made only when the entry point exists. Without one, the attribute setup
  // below lives in the context's own state.
  if (gl.GenVertexArrays != nullptr) {
    gl.GenVertexArrays(1, &renderer->vertexArray_);
    gl.BindVertexArray(renderer->vertexArray_);
  }
  gl.GenBuffers(1, &renderer->vertexBuffer_);
  gl.GenBuffers(1, &renderer->indexBuffer_);
  // The four attributes are enabled once here. With a vertex array they are stored in it, and
  // Apply rebinds it.
  gl.EnableVertexAttribArray(StageShaders::kPosition);
  gl.EnableVertexAttribArray(StageShaders::kColor);
  gl.EnableVertexAttribArray(StageShaders::kTexCoord);
  gl.EnableVertexAttribArray(StageShaders::kTint);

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
  // The anisotropy limit is queried only when one of the two extensions is present; otherwise
  // ApplyFilters never sets an amount.
  if (renderer->anisotropic_) {
    GLint limit = 1;
    gl.GetIntegerv(kMaxAnisotropyLimit, &limit);
    // A reported limit below 1 is raised to 1. This keeps the range given to std::clamp in
    // ApplyFilters well formed.
    renderer->anisotropyLimit_ = static_cast<float>(std::max(limit, 1));
  }
  return renderer;
}

BatchRenderer::~BatchRenderer() {
  // This is the fence of the last part sent, if there is one.
  if (queued_ != nullptr) gl_.DeleteSync(queued_);
  gl_.DeleteTextures(1, &white_);
  gl_.DeleteBuffers(1, &vertexBuffer_);
  gl_.DeleteBuffers(1, &indexBuffer_);
  if (vertexArray_ != 0) gl_.DeleteVertexArrays(1, &vertexArray_);
}

void BatchRenderer::SetTarget(const RenderTarget* target) {
  target_ = target;
  // Clearing applied_ makes the next Apply bind the new target and set every piece of state.
  applied_ = false;
}

void BatchRenderer::UploadVertices(const FrameRecording& frame,
                                   const std::vector<uint32_t>& indices) {
  if (vertexArray_ != 0) gl_.BindVertexArray(vertexArray_);
  // Only an upload that finds the buffers not busy may reuse their storage. It marks them busy, so
  // any later upload takes new storage.
  const bool idle = !buffersBusy_;
  buffersBusy_ = true;
  Stream(gl_, GL_ARRAY_BUFFER, vertexBuffer_,
         static_cast<GLsizeiptr>(frame.Vertices().size() * sizeof(BatchVertex)),
         frame.Vertices().data(), idle, vertexCapacity_);
  // The attribute pointers are set after Stream has bound GL_ARRAY_BUFFER, since each pointer
  // records the buffer bound when it is set.
  const auto stride = static_cast<GLsizei>(sizeof(BatchVertex));
  gl_.VertexAttribPointer(StageShaders::kPosition, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, x)));
  gl_.VertexAttribPointer(StageShaders::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, rgba)));
  gl_.VertexAttribPointer(StageShaders::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, u)));
  gl_.VertexAttribPointer(StageShaders::kTint, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(BatchVertex, tint)));
  // The element buffer is bound while the vertex array is bound, so the array keeps it.
  Stream(gl_, GL_ELEMENT_ARRAY_BUFFER, indexBuffer_,
         static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(), idle,
         indexCapacity_);
}

void BatchRenderer::Draw(const FrameRecording& frame, const PixelBox* within) {
  // Without a target nothing is sent, not even clears.
  if (frame.Empty() || target_ == nullptr) return;
  const std::vector<RecordedDraw>& draws = frame.Draws();
  // With a box, the indices of the draws that reach into it, in order; the
  // runs below then count through those.
  const std::vector<uint32_t>* indices = &frame.Indices();
  // For example, if draws A (indices 0..5) and C (indices 12..17) reach the box and B does not,
  // selected_ holds A's 6 indices followed by C's 6. The runs below then use offsets 0..11 into
  // that list.
  if (within != nullptr) {
    selected_.clear();
    for (const RecordedDraw& draw : draws) {
      if (draw.kind == RecordedDraw::Kind::Clear || !draw.bounds.Intersects(*within)) continue;
      selected_.insert(selected_.end(), frame.Indices().begin() + draw.firstIndex,
                       frame.Indices().begin() + draw.firstIndex + draw.indexCount);
    }
    indices = &selected_;
  }
  // The box is recorded before Apply, so that a full Apply sets it on the target.
  ApplyScissor(within);
  const auto drawn = std::find_if(draws.begin(), draws.end(), [](const RecordedDraw& draw) {
    return draw.kind != RecordedDraw::Kind::Clear;
  });
  if (drawn != draws.end()) {
    // The first non-clear draw's state is applied before the upload, so that the target and the
    // vertex array are bound for it. If no program builds, nothing of the frame is drawn.
    if (!Apply(frame.StateOf(*drawn), drawn->tinted)) return;  // logged when no program
    UploadVertices(frame, *indices);
  } else {
    // Only clears: no program needed, and none built for them.
    target_->Bind();
    target_->Scissor(scissored_ ? &scissor_ : nullptr);
    applied_ = false;
  }

  size_t runStart = 0;  // in *indices
  size_t runEnd = 0;
  const RecordedDraw* runFirst = nullptr;
  bool runTinted = false;
  // Empty runs are skipped. The offset is in bytes, so a run starting at index 6 reads from byte
  // 24.
  auto drawRun = [&] {
    if (runFirst == nullptr || runEnd == runStart) return;
    if (!Apply(frame.StateOf(*runFirst), runTinted)) return;
    const GLenum mode = runFirst->kind == RecordedDraw::Kind::Lines ? GL_LINES : GL_TRIANGLES;
    gl_.DrawElements(mode, static_cast<GLsizei>(runEnd - runStart), GL_UNSIGNED_INT,
                     reinterpret_cast<const void*>(runStart * sizeof(uint32_t)));
    ++drawCalls_;
  };
  for (const RecordedDraw& draw : draws) {
    // Draws outside the box, clears included, are skipped here just as they were left out of
    // selected_. This keeps runEnd in step with *indices.
    if (within != nullptr && !draw.bounds.Intersects(*within)) continue;
    if (draw.kind == RecordedDraw::Kind::Clear) {
      drawRun();
      runFirst = nullptr;
      runStart = runEnd;
      float color[4];
      SetColor(color, draw.clearColor);
      // The clear colour's alpha is ignored, and the target is cleared fully opaque.
      gl_.ClearColor(color[0], color[1], color[2], 1.0f);
      gl_.Clear(GL_COLOR_BUFFER_BIT);
      continue;
    }
    // A draw joins the run when its kind matches and its state is the same entry or equal by
    // value.
    const bool joins =
        runFirst != nullptr && runFirst->kind == draw.kind &&
        (runFirst->state == draw.state || frame.StateOf(*runFirst) == frame.StateOf(draw));
    if (!joins) {
      drawRun();
      runFirst = &draw;
      runStart = runEnd;
      runTinted = false;
    }
    // A run is drawn with the tinted program if any of its draws is tinted.
    runTinted = runTinted || draw.tinted;
    // Offsets count the indices of the non-clear draws in order. Without a box, these are taken as
    // positions in frame.Indices().
    runEnd += draw.indexCount;
  }
  drawRun();
}

void BatchRenderer::LimitQueuedParts() {
  if (gl_.FenceSync == nullptr) {
    // Without fences, Finish waits for all queued work instead.
    gl_.Finish();
    return;
  }
  if (queued_ != nullptr) {
    // The wait is for the previous part's fence, so at most one earlier part is still in flight.
    // The flush bit makes sure that fence reaches the GPU, so the wait can end.
    gl_.ClientWaitSync(queued_, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
    gl_.DeleteSync(queued_);
  }
  queued_ = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // Sent now, the part is drawn while the next one is made; left queued, it
  // would start only at the next wait, and drawing would never overlap.
  gl_.Flush();
}

void BatchRenderer::ApplyScissor(const PixelBox* box) {
  const bool wanted = box != nullptr;
  // For example, the same box as last time, or no box twice, counts as unchanged and sends
  // nothing.
  const bool changed = wanted != scissored_ || (wanted && !(*box == scissor_));
  scissored_ = wanted;
  if (wanted) scissor_ = *box;
  // Before a full Apply nothing is sent, because Apply then sets the scissor from scissor_.
  if (applied_ && changed) target_->Scissor(box);
}

bool BatchRenderer::Apply(const PipelineState& state, bool tinted) {
  const PipelineState& old = appliedState_;
  const bool all = !applied_;
  // Only tinting and the colour and alpha ops and args choose the program; the other fields are
  // plain GL state.
  const bool stageChanged = all || tinted != appliedTinted_ || state.colorOp != old.colorOp ||
                            state.colorArg1 != old.colorArg1 || state.colorArg2 != old.colorArg2 ||
                            state.alphaOp != old.alphaOp || state.alphaArg1 != old.alphaArg1 ||
                            state.alphaArg2 != old.alphaArg2;
  if (stageChanged) {
    std::string error;
    const StageShaders::Program* program = shaders_->Get(state, tinted, error);
    if (program == nullptr) {
      AddError("OpenGL device: " + error);
      // With applied_ cleared, the next successful Apply sets every piece of state again, because
      // program_ may no longer match what GL holds.
      applied_ = false;
      return false;
    }
    program_ = program;
    gl_.UseProgram(program_->name);
  }
  if (all) {
    target_->Bind();
    target_->Scissor(scissored_ ? &scissor_ : nullptr);
    if (vertexArray_ != 0) gl_.BindVertexArray(vertexArray_);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.Disable(GL_DEPTH_TEST);
  }
  if (all || state.texture != old.texture || state.magFilter != old.magFilter ||
      state.minFilter != old.minFilter || state.maxAnisotropy != old.maxAnisotropy) {
    // Texture 0 samples the white texture, so untextured draws see opaque white. Filters are set
    // only on real textures, so the white texture stays nearest.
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
      // With Cull::Clockwise, GL_CW triangles count as front, so GL's counter-clockwise triangles
      // are culled. Those are the ones that turn clockwise on screen.
      gl_.FrontFace(state.cull == gfx::Cull::Clockwise ? GL_CW : GL_CCW);
    }
  }
  // The state is remembered so that the next Apply compares against it.
  appliedState_ = state;
  appliedTinted_ = tinted;
  applied_ = true;
  return true;
}

void BatchRenderer::ApplyFilters(const PipelineState& state) {
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, FilterMode(state.magFilter));
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, FilterMode(state.minFilter));
  if (!anisotropic_) return;
  const bool anisotropic = state.magFilter == gfx::TextureFilter::Anisotropic ||
                           state.minFilter == gfx::TextureFilter::Anisotropic;
  // For example, an asked amount of 16 with a limit of 8 gives 8. Non-anisotropic filters reset
  // the amount to 1, so a texture drawn with anisotropy earlier loses it.
  const float amount =
      anisotropic ? std::clamp(static_cast<float>(state.maxAnisotropy), 1.0f, anisotropyLimit_)
                  : 1.0f;
  gl_.TexParameterf(GL_TEXTURE_2D, kMaxAnisotropy, amount);
}

}  // namespace glp
