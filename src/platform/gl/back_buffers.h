#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"

namespace glp {

// The back buffer and the last presented frame: two offscreen colour
// buffers that trade places at each Present, as a flip chain with one back
// buffer does. Drawing goes to the back one; the front one keeps the image
// of the last Present for the window and for screenshots. Rows are stored
// top first (the device draws them turned over).
class BackBuffers {
 public:
  static std::unique_ptr<BackBuffers> Create(const GlApi& gl, int width, int height,
                                             std::string& error);
  ~BackBuffers();
  BackBuffers(const BackBuffers&) = delete;
  BackBuffers& operator=(const BackBuffers&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  GLuint Back() const { return framebuffers_[back_]; }
  GLuint Front() const { return framebuffers_[1 - back_]; }
  void Flip() { back_ = 1 - back_; }

  // The pixels of a framebuffer as 0xAARRGGBB values, rows top to bottom.
  std::vector<uint32_t> Read(GLuint framebuffer) const;

 private:
  explicit BackBuffers(const GlApi& gl) : gl_(gl) {}

  const GlApi& gl_;
  int width_ = 0;
  int height_ = 0;
  GLuint framebuffers_[2] = {0, 0};
  GLuint textures_[2] = {0, 0};
  int back_ = 0;
};

}  // namespace glp
