/*
 * Creates the two colour targets of a flip chain and reads one back as ARGB pixels. Each target is
 * an RGBA8 texture attached to its own framebuffer. Create checks the size against the GL texture
 * limit and checks each framebuffer for completeness. It clears each buffer to opaque black. The
 * destructor deletes both framebuffers and both textures through the same GlApi that created them.
 */
#include "platform/gl/back_buffers.h"

#include <cstring>

namespace glp {

std::unique_ptr<BackBuffers> BackBuffers::Create(const GlApi& gl, int width, int height,
                                                 std::string& error) {
  GLint limit = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  // A size of zero or below, or one above GL_MAX_TEXTURE_SIZE, is refused before any GL object is
  // made.
  if (width <= 0 || height <= 0 || width > limit || height > limit) {
    error = "back buffer size " + std::to_string(width) + "x" + std::to_string(height) +
            " is not supported";
    return nullptr;
  }
  std::unique_ptr<BackBuffers> buffers(new BackBuffers(gl));
  buffers->width_ = width;
  buffers->height_ = height;
  gl.GenTextures(2, buffers->textures_);
  gl.GenFramebuffers(2, buffers->framebuffers_);
  for (int i = 0; i < 2; ++i) {
    gl.BindTexture(GL_TEXTURE_2D, buffers->textures_[i]);
    // A null data pointer allocates storage without contents, and the clear below fills it.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Nearest filtering on both filters means a buffer drawn at its own size shows its pixels
    // unchanged.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.BindFramebuffer(GL_FRAMEBUFFER, buffers->framebuffers_[i]);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                            buffers->textures_[i], 0);
    if (gl.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      error = "the back buffer cannot be a render target";
      // Returning here destroys the object, whose destructor deletes all GL names generated above.
      return nullptr;
    }
    // Each buffer starts opaque black rather than with undefined contents, so a Read before the
    // first frame is black.
    gl.ClearColor(0, 0, 0, 1);
    gl.Clear(GL_COLOR_BUFFER_BIT);
  }
  return buffers;
}

BackBuffers::~BackBuffers() {
  gl_.DeleteFramebuffers(2, framebuffers_);
  gl_.DeleteTextures(2, textures_);
}

std::vector<uint32_t> BackBuffers::Read(GLuint framebuffer) const {
  const size_t w = static_cast<size_t>(width_);
  const size_t h = static_cast<size_t>(height_);
  std::vector<uint8_t> rgba(w * h * 4);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // With pack alignment 1, rows come back tightly packed, which matches the w * 4 byte stride used
  // below.
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint32_t> argb(w * h);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = rgba.data() + y * w * 4;
    uint32_t* out = argb.data() + y * w;
    for (size_t x = 0; x < w; ++x) {
      const uint8_t* p = row + x * 4;
      // Bytes R, G, B, A are packed as A, R, G, B from the top byte down. For example, 11 22 33 FF
      // becomes 0xFF112233.
      out[x] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  return argb;
}

}  // namespace glp
