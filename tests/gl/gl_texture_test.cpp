/*
 * Tests textures on the GL device: loading PNG, JPEG and game-path files, reading texels back with
 * LockRect, four-bit quantisation in A4R4G4B4, and failure and logging on damaged image files. It
 * also tests the pixel packing and widening routines alone, and a readback in the middle of a
 * frame. Images are built in memory with the fixture's encoders, and two helpers damage a PNG at
 * known header offsets. In these tests a lock's pitch is the locked width times the bytes per
 * pixel, and a lock taken while another is held fails until UnlockRect.
 */
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "gl_test_fixture.h"
#include "platform/gl/pixel_format.h"
#include "platform/posix/posix_clock.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_system_queries.h"
#include "ports/file_system.h"
#include "ports/ports.h"
#include "support/log_engine.h"

namespace {

using GlTextureTest = GlDeviceTest;

// memcpy reads the texel without assuming alignment; pitch is the bytes per row of the locked
// rectangle, so x and y count from its top-left.
uint32_t Read32(const gfx::LockedRect& locked, int x, int y) {
  uint32_t value = 0;
  std::memcpy(&value, locked.bits + y * locked.pitch + x * 4, 4);
  return value;
}

uint16_t Read16(const gfx::LockedRect& locked, int x, int y) {
  uint16_t value = 0;
  std::memcpy(&value, locked.bits + y * locked.pitch + x * 2, 2);
  return value;
}

// LockRect reads the rectangle back from the GL texture, rows top first.
TEST_F(GlTextureTest, PlainFormKeepsThirtyTwoBitPixelsReadableByLockRect) {
  std::vector<uint32_t> pixels(12);
  // Alpha rises by 20 per pixel and the low byte holds the index, so all 12 pixels differ: pixel 5
  // is 0x64102035.
  for (uint32_t i = 0; i < 12; ++i) pixels[i] = (i * 20) << 24 | 0x00102030 | i;
  std::unique_ptr<gfx::Texture> texture;
  ASSERT_EQ(device_->CreateTextureFromFileInMemory(Png(4, 3, pixels), texture), gfx::kOk);
  const gfx::LevelDesc desc = texture->GetLevelDesc();
  EXPECT_EQ(desc.width, 4u);
  EXPECT_EQ(desc.height, 3u);
  EXPECT_EQ(desc.format, gfx::Format::A8R8G8B8);

  // Rectangles are left, top, right, bottom with right and bottom exclusive: {1, 1, 4, 3} is 3x2
  // texels, so the pitch is 12. Lock texel (0, 0) is texture (1, 1), index 5, and (2, 1) is
  // texture (3, 2), index 11.
  const gfx::LockedRect locked = texture->LockRect({1, 1, 4, 3});
  ASSERT_NE(locked.bits, nullptr);
  EXPECT_EQ(locked.pitch, 12);
  EXPECT_EQ(Read32(locked, 0, 0), pixels[5]);
  EXPECT_EQ(Read32(locked, 2, 1), pixels[11]);
  EXPECT_EQ(texture->LockRect({0, 0, 1, 1}).bits, nullptr) << "a second lock while locked";
  texture->UnlockRect();
  EXPECT_NE(texture->LockRect({0, 0, 4, 3}).bits, nullptr);
  texture->UnlockRect();
  // Right edge 5 is past the width of 4.
  EXPECT_EQ(texture->LockRect({0, 0, 5, 3}).bits, nullptr) << "beyond the texture";
  EXPECT_EQ(texture->LockRect({2, 0, 1, 3}).bits, nullptr) << "right before left";
}

struct QuantisationCase {
  uint32_t argb;
  // The A4R4G4B4 word as stored, alpha in the top nibble.
  uint16_t stored;
  uint32_t drawn;  // red, green, blue as drawn opaque
};

class GlQuantisationTest : public GlDeviceTest,
                           public ::testing::WithParamInterface<QuantisationCase> {};

TEST_P(GlQuantisationTest, SixteenBitFormatHoldsAndDrawsFourBitsPerChannel) {
  const QuantisationCase& c = GetParam();
  auto texture = Texture(2, 2, std::vector<uint32_t>(4, c.argb), gfx::Format::A4R4G4B4);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetLevelDesc().format, gfx::Format::A4R4G4B4);
  const gfx::LockedRect locked = texture->LockRect({0, 0, 2, 2});
  ASSERT_NE(locked.bits, nullptr);
  EXPECT_EQ(locked.pitch, 4);
  EXPECT_EQ(Read16(locked, 1, 1), c.stored);
  texture->UnlockRect();

  // Drawn without blending, with the texture's colour only.
  auto buffer = Buffer(PictureQuad(0, 0, 2, 2, 2, 2));
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  device_->SetTexture(0, texture.get());
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  device_->SetTransform(gfx::TransformType::World, Translation(5, 5));
  device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  // Tolerance 0: each drawn channel must be exactly its nibble repeated, so a 3 draws as 0x33.
  EXPECT_TRUE(Near(At(Frame(), 6, 6), c.drawn, 0));
}

// Each channel rounds to the nearest of the sixteen steps n * 17: 0x56 = 86 is nearest 85, stored
// 5 and drawn 0x55, and 0x09 rounds up to 1 (drawn 0x11) while 0x07 and 0x08 round down to 0.
INSTANTIATE_TEST_SUITE_P(A4R4G4B4, GlQuantisationTest,
                         ::testing::Values(QuantisationCase{0xFF123456, 0xF135, 0x113355},
                                           QuantisationCase{0x80808080, 0x8888, 0x888888},
                                           QuantisationCase{0xFFFFFFFF, 0xFFFF, 0xFFFFFF},
                                           QuantisationCase{0x07080807, 0x0000, 0x000000},
                                           QuantisationCase{0xFF090909, 0xF111, 0x111111}));

// Overwrites the header's width and height, four bytes each at offsets 16 and 20, most significant
// byte first.
std::string WithLargeSize(std::string png, uint32_t width, uint32_t height) {
  for (int i = 0; i < 4; ++i) {
    png[16 + i] = static_cast<char>(width >> (24 - 8 * i));
    png[20 + i] = static_cast<char>(height >> (24 - 8 * i));
  }
  return png;
}

// A chunk after the header that claims more bytes than the file holds.
std::string WithChunkPastTheEnd(std::string png) {
  // Byte 33 lies just past the 8-byte signature and the 25-byte header chunk, so the inserted
  // chunk is the first one after the header.
  return png.insert(33, std::string("\x66\x1a\x00\x00gAMA", 8));
}

std::string SolidJpeg(int width, int height) {
  return GlDeviceTest::Jpeg(width, height,
                            std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFF336699));
}

TEST_F(GlTextureTest, JpegDecodesOpaque) {
  std::unique_ptr<gfx::Texture> texture;
  ASSERT_EQ(device_->CreateTextureFromFileInMemory(SolidJpeg(16, 8), texture), gfx::kOk);
  EXPECT_EQ(texture->GetLevelDesc().width, 16u);
  const gfx::LockedRect locked = texture->LockRect({0, 0, 16, 8});
  ASSERT_NE(locked.bits, nullptr);
  // JPEG decodes opaque; red and blue must come within 4 of the encoded 0x33 and 0x99 because the
  // encoding is lossy.
  const uint32_t pixel = Read32(locked, 7, 3);
  EXPECT_EQ(pixel >> 24, 0xFFu);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 0x33, 4);
  EXPECT_NEAR(static_cast<int>(pixel & 0xFF), 0x99, 4);
  texture->UnlockRect();
}

TEST_F(GlTextureTest, BadImageFilesFailCleanly) {
  const std::string png = Png(32, 32, std::vector<uint32_t>(1024, 0xFF00FF00));
  const std::string jpeg = SolidJpeg(32, 32);
  std::string corruptPng = png;
  // Overwrites every third byte from 40 up to the 12-byte end chunk with i * 7, leaving signature
  // and header whole so the damage falls in the later data.
  for (size_t i = 40; i < corruptPng.size() - 12; i += 3) corruptPng[i] = static_cast<char>(i * 7);
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"not an image", "this is plain text, not a picture at all"},
      {"PNG signature only", png.substr(0, 8)},
      {"PNG cut in the middle", png.substr(0, png.size() / 2)},
      {"PNG without its end chunk", png.substr(0, png.size() - 12)},
      {"PNG with a chunk running past the end", WithChunkPastTheEnd(png)},
      {"PNG with garbage data", corruptPng},
      {"PNG claiming 100000 x 100000", WithLargeSize(png, 100000, 100000)},
      {"PNG claiming 16384 x 16384 (1 GiB)", WithLargeSize(png, 16384, 16384)},
      {"PNG claiming 0 x 5", WithLargeSize(png, 0, 5)},
      {"JPEG cut in the middle", jpeg.substr(0, jpeg.size() / 2)},
      {"JPEG header only", jpeg.substr(0, 20)},
      {"BMP header only", std::string("BM\x10\0\0\0", 6)},
  };
  // A log folder per process; the log engine writes Log.txt there, so the failures' messages can
  // be checked afterwards.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gl_bad_images_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  PosixFileSystem files;
  ScopedPorts ports({.files = &files});
  PosixClock clock;
  PosixSystemQueries queries;
  CreateLogEngine(folder.string() + "/", clock, queries);
  for (const auto& [name, bytes] : cases) {
    std::unique_ptr<gfx::Texture> texture;
    // Every bad file must fail in both forms and leave no texture; the Ex form asks for A4R4G4B4.
    EXPECT_EQ(device_->CreateTextureFromFileInMemory(bytes, texture), gfx::kFail) << name;
    EXPECT_EQ(texture, nullptr) << name;
    EXPECT_EQ(device_->CreateTextureFromFileInMemoryEx(bytes, gfx::Format::A4R4G4B4, texture),
              gfx::kFail)
        << name;
  }
  std::unique_ptr<gfx::Texture> texture;
  // A valid PNG must still fail when D16 is the requested format.
  EXPECT_EQ(device_->CreateTextureFromFileInMemoryEx(png, gfx::Format::D16, texture), gfx::kFail)
      << "a format textures cannot have";
  DestroyLogEngine();

  std::ifstream log(folder / "Log.txt");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  // Each phrase must appear somewhere in the log; order is not checked, and one phrase may cover
  // several cases.
  for (const char* expected :
       {"cannot load a texture: empty image file", "not a PNG, JPEG or BMP file",
        "image size 100000x100000 is beyond the limits", "PNG file is truncated",
        "JPEG file is truncated", "cannot decode the image",
        "textures cannot be stored in format 80"}) {
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
  }
  std::filesystem::remove_all(folder);
}

TEST_F(GlTextureTest, FileFormReadsGamePathsThroughTheFileSystem) {
  PosixFileSystem files;
  ScopedPorts ports({.files = &files});
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("gl_texture_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "Textures");
  const std::string png = Png(3, 5, std::vector<uint32_t>(15, 0xFFABCDEF));
  // Written to disk directly, while the game path below uses backslashes, which the installed
  // PosixFileSystem port resolves to this file.
  std::ofstream(folder / "Textures" / "pic.png", std::ios::binary) << png;

  std::unique_ptr<gfx::Texture> texture;
  EXPECT_EQ(device_->CreateTextureFromFile(folder.string() + "\\Textures\\pic.png", texture),
            gfx::kOk);
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->GetLevelDesc().height, 5u);
  // The failure also resets texture, which held the previous texture, to null.
  EXPECT_EQ(device_->CreateTextureFromFile(folder.string() + "\\Textures\\missing.png", texture),
            gfx::kFail);
  EXPECT_EQ(texture, nullptr);
  std::filesystem::remove_all(folder);
}

// The pixels live only in the GL texture, which goes with the device.
TEST_F(GlTextureTest, TexturesOutliveTheirDeviceButNotTheirPixels) {
  auto texture = Solid(0xFF010203, 2, 2);
  // With the device closed, the texture still reports its size but LockRect fails, and UnlockRect
  // after a failed lock is accepted.
  Close();
  EXPECT_EQ(texture->GetLevelDesc().width, 2u);
  EXPECT_EQ(texture->LockRect({0, 0, 2, 2}).bits, nullptr);
  texture->UnlockRect();
}

}  // namespace

namespace {

// Worked through R5G6B5 0x123456: red 18 * 31/255 rounds to 2, green 52 * 63/255 to 13 and blue 86
// * 31/255 to 10, stored as 2<<11 | 13<<5 | 10 = 0x11AA; widening gives 2 * 255/31 = 16, then 53
// and 82.
TEST(GlPixelFormatTest, PacksToTheNearestStorableValueAndWidensExactly) {
  struct Case {
    gfx::Format format;
    uint32_t argb;
    uint32_t stored;
    std::array<uint8_t, 4> rgba;
  };
  // A1R5G5B5 alpha is one bit, set by 0x80 and cleared by 0x7F; the X formats store alpha as all
  // ones and widen it to 0xFF whatever the input alpha.
  const Case cases[] = {
      {gfx::Format::A8R8G8B8, 0x80123456, 0x80123456, {0x12, 0x34, 0x56, 0x80}},
      {gfx::Format::X8R8G8B8, 0x00123456, 0xFF123456, {0x12, 0x34, 0x56, 0xFF}},
      {gfx::Format::A4R4G4B4, 0xFF123456, 0xF135, {0x11, 0x33, 0x55, 0xFF}},
      {gfx::Format::X4R4G4B4, 0x00123456, 0xF135, {0x11, 0x33, 0x55, 0xFF}},
      {gfx::Format::R5G6B5, 0xFF123456, 0x11AA, {16, 53, 82, 0xFF}},
      {gfx::Format::A1R5G5B5, 0x80123456, 0x88CA, {16, 49, 82, 0xFF}},
      {gfx::Format::A1R5G5B5, 0x7F123456, 0x08CA, {16, 49, 82, 0x00}},
      {gfx::Format::X1R5G5B5, 0x00123456, 0x88CA, {16, 49, 82, 0xFF}},
  };
  for (const Case& c : cases) {
    const uint32_t pixel = c.argb;
    // BytesPerPixel returns an optional; a format with no size gives an empty vector, and the
    // assertion stops the test.
    std::vector<uint8_t> packed(glp::BytesPerPixel(c.format).value_or(0));
    ASSERT_FALSE(packed.empty());
    glp::PackPixels({&pixel, 1}, c.format, packed);
    uint32_t stored = 0;
    // stored is zeroed first, so for the 16-bit formats copying two bytes leaves the high half
    // zero.
    std::memcpy(&stored, packed.data(), packed.size());
    EXPECT_EQ(stored, c.stored) << static_cast<int>(c.format);
    std::array<uint8_t, 4> rgba{};
    glp::ExpandToRgba(packed, c.format, rgba);
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), c.rgba.begin())) << static_cast<int>(c.format);
  }
  EXPECT_FALSE(glp::BytesPerPixel(gfx::Format::D16));
}

}  // namespace

namespace {

// Reading a texture back in the middle of a frame leaves the frame as it
// would have been drawn without the read.
TEST_F(GlTextureTest, ReadingBackMidFrameLeavesTheFrameAlone) {
  std::vector<uint32_t> pixels(16 * 16);
  // Every texel differs: texel i is 0xFF000000 + i * 0x010203.
  for (uint32_t i = 0; i < pixels.size(); ++i) pixels[i] = 0xFF000000u | (i * 0x010203u);
  auto picture = Texture(16, 16, pixels, gfx::Format::A8R8G8B8);
  auto quad = Buffer(PictureQuad(0, 0, 16, 16, 16, 16));
  const auto drawFrame = [&](bool readMidway) {
    device_->Clear(gfx::kClearTarget, 0xFF202020, 1.0f, 0);
    device_->BeginScene();
    // The two copies sit at (3, 4) and (30, 10) and do not overlap, and the optional read falls
    // between them.
    Draw({.texture = picture.get(), .buffer = quad.get(), .world = Translation(3, 4)});
    if (readMidway) {
      // The lock starts at (2, 5), so its texel (4, 3) is texture texel (6, 8), index 8 * 16 + 6.
      const gfx::LockedRect locked = picture->LockRect({2, 5, 7, 9});
      EXPECT_NE(locked.bits, nullptr);
      if (locked.bits != nullptr) {
        EXPECT_EQ(Read32(locked, 4, 3), pixels[8 * 16 + 6]);
      }
      picture->UnlockRect();
    }
    Draw({.texture = picture.get(), .buffer = quad.get(), .world = Translation(30, 10)});
    device_->EndScene();
    return Frame();
  };
  // Each draw drawn as it comes (the read then falls between real draws),
  // and the same frame again drawn rather than skipped.
  gl_->SetShortcuts(false);
  const glp::FrameImage plain = drawFrame(false);
  const glp::FrameImage read = drawFrame(true);
  // The frame with a read in between must equal the one without, pixel for pixel.
  EXPECT_EQ(plain.argb, read.argb);
}

}  // namespace
