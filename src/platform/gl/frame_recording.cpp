/*
 * Builds a frame's list of draws from their vertices, expanding each strip, fan, line strip or
 * quad list into separate indexed triangles or lines in one shared index array. A caller reserves
 * space, writes the vertices and commits them with their state, which is stored once for each run
 * of equal states. Each draw keeps a digest of its vertices and its pixel bounds, so that
 * ChangedBox can compare two recordings draw by draw and return the pixel box that differs between
 * them.
 */
#include "platform/gl/frame_recording.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace glp {

namespace {

// A 64-bit digest of vertex bytes (whole 8-byte words, as vertices are):
// each word is folded in with a multiply and a rotation, so that a change
// in any bit reaches the rest, and the end is mixed again. Two different
// draws sharing a digest is a chance of one in 2^64 per comparison.
uint64_t DigestOf(const BatchVertex* vertices, uint32_t count) {
  // A vertex size leaving a partial word would leave its last bytes out of the digest, hence the
  // compile-time check.
  static_assert(sizeof(BatchVertex) % sizeof(uint64_t) == 0);
  const size_t words = size_t{count} * sizeof(BatchVertex) / sizeof(uint64_t);
  const auto* bytes = reinterpret_cast<const unsigned char*>(vertices);
  // Folding in the word count first makes runs of different lengths start from different states.
  uint64_t hash = 0x9E3779B97F4A7C15u ^ words;
  for (size_t i = 0; i < words; ++i) {
    uint64_t word;
    std::memcpy(&word, bytes + i * sizeof(word), sizeof(word));
    hash = std::rotl((hash ^ word) * 0x100000001B3u, 29);
  }
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCDu;
  hash ^= hash >> 33;
  hash *= 0xC4CEB9FE1A85EC53u;
  return hash ^ (hash >> 33);
}

}  // namespace

// Strips and fans share vertices between primitives: 2 triangles take 4 vertices, while 2 quads
// take 8.
uint32_t VerticesOf(Pattern pattern, uint32_t primitiveCount) {
  switch (pattern) {
    case Pattern::TriangleStrip:
    case Pattern::TriangleFan:
      return primitiveCount + 2;
    case Pattern::LineStrip:
      return primitiveCount + 1;
    case Pattern::QuadList:
      return primitiveCount * 4;
  }
  return 0;
}

// Every primitive gets its own indices, 3 for a triangle and 2 for a line; a quad becomes two
// triangles, 6 indices.
uint32_t IndicesOf(Pattern pattern, uint32_t primitiveCount) {
  switch (pattern) {
    case Pattern::TriangleStrip:
    case Pattern::TriangleFan:
      return primitiveCount * 3;
    case Pattern::LineStrip:
      return primitiveCount * 2;
    case Pattern::QuadList:
      return primitiveCount * 6;
  }
  return 0;
}

void WriteIndices(Pattern pattern, uint32_t primitiveCount, uint32_t first, uint32_t* out) {
  switch (pattern) {
    case Pattern::TriangleStrip:
      for (uint32_t i = 0; i < primitiveCount; ++i) {
        // Odd triangles of a strip swap their first two corners so that
        // every triangle keeps the winding of the first, which culling sees.
        const uint32_t v = first + i;
        *out++ = i % 2 == 0 ? v : v + 1;
        *out++ = i % 2 == 0 ? v + 1 : v;
        *out++ = v + 2;
      }
      return;
    case Pattern::TriangleFan:
      for (uint32_t i = 0; i < primitiveCount; ++i) {
        *out++ = first;
        *out++ = first + i + 1;
        *out++ = first + i + 2;
      }
      return;
    case Pattern::LineStrip:
      for (uint32_t i = 0; i < primitiveCount; ++i) {
        *out++ = first + i;
        *out++ = first + i + 1;
      }
      return;
    case Pattern::QuadList:
      for (uint32_t q = 0; q < primitiveCount; ++q) {
        // Each quad's corners form a small strip: triangles v,v+1,v+2 and v+2,v+1,v+3, the second
        // reversed like an odd strip triangle so both wind the same way.
        const uint32_t v = first + q * 4;
        *out++ = v;
        *out++ = v + 1;
        *out++ = v + 2;
        *out++ = v + 2;
        *out++ = v + 1;
        *out++ = v + 3;
      }
      return;
  }
}

BatchVertex* FrameRecording::Reserve(uint32_t vertexCount) {
  // The pointer stays valid only until vertices_ is next resized, so the vertices must be written
  // before Commit or another Reserve.
  vertices_.resize(committed_ + vertexCount);
  return vertices_.data() + committed_;
}

void FrameRecording::Commit(const PipelineState& state, Pattern pattern, uint32_t primitiveCount,
                            const PixelBox& bounds, bool tinted) {
  // A state is shared only with the draw just before; one that recurs after a different state is
  // stored again.
  if (states_.empty() || !(states_.back() == state)) states_.push_back(state);
  RecordedDraw draw;
  draw.kind =
      pattern == Pattern::LineStrip ? RecordedDraw::Kind::Lines : RecordedDraw::Kind::Triangles;
  draw.pattern = pattern;
  draw.tinted = tinted;
  draw.primitiveCount = primitiveCount;
  draw.state = static_cast<uint32_t>(states_.size() - 1);
  draw.firstVertex = static_cast<uint32_t>(committed_);
  draw.vertexCount = VerticesOf(pattern, primitiveCount);
  draw.firstIndex = static_cast<uint32_t>(indices_.size());
  draw.indexCount = IndicesOf(pattern, primitiveCount);
  draw.bounds = bounds;
  // Digests VerticesOf(pattern, primitiveCount) vertices from committed_, so Commit must follow
  // the Reserve whose vertices it records.
  draw.digest = DigestOf(vertices_.data() + committed_, draw.vertexCount);
  indices_.resize(indices_.size() + draw.indexCount);
  WriteIndices(pattern, primitiveCount, draw.firstVertex, indices_.data() + draw.firstIndex);
  committed_ += draw.vertexCount;
  vertices_.resize(committed_);
  draws_.push_back(draw);
}

void FrameRecording::RecordClear(uint32_t color, const PixelBox& whole) {
  // A clear replaces everything recorded so far, leaving that single clear draw.
  Reset();
  RecordedDraw draw;
  draw.kind = RecordedDraw::Kind::Clear;
  draw.clearColor = color;
  draw.bounds = whole;
  draws_.push_back(draw);
}

void FrameRecording::Reset() {
  states_.clear();
  vertices_.clear();
  indices_.clear();
  draws_.clear();
  committed_ = 0;
}

void FrameRecording::KeepDrawsOf(const FrameRecording& frame) {
  Reset();
  // Only states and draws are copied: digests, bounds and states are all SameDraw and ChangedBox
  // read, while the draws' vertex and index offsets have no data behind them here.
  states_ = frame.states_;
  draws_ = frame.draws_;
}

PixelBox ClipSpaceBounds(const BatchVertex* vertices, uint32_t count, int width, int height) {
  const PixelBox whole{0, 0, width, height};
  float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
  for (uint32_t i = 0; i < count; ++i) {
    const BatchVertex& v = vertices[i];
    // Behind the eye, or not a number: the projection may put it anywhere.
    if (!(v.w > 0.0f)) return whole;
    const float x = v.x / v.w;
    const float y = v.y / v.w;
    if (!(x == x) || !(y == y)) return whole;
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
  // Clip space runs from -1 to 1 across the target, its first row at -1; a
  // pixel of margin covers lines and rounding.
  const float halfW = static_cast<float>(width) / 2;
  const float halfH = static_cast<float>(height) / 2;
  const auto pixel = [](float value, float half, float margin) {
    // For width 640, x of -1 gives -1 and x of 1 gives 641; the clamp keeps far coordinates within
    // an int before the cast, and ClippedTo then limits the box to the target.
    return std::clamp((value + 1.0f) * half + margin, -1.0f, 2.0f * half + 1.0f);
  };
  const PixelBox box{static_cast<int>(std::floor(pixel(left, halfW, -1.0f))),
                     static_cast<int>(std::floor(pixel(top, halfH, -1.0f))),
                     static_cast<int>(std::ceil(pixel(right, halfW, 1.0f))),
                     static_cast<int>(std::ceil(pixel(bottom, halfH, 1.0f)))};
  return box.ClippedTo(whole);
}

bool SameDraw(const FrameRecording& a, const RecordedDraw& drawA, const FrameRecording& b,
              const RecordedDraw& drawB) {
  if (drawA.kind != drawB.kind) return false;
  // Clears compare by colour alone; their bounds do not enter.
  if (drawA.kind == RecordedDraw::Kind::Clear) return drawA.clearColor == drawB.clearColor;
  return drawA.pattern == drawB.pattern && drawA.primitiveCount == drawB.primitiveCount &&
         drawA.digest == drawB.digest && a.StateOf(drawA) == b.StateOf(drawB);
}

PixelBox ChangedBox(const FrameRecording& previous, const FrameRecording& current) {
  const std::vector<RecordedDraw>& before = previous.Draws();
  const std::vector<RecordedDraw>& now = current.Draws();
  PixelBox changed;
  if (before.size() == now.size()) {
    // The same sequence of draws, some of them moved or changed: each
    // changes the pixels it covered and the ones it covers.
    for (size_t i = 0; i < now.size(); ++i) {
      if (SameDraw(previous, before[i], current, now[i])) continue;
      changed.Merge(before[i].bounds);
      changed.Merge(now[i].bounds);
    }
    return changed;
  }
  // Otherwise the longest matching prefix and suffix are skipped, and every draw between them, in
  // either recording, adds its bounds.
  const size_t common = std::min(before.size(), now.size());
  size_t head = 0;
  while (head < common && SameDraw(previous, before[head], current, now[head])) ++head;
  size_t tail = 0;
  // Limiting the tail to common - head keeps suffix and prefix from overlapping: with 5 draws
  // before, 6 now, head 2 and tail 3, only now[2] is merged.
  while (tail < common - head && SameDraw(previous, before[before.size() - 1 - tail], current,
                                          now[now.size() - 1 - tail])) {
    ++tail;
  }
  for (size_t i = head; i + tail < before.size(); ++i) changed.Merge(before[i].bounds);
  for (size_t i = head; i + tail < now.size(); ++i) changed.Merge(now[i].bounds);
  return changed;
}

}  // namespace glp
