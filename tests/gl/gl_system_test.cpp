/*
 * Exercises the GL graphics system apart from drawing. The tests cover adapter and display-mode
 * queries, video-memory queries with and without a device, and creating systems through the
 * installed graphics port. They also check that the context of an early memory query passes to the
 * first device, that a device reset works, and that the last presented frame saves as PNG. Tests
 * use the fixture's 64x64 device where they can. Those that follow the engine's own path first
 * close it and use OwnWindow to give the window-system double a new hidden window, so systems made
 * later find that window.
 */
#include <unistd.h>

#include <filesystem>

#include "doubles/fake_window_system.h"
#include "gl_test_fixture.h"
#include "platform/gl/gl_graphics.h"
#include "ports/ports.h"

namespace {

class GlSystemTest : public GlDeviceTest {
 protected:
  // The fixture's device closed; a window of that size that the window
  // system double hands out.
  void OwnWindow(const char* title, int width, int height) {
    // Closing first releases the fixture's device and system; storing the new window in window_
    // lets the fixture's TearDown destroy it.
    Close();
    window_ = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    gameWindow_.sdl = window_;
    // The double hands out the fixture's gameWindow_, which now wraps the new window.
    windows_.gameWindow = &gameWindow_;
  }

  FakeWindowSystem windows_;
};

TEST_F(GlSystemTest, OneAdapterWithTheDesktopModeInThirtyTwoBits) {
  EXPECT_EQ(system_->GetAdapterCount(), 1u);
  const gfx::DisplayMode desktop = system_->GetAdapterDisplayMode(0);
  EXPECT_GT(desktop.width, 0u);
  EXPECT_GT(desktop.height, 0u);
  EXPECT_EQ(desktop.format, gfx::Format::X8R8G8B8);

  const uint32_t count = system_->GetAdapterModeCount(0, gfx::Format::X8R8G8B8);
  EXPECT_GE(count, 1u);
  for (uint32_t i = 0; i < count; ++i) {
    gfx::DisplayMode mode;
    ASSERT_TRUE(system_->EnumAdapterModes(0, gfx::Format::X8R8G8B8, i, mode));
    EXPECT_EQ(mode.format, gfx::Format::X8R8G8B8);
    EXPECT_GT(mode.width, 0u);
  }
  gfx::DisplayMode mode;
  // Index count is one past the last mode, so enumeration must fail there; another format and
  // adapter 1 must report no modes at all.
  EXPECT_FALSE(system_->EnumAdapterModes(0, gfx::Format::X8R8G8B8, count, mode));
  EXPECT_EQ(system_->GetAdapterModeCount(0, gfx::Format::R5G6B5), 0u);
  EXPECT_EQ(system_->GetAdapterModeCount(1, gfx::Format::X8R8G8B8), 0u);
}

TEST_F(GlSystemTest, VideoMemoryQueryAnswersWithOrWithoutACurrentContext) {
  // llvmpipe under EGL has no memory query: 0 is the honest answer there.
  const uint64_t withDevice = system_->QueryVideoMemory();
  Close();
  SDL_Window* window =
      SDL_CreateWindow("memory", 0, 0, 32, 32, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  gfx::GameWindow gameWindow{window};
  // A system built alone with no device yet must report the same amount, zero included.
  glp::GlSystem fresh(&gameWindow);
  EXPECT_EQ(fresh.QueryVideoMemory(), withDevice);
  // This window is not window_, so the test destroys it itself.
  SDL_DestroyWindow(window);
}

TEST_F(GlSystemTest, InstalledFactoryMakesSystemsForTheGameWindow) {
  OwnWindow("factory", 48, 32);
  GlGraphics graphics(windows_);
  // ScopedPorts installs the graphics port for this scope, and gfx::CreateSystem builds its system
  // from that port.
  ScopedPorts ports({.graphics = &graphics});
  std::unique_ptr<gfx::System> system = gfx::CreateSystem();
  ASSERT_NE(system, nullptr);
  gfx::PresentParameters params;  // zero size: the window's own
  params.windowed = true;
  std::unique_ptr<gfx::Device> device;
  ASSERT_EQ(system->CreateDevice(0, nullptr, params, device), gfx::kOk);
  EXPECT_EQ(device->TestCooperativeLevel(), gfx::kOk);
  device->Present();
  // dynamic_cast on a reference throws std::bad_cast if the device is not a GlDevice. The frame is
  // 48x32 because a zero back-buffer size takes the window's size.
  const glp::FrameImage frame = dynamic_cast<glp::GlDevice&>(*device).PresentedFrame();
  EXPECT_EQ(frame.width, 48);
  EXPECT_EQ(frame.height, 32);
}

TEST_F(GlSystemTest, TheContextOfAnEarlyMemoryQueryGoesToTheFirstDevice) {
  OwnWindow("spare", 48, 32);
  GlGraphics graphics(windows_);
  // As the engine sets up a device: one system asks, another creates.
  graphics.CreateSystem()->QueryVideoMemory();
  const SDL_GLContext queried = SDL_GL_GetCurrentContext();
  ASSERT_NE(queried, nullptr);
  gfx::PresentParameters params;
  params.windowed = true;
  std::unique_ptr<gfx::Device> device;
  ASSERT_EQ(graphics.CreateSystem()->CreateDevice(0, nullptr, params, device), gfx::kOk);
  device->Present();
  // After device creation and a present the same context is current, so the device took over the
  // context the query made.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), queried);
}

TEST_F(GlSystemTest, ResetMakesANewBackBufferAndRestoresDefaultStates) {
  // These states would make stage 0 output the blue texture factor 0xFF0000FF; if they survived
  // the reset, pixel (3, 3) would be blue rather than the vertices' green.
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->SetRenderState(gfx::RenderState::TextureFactor, 0xFF0000FF);
  device_->SetTextureStageState(0, gfx::TextureStageState::ColorOp,
                                static_cast<uint32_t>(gfx::TextureOp::SelectArg1));
  device_->SetTextureStageState(0, gfx::TextureStageState::ColorArg1,
                                static_cast<uint32_t>(gfx::TextureArg::TFactor));
  auto buffer = Buffer(PictureQuad(0, 0, 8, 8, 8, 8, 0xFF00FF00));

  gfx::PresentParameters params;
  params.backBufferWidth = 40;
  params.backBufferHeight = 24;
  params.windowed = true;
  ASSERT_EQ(device_->Reset(params), gfx::kOk);
  // The back buffer is now 40x24, so the projection is rebuilt for that size, and culling and
  // lighting are set again as Open sets them.
  Ortho(40, 24);
  device_->SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(gfx::Cull::None));
  device_->SetRenderState(gfx::RenderState::Lighting, 0);
  device_->Clear(gfx::kClearTarget, 0xFF000000, 1.0f, 0);
  device_->SetFVF(gfx::kFvfXyzDiffuseTex1);
  device_->SetStreamSource(0, buffer.get(), 0, sizeof(gfx::Vertex));
  EXPECT_EQ(device_->DrawPrimitive(gfx::PrimitiveType::TriangleStrip, 0, 2), gfx::kOk);
  const glp::FrameImage frame = Frame();
  EXPECT_EQ(frame.width, 40);
  EXPECT_EQ(frame.height, 24);
  // Back to texture x diffuse, the buffer kept its vertices.
  EXPECT_TRUE(Near(At(frame, 3, 3), 0x00FF00, 0));
}

TEST_F(GlSystemTest, ScreenshotIsTheLastPresentedFrame) {
  device_->Clear(gfx::kClearTarget, 0xFF123456, 1.0f, 0);
  device_->Present();
  // The white clear is never presented, so the saved file must still show 0x123456.
  device_->Clear(gfx::kClearTarget, 0xFFFFFFFF, 1.0f, 0);  // the next frame, not presented
  // The process id keeps the file name apart from other runs sharing the temp folder.
  const std::string path =
      (std::filesystem::temp_directory_path() / ("gl_shot_" + std::to_string(getpid()) + ".png"))
          .string();
  ASSERT_TRUE(SaveBackBufferPng(*device_, path));
  SDL_Surface* loaded = IMG_Load(path.c_str());
  ASSERT_NE(loaded, nullptr);
  // Converting to ARGB8888 lets the pixels be compared as 0xAARRGGBB words whatever format the PNG
  // loads in.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  EXPECT_EQ(argb->w, kSize);
  EXPECT_EQ(argb->h, kSize);
  const auto* pixels = static_cast<const uint32_t*>(argb->pixels);
  // The first and last pixels both carry the presented colour, opaque.
  EXPECT_EQ(pixels[0], 0xFF123456u);
  EXPECT_EQ(pixels[kSize * kSize - 1], 0xFF123456u);
  SDL_FreeSurface(argb);
  SDL_FreeSurface(loaded);
  std::filesystem::remove(path);
  // Saving into a folder that does not exist must return false.
  EXPECT_FALSE(SaveBackBufferPng(*device_, "/nonexistent-folder/shot.png"));
}

}  // namespace
