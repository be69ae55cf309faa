#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/pipeline_state.h"
#include "platform/gl/render_target.h"
#include "platform/gl/stage_shader.h"

namespace glp {

// Accumulates vertices of consecutive draws that share a pipeline state and
// draws them with one buffer upload and one call. The GL state it sets is
// remembered so that a flush touches only what changed; code that changes
// GL state behind its back calls Invalidate.
class BatchRenderer {
 public:
  static std::unique_ptr<BatchRenderer> Create(const GlApi& gl, std::string& error);
  ~BatchRenderer();
  BatchRenderer(const BatchRenderer&) = delete;
  BatchRenderer& operator=(const BatchRenderer&) = delete;

  // Room for count vertices drawn with state, after the pending ones. The
  // pointer stays valid until the next call of any method.
  BatchVertex* Append(const PipelineState& state, size_t count);
  void Flush();
  // Flushes when the pending vertices sample the texture (before it changes
  // or goes away).
  void FlushIfUsing(GLuint texture);
  void Invalidate() { applied_ = false; }

  // Flushes and directs drawing into the target.
  void SetTarget(const RenderTarget* target);

  // Draw calls issued so far (for tests of the batching).
  size_t DrawCalls() const { return drawCalls_; }
  bool Pending() const { return !vertices_.empty(); }

 private:
  explicit BatchRenderer(const GlApi& gl) : gl_(gl) {}
  bool Apply(const PipelineState& state);
  void ApplyFilters(const PipelineState& state);

  const GlApi& gl_;
  std::unique_ptr<StageShaders> shaders_;
  const StageShaders::Program* program_ = nullptr;
  GLuint vertexArray_ = 0;
  GLuint buffer_ = 0;
  GLuint white_ = 0;
  bool anisotropic_ = false;
  float anisotropyLimit_ = 1.0f;

  PipelineState batchState_;
  std::vector<BatchVertex> vertices_;

  bool applied_ = false;
  PipelineState appliedState_;
  const RenderTarget* target_ = nullptr;
  size_t drawCalls_ = 0;
};

}  // namespace glp
