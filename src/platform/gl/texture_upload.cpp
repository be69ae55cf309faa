/*
 * Uploads a texture's stored pixels into the currently bound GL_TEXTURE_2D as RGBA8. BGRA-stored
 * formats go up in one call. Other formats are first given storage with no data, then converted to
 * RGBA and filled in one band of rows at a time through a single reused buffer.
 */
#include "platform/gl/texture_upload.h"

#include <algorithm>
#include <vector>

#include "platform/gl/pixel_format.h"

namespace glp {

void UploadTexels(const GlApi& gl, std::span<const uint8_t> pixels, gfx::Format format,
                  uint32_t width, uint32_t height) {
  const auto glWidth = static_cast<GLsizei>(width);
  // With alignment 1, GL reads the rows tightly packed, with no padding assumed at row ends.
  gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (StoredAsBgra(format)) {
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, glWidth, static_cast<GLsizei>(height), 0, GL_BGRA,
                  GL_UNSIGNED_BYTE, pixels.data());
    return;
  }
  gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, glWidth, static_cast<GLsizei>(height), 0, GL_RGBA,
                GL_UNSIGNED_BYTE, nullptr);
  // The stored row size comes from the span, so the span must hold exactly height whole rows.
  const size_t rowBytes = pixels.size() / height;
  // At least one row per band, even when one row is wider than kConversionBandPixels.
  const uint32_t bandRows = std::max<uint32_t>(1, kConversionBandPixels / width);
  std::vector<uint8_t> rgba(size_t{bandRows} * width * 4);
  for (uint32_t first = 0; first < height; first += bandRows) {
    // The final band may be shorter; only its rows are converted and uploaded.
    const uint32_t rows = std::min(bandRows, height - first);
    ExpandToRgba(pixels.subspan(first * rowBytes, rows * rowBytes), format, rgba);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(first), glWidth,
                     static_cast<GLsizei>(rows), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  }
}

}  // namespace glp
