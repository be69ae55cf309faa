/*
 * Builds a PNG byte stream from raw rows. Each row gets a leading zero filter byte, the rows are
 * zlib-compressed at level 9, and the result is wrapped in chunks after the signature. Put32
 * writes big-endian integers, and PutChunk frames each chunk as length, type, data and CRC.
 */
#include "png_encoder.h"

#include <zlib.h>

#include <stdexcept>

namespace {

void Put32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>(value >> shift));
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
  Put32(out, static_cast<uint32_t>(data.size()));
  const std::string typed = type + data;
  out += typed;
  // The CRC covers the four type bytes and the data but not the length, which is why it is taken
  // over the concatenated string.
  Put32(out, static_cast<uint32_t>(
                 crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

}  // namespace

std::string EncodePng(const PngPicture& picture) {
  // Row width is derived from the total size, so height must be non-zero and scanlines a whole
  // multiple of it; e.g. 30 bytes over 3 rows gives 10 bytes per row.
  const size_t rowBytes = picture.scanlines.size() / picture.height;
  std::string filtered;
  filtered.reserve(picture.scanlines.size() + picture.height);
  for (uint32_t y = 0; y < picture.height; ++y) {
    filtered.push_back('\0');  // no filter
    filtered.append(picture.scanlines, y * rowBytes, rowBytes);
  }
  uLongf compressedSize = compressBound(filtered.size());
  std::string compressed(compressedSize, '\0');
  if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &compressedSize,
                reinterpret_cast<const Bytef*>(filtered.data()), filtered.size(), 9) != Z_OK) {
    throw std::runtime_error("zlib could not compress the PNG rows");
  }
  compressed.resize(compressedSize);

  std::string header;
  Put32(header, picture.width);
  Put32(header, picture.height);
  // Compression method, filter method and interlace are all written as zero.
  header += {static_cast<char>(picture.bitDepth), static_cast<char>(picture.colourType), 0, 0, 0};
  std::string png("\x89PNG\r\n\x1a\n", 8);
  PutChunk(png, "IHDR", header);
  // PLTE and tRNS are written only when the picture supplies them, and always before IDAT.
  if (!picture.palette.empty()) PutChunk(png, "PLTE", picture.palette);
  if (!picture.transparency.empty()) PutChunk(png, "tRNS", picture.transparency);
  PutChunk(png, "IDAT", compressed);
  PutChunk(png, "IEND", "");
  return png;
}
