/*
 * Checks the alpha hit test GetAlphaFromSurf and the script functions around it: InsidePicture,
 * InsideRect and the picture-size helpers. The fixture loads one 32 x 32 texture and makes two 20
 * x 20 surfaces over its top-left corner, "pic" and the rotated "turned", which share the texels
 * painted through "pic". Hit forwards to GetAlphaFromSurf. A point hits when some texel in the
 * square window of half-width radius around it, cut to the picture, has alpha strictly above the
 * threshold. Device calls are cleared after setup so lock counts see only each test's own reads.
 */
#include "services/hit_test_services.h"

#include <gtest/gtest.h>

#include "services_fixture.h"

namespace {

// Puts the alpha in the top byte over white colour bits: Argb(103) is 0x67FFFFFF and Argb(0) is
// fully transparent.
constexpr uint32_t Argb(uint32_t alpha) { return alpha << 24 | 0x00FFFFFF; }

// A 20 x 20 picture at the top-left of a 32 x 32 texture, transparent but
// for three pixels: (15, 5) alpha 103, (5, 15) alpha 102 and (0, 19) opaque.
class HitTestServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // A skipped base setup leaves no engine to build on, so nothing below may run.
    if (IsSkipped()) return;
    TextureFile("atlas.png", 32, 32);
    engine().CreateSufaceFromTexture("pic", "atlas.png", gfx::Rect{0, 0, 20, 20}, true, false,
                                     gfx::Format::Unknown, false);
    // Only the fifth argument differs from the call above; the rotation test shows it makes
    // "turned" read its texels turned.
    engine().CreateSufaceFromTexture("turned", "atlas.png", gfx::Rect{0, 0, 20, 20}, true, true,
                                     gfx::Format::Unknown, false);
    RecordingTexture* texture = TextureOf("pic");
    ASSERT_NE(texture, nullptr);
    // Filling first gives every texel not set below alpha 0, so none of them can hit.
    texture->Fill(Argb(0));
    texture->SetPixel(15, 5, Argb(103));
    texture->SetPixel(5, 15, Argb(102));
    texture->SetPixel(0, 19, Argb(255));
    // Clears the calls made during setup, so LockRect and UnlockRect counts start at zero in each
    // test.
    device().ClearCalls();
  }
  // The tests that leave out these arguments rely on the defaults of radius 10 and threshold 102.
  bool Hit(const std::string& name, int32_t x, int32_t y, int32_t radius = 10,
           int32_t threshold = 102) {
    return GetAlphaFromSurf(form().Engine.get(), name, x, y, radius, threshold);
  }
};

TEST_F(HitTestServicesTest, OpacityWithinTheRadiusCounts) {
  struct Case {
    int32_t x, y, radius, threshold;
    bool hit;
  };
  const Case cases[] = {
      {5, 5, 10, 102, true},     // (15, 5) is 10 to the right
      {4, 5, 10, 102, false},    // 11 to the right
      {15, 5, 0, 102, true},     // on the pixel itself
      {14, 4, 1, 102, true},     // the window is a square: the corner counts
      {5, 15, 0, 102, false},    // alpha 102 is not above the default threshold
      {5, 15, 0, 101, true},     // but above 101
      {15, 5, 0, 103, false},    // strictly greater
      {9, 15, 4, 101, true},     // ... 4 away
      {-10, 10, 10, 102, true},  // left of the picture, still within the radius
      {25, 5, 10, 102, true},    // right of it: the window is cut at the picture's edge
  };
  // The streamed values name the failing case; otherwise the loop would report only the expected
  // bool.
  for (const Case& c : cases)
    EXPECT_EQ(Hit("pic", c.x, c.y, c.radius, c.threshold), c.hit)
        << c.x << "," << c.y << " r=" << c.radius << " t=" << c.threshold;
}

TEST_F(HitTestServicesTest, APointFartherThanTheRadiusIsNotRead) {
  // Each point is 11 past an edge (column 0, last column 19, row 0, last row 19), so its window
  // misses the picture and no texture is locked.
  EXPECT_FALSE(Hit("pic", -11, 10));
  EXPECT_FALSE(Hit("pic", 30, 10));
  EXPECT_FALSE(Hit("pic", 10, -11));
  EXPECT_FALSE(Hit("pic", 10, 30));
  EXPECT_EQ(device().Count("LockRect"), 0u);

  // At 10 left of column 0 the window reaches (0, 19), so exactly one lock and one unlock happen.
  EXPECT_TRUE(Hit("pic", -10, 10));
  EXPECT_EQ(device().Count("LockRect"), 1u);
  EXPECT_EQ(device().Count("UnlockRect"), 1u);
}

TEST_F(HitTestServicesTest, RotatedPicturesAreReadInTextureOrientation) {
  // (x, y) on the turned picture is texel (w - y, x): (5, 5) -> (15, 5).
  EXPECT_TRUE(Hit("turned", 5, 5, 0));
  EXPECT_FALSE(Hit("pic", 5, 5, 0));
  EXPECT_FALSE(Hit("turned", 15, 5, 0));
}

// Only the window round the point is locked; its texels are the picture's
// own, wherever the picture lies in its texture.
TEST_F(HitTestServicesTest, APictureInsideItsAtlasReadsItsOwnTexels) {
  // "inner" starts at texel (10, 8), so picture point (15, 3) is texel (25, 11). With radius 3,
  // the window of (12, 6) reaches column 15 at its corner, while the window of (11, 7) stops at
  // column 14.
  engine().CreateSufaceFromTexture("inner", "atlas.png", gfx::Rect{10, 8, 30, 28}, true, false,
                                   gfx::Format::Unknown, false);
  TextureOf("pic")->SetPixel(25, 11, Argb(255));
  EXPECT_TRUE(Hit("inner", 15, 3, 0));
  EXPECT_FALSE(Hit("inner", 14, 3, 0));
  EXPECT_TRUE(Hit("inner", 12, 6, 3));
  EXPECT_FALSE(Hit("inner", 11, 7, 3));
}

TEST_F(HitTestServicesTest, UnknownOrUnloadedPicturesAreNeverHit) {
  EXPECT_FALSE(Hit("nothing", 5, 5));
  engine().CreateSufaceFromTexture("lazy", "missing.png", gfx::Rect{0, 0, 20, 20}, true, false,
                                   gfx::Format::Unknown, false);
  // The texture of "lazy" never loaded, so it reads as no hit and logs nothing, unlike a failed
  // lock.
  EXPECT_FALSE(Hit("lazy", 5, 5));
  EXPECT_FALSE(Logged("GetAlphaFromSurf"));
}

TEST_F(HitTestServicesTest, AFailedLockIsLoggedAndCountsAsAHit) {
  // A source rectangle beyond the texture cannot be locked.
  engine().CreateSufaceFromTexture("big", "atlas.png", gfx::Rect{10, 10, 40, 40}, true, false,
                                   gfx::Format::Unknown, false);
  // The lock fails, and the log line names both the picture and the point.
  EXPECT_TRUE(Hit("big", 5, 6));
  EXPECT_TRUE(Logged("TGame.GetAlphaFromSurf(big, 5, 6)"));
}

TEST_F(HitTestServicesTest, LowColourTexturesWidenTheirFourBitAlpha) {
  TextureFile("low.png", 8, 8);
  engine().CreateSufaceFromTexture("low", "low.png", gfx::Rect{0, 0, 8, 8}, true, false,
                                   gfx::Format::A4R4G4B4, false);
  RecordingTexture* texture = TextureOf("low");
  ASSERT_NE(texture, nullptr);
  ASSERT_EQ(texture->bytesPerPixel(), 2u);
  // Four-bit alpha is widened by 17 so that 0xF maps to 255; the threshold is compared after
  // widening.
  texture->Fill(0x0FFF);
  texture->SetPixel(2, 2, 0x6FFF);  // 6 * 17 = 102
  texture->SetPixel(6, 6, 0x7FFF);  // 7 * 17 = 119
  EXPECT_FALSE(Hit("low", 2, 2, 0));
  EXPECT_TRUE(Hit("low", 2, 2, 0, 101));
  EXPECT_TRUE(Hit("low", 6, 6, 0));
  EXPECT_FALSE(Hit("low", 6, 6, 0, 119));
  EXPECT_TRUE(Hit("low", 6, 6, 0, 118));
}

TEST_F(HitTestServicesTest, InsidePictureTakesThePictureOriginAndRoundsItsNumbers) {
  // The point minus the origin gives picture point (5, 5), which is 10 left of the alpha-103
  // texel, so the default radius hits; (104, 205) is 11 away.
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 105, 205)"), "true");
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 104, 205)"), "false");
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 104, 205, 11)"), "true");
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 104, 205, 10.5)"), "false");  // 10.5 -> 10
  // Radius and threshold are rounded half to even, so a threshold of 100.5 admits alpha 102 and
  // 101.5 does not.
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 105, 215, 0)"), "false");
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 105, 215, 0, 100.5)"), "true");   // -> 100
  EXPECT_EQ(Eval("InsidePicture('pic', 100, 200, 105, 215, 0, 101.5)"), "false");  // -> 102
  EXPECT_EQ(Eval("InsidePicture('nothing', 0, 0, 0, 0)"), "false");
}

TEST_F(HitTestServicesTest, InsideRectCountsEveryEdge) {
  struct Case {
    const char* call;
    const char* result;
  };
  // Arguments read as point x, y, then rectangle left, top, width, height. Both edges count as
  // inside, so x runs from 10 through 15 for width 5. In the last case left plus width passes the
  // 32-bit maximum, yet the point still counts.
  const Case cases[] = {
      {"InsideRect(10, 20, 10, 20, 5, 5)", "true"},
      {"InsideRect(15, 25, 10, 20, 5, 5)", "true"},
      {"InsideRect(16, 25, 10, 20, 5, 5)", "false"},
      {"InsideRect(15, 26, 10, 20, 5, 5)", "false"},
      {"InsideRect(9, 20, 10, 20, 5, 5)", "false"},
      {"InsideRect(0, 0, 0, 0, 0, 0)", "true"},
      {"InsideRect(2147483647, 0, 2147483647, 0, 2147483647, 0)", "true"},
  };
  for (const Case& c : cases) EXPECT_EQ(Eval(c.call), c.result) << c.call;
}

TEST_F(HitTestServicesTest, PictureGeometry) {
  EXPECT_EQ(Eval("GetPictureSize('pic')"), "20,20");
  EXPECT_EQ(Eval("GetPictureSize('nothing')"), "0,0");
  // GetMassCenter averages the listed points and rounds halves to even: (0 + 1) / 2 = 0.5 gives 0,
  // and (0 + 3) / 2 = 1.5 gives 2.
  EXPECT_EQ(Eval("GetMassCenter('(0,0)(1,1)')"), "0,0");
  EXPECT_EQ(Eval("GetMassCenter('(0,0)(3,3)')"), "2,2");
  EXPECT_EQ(Eval("GetMassCenter('')"), "0,0");
  // Called without their arguments, the width getter and setter answer false.
  EXPECT_EQ(Eval("GetPictureWidth()"), "false,0");
  EXPECT_EQ(Eval("SetPictureWidth('pic')"), "false");
}

}  // namespace
