/*
 * Checks the GL font's text drawing on a 160x64 device. Each test clears to opaque black, draws a
 * string at a pixel corner and reads the presented frame back, then checks where the ink landed,
 * what colour it took, and whether the caller's blending survives. InkBox reduces a frame to the
 * bounding box and count of non-black pixels, so most checks compare boxes or whole frames rather
 * than exact glyph shapes. The last two tests drive the byte-to-code-point reader alone: a string
 * decodes as UTF-8 when valid and as Windows-1252 otherwise, and skipping a line behaves in a set
 * way at the end.
 */
#include "platform/gl/gl_font.h"

#include "gl_test_fixture.h"
#include "platform/gl/game_text_reader.h"

namespace {

class GlFontTest : public GlDeviceTest {
 protected:
  // Opens a back buffer wider than the fixture's 64x64 so a twenty-pixel "Hello" fits on one line;
  // the font needs a live device, so a failed Open returns before creating it.
  void SetUp() override {
    Open(160, 64);
    if (HasFatalFailure()) return;
    // A 20-pixel font at weight 700; the pixel bounds in the tests below are scaled from that
    // size.
    font_ = device_->CreateFont(20, 700);
    ASSERT_NE(font_, nullptr) << "DejaVu Sans Bold must be installed (fonts-dejavu-core)";
  }
  void TearDown() override {
    font_.reset();
    Close();
  }

  // Clearing first makes every call start from black, so ink is just the non-black pixels; the
  // frame comes from a present, so the text is drawn before it.
  glp::FrameImage Text(std::string_view text, int left, int top, uint32_t color) {
    device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
    font_->DrawText(text, left, top, color);
    return Frame();
  }

  struct Box {
    // Sentinels: the first inked pixel replaces all four, and a frame with no ink leaves count 0
    // with left and top at 1 << 20 and right and bottom at -1.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    int count = 0;
  };

  static Box InkBox(const glp::FrameImage& frame) {
    Box box;
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        // At drops alpha, so any pixel whose red, green or blue is non-zero counts as ink.
        if (At(frame, x, y) == 0) continue;
        ++box.count;
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        box.right = std::max(box.right, x);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }

  std::unique_ptr<gfx::Font> font_;
};

TEST_F(GlFontTest, TextInksTheBoxBelowAndRightOfItsTopLeftCorner) {
  // For "Hello" at (10, 20) the ink must start within three pixels right of and five below the
  // corner, stay within one font height (down to y 40) and end between 40 and 75 pixels to the
  // right.
  const Box box = InkBox(Text("Hello", 10, 20, 0xFFFFFFFF));
  EXPECT_GT(box.count, 80);
  EXPECT_GE(box.left, 10);
  EXPECT_LE(box.left, 13);
  EXPECT_GE(box.top, 20);
  EXPECT_LE(box.top, 25);
  EXPECT_LE(box.bottom, 20 + 20);
  EXPECT_GT(box.right, 10 + 40);
  EXPECT_LT(box.right, 10 + 75);
}

TEST_F(GlFontTest, TextFarOutsideTheBackBufferInksNothing) {
  // Corners whose pixel positions leave the 32-bit range in 26.6 units.
  const std::pair<int32_t, int32_t> corners[] = {
      {(1 << 26) + 10, 20},
      {-(1 << 26) + 10, 20},
      {INT32_MAX - 5, 20},
      {10, INT32_MAX - 5},
  };
  // Two lines, so the second line's start is also computed from an out-of-range first line;
  // nothing may land inside the 160x64 frame.
  for (const auto& [left, top] : corners) {
    EXPECT_EQ(InkBox(Text("Hello\nHello", left, top, 0xFFFFFFFF)).count, 0) << left << "," << top;
  }
}

TEST_F(GlFontTest, TextTakesItsColourAndAlpha) {
  const glp::FrameImage opaque = Text("MMMM", 4, 4, 0xFFFF0000);
  const glp::FrameImage faint = Text("MMMM", 4, 4, 0x40FF0000);
  uint32_t brightest = 0;
  uint32_t faintest = 0;
  // Both frames come from the same device, so they have the same size and index i is the same
  // pixel in each.
  for (size_t i = 0; i < opaque.argb.size(); ++i) {
    const uint32_t pixel = opaque.argb[i] & 0xFFFFFF;
    // Green and blue must stay zero everywhere, background included, so the text adds nothing but
    // red.
    EXPECT_EQ(pixel & 0x00FFFF, 0u);
    brightest = std::max(brightest, pixel >> 16);
    faintest = std::max(faintest, (faint.argb[i] & 0xFFFFFF) >> 16);
  }
  EXPECT_EQ(brightest, 255u);
  // Alpha 0x40 over black scales red 255 by 64/255, to about 64, so the faint text's brightest red
  // must be within 2 of 64.
  EXPECT_NEAR(static_cast<int>(faintest), 64, 2);
}

TEST_F(GlFontTest, NewLineStartsALineBelowAtTheLeftEdge) {
  const Box one = InkBox(Text("Ag", 10, 2, 0xFFFFFFFF));
  const Box two = InkBox(Text("Ag\nAg", 10, 2, 0xFFFFFFFF));
  EXPECT_EQ(two.left, one.left);
  // The second line must reach more than 15 pixels below the single line while its left edge
  // matches, so it starts back at x 10 and not after the first "Ag".
  EXPECT_GT(two.bottom, one.bottom + 15);
}

TEST_F(GlFontTest, EightBitTextIsUtf8WhenValidElseWindows1252) {
  const glp::FrameImage utf8 = Text("caf\xC3\xA9 \xE2\x82\xAC", 4, 4, 0xFFFFFFFF);
  const glp::FrameImage latin = Text("caf\xE9 \x80", 4, 4, 0xFFFFFFFF);
  const glp::FrameImage plain = Text("cafe", 4, 4, 0xFFFFFFFF);
  // The UTF-8 and Windows-1252 byte strings hold the same characters, so their frames must match
  // pixel for pixel; "cafe" must differ, which shows the accented bytes drew something other than
  // a plain e.
  EXPECT_EQ(utf8.argb, latin.argb);
  EXPECT_NE(utf8.argb, plain.argb);
}

TEST_F(GlFontTest, TextLeavesTheDeviceStateAsItWas) {
  // Additive blending set by the caller survives a text draw.
  auto texture = Solid(0xFF00C800);
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8));
  // Red 0x64 background, green 0xC8 texture: under SrcAlpha/One the quad adds its green to the
  // red, giving 0x64C800, whereas an opaque quad under InvSrcAlpha would replace the red.
  device_->Clear(gfx::kClearTarget, 0xFF640000, 1.0f, 0);
  device_->SetTexture(0, texture.get());
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetRenderState(gfx::RenderState::AlphaBlendEnable, 1);
  device_->SetRenderState(gfx::RenderState::SrcBlend, static_cast<uint32_t>(gfx::Blend::SrcAlpha));
  device_->SetRenderState(gfx::RenderState::DestBlend, static_cast<uint32_t>(gfx::Blend::One));
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  // The text sits at x 100, far from the 8x8 quad at the origin, so pixel (3, 3) shows only the
  // quad.
  font_->DrawText("x", 100, 30, 0xFFFFFFFF);
  device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2);
  EXPECT_TRUE(Near(At(Frame(), 3, 3), 0x64C800));
}

TEST_F(GlFontTest, TextBeyondTheGlyphAtlasStillDraws) {
  const glp::FrameImage before = Text("Hello", 10, 20, 0xFFFFFFFF);
  // Two thousand different code points, all shown: more glyphs than one
  // atlas holds.
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  // 100 lines of 20 consecutive code points from 0x4E00, each encoded by hand as three-byte UTF-8:
  // 0x4E00 becomes 0xE4, 0xB8, 0x80.
  for (char32_t start = 0x4E00; start < 0x4E00 + 2000; start += 20) {
    std::string line;
    for (char32_t point = start; point < start + 20; ++point) {
      // A newline before each code point divisible by 7 keeps the lines short; every line starts
      // at (0, 0), so they overlap, but each distinct code point is still drawn.
      if (point % 7 == 0) line += '\n';
      line += static_cast<char>(0xE0 | (point >> 12));
      line += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
      line += static_cast<char>(0x80 | (point & 0x3F));
    }
    font_->DrawText(line, 0, 0, 0xFFFFFFFF);
  }
  EXPECT_GT(InkBox(Frame()).count, 1000);
  // After all those glyphs, "Hello" must come out identical to the frame drawn before them.
  EXPECT_EQ(Text("Hello", 10, 20, 0xFFFFFFFF).argb, before.argb);
}

TEST_F(GlFontTest, ShowsOnlyWhatReachesTheBackBufferOfAnyText) {
  // Megabytes of text in lines too long and too many for the back buffer:
  // what shows is the first lines' beginnings, drawn as a short text is.
  std::string huge;
  // 40000 lines of 200 'W' and a newline, about 8 MB.
  for (int line = 0; line < 40000; ++line) huge += std::string(200, 'W') + "\n";
  // The reference is what fits in 160x64: the start of three lines and a few letters of a fourth.
  // Any text beyond that must add no pixel.
  const glp::FrameImage start = Text("WWWWWWWWWW\nWWWWWWWWWW\nWWWWWWWWWW\nWWW", 0, 0, 0xFFFFFFFF);
  const glp::FrameImage shown = Text(huge, 0, 0, 0xFFFFFFFF);
  EXPECT_EQ(shown.argb, start.argb);
  // The same from far left and above: whatever lies outside costs no
  // memory and shows nothing.
  EXPECT_EQ(InkBox(Text(huge, -2000000000, 0, 0xFFFFFFFF)).count, 0);
  // 40000 lines at about twenty pixels each come to under a million pixels, far short of two
  // billion, so no line reaches the frame.
  EXPECT_EQ(InkBox(Text(huge, 0, -2000000000, 0xFFFFFFFF)).count, 0);
}

// Next yields one code point per call and returns false at the end. A valid UTF-8 string decodes
// as such; any other is read byte by byte through Windows-1252, as the 0x80, 0x93 and 0x94 case
// shows.
TEST(GlGameTextTest, DecodesUtf8OrWindows1252) {
  const std::pair<std::string, std::u32string> cases[] = {
      {"abc", U"abc"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xE9t\xE9", U"\u00E9t\u00E9"},
      {"\x80 \x93quoted\x94", U"\u20AC \u201Cquoted\u201D"},
      {"", U""},
  };
  for (const auto& [text, expected] : cases) {
    glp::GameTextReader reader(text);
    std::u32string decoded;
    // Collects code points until Next returns false; for the empty string the loop body never
    // runs.
    for (char32_t point = 0; reader.Next(point);) decoded += point;
    EXPECT_EQ(decoded, expected) << text;
  }
}

TEST(GlGameTextTest, SkipsToTheNextLineInEitherEncoding) {
  // Both strings hold two lines and then a last line with no newline; the second ends in bytes
  // that are not valid UTF-8, so that whole string is read as Windows-1252.
  for (const std::string text : {"ab\ncd\n\xC3\xA9", "ab\ncd\n\xE9\x80"}) {
    glp::GameTextReader reader(text);
    char32_t point = 0;
    ASSERT_TRUE(reader.Next(point));
    EXPECT_EQ(point, U'a');
    ASSERT_TRUE(reader.SkipLine());
    ASSERT_TRUE(reader.Next(point));
    EXPECT_EQ(point, U'c');
    ASSERT_TRUE(reader.SkipLine());
    ASSERT_TRUE(reader.Next(point));
    EXPECT_EQ(point, U'\u00E9');
    // With no newline left, SkipLine returns false and still consumes the rest: Next then fails
    // even though the second string still held its 0x80 byte.
    EXPECT_FALSE(reader.SkipLine());
    EXPECT_FALSE(reader.Next(point));
  }
}

}  // namespace
