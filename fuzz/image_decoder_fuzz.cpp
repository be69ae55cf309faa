// Any bytes as a texture file, decoded from memory into one of the stored
// texture formats (the last byte chooses it) as the GL device does before
// it uploads (no GL context is needed). Nothing may crash or leak; a file is
// either refused with a reason or decoded to exactly the size its header
// declares, within the limits, every pixel present and the same on a second
// decoding; a header that asks for more than the limits is refused.
//
// The decoding libraries are not instrumented, so the fuzzer cannot steer
// into them; a PNG's chunk checksums are mended before decoding, so that
// mutated chunks reach the decoder instead of stopping at the checksum.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gl/image_decoder.h"
#include "platform/gl/pixel_format.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

constexpr gfx::Format kStoredFormats[] = {
    gfx::Format::A8R8G8B8, gfx::Format::X8R8G8B8, gfx::Format::R5G6B5,  gfx::Format::X1R5G5B5,
    gfx::Format::A1R5G5B5, gfx::Format::A4R4G4B4, gfx::Format::X4R4G4B4};

constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct DeclaredSize {
  uint64_t width;
  uint64_t height;
};

uint64_t BigEndian32(const uint8_t* p) {
  return (uint64_t{p[0]} << 24) | (uint64_t{p[1]} << 16) | (uint64_t{p[2]} << 8) | p[3];
}

int64_t LittleEndianSigned32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

// The size a PNG's header chunk or a BMP's info header declares (a BMP
// stored top-down gives its height negated).
std::optional<DeclaredSize> Declared(const uint8_t* data, size_t size) {
  if (size >= 24 && std::memcmp(data, kPng, 8) == 0 && std::memcmp(data + 12, "IHDR", 4) == 0)
    return DeclaredSize{BigEndian32(data + 16), BigEndian32(data + 20)};
  if (size >= 26 && data[0] == 'B' && data[1] == 'M') {
    const int64_t height = LittleEndianSigned32(data + 22);
    return DeclaredSize{static_cast<uint64_t>(LittleEndianSigned32(data + 18)),
                        static_cast<uint64_t>(height < 0 ? -height : height)};
  }
  return std::nullopt;
}

uint32_t Crc32(const uint8_t* data, size_t size) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Each whole chunk after the signature (length, type, data, checksum) gets
// the checksum of its type and data.
void MendPngChecksums(std::string& file) {
  auto* bytes = reinterpret_cast<uint8_t*>(file.data());
  size_t at = 8;
  while (at + 12 <= file.size()) {
    const uint64_t length = BigEndian32(bytes + at);
    if (length > file.size() - at - 12) break;
    const uint32_t crc = Crc32(bytes + at + 4, 4 + length);
    uint8_t* field = bytes + at + 8 + length;
    for (int i = 0; i < 4; ++i) field[i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    at += 12 + length;
  }
}

bool WithinLimits(uint64_t width, uint64_t height) {
  return width > 0 && height > 0 && width <= glp::kMaxImageSide && height <= glp::kMaxImageSide &&
         width * height * 4 <= glp::kMaxImageBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string file(reinterpret_cast<const char*>(data), size);
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) MendPngChecksums(file);
  const std::string_view bytes = file;
  const gfx::Format format =
      kStoredFormats[size == 0 ? 0 : data[size - 1] % std::size(kStoredFormats)];
  std::string error;
  const std::optional<glp::DecodedImage> image = glp::DecodeImage(bytes, format, error);
  const std::optional<DeclaredSize> declared =
      Declared(reinterpret_cast<const uint8_t*>(file.data()), file.size());
  if (declared && !WithinLimits(declared->width, declared->height)) Require(!image);
  if (!image) {
    Require(!error.empty());
    return 0;
  }
  Require(WithinLimits(image->width, image->height));
  const uint64_t pixels = uint64_t{image->width} * image->height;
  Require(image->pixels.size() == pixels * *glp::BytesPerPixel(format));
  if (declared) Require(image->width == declared->width && image->height == declared->height);

  // Small pictures are decoded twice: the result must not depend on what
  // the decoder left behind.
  if (pixels <= 4096) {
    std::string again;
    const std::optional<glp::DecodedImage> second = glp::DecodeImage(bytes, format, again);
    Require(second && second->width == image->width && second->height == image->height &&
            second->pixels == image->pixels);
  }
  return 0;
}
