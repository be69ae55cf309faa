#include "platform/gl/letterbox.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/sdl/sdl_event_translation.h"

namespace {

// Letterboxed: the aspect ratio kept, centred. Stretched (a window): the
// whole drawable.
TEST(PresentViewport, PlacesTheBackBufferAsTheFitSays) {
  using glp::PresentFit;
  struct Case {
    PresentFit fit;
    int imageWidth, imageHeight, windowWidth, windowHeight;
    Viewport expected;  // rows counted from the bottom
  };
  const Case cases[] = {
      {PresentFit::Letterbox, 640, 480, 640, 480, {0, 0, 640, 480}},
      {PresentFit::Letterbox, 640, 480, 1280, 960, {0, 0, 1280, 960}},
      {PresentFit::Letterbox, 1280, 1024, 1920, 1080, {285, 0, 1350, 1080}},
      {PresentFit::Letterbox, 800, 600, 800, 1000, {0, 200, 800, 600}},
      // 797 rows leave 3: one above the picture, two below it.
      {PresentFit::Letterbox, 800, 600, 1062, 800, {0, 2, 1062, 797}},
      {PresentFit::Letterbox, 800, 600, 0, 600, {0, 0, 0, 0}},
      {PresentFit::Letterbox, 800, 600, 600, 0, {0, 0, 0, 0}},
      {PresentFit::Stretch, 1024, 768, 794, 568, {0, 0, 794, 568}},
      {PresentFit::Stretch, 1280, 1024, 1920, 1080, {0, 0, 1920, 1080}},
      {PresentFit::Stretch, 640, 480, 640, 480, {0, 0, 640, 480}},
      {PresentFit::Stretch, 800, 600, 0, 600, {0, 0, 0, 0}},
      {PresentFit::Stretch, 0, 600, 800, 600, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        glp::PresentViewport(c.fit, c.imageWidth, c.imageHeight, c.windowWidth, c.windowHeight),
        c.expected)
        << (c.fit == PresentFit::Stretch ? "stretched " : "letterboxed ") << c.imageWidth << "x"
        << c.imageHeight << " in " << c.windowWidth << "x" << c.windowHeight;
  }
}

TEST(DrawableBoxOf, CoversWhatTheChangedPixelsReachThroughTheFilter) {
  struct Case {
    glp::PixelBox changed;
    int imageWidth, imageHeight, windowWidth, windowHeight;
    glp::PixelBox expected;  // rows from the top
  };
  const Case cases[] = {
      // One pixel more on each side, at one scale and at two.
      {{10, 10, 20, 20}, 64, 48, 64, 48, {9, 9, 21, 21}},
      {{10, 10, 20, 20}, 64, 48, 128, 96, {18, 18, 42, 42}},
      // Letterboxed: kept inside the picture, off the bars.
      {{0, 0, 1, 1}, 64, 48, 100, 48, {18, 0, 20, 2}},
      {{0, 47, 64, 48}, 64, 48, 64, 100, {0, 72, 64, 74}},
      // Scaled by 1.40625: outward to whole window pixels.
      {{100, 50, 101, 51}, 1024, 768, 1920, 1080, {379, 68, 384, 74}},
      {{5, 5, 5, 9}, 64, 48, 64, 48, {}},
  };
  for (const Case& c : cases) {
    const Viewport shown = glp::PresentViewport(glp::PresentFit::Letterbox, c.imageWidth,
                                                c.imageHeight, c.windowWidth, c.windowHeight);
    EXPECT_EQ(glp::DrawableBoxOf(c.changed, c.imageWidth, c.imageHeight, shown, c.windowHeight),
              c.expected)
        << c.changed.left << "," << c.changed.top << " of " << c.imageWidth << "x" << c.imageHeight
        << " in " << c.windowWidth << "x" << c.windowHeight;
  }
}

// Where the mouse mapping puts window position (x, y) of the client area.
std::pair<int32_t, int32_t> Mapped(const SdlEventTranslator& translator, int32_t x, int32_t y) {
  translator.MapPoint(x, y);
  return {x, y};
}

// Whether the mapping reads the picture the device drew at [start, start +
// size) of one axis: its window pixel k shows back-buffer pixel k * buffer /
// size, and the mapping names that pixel; the bar before it sticks to 0 and
// the bar after it to the last pixel. at(p) maps window position p on that
// axis.
template <typename MapAxis>
bool AxisAgrees(MapAxis at, int32_t start, int32_t size, int32_t buffer) {
  for (int32_t k : {0, 1, size / 2, size - 1}) {
    if (at(start + k) != int64_t{k} * buffer / size) return false;
  }
  if (start > 0 && at(start - 1) != 0) return false;
  return at(start + size) == buffer - 1;
}

TEST(PresentViewport, AgreesWithTheMouseMappingOverASweepOfSizes) {
  const struct {
    int width, height;
  } backBuffers[] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};
  int pairs = 0;
  int disagreements = 0;
  std::ostringstream first;
  for (const auto& buffer : backBuffers) {
    // Steps of 7 and 5 give both parities of the bars on both axes.
    for (int32_t width = 480; width <= 2000; width += 7) {
      for (int32_t height = 360; height <= 1250; height += 5) {
        ++pairs;
        const Viewport drawn = glp::PresentViewport(glp::PresentFit::Letterbox, buffer.width,
                                                    buffer.height, width, height);
        const int32_t top = height - drawn.y - drawn.height;  // the window's rows run down
        SdlEventTranslator translator;
        translator.SetClientSize(width, height);
        translator.SetLetterbox(buffer.width, buffer.height);
        const int32_t midX = drawn.x + drawn.width / 2;
        const int32_t midY = top + drawn.height / 2;
        const bool agrees =
            drawn.width > 0 && drawn.height > 0 &&
            AxisAgrees([&](int32_t x) { return Mapped(translator, x, midY).first; }, drawn.x,
                       drawn.width, buffer.width) &&
            AxisAgrees([&](int32_t y) { return Mapped(translator, midX, y).second; }, top,
                       drawn.height, buffer.height);
        if (!agrees && disagreements++ == 0) {
          first << buffer.width << "x" << buffer.height << " in " << width << "x" << height
                << ": drawn at x " << drawn.x << ", top " << top << ", " << drawn.width << "x"
                << drawn.height;
        }
      }
    }
  }
  EXPECT_GT(pairs, 200000);
  EXPECT_EQ(disagreements, 0) << "first: " << first.str();
}

}  // namespace
