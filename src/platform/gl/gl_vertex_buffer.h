#pragma once

#include <cstdint>
#include <vector>

#include "ports/graphics_device.h"

namespace glp {

class GlDevice;

// Vertices stay in CPU memory: every draw transforms them on the CPU into the
// batch, so a buffer never needs uploading and survives a reset as it is.
class GlVertexBuffer : public gfx::VertexBuffer {
 public:
  GlVertexBuffer(GlDevice* owner, uint32_t length);
  ~GlVertexBuffer() override;
  GlVertexBuffer(const GlVertexBuffer&) = delete;
  GlVertexBuffer& operator=(const GlVertexBuffer&) = delete;

  uint32_t Length() const override { return length_; }
  gfx::Vertex* Lock() override;
  bool Unlock() override;

  const gfx::Vertex* Data() const { return vertices_.data(); }
  void Detach() { owner_ = nullptr; }

 private:
  GlDevice* owner_;
  uint32_t length_;
  std::vector<gfx::Vertex> vertices_;
  uint32_t locks_ = 0;  // locks nest, as they do on the reference device
};

}  // namespace glp
