// Textures made from picture files hold, in their CPU copy and in GL, exactly
// what converting the whole decoded picture to 32-bit pixels and packing
// those gives: the band-by-band path changes memory, not pixels.

#include <cstring>
#include <string>
#include <vector>

#include "doubles/png_encoder.h"
#include "gl_test_fixture.h"
#include "platform/gl/gl_texture.h"
#include "platform/gl/pixel_format.h"

namespace {

// Bytes that look random and are the same at every run.
std::string Noise(size_t count, uint32_t seed) {
  std::string bytes(count, '\0');
  for (char& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<char>(seed >> 24);
  }
  return bytes;
}

// A PNG of noise. A transparency chunk with a colour key (grey or RGB
// pictures, 16-bit samples as the chunk holds them) puts that colour at the
// start of every row; for a palette picture every row starts with entry 0.
std::string Png(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                std::string transparency = {}) {
  static constexpr uint32_t kChannels[] = {1, 0, 3, 1, 2, 0, 4};
  const size_t rowBytes = (size_t{width} * kChannels[colourType] * bitDepth + 7) / 8;
  PngPicture picture{width, height,      bitDepth, colourType, Noise(rowBytes * height, width),
                     {},    transparency};
  if (colourType == 3) picture.palette = Noise(3u << bitDepth, bitDepth);
  for (uint32_t y = 0; y < height && !transparency.empty(); ++y) {
    char* row = picture.scanlines.data() + y * rowBytes;
    if (colourType == 3) {
      row[0] = '\0';
    } else {
      // The key's samples are 16-bit, the pictures' 8-bit: the low bytes.
      for (size_t i = 1; i < transparency.size(); i += 2) row[i / 2] = transparency[i];
    }
  }
  return EncodePng(picture);
}

// A BMP of noise: 24-bit, or 8-bit with a palette of noise.
std::string Bmp(int width, int height, int bitsPerPixel) {
  const int bytesPerPixel = bitsPerPixel / 8;
  const std::string noise = Noise(size_t(width) * height * bytesPerPixel, 7);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(
      0, width, height, bitsPerPixel,
      bitsPerPixel == 8 ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB24);
  for (int y = 0; y < height; ++y) {
    std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch,
                noise.data() + size_t(y) * width * bytesPerPixel, size_t(width) * bytesPerPixel);
  }
  if (surface->format->palette != nullptr) {
    const std::string colours = Noise(256 * 3, 8);
    for (int i = 0; i < 256; ++i) {
      surface->format->palette->colors[i] = {static_cast<Uint8>(colours[i * 3]),
                                             static_cast<Uint8>(colours[i * 3 + 1]),
                                             static_cast<Uint8>(colours[i * 3 + 2]), 255};
    }
  }
  std::string bytes = GlDeviceTest::Encoded(
      surface, [](SDL_Surface* saved, SDL_RWops* rw) { SDL_SaveBMP_RW(saved, rw, 0); });
  SDL_FreeSurface(surface);
  return bytes;
}

std::string Jpeg(int width, int height) {
  std::vector<uint32_t> argb(size_t(width) * height);
  for (size_t i = 0; i < argb.size(); ++i) argb[i] = 0xFF000000u | (i * 2654435761u >> 8);
  return GlDeviceTest::Jpeg(width, height, argb);
}

struct PictureCase {
  const char* name;
  std::string (*bytes)();
};

void PrintTo(const PictureCase& picture, std::ostream* out) { *out << picture.name; }

const PictureCase kPictures[] = {
    {"Palette1Bit", [] { return Png(13, 7, 1, 3); }},
    // Partly transparent palette entries, over more rows than one band.
    {"Palette4BitWithAlpha",
     [] { return Png(1001, 300, 4, 3, std::string("\x00\x40\x80\xff\x10", 5)); }},
    // One transparent entry: a colour key.
    {"Palette8BitOneTransparent", [] { return Png(31, 9, 8, 3, std::string(1, '\0')); }},
    {"Grey1Bit", [] { return Png(17, 5, 1, 0); }},
    {"Grey8BitKeyed", [] { return Png(15, 4, 8, 0, std::string("\x00\x80", 2)); }},
    {"GreyAlpha", [] { return Png(9, 9, 8, 4); }},
    {"RgbKeyed", [] { return Png(11, 3, 8, 2, std::string("\x00\x10\x00\x20\x00\x30", 6)); }},
    {"Rgba", [] { return Png(1001, 300, 8, 6); }},
    {"Rgba16Bit", [] { return Png(7, 5, 16, 6); }},
    {"Jpeg", [] { return Jpeg(33, 17); }},
    {"Bmp24Bit", [] { return Bmp(5, 3, 24); }},
    {"Bmp8BitPalette", [] { return Bmp(7, 6, 8); }},
};

constexpr gfx::Format kFormats[] = {
    gfx::Format::A8R8G8B8, gfx::Format::X8R8G8B8, gfx::Format::A4R4G4B4, gfx::Format::X4R4G4B4,
    gfx::Format::A1R5G5B5, gfx::Format::X1R5G5B5, gfx::Format::R5G6B5,
};

// The conversion of the whole picture at once: the decoder's surface made
// 32-bit by SDL in one piece, then packed into the format.
std::vector<uint32_t> WholeArgb(const std::string& bytes, int& width, int& height) {
  SDL_Surface* decoded =
      IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
  if (decoded == nullptr) return {};
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  width = converted->w;
  height = converted->h;
  std::vector<uint32_t> argb(size_t(width) * height);
  for (int y = 0; y < height; ++y) {
    std::memcpy(argb.data() + size_t(y) * width,
                static_cast<uint8_t*>(converted->pixels) + y * converted->pitch, size_t(width) * 4);
  }
  SDL_FreeSurface(converted);
  return argb;
}

// What GL holds for the texture, as red, green, blue, alpha bytes.
std::vector<uint8_t> GlTexels(gfx::Texture& texture, int width, int height) {
  using GetTexImage = void(APIENTRY*)(GLenum, GLint, GLenum, GLenum, void*);
  using BindTexture = void(APIENTRY*)(GLenum, GLuint);
  const auto bind = reinterpret_cast<BindTexture>(SDL_GL_GetProcAddress("glBindTexture"));
  const auto get = reinterpret_cast<GetTexImage>(SDL_GL_GetProcAddress("glGetTexImage"));
  std::vector<uint8_t> rgba(size_t(width) * height * 4);
  if (bind == nullptr || get == nullptr) return {};
  bind(GL_TEXTURE_2D, dynamic_cast<glp::GlTexture&>(texture).Name());
  get(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

class TextureConversionTest : public GlDeviceTest,
                              public ::testing::WithParamInterface<PictureCase> {};

TEST_P(TextureConversionTest, TexelsMatchTheWholePictureConversion) {
  const std::string bytes = GetParam().bytes();
  int width = 0;
  int height = 0;
  const std::vector<uint32_t> argb = WholeArgb(bytes, width, height);
  ASSERT_FALSE(argb.empty()) << IMG_GetError();
  for (gfx::Format format : kFormats) {
    SCOPED_TRACE(static_cast<int>(format));
    const uint32_t bytesPerPixel = glp::BytesPerPixel(format).value_or(0);
    std::vector<uint8_t> stored(argb.size() * bytesPerPixel);
    glp::PackPixels(argb, format, stored);
    std::vector<uint8_t> widened(argb.size() * 4);
    glp::ExpandToRgba(stored, format, widened);

    std::unique_ptr<gfx::Texture> texture;
    ASSERT_EQ(device_->CreateTextureFromFileInMemoryEx(bytes, format, texture), gfx::kOk);
    const gfx::LockedRect locked = texture->LockRect({0, 0, width, height});
    ASSERT_NE(locked.bits, nullptr);
    ASSERT_EQ(locked.pitch, static_cast<int32_t>(width * bytesPerPixel));
    EXPECT_EQ(std::memcmp(locked.bits, stored.data(), stored.size()), 0)
        << "what LockRect reads back";
    texture->UnlockRect();
    EXPECT_EQ(GlTexels(*texture, width, height), widened) << "the GL texture";
  }
}

INSTANTIATE_TEST_SUITE_P(Pictures, TextureConversionTest, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
