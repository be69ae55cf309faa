#include <ostream>
#include <string>
#include <vector>

#include "gl_test_fixture.h"
#include "platform/gl/gl_api.h"

namespace {

constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kBlack = 0x000000;

// A 64 x 48 back buffer (4:3), left half red and right half blue, presented
// in a window of another shape: what the window shows.
class GlPresentFitTest : public GlDeviceTest {
 protected:
  void SetUp() override {}

  // The device made windowed (as a window) or not (as full screen) for a
  // window of the given size.
  void OpenIn(int windowWidth, int windowHeight, bool windowed) {
    Open(kWidth, kHeight, std::nullopt, windowWidth, windowHeight);
    gl_->SetUnseenWindowDrawn(true);  // these tests read the window itself
    if (!windowed) {
      gfx::PresentParameters params;
      params.backBufferWidth = kWidth;
      params.backBufferHeight = kHeight;
      params.backBufferFormat = gfx::Format::X8R8G8B8;
      params.windowed = false;
      params.deviceWindow = &gameWindow_;
      ASSERT_EQ(device_->Reset(params), gfx::kOk);
      Ortho(kWidth, kHeight);
      device_->SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(gfx::Cull::None));
    }
    window_width_ = windowWidth;
    window_height_ = windowHeight;
  }

  void DrawHalves(bool withSquare = false) {
    // A picture quad is inset by half a pixel; one a pixel larger, moved
    // back by half a pixel, covers columns 0 to 31 and every row.
    constexpr int kQuadWidth = kWidth / 2 + 1, kQuadHeight = kHeight + 1;
    if (!red_) {
      red_ = Solid(0xFFFF0000, kQuadWidth, kQuadHeight);
      half_ = Buffer(PictureQuad(0, 0, kQuadWidth, kQuadHeight, kQuadWidth, kQuadHeight));
      green_ = Solid(0xFF00FF00, 6, 6);
      square_ = Buffer(PictureQuad(0, 0, 6, 6, 6, 6));
    }
    device_->Clear(gfx::kClearTarget, 0xFF0000FF, 1.0f, 0);
    device_->BeginScene();
    Draw({.texture = red_.get(), .buffer = half_.get(), .world = Translation(-0.5f, -0.5f)});
    if (withSquare)
      Draw({.texture = green_.get(), .buffer = square_.get(), .world = Translation(40, 10)});
    device_->EndScene();
    ASSERT_EQ(device_->Present(), gfx::kOk);
  }

  // The window's pixels as 0xRRGGBB, rows top first.
  std::vector<uint32_t> WindowPixels() {
    auto bind =
        reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto read = reinterpret_cast<void (*)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*)>(
        SDL_GL_GetProcAddress("glReadPixels"));
    std::vector<uint8_t> rgba(static_cast<size_t>(window_width_) * window_height_ * 4);
    bind(GL_FRAMEBUFFER, 0);
    read(0, 0, window_width_, window_height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint32_t> rgb(rgba.size() / 4);
    for (int y = 0; y < window_height_; ++y) {
      for (int x = 0; x < window_width_; ++x) {
        const uint8_t* p =
            &rgba[(static_cast<size_t>(window_height_ - 1 - y) * window_width_ + x) * 4];
        rgb[static_cast<size_t>(y) * window_width_ + x] =
            (uint32_t{p[0]} << 16) | (p[1] << 8) | p[2];
      }
    }
    return rgb;
  }

  // Fills the window's own pixels, behind the device's back.
  void PaintWindow(uint32_t rgb) {
    auto bind =
        reinterpret_cast<void (*)(GLenum, GLuint)>(SDL_GL_GetProcAddress("glBindFramebuffer"));
    auto disable = reinterpret_cast<void (*)(GLenum)>(SDL_GL_GetProcAddress("glDisable"));
    auto colour = reinterpret_cast<void (*)(GLfloat, GLfloat, GLfloat, GLfloat)>(
        SDL_GL_GetProcAddress("glClearColor"));
    auto clear = reinterpret_cast<void (*)(GLbitfield)>(SDL_GL_GetProcAddress("glClear"));
    bind(GL_FRAMEBUFFER, 0);
    disable(GL_SCISSOR_TEST);
    colour(((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1);
    clear(GL_COLOR_BUFFER_BIT);
  }

  // What the device takes for a window that was covered and shown again.
  void ExposeWindow() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = SDL_GetWindowID(window_);
    SDL_PushEvent(&event);
  }

  void TearDown() override {
    red_.reset();
    green_.reset();
    half_.reset();
    square_.reset();
    GlDeviceTest::TearDown();
  }

  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;
  std::unique_ptr<gfx::Texture> red_, green_;
  std::unique_ptr<gfx::VertexBuffer> half_, square_;
  int window_width_ = 0;
  int window_height_ = 0;
};

struct Probe {
  int x, y;
  uint32_t colour;
};

struct FitCase {
  const char* name;
  bool windowed;
  int windowWidth, windowHeight;
  std::vector<Probe> probes;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class GlPresentFit : public GlPresentFitTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(GlPresentFit, ShowsTheBackBufferAsTheModeSays) {
  const FitCase& c = GetParam();
  OpenIn(c.windowWidth, c.windowHeight, c.windowed);
  DrawHalves();
  const std::vector<uint32_t> shown = WindowPixels();
  for (const Probe& p : c.probes) {
    EXPECT_TRUE(Near(shown[static_cast<size_t>(p.y) * c.windowWidth + p.x], p.colour))
        << c.name << " at " << p.x << "," << p.y;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Fits, GlPresentFit,
    ::testing::Values(
        // A window stretches the back buffer over its client area, as the
        // reference device does: the picture's left edge is the window's.
        FitCase{"window wider",
                true,
                100,
                48,
                {{0, 24, kRed}, {48, 24, kRed}, {52, 24, kBlue}, {99, 24, kBlue}}},
        // Shrunk as a window too high for the desktop is (794 x 568 for
        // 1024 x 768, here scaled down): still no bars.
        FitCase{"window flatter",
                true,
                62,
                35,
                {{0, 0, kRed}, {29, 34, kRed}, {32, 17, kBlue}, {61, 34, kBlue}}},
        // Full screen on a wide display: one scale on both axes, bars at
        // the sides (64 wide at x 18).
        FitCase{"full screen wide",
                false,
                100,
                48,
                {{0, 24, kBlack},
                 {17, 24, kBlack},
                 {18, 24, kRed},
                 {49, 24, kRed},
                 {50, 24, kBlue},
                 {81, 24, kBlue},
                 {82, 24, kBlack},
                 {99, 24, kBlack}}},
        // Full screen on a tall display: bars above and below (48 high at
        // y 26).
        FitCase{"full screen tall",
                false,
                64,
                100,
                {{32, 0, kBlack},
                 {10, 25, kBlack},
                 {10, 26, kRed},
                 {50, 73, kBlue},
                 {50, 74, kBlack}}}),
    [](const ::testing::TestParamInfo<FitCase>& info) {
      std::string name = info.param.name;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

// A frame that changes in a small part reaches a window that kept the frame
// before only there, and exactly as a whole present would show it.
TEST_P(GlPresentFit, AChangedPartReachesTheWindowAsAWholePresentWould) {
  const FitCase& c = GetParam();
  OpenIn(c.windowWidth, c.windowHeight, c.windowed);
  DrawHalves();
  const std::vector<uint32_t> before = WindowPixels();
  constexpr uint32_t kMagenta = 0xFF00FF;
  PaintWindow(kMagenta);
  DrawHalves(true);
  const std::vector<uint32_t> patched = WindowPixels();
  ExposeWindow();
  DrawHalves(true);
  const std::vector<uint32_t> whole = WindowPixels();

  size_t touched = 0, changed = 0, wrong = 0, missed = 0;
  for (size_t i = 0; i < whole.size(); ++i) {
    const bool reached = patched[i] != kMagenta;
    touched += reached;
    changed += whole[i] != before[i];
    wrong += reached && patched[i] != whole[i];
    missed += !reached && whole[i] != before[i];
  }
  EXPECT_GT(changed, 0u);
  EXPECT_EQ(wrong, 0u) << "pixels scaled differently from a whole present";
  EXPECT_EQ(missed, 0u) << "changed pixels the window did not get";
  EXPECT_LT(touched * 4, whole.size()) << "the whole frame was presented again";
}

// SDL's offscreen driver shows its window to no one: frames stay in the
// back buffer until something reads the window, and the first frame scaled
// into it then is a whole one, not the part that changed since.
TEST_F(GlPresentFitTest, AWindowNobodySeesIsNotDrawnInto) {
  OpenIn(100, 48, true);
  if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen") GTEST_SKIP();
  gl_->SetUnseenWindowDrawn(false);
  constexpr uint32_t kMagenta = 0xFF00FF;
  PaintWindow(kMagenta);
  DrawHalves();
  for (uint32_t pixel : WindowPixels()) ASSERT_EQ(pixel, kMagenta);
  EXPECT_EQ(At(gl_->PresentedFrame(), 10, 24), kRed) << "the back buffer holds the frame";

  gl_->SetUnseenWindowDrawn(true);
  DrawHalves(true);
  const std::vector<uint32_t> shown = WindowPixels();
  EXPECT_TRUE(Near(shown[24 * 100 + 0], kRed));
  EXPECT_TRUE(Near(shown[24 * 100 + 99], kBlue));
}

}  // namespace
