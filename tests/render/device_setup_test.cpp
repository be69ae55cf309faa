/*
 * Checks InitD3D of the engine against the fixture's recording graphics factory and device.
 * graphics.setup records the factory's calls and counts, device() is the current recording device,
 * and Logged looks up log lines. The tests cover the filtering of the mode list, windowed and
 * full-screen parameters, projection and screen ratios, reinitialisation and failures. On
 * reinitialisation all device objects are released, the old device is reset and a new one is
 * created, while the surface and texture records stay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "support/matrix_math.h"

namespace {

// The format the fake modes report. The windowed device is created in it too.
constexpr gfx::Format kDesktopFormat = gfx::Format::X8R8G8B8;

class DeviceSetupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fake adapter modes. 800x600 appears at two refresh rates, and 639x480 and 800x399 are
    // included for ModeListKeepsUsableSizesOnce, which shows them dropped while 640x400 stays.
    graphics.setup.modes = {
        {800, 600, 60, kDesktopFormat},   {800, 600, 75, kDesktopFormat},
        {1024, 768, 60, kDesktopFormat},  {640, 400, 70, kDesktopFormat},
        {639, 480, 60, kDesktopFormat},   {800, 399, 60, kDesktopFormat},
        {1920, 1080, 60, kDesktopFormat},
    };
  }
  // Passes the engine's current mode as the windowed flag, then checks that the flag and
  // FullScreen still agree after the call.
  gfx::HResult Init(int32_t width, int32_t height) {
    bool windowed = !engine->FullScreen;
    const gfx::HResult hr = engine->InitD3D(nullptr, width, height, windowed);
    EXPECT_EQ(windowed, !engine->FullScreen);
    return hr;
  }
  // Compares element by element and reports row and column on a mismatch.
  static void ExpectMatrix(const gfx::Matrix& actual, const gfx::Matrix& expected) {
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(actual.m[r][c], expected.m[r][c]) << r << c;
    }
  }
};

TEST_F(DeviceSetupTest, WindowedStartUsesTheWindowedSizeInTheDesktopFormat) {
  // A windowed engine with a 1280x1024 window. The device is built at the window size while the
  // asked 800x600 is kept in FullScreenSize.
  MakeEngine(false, 1280, 1024);
  ASSERT_EQ(Init(800, 600), gfx::kOk);
  EXPECT_EQ(graphics.setup.calls,
            (std::vector<std::string>{"CreateDevice(0, 1280x1024, X8R8G8B8, windowed)"}));
  const gfx::PresentParameters& p = engine->PresentParams;
  EXPECT_EQ(p.backBufferCount, 1u);
  EXPECT_TRUE(p.lockableBackBuffer);
  EXPECT_FALSE(p.autoDepthStencil);
  EXPECT_EQ(p.swapEffect, gfx::SwapEffect::Discard);
  EXPECT_EQ(p.refreshRate, 0u);
  EXPECT_EQ(engine->BackBufferSize.width, 1280);
  EXPECT_EQ(engine->BackBufferSize.height, 1024);
  EXPECT_EQ(engine->FullScreenSize.width, 800);  // the asked size, kept for full screen
  EXPECT_EQ(engine->d3ddm.width, 1280u);
  EXPECT_EQ(engine->d3ddm.format, kDesktopFormat);
  EXPECT_EQ(engine->VidMem, 268435456);

  const auto& state = device().state();
  ExpectMatrix(state.Get(gfx::TransformType::Projection),
               gfx::OrthoOffCenterLH(0, 1280, 1024, 0, -1, 1));
  EXPECT_EQ(state.Get(gfx::RenderState::CullMode), static_cast<uint32_t>(gfx::Cull::None));
  EXPECT_EQ(state.Get(gfx::RenderState::Lighting), 0u);
  EXPECT_EQ(state.Get(gfx::RenderState::ZEnable), 1u);
  // The expected ratios divide the 1280x1024 back buffer by 1920x1080, the largest mode offered:
  // 0.667 and about 0.948.
  EXPECT_DOUBLE_EQ(engine->ScreenRatioX, 1280.0 / 1920);
  EXPECT_DOUBLE_EQ(engine->ScreenRatioY, 1024.0 / 1080);
  EXPECT_EQ(device().calls.back(), "CreateFont(20, 700) -> font1");
  EXPECT_NE(engine->Font, nullptr);

  for (const char* line : {" TZunSurfaceEngine3D.InitD3D VidMem=268435456",
                           "InitD3D start FullScreen=False width=800 height=600",
                           "Direct3DCreate9 width=1280 height=1024",
                           "Direct3DCreate9 FullScreenSize.width=800 FullScreenSize.height=600",
                           "BuildDeviceList AdapterCount=1", "pAdapter^.d3ddmDesktop=UNKNOWN",
                           "d3ddm.Format=X8R8G8B8", "SetDeviceParams 1280 1024"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }
}

TEST_F(DeviceSetupTest, ModeListKeepsUsableSizesOnce) {
  MakeEngine(true);
  ASSERT_EQ(Init(800, 600), gfx::kOk);
  std::vector<std::string> listed;
  for (const DisplayMode& m : engine->DisplayModes) {
    listed.push_back(std::to_string(m.width) + "x" + std::to_string(m.height) + "@" +
                     std::to_string(m.refreshRate));
  }
  // Each size appears once, with refresh rate 0, in offer order. 800x600 is listed once though it
  // was offered at 60 and 75.
  EXPECT_EQ(listed,
            (std::vector<std::string>{"800x600@0", "1024x768@0", "640x400@0", "1920x1080@0"}));
}

// Full screen plays the mode: the back buffer has the mode's size (the
// platform shows it letterboxed on the desktop), and the screen the mouse
// is reported in is that mode's, so the ratios are those of the projection
// to the mode.
TEST_F(DeviceSetupTest, FullScreenPresentsTheModeSizeAndProjectsTheLogicalSize) {
  MakeEngine(true);
  ASSERT_EQ(Init(800, 600), gfx::kOk);
  // Full screen builds the device at the asked mode size and uses the Flip swap effect.
  EXPECT_EQ(graphics.setup.calls,
            (std::vector<std::string>{"CreateDevice(0, 800x600, X8R8G8B8, full screen)"}));
  EXPECT_EQ(engine->PresentParams.swapEffect, gfx::SwapEffect::Flip);
  EXPECT_EQ(engine->PresentParams.refreshRate, 0u);
  EXPECT_EQ(engine->BackBufferSize.width, 800);
  ExpectMatrix(device().state().Get(gfx::TransformType::Projection),
               gfx::OrthoOffCenterLH(0, 800, 600, 0, -1, 1));
  EXPECT_DOUBLE_EQ(engine->ScreenRatioX, 1.0);
  EXPECT_DOUBLE_EQ(engine->ScreenRatioY, 1.0);
  EXPECT_TRUE(Logged("InitD3D start FullScreen=True width=800 height=600"));

  // With the design size in use, the projection keeps the asked size.
  engine->UseFullScreenDesignSize = true;
  // The back buffer stays 800x600 while the projection takes the design size, so both ratios are
  // 1024/800 = 768/600 = 1.28.
  engine->FullScreenDesignSize = {1024, 768};
  engine->SetDeviceParams();
  ExpectMatrix(device().state().Get(gfx::TransformType::Projection),
               gfx::OrthoOffCenterLH(0, 1024, 768, 0, -1, 1));
  EXPECT_DOUBLE_EQ(engine->ScreenRatioX, 1024.0 / 800);
  EXPECT_DOUBLE_EQ(engine->ScreenRatioY, 768.0 / 600);
  EXPECT_TRUE(Logged("SetDeviceParams 1024 768"));
}

TEST_F(DeviceSetupTest, FullScreenSizeNotOfferedFails) {
  MakeEngine(true);
  // 1000x700 is not offered, so the call fails before any device call. FullScreenSize still
  // records the asked size.
  EXPECT_EQ(Init(1000, 700), gfx::kFail);
  EXPECT_EQ(engine->Device, nullptr);
  EXPECT_EQ(engine->FullScreenSize.width, 1000);
  EXPECT_EQ(engine->FullScreenSize.height, 700);
  EXPECT_TRUE(graphics.setup.calls.empty());
}

TEST_F(DeviceSetupTest, ListedSizeDoesNotReplaceAnEarlierFullScreenSize) {
  MakeEngine(true);
  ASSERT_EQ(Init(800, 600), gfx::kOk);
  // A second listed size succeeds but leaves FullScreenSize at 800x600. Only the failing unlisted
  // size replaces it.
  ASSERT_EQ(Init(1024, 768), gfx::kOk);
  EXPECT_EQ(engine->FullScreenSize.width, 800);
  ASSERT_EQ(Init(1000, 700), gfx::kFail);  // an unlisted size does
  EXPECT_EQ(engine->FullScreenSize.width, 1000);
}

TEST_F(DeviceSetupTest, ReinitialisationRebuildsDeviceObjectsAndKeepsRecords) {
  ReadyEngine();
  TextureA("atlas.png", 256, 128);
  Surface("pic", "atlas.png", {0, 0, 64, 32});
  engine->RenderLine(255, 0, 0, 0, 10, 10, false);
  engine->Draw("pic", 255, 0, 0, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1, false);
  // Handles are kept to prove that the buffers and the texture are new objects after the
  // reinitialisation.
  const std::string oldVb = VbOf("pic");
  const std::string oldTex = TexOf("atlas.png");
  const size_t modes = engine->DisplayModes.size();

  ASSERT_EQ(Init(800, 600), gfx::kOk);
  // The old device let everything go, was reset, and was replaced.
  EXPECT_EQ(graphics.setup.devicesCreated, 2);
  EXPECT_TRUE(Logged("Reset hr=0"));
  // Surface and texture records, names, kept bytes and modes survive.
  ASSERT_EQ(engine->FindSurface("pic"), 0);
  ASSERT_EQ(engine->FindTexture("atlas.png"), 0);
  EXPECT_TRUE(engine->Textures[0].Data.has_value());
  EXPECT_EQ(engine->DisplayModes.size(), modes);
  // Buffers and font at once, textures at their first draw, lines at theirs.
  EXPECT_NE(VbOf("pic"), oldVb);
  EXPECT_TRUE(engine->Surfaces[0].VBFilled);
  EXPECT_FALSE(engine->Textures[0].Loaded);
  EXPECT_EQ(engine->Textures[0].Texture, nullptr);
  EXPECT_TRUE(engine->Lines.empty());
  EXPECT_NE(engine->Font, nullptr);
  EXPECT_EQ(device().LiveTextures(), 0u);
  EXPECT_EQ(device().LiveVertexBuffers(), 1u);

  device().ClearCalls();
  engine->Draw("pic", 255, 0, 0, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1, false);
  // The first draw after reinitialisation builds the texture again from its kept bytes and draws
  // once.
  EXPECT_EQ(device().Count("CreateTextureFromFileInMemory(33) -> tex"), 1u);
  EXPECT_EQ(device().Count("DrawPrimitive"), 1u);
  EXPECT_NE(TexOf("atlas.png"), oldTex);
}

TEST_F(DeviceSetupTest, ReinitialisationReleasesEverythingBeforeTheReset) {
  ReadyEngine();
  TextureA("atlas.png", 256, 128);
  Surface("pic", "atlas.png", {0, 0, 64, 32});
  device().ClearCalls();
  engine->RenderLine(255, 0, 0, 0, 10, 10, true);
  // The line's buffer handle is read from the first recorded call, taken from the text after "->
  // ".
  const std::string lineVb = device().calls.front().substr(device().calls.front().find("-> ") + 3);
  const std::string vb = VbOf("pic");
  const std::string tex = TexOf("atlas.png");
  device().ClearCalls();

  ASSERT_EQ(Init(800, 600), gfx::kOk);
  // The font, line buffer, surface buffer and texture are all released on the retired device, in
  // this order, before its Reset.
  EXPECT_EQ(
      graphics.setup.retiredDeviceCalls,
      (std::vector<std::string>{"Release(font1)", "Release(" + lineVb + ")", "Release(" + vb + ")",
                                "Release(" + tex + ")", "Reset(800x600, X8R8G8B8, windowed)"}));
}

TEST_F(DeviceSetupTest, FailedResetKeepsTheOldDeviceWithoutItsObjects) {
  ReadyEngine();
  TextureA("atlas.png", 256, 128);
  Surface("pic", "atlas.png", {0, 0, 64, 32});
  RecordingDevice* first = &device();
  // The next Reset on this device reports device lost.
  first->options.resetResult = gfx::kDeviceLost;

  EXPECT_EQ(Init(800, 600), gfx::kFail);
  EXPECT_TRUE(Logged("Reset hr=-2005530520"));
  EXPECT_EQ(graphics.setup.devicesCreated, 1);
  // The failed reset keeps the old device as Device but leaves it with no font, buffers or
  // textures.
  EXPECT_EQ(engine->Device.get(), first);
  EXPECT_EQ(engine->Font, nullptr);
  EXPECT_EQ(engine->Surfaces[0].VB, nullptr);
  EXPECT_FALSE(engine->Textures[0].Loaded);
  EXPECT_EQ(first->LiveTextures(), 0u);
  EXPECT_EQ(first->LiveVertexBuffers(), 0u);

  // Drawing now reports the missing buffer and draws nothing.
  first->ClearCalls();
  engine->Draw("pic", 255, 0, 0, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1, false);
  EXPECT_EQ(first->Count("DrawPrimitive"), 0u);
  // The surface has no buffer, so its buffer cannot be locked, and the failure is logged under the
  // surface's name.
  EXPECT_TRUE(Logged("TZunSurfaceEngine3D.SetVBForSurfaces FAILED Surface.VB.Lockpic"));

  // The next attempt succeeds and brings everything back.
  first->options.resetResult = gfx::kOk;
  // With Reset working again, a new device is built and the surface gets a buffer back.
  ASSERT_EQ(Init(800, 600), gfx::kOk);
  EXPECT_EQ(graphics.setup.devicesCreated, 2);
  EXPECT_NE(engine->Surfaces[0].VB, nullptr);
}

struct FailureCase {
  const char* what;
  bool failSystem;
  bool failDevice;
};

// Runs the failure test once with system creation failing and once with device creation failing.
class SetupFailureTest : public DeviceSetupTest,
                         public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SetupFailureTest, LeavesNoDevice) {
  MakeEngine();
  graphics.setup.failCreateSystem = GetParam().failSystem;
  graphics.setup.failCreateDevice = GetParam().failDevice;
  EXPECT_EQ(Init(800, 600), gfx::kFail);
  EXPECT_EQ(engine->Device, nullptr);
  EXPECT_EQ(engine->Font, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetupFailureTest,
                         ::testing::Values(FailureCase{"no_system", true, false},
                                           FailureCase{"no_device", false, true}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(DeviceSetupTest, HealthyDeviceIsStillReplacedBySecondInit) {
  ReadyEngine();
  ASSERT_EQ(Init(800, 600), gfx::kOk);
  EXPECT_EQ(graphics.setup.retiredDeviceCalls.back(), "Reset(800x600, X8R8G8B8, windowed)");
  EXPECT_EQ(graphics.setup.devicesCreated, 2);
  // Two inits, ReadyEngine's and this one, at two systems each, give 4.
  EXPECT_EQ(graphics.setup.systemsCreated, 4);  // each init: a memory query and a device system
}

TEST(SystemFactory, CreateSystemUsesTheInstalledFactory) {
  // Outside any scope no graphics port is installed, so the call ends the process.
  EXPECT_DEATH(gfx::CreateSystem(), "no graphics port is installed");
  {
    RecordingSystemFactory graphics;
    ScopedPorts ports({.graphics = &graphics});
    auto system = gfx::CreateSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetAdapterCount(), 1u);
    EXPECT_EQ(graphics.setup.systemsCreated, 1);
  }
  EXPECT_DEATH(gfx::CreateSystem(), "no graphics port is installed");
  // A factory that throws: CreateSystem returns null instead of letting the exception out.
  struct Throwing : gfx::SystemFactory {
    std::unique_ptr<gfx::System> CreateSystem() override { throw std::runtime_error("x"); }
  } throwing;
  ScopedPorts ports({.graphics = &throwing});
  EXPECT_EQ(gfx::CreateSystem(), nullptr);
}

}  // namespace
