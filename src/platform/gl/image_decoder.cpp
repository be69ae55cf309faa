#include "platform/gl/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace glp {

namespace {

enum class Kind { Png, Jpeg, Bmp };

struct Header {
  Kind kind;
  uint64_t width;
  uint64_t height;
};

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t BigEndian16(const uint8_t* p) { return (uint32_t{p[0]} << 8) | p[1]; }

int32_t LittleEndian32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                              (uint32_t{p[3]} << 24));
}

// Signature, then the IHDR chunk: length, type, width, height. Every chunk
// up to the end chunk must lie whole inside the file: the decoder does not
// notice a read past the end, and a chunk that claims more than is there
// sends it round the same stale bytes for ever.
std::optional<Header> ReadPngHeader(const uint8_t* p, size_t size, std::string& error) {
  if (size < 33 || std::memcmp(p + 12, "IHDR", 4) != 0) {
    error = "PNG file without its header chunk";
    return std::nullopt;
  }
  constexpr size_t kChunkFrame = 12;  // length, type, checksum
  for (size_t at = 8;;) {
    if (size - at < kChunkFrame || BigEndian32(p + at) > size - at - kChunkFrame) {
      error = "PNG file is truncated";
      return std::nullopt;
    }
    const bool end = std::memcmp(p + at + 4, "IEND", 4) == 0;
    at += kChunkFrame + BigEndian32(p + at);
    if (end) break;
  }
  return Header{Kind::Png, BigEndian32(p + 16), BigEndian32(p + 20)};
}

// Walks the marker segments up to the frame header; a file whose scan has no
// end-of-image marker was cut short (the decoder would pad it silently).
std::optional<Header> ReadJpegHeader(const uint8_t* p, size_t size, std::string& error) {
  std::optional<Header> frame;
  size_t at = 2;
  while (at + 4 <= size) {
    if (p[at] != 0xFF) {
      error = "JPEG file with a broken marker sequence";
      return std::nullopt;
    }
    const uint8_t marker = p[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const uint32_t length = BigEndian16(p + at + 2);
    if (length < 2 || at + 2 + length > size) break;
    const bool isFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame && length >= 7) {
      frame = Header{Kind::Jpeg, BigEndian16(p + at + 7), BigEndian16(p + at + 5)};
    }
    if (marker == 0xDA) {  // start of scan: the entropy-coded data follows
      if (!frame) break;
      for (size_t i = at + 2 + length; i + 1 < size; ++i) {
        if (p[i] == 0xFF && p[i + 1] == 0xD9) return frame;
      }
      error = "JPEG file is truncated";
      return std::nullopt;
    }
    at += 2 + length;
  }
  error = frame ? "JPEG file is truncated" : "JPEG file without a frame header";
  return std::nullopt;
}

std::optional<Header> ReadBmpHeader(const uint8_t* p, size_t size, std::string& error) {
  if (size < 26) {
    error = "BMP file without its header";
    return std::nullopt;
  }
  const int64_t width = LittleEndian32(p + 18);
  const int64_t height = LittleEndian32(p + 22);
  if (width <= 0 || height == 0) {
    error = "BMP file with an invalid size";
    return std::nullopt;
  }
  return Header{Kind::Bmp, static_cast<uint64_t>(width),
                static_cast<uint64_t>(height < 0 ? -height : height)};
}

std::optional<Header> ReadHeader(std::string_view bytes, std::string& error) {
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t size = bytes.size();
  static constexpr uint8_t kPng[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(p, kPng, 8) == 0) return ReadPngHeader(p, size, error);
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) {
    return ReadJpegHeader(p, size, error);
  }
  if (size >= 2 && p[0] == 'B' && p[1] == 'M') return ReadBmpHeader(p, size, error);
  error = size == 0 ? "empty image file" : "not a PNG, JPEG or BMP file";
  return std::nullopt;
}

const char* TypeName(Kind kind) {
  switch (kind) {
    case Kind::Png:
      return "PNG";
    case Kind::Jpeg:
      return "JPG";
    case Kind::Bmp:
      return "BMP";
  }
  return "";
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

std::optional<DecodedImage> DecodeImage(std::string_view bytes, std::string& error) {
  const std::optional<Header> header = ReadHeader(bytes, error);
  if (!header) return std::nullopt;
  if (header->width == 0 || header->height == 0 || header->width > kMaxImageSide ||
      header->height > kMaxImageSide || header->width * header->height * 4 > kMaxImageBytes) {
    error = "image size " + std::to_string(header->width) + "x" + std::to_string(header->height) +
            " is beyond the limits";
    return std::nullopt;
  }
  static const bool initialised = [] {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return true;
  }();
  (void)initialised;

  if (bytes.size() > static_cast<size_t>(SDL_MAX_SINT32)) {
    error = "image file too large";
    return std::nullopt;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) {
    error = SDL_GetError();
    return std::nullopt;
  }
  SurfacePtr decoded(IMG_LoadTyped_RW(stream, 1, TypeName(header->kind)));
  if (!decoded) {
    error = std::string("cannot decode the image: ") + IMG_GetError();
    return std::nullopt;
  }
  if (static_cast<uint64_t>(decoded->w) != header->width ||
      static_cast<uint64_t>(decoded->h) != header->height) {
    error = "the decoded image does not have the size its header gives";
    return std::nullopt;
  }
  SurfacePtr converted(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!converted) {
    error = std::string("cannot convert the image: ") + SDL_GetError();
    return std::nullopt;
  }
  DecodedImage image;
  image.width = static_cast<uint32_t>(converted->w);
  image.height = static_cast<uint32_t>(converted->h);
  image.argb.resize(size_t{image.width} * image.height);
  SDL_LockSurface(converted.get());
  for (uint32_t y = 0; y < image.height; ++y) {
    std::memcpy(image.argb.data() + size_t{y} * image.width,
                static_cast<const uint8_t*>(converted->pixels) + size_t{y} * converted->pitch,
                size_t{image.width} * 4);
  }
  SDL_UnlockSurface(converted.get());
  return image;
}

}  // namespace glp
