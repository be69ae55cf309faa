/*
 * Keeps vertex data in a CPU vector, with a lock count that nests.
 */
#include "platform/gl/gl_vertex_buffer.h"

#include "platform/gl/gl_device.h"

namespace glp {

GlVertexBuffer::GlVertexBuffer(GlDevice* owner, uint32_t length)
    : owner_(owner),
      length_(length),
      vertices_((length + sizeof(gfx::Vertex) - 1) / sizeof(gfx::Vertex), gfx::Vertex{}) {}

GlVertexBuffer::~GlVertexBuffer() {
  if (owner_ != nullptr) owner_->ReleaseVertexBuffer(this);
}

gfx::Vertex* GlVertexBuffer::Lock() {
  if (vertices_.empty()) return nullptr;
  ++locks_;
  return vertices_.data();
}

bool GlVertexBuffer::Unlock() {
  if (locks_ == 0) return false;
  --locks_;
  return true;
}

}  // namespace glp
