/*
 * Decodes PNG, JPEG or BMP bytes into pixels of a requested texture format. A header reader first
 * finds the type and size and checks that the file is whole, so the size can be limited before
 * SDL_image decodes anything, and the decoded surface must then have that size. Conversion to ARGB
 * runs over bands of rows that share the decoded pixels, each band packed into the target format,
 * which bounds the memory a conversion needs.
 */
#include "platform/gl/image_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/gl/pixel_format.h"

namespace glp {

namespace {

enum class Kind { Png, Jpeg, Bmp };

// Width and height as the file states them, in 64 bits so the limit product and a BMP's negated
// height fit.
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
  // The walk starts after the signature; at never passes size, since each step moves by a length
  // already checked to fit.
  for (size_t at = 8;;) {
    // Example: an IHDR at 8 claiming 13 bytes moves the walk to 33 (8 + 12 + 13); in a 40-byte
    // file 7 bytes are then left, fewer than a chunk frame, so the file counts as truncated.
    if (size - at < kChunkFrame || BigEndian32(p + at) > size - at - kChunkFrame) {
      error = "PNG file is truncated";
      return std::nullopt;
    }
    const bool end = std::memcmp(p + at + 4, "IEND", 4) == 0;
    at += kChunkFrame + BigEndian32(p + at);
    // Only the end chunk stops the walk; a file without one runs out of bytes and is reported
    // truncated.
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
    // The length counts its own two bytes; a segment running past the end stops the walk, and the
    // message then depends on whether a frame was seen.
    if (length < 2 || at + 2 + length > size) break;
    const bool isFrame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (isFrame && length >= 7) {
      // The frame data holds height before width; a later frame segment replaces an earlier one.
      frame = Header{Kind::Jpeg, BigEndian16(p + at + 7), BigEndian16(p + at + 5)};
    }
    if (marker == 0xDA) {  // start of scan: the entropy-coded data follows
      if (!frame) break;
      // The first end-of-image pair anywhere after the scan header returns the frame found.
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
  // Width must be positive; a negative height is accepted and taken by its size.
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
  // Empty input gets its own message, apart from unknown leading bytes.
  error = size == 0 ? "empty image file" : "not a PNG, JPEG or BMP file";
  return std::nullopt;
}

// Names the type for SDL_image, so it decodes the format the header reader checked rather than
// guessing from the bytes.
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

// Rows [first, first + count) of the surface as a surface of their own that
// shares its pixels and everything that decides how they convert: the
// palette, the colour key, the blend mode and the modulation.
SurfacePtr BandOf(SDL_Surface* whole, int first, int count) {
  // No pixels are copied: the band starts first * pitch bytes into the whole surface (409600 for
  // row 100 at a pitch of 4096), so the whole surface must outlive the band.
  SurfacePtr band(SDL_CreateRGBSurfaceWithFormatFrom(
      static_cast<uint8_t*>(whole->pixels) + static_cast<size_t>(first) * whole->pitch, whole->w,
      count, whole->format->BitsPerPixel, whole->pitch, whole->format->format));
  if (!band) return nullptr;
  if (whole->format->palette != nullptr &&
      SDL_SetSurfacePalette(band.get(), whole->format->palette) != 0) {
    return nullptr;
  }
  Uint32 key = 0;
  // SDL_GetColorKey succeeds only when a key is set, so a band gets a key just when the whole
  // surface has one.
  if (SDL_GetColorKey(whole, &key) == 0) SDL_SetColorKey(band.get(), SDL_TRUE, key);
  SDL_BlendMode blend = SDL_BLENDMODE_NONE;
  SDL_GetSurfaceBlendMode(whole, &blend);
  SDL_SetSurfaceBlendMode(band.get(), blend);
  Uint8 alpha = 255;
  SDL_GetSurfaceAlphaMod(whole, &alpha);
  SDL_SetSurfaceAlphaMod(band.get(), alpha);
  Uint8 red = 255;
  Uint8 green = 255;
  Uint8 blue = 255;
  SDL_GetSurfaceColorMod(whole, &red, &green, &blue);
  SDL_SetSurfaceColorMod(band.get(), red, green, blue);
  return band;
}

// The decoded surface's pixels as 0xAARRGGBB packed into the format, rows
// top first without padding; false (and the reason in error) when SDL
// cannot convert them.
bool PackSurface(SDL_Surface* decoded, gfx::Format format, uint32_t bytesPerPixel,
                 std::vector<uint8_t>& pixels, std::string& error) {
  const auto width = static_cast<uint32_t>(decoded->w);
  const auto height = static_cast<uint32_t>(decoded->h);
  const size_t rowBytes = size_t{width} * bytesPerPixel;
  pixels.resize(rowBytes * height);
  // Rows per band are the pixel budget over the width, but at least one, so a row wider than the
  // budget still converts alone.
  const uint32_t bandRows = std::max<uint32_t>(1, kConversionBandPixels / width);
  if (SDL_LockSurface(decoded) != 0) {
    error = std::string("cannot read the decoded image: ") + SDL_GetError();
    return false;
  }
  bool packed = true;
  for (uint32_t first = 0; first < height; first += bandRows) {
    // The last band may be short: 250 rows in bands of 100 convert as 100, 100 and 50.
    const uint32_t rows = std::min(bandRows, height - first);
    SurfacePtr band = BandOf(decoded, static_cast<int>(first), static_cast<int>(rows));
    SurfacePtr converted(band ? SDL_ConvertSurfaceFormat(band.get(), SDL_PIXELFORMAT_ARGB8888, 0)
                              : nullptr);
    if (!converted) {
      error = std::string("cannot convert the image: ") + SDL_GetError();
      packed = false;
      break;
    }
    for (uint32_t y = 0; y < rows; ++y) {
      // The converted surface's pitch may include padding; the output rows are written tight at
      // rowBytes.
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(converted->pixels) + size_t{y} * converted->pitch);
      PackPixels({row, width}, format, {pixels.data() + (size_t{first} + y) * rowBytes, rowBytes});
    }
  }
  // The failure path breaks rather than returns, so the surface is unlocked either way.
  SDL_UnlockSurface(decoded);
  return packed;
}

}  // namespace

std::optional<DecodedImage> DecodeImage(std::string_view bytes, gfx::Format format,
                                        std::string& error) {
  const std::optional<uint32_t> bytesPerPixel = BytesPerPixel(format);
  if (!bytesPerPixel) {
    error = "textures cannot be stored in format " + std::to_string(static_cast<uint32_t>(format));
    return std::nullopt;
  }
  const std::optional<Header> header = ReadHeader(bytes, error);
  if (!header) return std::nullopt;
  // Limits are checked from the header before decoding, at 4 bytes a pixel whatever the target
  // format, so an oversized image is refused before SDL allocates it.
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

  // SDL_RWFromConstMem takes an int size, so larger inputs are refused first.
  if (bytes.size() > static_cast<size_t>(SDL_MAX_SINT32)) {
    error = "image file too large";
    return std::nullopt;
  }
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (stream == nullptr) {
    error = SDL_GetError();
    return std::nullopt;
  }
  // Passing 1 makes IMG_LoadTyped_RW close the stream itself, on success or failure.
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
  DecodedImage image;
  image.width = static_cast<uint32_t>(decoded->w);
  image.height = static_cast<uint32_t>(decoded->h);
  if (!PackSurface(decoded.get(), format, *bytesPerPixel, image.pixels, error)) {
    return std::nullopt;
  }
  return image;
}

}  // namespace glp
