#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gl/pipeline_state.h"
#include "platform/gl/pixel_box.h"

namespace glp {

// How a draw's vertices make primitives. Its indices follow from this and
// its primitive count alone, so two draws compare by pattern, count, state
// and vertices.
enum class Pattern : uint8_t {
  TriangleStrip,  // n triangles over n + 2 vertices, every one turned like the first
  TriangleFan,    // n triangles about the first of n + 2 vertices
  LineStrip,      // n lines over n + 1 vertices
  QuadList,       // n quads of 4 vertices: top-left, bottom-left, top-right, bottom-right
};

uint32_t VerticesOf(Pattern pattern, uint32_t primitiveCount);
uint32_t IndicesOf(Pattern pattern, uint32_t primitiveCount);
// Writes the indices of primitiveCount primitives whose vertices start at first.
void WriteIndices(Pattern pattern, uint32_t primitiveCount, uint32_t first, uint32_t* out);

// One draw of a frame: its vertices and indices in the recording, the state
// it is drawn with, and the pixels it may touch. A clear fills the whole
// target with its colour.
struct RecordedDraw {
  enum class Kind : uint8_t { Clear, Triangles, Lines };
  Kind kind = Kind::Clear;
  Pattern pattern = Pattern::TriangleStrip;
  bool tinted = false;  // its vertices carry a tint
  uint32_t primitiveCount = 0;
  uint32_t state = 0;       // index into the recording's states
  uint32_t clearColor = 0;  // 0xAARRGGBB
  uint32_t firstVertex = 0;
  uint32_t vertexCount = 0;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  uint64_t digest = 0;  // of its vertices' bytes, to compare it without them
  PixelBox bounds;
};

// The draws of a frame (or of the part of it not drawn yet), in call order,
// ready to be drawn with one upload. Kept whole, a frame can be compared
// with the one before it.
class FrameRecording {
 public:
  // Room for the vertices of the next draw, valid until the next call.
  BatchVertex* Reserve(uint32_t vertexCount);
  // Makes the vertices last reserved a draw with that state; tinted when
  // they carry a tint.
  void Commit(const PipelineState& state, Pattern pattern, uint32_t primitiveCount,
              const PixelBox& bounds, bool tinted = false);
  // A clear of the whole target: what was recorded before it cannot show.
  void RecordClear(uint32_t color, const PixelBox& whole);
  // Empty again; the memory stays for the next frame.
  void Reset();
  // Holds the draws and states of the frame, not its vertices: all that
  // comparing it with a later frame needs.
  void KeepDrawsOf(const FrameRecording& frame);

  bool Empty() const { return draws_.empty(); }
  size_t VertexCount() const { return vertices_.size(); }
  const std::vector<RecordedDraw>& Draws() const { return draws_; }
  const PipelineState& StateOf(const RecordedDraw& draw) const { return states_[draw.state]; }
  const std::vector<BatchVertex>& Vertices() const { return vertices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }

 private:
  std::vector<PipelineState> states_;
  std::vector<BatchVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<RecordedDraw> draws_;
  size_t committed_ = 0;  // vertices that belong to committed draws
};

// The pixels that vertices in clip space may touch in a target of that size
// (lines reach half a pixel beyond their ends); empty when none.
PixelBox ClipSpaceBounds(const BatchVertex* vertices, uint32_t count, int width, int height);

// Whether two recorded draws draw the same pixels the same way.
bool SameDraw(const FrameRecording& a, const RecordedDraw& drawA, const FrameRecording& b,
              const RecordedDraw& drawB);

// The pixels where two frames may differ: the boxes of the draws that
// differ, when both frames have as many draws, else of the draws between
// their common beginning and their common end. Empty when they draw the same.
PixelBox ChangedBox(const FrameRecording& previous, const FrameRecording& current);

}  // namespace glp
