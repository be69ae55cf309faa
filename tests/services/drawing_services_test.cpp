/*
 * Tests the drawing services behind the Lua drawing calls. DrawPicture reads its arguments as
 * key/value pairs, and ResolveDrawPicture turns them, with the form's pictures, group state and
 * engine, into the call handed to the engine. A recording device then checks that a script's
 * DrawPicture produces the same device draw as a direct engine Draw with the expected arguments.
 * Text colour conversion, lines, polygons, triangles and group nesting are checked through the
 * device's recorded calls and vertices. SetUp gives each test a 64x64 atlas texture with three
 * pictures and clears the device calls, so every test sees only its own draws.
 */
#include "services/drawing_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "services_fixture.h"

namespace {

using ::testing::ElementsAre;

class DrawingServicesTest : public ServicesTest {
 protected:
  // The base SetUp may skip the test; the fixture is then not built.
  void SetUp() override {
    ServicesTest::SetUp();
    if (IsSkipped()) return;
    TextureFile("atlas.png", 64, 64);
    form().Pictures = {Picture("a.png", "atlas", 0, 0, 10, 20),
                       Picture("b.png", "atlas", 10, 0, 4, 4)};
    // With SourceIndex 0, "dup" refers to the first picture, a.png, so resolving "dup" yields
    // a.png.
    tTexSurface duplicate = Picture("dup", "atlas", 0, 0, 10, 20);
    duplicate.SourceIndex = 0;
    form().Pictures.push_back(duplicate);
    Run("LoadPictures('a.png;b.png')");
    device().ClearCalls();
  }
  // The list is pushed as Lua arguments and parsed exactly as DrawPicture would parse it.
  DrawPictureArgs Read(const std::string& list) {
    PushArguments(list);
    return ReadDrawPictureArgs(L());
  }
  // What DrawPicture hands the engine for these pairs, or nothing.
  std::optional<EngineDrawCall> Resolve(const std::string& list) {
    const DrawPictureArgs args = Read(list);
    EngineDrawCall call;
    if (!ResolveDrawPicture(form(), args, call)) return std::nullopt;
    return call;
  }
};

// Without pairs every field keeps its default; transX and transY default to -1 and the rect is
// absent.
TEST_F(DrawingServicesTest, PairsWithoutKeysKeepTheDefaults) {
  const DrawPictureArgs a = Read("'src', 'a.png'");
  EXPECT_EQ(a.src, "a.png");
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.alpha, 255);
  EXPECT_EQ(a.color, 0xFFFFFF);
  EXPECT_EQ(a.colorPower, 0);
  EXPECT_EQ(a.outputMode, 0);
  EXPECT_EQ(a.angle, 0);
  EXPECT_EQ(a.scaleX, 1);
  EXPECT_EQ(a.scaleY, 1);
  EXPECT_EQ(a.transX, -1);
  EXPECT_EQ(a.transY, -1);
  EXPECT_FALSE(a.filter);
  EXPECT_FALSE(a.rect.has_value());
  EXPECT_FALSE(a.splash);
}

// Alpha, colorpower and outputmode keep only their low byte: 256 gives 0, -1 gives 255, 257 gives
// 1. Colorpower is then capped at 254, so 511 (low byte 255) also gives 254. Halves round to even:
// 127.5 to 128 and 126.5 to 126. Keys ignore case, the last duplicate wins, and a key without a
// value leaves its default. An unknown key consumes the next value, so in "'bogus', 'src', 'y', 3"
// the 'src' is eaten and only y is set.
TEST_F(DrawingServicesTest, PairReadingEdgeCases) {
  struct Case {
    const char* pairs;
    std::function<void(const DrawPictureArgs&)> check;
  };
  const Case cases[] = {
      {"'alpha', 256", [](const DrawPictureArgs& a) { EXPECT_EQ(a.alpha, 0); }},
      {"'alpha', -1", [](const DrawPictureArgs& a) { EXPECT_EQ(a.alpha, 255); }},
      {"'alpha', 127.5", [](const DrawPictureArgs& a) { EXPECT_EQ(a.alpha, 128); }},
      {"'alpha', 126.5", [](const DrawPictureArgs& a) { EXPECT_EQ(a.alpha, 126); }},
      {"'colorpower', 255", [](const DrawPictureArgs& a) { EXPECT_EQ(a.colorPower, 254); }},
      {"'colorpower', 254", [](const DrawPictureArgs& a) { EXPECT_EQ(a.colorPower, 254); }},
      {"'colorpower', 511", [](const DrawPictureArgs& a) { EXPECT_EQ(a.colorPower, 254); }},
      {"'outputmode', 257", [](const DrawPictureArgs& a) { EXPECT_EQ(a.outputMode, 1); }},
      {"'color', 0xFFFFFFFF", [](const DrawPictureArgs& a) { EXPECT_EQ(a.color, -1); }},
      {"'SRC', 'x', 'Alpha', 7, 'ScaleX', 2",
       [](const DrawPictureArgs& a) {
         EXPECT_EQ(a.src, "x");
         EXPECT_EQ(a.alpha, 7);
         EXPECT_EQ(a.scaleX, 2);
       }},
      {"'src', 'a', 'x'", [](const DrawPictureArgs& a) { EXPECT_EQ(a.x, 0); }},
      {"'x', 5, 'src'", [](const DrawPictureArgs& a) { EXPECT_EQ(a.src, ""); }},
      {"'filter'", [](const DrawPictureArgs& a) { EXPECT_FALSE(a.filter); }},
      {"'filter', 0", [](const DrawPictureArgs& a) { EXPECT_TRUE(a.filter); }},
      {"'bogus', 'src', 'y', 3",
       [](const DrawPictureArgs& a) {
         EXPECT_EQ(a.src, "");
         EXPECT_EQ(a.y, 3);
       }},
      {"'dest', 'x', 'bump', 'y', 'x', 4", [](const DrawPictureArgs& a) { EXPECT_EQ(a.x, 4); }},
      {"'x', 1, 'x', 2", [](const DrawPictureArgs& a) { EXPECT_EQ(a.x, 2); }},
      {"'rect', 1, 2.5, 3.5, 4.4, 'x', 9",
       [](const DrawPictureArgs& a) {
         ASSERT_TRUE(a.rect.has_value());
         EXPECT_EQ(a.rect->left, 1);
         EXPECT_EQ(a.rect->top, 2);
         EXPECT_EQ(a.rect->right, 4);
         EXPECT_EQ(a.rect->bottom, 4);
         EXPECT_EQ(a.x, 9);
       }},
      {"'rect', 1, 2",
       [](const DrawPictureArgs& a) {
         ASSERT_TRUE(a.rect.has_value());
         EXPECT_EQ(a.rect->right, 0);
       }},
      {"'splash', true, 'angle', 1.5",
       [](const DrawPictureArgs& a) {
         EXPECT_TRUE(a.splash);
         EXPECT_EQ(a.angle, 1.5);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pairs);
    c.check(Read(c.pairs));
  }
}

// Alpha 0, alpha 256 (low byte 0) and an empty name resolve to nothing; -1 becomes 255 and draws.
TEST_F(DrawingServicesTest, NothingIsDrawnWithoutAlphaOrName) {
  EXPECT_FALSE(Resolve("'src', 'a.png', 'alpha', 0"));
  EXPECT_FALSE(Resolve("'src', 'a.png', 'alpha', 256"));
  EXPECT_FALSE(Resolve("'src', '', 'alpha', 255"));
  EXPECT_TRUE(Resolve("'src', 'a.png', 'alpha', -1"));
}

// The angle is converted from radians to degrees, so pi gives 180. Any angle, or a scale other
// than 1, forces filtering on even when false is given.
TEST_F(DrawingServicesTest, AngleBecomesDegreesAndSwitchesFilteringOn) {
  const auto call = Resolve("'src', 'a.png', 'angle', 3.14159265, 'filter', false");
  ASSERT_TRUE(call);
  EXPECT_NEAR(call->angle, 180.0, 1e-6);
  EXPECT_TRUE(call->filter);
  EXPECT_TRUE(Resolve("'src', 'a.png', 'scaley', 0.5")->filter);
  EXPECT_FALSE(Resolve("'src', 'a.png', 'scalex', 1")->filter);
}

// The group alpha multiplies the picture alpha: 255 * 0.5 = 127.5. Group offset and scale travel
// in their own fields, leaving x and y as given.
TEST_F(DrawingServicesTest, TheGroupMovesScalesAndFadesThePicture) {
  Run("GroupBegin('panel', 10, 20, 2, 3, 0.5)");
  const auto call = Resolve("'src', 'a.png', 'alpha', 255, 'x', 1, 'y', 2");
  ASSERT_TRUE(call);
  EXPECT_EQ(call->alpha, 128);  // 127.5 rounds to the even 128
  EXPECT_EQ(call->x, 1);
  EXPECT_EQ(call->y, 2);
  EXPECT_EQ(call->offsetX, 10);
  EXPECT_EQ(call->offsetY, 20);
  EXPECT_EQ(call->screenScaleX, 2);
  EXPECT_EQ(call->screenScaleY, 3);
  EXPECT_EQ(Resolve("'src', 'a.png', 'alpha', 101")->alpha, 50);  // 50.5 -> 50
}

// A name that is neither a picture nor a texture is passed on unchanged. Splash scales a texture
// to the design size: 800/64 = 12.5 and 600/64 = 9.375 when windowed, and 1024/64 = 16 in full
// screen.
TEST_F(DrawingServicesTest, ADuplicateDrawsItsSourceAndSplashStretchesToTheScreen) {
  EXPECT_EQ(Resolve("'src', 'dup'")->name, "a.png");
  EXPECT_EQ(Resolve("'src', 'unknown'")->name, "unknown");

  const auto splash = Resolve("'src', 'atlas.png', 'splash', true");
  EXPECT_EQ(splash->screenScaleX, 800.0 / 64);
  EXPECT_EQ(splash->screenScaleY, 600.0 / 64);
  engine().FullScreen = true;
  engine().FullScreenDesignSize = {1024, 768};
  EXPECT_EQ(Resolve("'src', 'atlas.png', 'splash', true")->screenScaleX, 1024.0 / 64);
  // A picture name that is no texture keeps the group's scale.
  EXPECT_EQ(Resolve("'src', 'a.png', 'splash', true")->screenScaleX, 1);
}

// The device output of one draw: what a difference in any engine argument
// would change.
void ExpectSameDraw(const RecordingDevice::Draw& actual, const RecordingDevice::Draw& expected) {
  // Vertex fields are compared with exact float equality, and the transform matrices byte for
  // byte.
  ASSERT_EQ(actual.vertices.size(), expected.vertices.size());
  for (size_t i = 0; i < actual.vertices.size(); ++i) {
    const gfx::Vertex& a = actual.vertices[i];
    const gfx::Vertex& e = expected.vertices[i];
    EXPECT_TRUE(a.x == e.x && a.y == e.y && a.z == e.z && a.diffuse == e.diffuse && a.u == e.u &&
                a.v == e.v)
        << "vertex " << i;
  }
  EXPECT_EQ(std::memcmp(&actual.state.transforms, &expected.state.transforms,
                        sizeof actual.state.transforms),
            0);
  EXPECT_EQ(actual.state.renderStates, expected.state.renderStates);
  EXPECT_EQ(actual.state.stage0, expected.state.stage0);
  EXPECT_EQ(actual.state.sampler0, expected.state.sampler0);
  EXPECT_EQ(actual.texture, expected.texture);
}

TEST_F(DrawingServicesTest, DrawPictureHandsTheEngineExactlyItsArguments) {
  struct Case {
    const char* script;
    std::function<void(TZunSurfaceEngine3D&)> expected;
  };
  const Case cases[] = {
      {"DrawPicture('src', 'a.png', 'x', 100, 'y', 50)",
       [](TZunSurfaceEngine3D& e) {
         e.Draw("a.png", 255, 100, 50, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1,
                false);
       }},
      {"DrawPicture('SRC', 'dup', 'Alpha', -1, 'angle', math.pi, 'colorpower', 255, "
       "'color', 0x00FF00, 'outputmode', 1, 'filter', false)",
       [](TZunSurfaceEngine3D& e) {
         e.Draw("a.png", 255, 0, 0, 180, 1, 1, 0x00FF00, 254, 1, std::nullopt, 0, 0, 1, 1, -1, -1,
                true);
       }},
      {"GroupBegin('g', 10, 20, 2, 3, 0.5) "
       "DrawPicture('src', 'a.png', 'scalex', 2, 'transx', 0, 'transy', 0, 'rect', 1, 2, 5.5, 8) "
       "GroupEnd('g')",
       [](TZunSurfaceEngine3D& e) {
         e.Draw("a.png", 128, 0, 0, 0, 2, 1, 0xFFFFFF, 0, 0, gfx::Rect{1, 2, 6, 8}, 10, 20, 2, 3, 0,
                0, true);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    device().ClearCalls();
    Run(c.script);
    ASSERT_EQ(device().draws.size(), 1u);
    // The draw is copied because ClearCalls below empties the device's list.
    const RecordingDevice::Draw actual = device().draws[0];
    // Another surface in between, so the expected draw rewrites the vertices as the
    // script's draw did.
    engine().Draw("b.png", 255, 0, 0, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1,
                  false);
    device().ClearCalls();
    c.expected(engine());
    ASSERT_EQ(device().draws.size(), 1u);
    ExpectSameDraw(actual, device().draws[0]);
  }
}

// A draw with alpha 0 still records the title time and logs its start, although nothing reaches
// the device. The later draw at tick 9999 leaves 4321, so the time is set once.
TEST_F(DrawingServicesTest, DrawPictureNotesTheTitleTimeAndTheUsedTextures) {
  clock.tick = 4321;
  Run("DrawPicture('src', 'a.png', 'alpha', 0)");
  EXPECT_EQ(form().ShowTitleTime, 4321u);
  EXPECT_TRUE(Logged("ShowTitleTime start"));
  EXPECT_TRUE(device().draws.empty());

  // With debug info on, only drawn pictures count. a.png and b.png share the atlas and give one
  // entry; the missing name and the alpha-0 draw add none.
  form().ShowDebugInfo = true;
  Run("DrawPicture('src', 'a.png', 'alpha', 0)");
  EXPECT_TRUE(form().UsedTextures.empty());
  Run("DrawPicture('src', 'a.png') DrawPicture('src', 'b.png') DrawPicture('src', 'missing')");
  EXPECT_THAT(form().UsedTextures, ElementsAre(engine().FindTexture("atlas.png")));
  clock.tick = 9999;
  Run("DrawPicture('src', 'a.png')");
  EXPECT_EQ(form().ShowTitleTime, 4321u);
}

// The input is a colour reference whose top byte is ignored, so 0x123456 gives red 0x56, green
// 0x34, blue 0x12. The alpha is clamped to 0..255: 300 gives 0xFF and -5 gives 0.
TEST(TextColor, AColourReferenceBecomesArgb) {
  EXPECT_EQ(TextColorToArgb(0x0000FF, 255), 0xFFFF0000u);  // red in the lowest byte
  EXPECT_EQ(TextColorToArgb(0x00FF00, 128), 0x8000FF00u);
  EXPECT_EQ(TextColorToArgb(0xFF0000, 300), 0xFF0000FFu);
  EXPECT_EQ(TextColorToArgb(0x123456, -5), 0x00563412u);
  EXPECT_EQ(TextColorToArgb(static_cast<int32_t>(0xAB123456), 1), 0x01563412u);
}

// The group's 100,100 offset does not move text. Missing arguments give an empty string at 0,0 in
// opaque white, and the colour reference 0x0000FF with alpha 128 gives 0x80FF0000.
TEST_F(DrawingServicesTest, TextGoesToTheEngineFontWithoutTheGroup) {
  Run("GroupBegin('g', 100, 100) DrawText('hello', 10, 20, 0x0000FF, 128) "
      "DrawText('plain') OutTextXY('out', 3, 4) OutTextXY()");
  auto* font = dynamic_cast<RecordingFont*>(engine().Font.get());
  ASSERT_NE(font, nullptr);
  const std::string f = "DrawText(" + font->label() + ", ";
  EXPECT_THAT(device().calls,
              ElementsAre(f + "hello, 10, 20, 0x80FF0000)", f + "plain, 0, 0, 0xFFFFFFFF)",
                          f + "out, 3, 4, 0xFFFFFFFF)", f + ", 0, 0, 0xFFFFFFFF)"));
}

std::vector<std::array<float, 2>> LinePoints(const RecordingDevice::Draw& draw) {
  std::vector<std::array<float, 2>> points;
  for (const gfx::Vertex& v : draw.vertices) points.push_back({v.x, v.y});
  return points;
}

// The group offset is added to both ends, and nothing is added after GroupEnd.
TEST_F(DrawingServicesTest, LinesFollowTheGroupTransform) {
  Run("GroupBegin('panel', 100, 50) DrawLine(0, 0, 10, 0) GroupEnd('panel') DrawLine(0, 0, 10, 0)");
  ASSERT_EQ(device().draws.size(), 2u);
  using P = std::array<float, 2>;
  EXPECT_THAT(LinePoints(device().draws[0]), ElementsAre(P{100, 50}, P{110, 50}));
  EXPECT_THAT(LinePoints(device().draws[1]), ElementsAre(P{0, 0}, P{10, 0}));
  // Colour 255 is red in a line's colour reference; alpha keeps its low 8 bits.
  EXPECT_EQ(device().draws[1].vertices[0].diffuse, 0xFFFF0000u);
  // Green sits in the middle byte in either order, so 0x00FF00 stays 0xFF00. Alpha 0x180 keeps its
  // low byte 0x80, and the final true switches the primitive to a triangle fan.
  Run("DrawLine(0, 0, 1, 1, 0x00FF00, 0x180, true)");
  EXPECT_EQ(device().draws.back().type, gfx::PrimitiveType::TriangleFan);
  EXPECT_EQ(device().draws.back().vertices[0].diffuse, 0x8000FF00u);
}

// With offset (1,2) and scale 2, the point (10,0) becomes (21,2) and (10,10) becomes (21,22). The
// closing segment runs from the first point to the last, in that order.
TEST_F(DrawingServicesTest, APolygonIsClosedFromItsFirstToItsLastPoint) {
  Run("GroupBegin('g', 1, 2, 2, 2) DrawPoligon('(0,0)(10,0)(10,10)', 0xFF)");
  using P = std::array<float, 2>;
  ASSERT_EQ(device().draws.size(), 3u);
  EXPECT_THAT(LinePoints(device().draws[0]), ElementsAre(P{1, 2}, P{21, 2}));
  EXPECT_THAT(LinePoints(device().draws[1]), ElementsAre(P{21, 2}, P{21, 22}));
  EXPECT_THAT(LinePoints(device().draws[2]), ElementsAre(P{1, 2}, P{21, 22}));

  device().ClearCalls();
  Run("GroupEnd('g') DrawPoligon('(0,0)(5,5)')");
  ASSERT_EQ(device().draws.size(), 2u);  // two points: the same segment twice
  EXPECT_EQ(LinePoints(device().draws[0]), LinePoints(device().draws[1]));

  device().ClearCalls();
  // One point, or text without a point, draws nothing.
  Run("DrawPoligon('(3,3)') DrawPoligon('no points')");
  EXPECT_TRUE(device().draws.empty());
}

// Only a 20th argument turns on texturing. Positions move with the group but texture coordinates
// do not: u is the pixel coordinate over the 64-pixel atlas, 10/64 = 0.15625.
TEST_F(DrawingServicesTest, TriangleTexturesOnlyWithTwentyArguments) {
  Run("DrawTriangle(0, 0, 10, 0, 0, 10, 0x0000FF, 255, true, 0x00FF00, 128, 0xFF0000, 64, "
      "'a.png', 0, 0, 10, 0, 0)");
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].texture, "null");  // 19 arguments: no texture
  const std::vector<gfx::Vertex>& v = device().draws[0].vertices;
  ASSERT_EQ(v.size(), 3u);
  EXPECT_EQ(v[0].diffuse, 0xFF0000FFu);  // 0xRRGGBB: blue
  EXPECT_EQ(v[1].diffuse, 0x8000FF00u);
  EXPECT_EQ(v[2].diffuse, 0x40FF0000u);

  device().ClearCalls();
  Run("GroupBegin('g', 5, 5) DrawTriangle(0, 0, 10, 0, 0, 10, 0x0000FF, 255, true, 0x00FF00, "
      "128, 0xFF0000, 64, 'a.png', 0, 0, 10, 0, 0, 20) GroupEnd('g')");
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_NE(device().draws[0].texture, "null");
  const std::vector<gfx::Vertex>& t = device().draws[0].vertices;
  EXPECT_EQ(t[1].x, 15);
  EXPECT_EQ(t[1].y, 5);
  EXPECT_FLOAT_EQ(t[1].u, 10.0f / 64);  // texture coordinates are not moved by the group
  EXPECT_FLOAT_EQ(t[2].v, 20.0f / 64);

  device().ClearCalls();
  // Alpha 0x1FF keeps its low byte 0xFF.
  Run("DrawTriangle(0, 0, 1, 0, 0, 1, 0x123456, 0x1FF)");
  ASSERT_EQ(device().draws.size(), 1u);
  for (const gfx::Vertex& corner : device().draws[0].vertices)
    EXPECT_EQ(corner.diffuse, 0xFF123456u);  // corners 2 and 3 take corner 1's colour and alpha
}

// A nested GroupBegin replaces the transform rather than combining with it: 'b' gets X 7, Y 0 and
// alpha 1 from its defaults. Each GroupEnd restores the enclosing group's values, and closing the
// last one returns to no group (-1) with scale 1.
TEST_F(DrawingServicesTest, GroupsNestAndRestore) {
  Run("GroupBegin('a', 1, 2, 3, 4, 0.5) GroupBegin('b', 7)");
  EXPECT_EQ(form().Groups.GroupX, 7);
  EXPECT_EQ(form().Groups.GroupY, 0);
  EXPECT_EQ(form().Groups.GroupAlpha, 1);
  Run("GroupEnd('b')");
  EXPECT_EQ(form().Groups.GroupX, 1);
  EXPECT_EQ(form().Groups.GroupScaleY, 4);
  EXPECT_EQ(form().Groups.GroupAlpha, 0.5);
  Run("GroupEnd('a')");
  EXPECT_EQ(form().Groups.CurrentGroup, -1);
  EXPECT_EQ(form().Groups.GroupScaleX, 1);
}

}  // namespace
