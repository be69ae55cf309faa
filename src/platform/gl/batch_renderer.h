#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/frame_recording.h"
#include "platform/gl/gl_api.h"
#include "platform/gl/pipeline_state.h"
#include "platform/gl/render_target.h"
#include "platform/gl/stage_shader.h"

namespace glp {

// Draws recorded frames: one upload of all their vertices and indices, then
// one draw call for each run of consecutive draws that share a state. The
// GL state it sets is remembered so that a run touches only what changed;
// code that changes GL state behind its back calls Invalidate.
class BatchRenderer {
 public:
  static std::unique_ptr<BatchRenderer> Create(const GlApi& gl);
  ~BatchRenderer();
  BatchRenderer(const BatchRenderer&) = delete;
  BatchRenderer& operator=(const BatchRenderer&) = delete;

  // Draws the recording into the target; with a box, only what falls inside
  // it (draws elsewhere are left out, the rest is cut at its edges).
  void Draw(const FrameRecording& frame, const PixelBox* within = nullptr);
  void Invalidate() { applied_ = false; }
  // Waits until what was drawn before the last call is done, so that the
  // rasteriser holds at most two parts of frames (a frame drawn in parts,
  // or frames presented where presenting does not wait): drawing then needs
  // no more memory however many parts there are.
  void LimitQueuedParts();
  // Tells that everything drawn so far is done (a present that waited for
  // it): the next upload may reuse the buffers' storage instead of taking
  // new storage while the old one is still held.
  void DrawingDone() { buffersBusy_ = false; }

  // Directs drawing into the target (null: none until the next one).
  void SetTarget(const RenderTarget* target);

  // Draw calls issued so far (for tests of the batching).
  size_t DrawCalls() const { return drawCalls_; }

 private:
  explicit BatchRenderer(const GlApi& gl) : gl_(gl) {}
  void UploadVertices(const FrameRecording& frame, const std::vector<uint32_t>& indices);
  // Sets what the state needs (the program that takes vertex tints where
  // the run has tinted draws); false when its program cannot be built.
  bool Apply(const PipelineState& state, bool tinted);
  void ApplyFilters(const PipelineState& state);
  void ApplyScissor(const PixelBox* box);

  const GlApi& gl_;
  std::unique_ptr<StageShaders> shaders_;
  const StageShaders::Program* program_ = nullptr;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint white_ = 0;
  bool anisotropic_ = false;
  float anisotropyLimit_ = 1.0f;
  std::vector<uint32_t> selected_;  // the indices of the draws inside a box

  bool applied_ = false;
  PipelineState appliedState_;
  bool appliedTinted_ = false;
  bool scissored_ = false;
  PixelBox scissor_;
  const RenderTarget* target_ = nullptr;
  size_t drawCalls_ = 0;
  GLsync queued_ = nullptr;   // marks the end of the part drawn before
  bool buffersBusy_ = false;  // a draw from the buffers may not be done
  GLsizeiptr vertexCapacity_ = 0;
  GLsizeiptr indexCapacity_ = 0;
};

}  // namespace glp
