/*
 * Brings the engine's graphics device up, or back after a mode change, and gives it its fixed
 * render state. InitD3D works out the back-buffer size from FullScreen and replaces the graphics
 * system in D3D. It refreshes DisplayModes through BuildDeviceList, picks d3ddm and fills
 * PresentParams. A live Device is released and reset first, and on success is still dropped and
 * created anew. After that, SetDeviceParams sets the projection and each surface gets a new vertex
 * buffer, followed by a new font. ScreenSize and SetDeviceParams read d3ddm and the sizes that
 * InitD3D stores, so their results follow the last InitD3D call.
 */
#include <string>
#include <utility>

#include "render/zun_surface_engine.h"
#include "support/log.h"
#include "support/matrix_math.h"

namespace {

// Four vertices per surface buffer: the two-triangle strip that RenderSurface draws.
constexpr uint32_t kQuadBytes = 4 * sizeof(gfx::Vertex);
constexpr int32_t kFontHeight = 20;
constexpr int32_t kFontWeight = 700;

std::string Num(int64_t value) { return std::to_string(value); }

}  // namespace

// Full screen plays the display mode the device runs in, so the screen has
// that mode's size; in a window it is the desktop's.
ZunSize TZunSurfaceEngine3D::ScreenSize() const {
  if (FullScreen) return {static_cast<int32_t>(d3ddm.width), static_cast<int32_t>(d3ddm.height)};
  // Without a graphics system there is no desktop mode to ask for, so the size is (0, 0).
  // SetDeviceParams treats that as unknown and keeps its old ratios.
  if (!D3D) return {};
  const DisplayMode desktop = D3D->GetAdapterDisplayMode(0);
  return {static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height)};
}

// Drops everything the device made: the font, line and triangle buffers, surface vertex buffers
// and texture objects. Textures are marked not loaded so that Draw loads them again through
// LoadTextureOnDraw. Surfaces only get new buffers at the end of InitD3D.
void TZunSurfaceEngine3D::ReleaseDeviceObjects() {
  Font.reset();
  Lines.clear();
  Triangles.clear();
  for (TZunSurface& surface : Surfaces) surface.VB.reset();
  for (TTexture& texture : Textures) {
    texture.Texture.reset();
    texture.Loaded = false;
  }
}

gfx::HResult TZunSurfaceEngine3D::InitD3D(gfx::GameWindow* window, int32_t width, int32_t height,
                                          bool& windowed) {
  // windowed is an out value: it tells the caller which mode the device is set up for, which is
  // simply the opposite of FullScreen.
  windowed = !FullScreen;
  {
    // A separate system is made only to read the video memory for the log. It is released at the
    // end of this block, before the system the device will use is created.
    auto memoryQuery = gfx::CreateSystem();
    VidMem = memoryQuery ? static_cast<int64_t>(memoryQuery->QueryVideoMemory()) : 0;
    AddHint(" TZunSurfaceEngine3D.InitD3D VidMem=" + Num(VidMem));
  }
  AddHint(std::string("InitD3D start FullScreen=") + (FullScreen ? "True" : "False") +
          " width=" + Num(width) + " height=" + Num(height));

  FocusWindow = window;
  // DisplayModes here is still the list from the previous BuildDeviceList. A requested size that
  // list lacks replaces FullScreenSize, and so does any negative size. A listed size replaces
  // FullScreenSize only while its width is still 0. Example: with 800x600 listed and
  // FullScreenSize already 1024x768, asking for 800x600 keeps 1024x768.
  bool listed = false;
  for (const DisplayMode& mode : DisplayModes) {
    if (width >= 0 && height >= 0 && mode.width == static_cast<uint32_t>(width) &&
        mode.height == static_cast<uint32_t>(height)) {
      listed = true;
      break;
    }
  }
  if (!listed || FullScreenSize.width == 0) FullScreenSize = {width, height};

  // width and height reach the back buffer only through FullScreenSize; a window always uses
  // WindowedSize.
  const ZunSize size = FullScreen ? FullScreenSize : WindowedSize;
  BackBufferSize = size;

  // The old system is moved out so that D3D can be replaced while the held device may still need
  // the old one.
  std::unique_ptr<gfx::System> previous = std::move(D3D);
  D3D = gfx::CreateSystem();
  // The live device may depend on the system that made it: keep that one.
  if (Device && !deviceSystem_) deviceSystem_ = std::move(previous);
  previous.reset();
  AddHint("Direct3DCreate9 width=" + Num(size.width) + " height=" + Num(size.height));
  AddHint("Direct3DCreate9 FullScreenSize.width=" + Num(FullScreenSize.width) +
          " FullScreenSize.height=" + Num(FullScreenSize.height));
  // A failed creation leaves D3D null, after which ScreenSize gives (0, 0) and BuildDeviceList
  // fails.
  if (!D3D) return gfx::kFail;

  BuildDeviceList();

  // In full screen, d3ddm must be an enumerated mode of exactly the back-buffer size, or InitD3D
  // fails after logging the format. In a window, d3ddm is made from WindowedSize with refresh 0
  // and the desktop format, so this step cannot fail.
  const DisplayMode desktop = D3D->GetAdapterDisplayMode(0);
  bool found = false;
  if (FullScreen) {
    for (const DisplayMode& mode : DisplayModes) {
      if (static_cast<int64_t>(mode.width) == size.width &&
          static_cast<int64_t>(mode.height) == size.height) {
        d3ddm = mode;
        found = true;
        break;
      }
    }
  } else {
    d3ddm = {static_cast<uint32_t>(WindowedSize.width), static_cast<uint32_t>(WindowedSize.height),
             0, desktop.format};
    found = true;
  }
  AddMessage("d3ddm.Format=" + FormatName(d3ddm.format));
  if (!found) return gfx::kFail;

  // The parameters are rebuilt from zero on every call, so no field from the previous mode carries
  // over.
  PresentParams = {};
  PresentParams.backBufferCount = 1;
  PresentParams.lockableBackBuffer = true;
  PresentParams.deviceWindow = window;
  PresentParams.autoDepthStencil = false;
  if (FullScreen) {
    PresentParams.windowed = false;
    PresentParams.swapEffect = gfx::SwapEffect::Flip;
    PresentParams.backBufferFormat = d3ddm.format;
    PresentParams.backBufferWidth = d3ddm.width;
    PresentParams.backBufferHeight = d3ddm.height;
    // Modes from BuildDeviceList carry refresh 0, so full screen presents with rate 0 as well.
    PresentParams.refreshRate = d3ddm.refreshRate;
  } else {
    PresentParams.windowed = true;
    PresentParams.swapEffect = gfx::SwapEffect::Discard;
    PresentParams.backBufferFormat = desktop.format;
    PresentParams.backBufferWidth = static_cast<uint32_t>(WindowedSize.width);
    PresentParams.backBufferHeight = static_cast<uint32_t>(WindowedSize.height);
  }

  // An existing device is reset with the new parameters only after its resources are released. If
  // the reset fails, InitD3D returns with the device still held but with no surface buffers.
  if (Device) {
    ReleaseDeviceObjects();
    const gfx::HResult hr = Device->Reset(PresentParams);
    AddHint("Reset hr=" + Num(hr));
    if (hr != gfx::kOk) return gfx::kFail;
  }

  // The device, and any older system kept for it, are dropped before a new device is created on
  // the current D3D. If creation fails, Device stays null and the drawing methods return early.
  Device.reset();
  deviceSystem_.reset();
  std::unique_ptr<gfx::Device> created;
  if (D3D->CreateDevice(0, window, PresentParams, created) != gfx::kOk || !created) {
    return gfx::kFail;
  }
  Device = std::move(created);

  // Render state and projection come first. Each surface then gets a four-vertex buffer filled
  // from its current texture, and the font is made again.
  SetDeviceParams();
  for (TZunSurface& surface : Surfaces) {
    surface.VB = Device->CreateVertexBuffer(kQuadBytes, gfx::kFvfXyzDiffuseTex1);
    SetVBForSurfaces(surface, std::nullopt);
  }
  Font = Device->CreateFont(kFontHeight, kFontWeight);
  return gfx::kOk;
}

// Rebuilds DisplayModes from adapter 0's modes in its desktop format. Modes with the same width,
// height and format count once, so refresh rate never tells entries apart. Example: 1024x768 at 60
// and at 75 gives one entry with refresh 0.
gfx::HResult TZunSurfaceEngine3D::BuildDeviceList() {
  if (!D3D) return gfx::kFail;
  AddHint("BuildDeviceList");
  AddHint("BuildDeviceList AdapterCount=" + Num(D3D->GetAdapterCount()));
  // AdapterCount is used as the index here; a value outside EngineAdapters falls back to entry 0.
  EngineAdapter& adapter =
      EngineAdapters[AdapterCount >= 0 && static_cast<size_t>(AdapterCount) < EngineAdapters.size()
                         ? AdapterCount
                         : 0];
  adapter.DeviceCount = 0;
  adapter.CurrentDevice = 0;
  AddMessage("pAdapter^.d3ddmDesktop=" + FormatName(adapter.d3ddmDesktop.format));

  const DisplayMode desktop = D3D->GetAdapterDisplayMode(0);
  DisplayModes.clear();
  const uint32_t count = D3D->GetAdapterModeCount(0, desktop.format);
  for (uint32_t i = 0; i < count; ++i) {
    DisplayMode mode;
    if (!D3D->EnumAdapterModes(0, desktop.format, i, mode)) continue;
    // Modes narrower than 640 or lower than 400 are skipped: 640x400 stays, 640x399 goes.
    if (mode.width <= 639 || mode.height <= 399) continue;
    bool duplicate = false;
    for (const DisplayMode& known : DisplayModes) {
      if (known.width == mode.width && known.height == mode.height && known.format == mode.format) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) continue;
    // Refresh is zeroed so that one entry stands for every refresh rate of its size.
    mode.refreshRate = 0;
    DisplayModes.push_back(mode);
  }
  return gfx::kOk;
}

// Sets no culling, no lighting and depth testing on, identity world and view transforms, and an
// orthographic projection measured in design pixels.
void TZunSurfaceEngine3D::SetDeviceParams() {
  if (!Device) return;
  gfx::Device& device = *Device;
  device.SetRenderState(gfx::RenderState::CullMode, static_cast<uint32_t>(gfx::Cull::None));
  device.SetRenderState(gfx::RenderState::Lighting, 0);
  device.SetRenderState(gfx::RenderState::ZEnable, 1);
  device.SetTransform(gfx::TransformType::World, gfx::Identity());
  device.SetTransform(gfx::TransformType::View, gfx::Identity());

  // The projection size is WindowedSize in a window. In full screen it is FullScreenDesignSize
  // when UseFullScreenDesignSize is set, and FullScreenSize otherwise.
  const ZunSize size = !FullScreen               ? WindowedSize
                       : UseFullScreenDesignSize ? FullScreenDesignSize
                                                 : FullScreenSize;
  const ZunSize screen = ScreenSize();
  // The ratios keep their previous values when either size has a zero side. Example: 800x600 in a
  // window on a 1920x1080 desktop gives 0.4167 and 0.5556.
  if (size.width != 0 && size.height != 0 && screen.width != 0 && screen.height != 0) {
    ScreenRatioX = static_cast<double>(size.width) / screen.width;
    ScreenRatioY = static_cast<double>(size.height) / screen.height;
  }
  // Left 0, right width, bottom height, top 0: (0, 0) is the top-left corner and y grows downward.
  // z runs from -1 to 1.
  const gfx::Matrix projection = gfx::OrthoOffCenterLH(
      0.0f, static_cast<float>(size.width), static_cast<float>(size.height), 0.0f, -1.0f, 1.0f);
  AddHint("SetDeviceParams " + Num(size.width) + " " + Num(size.height));
  device.SetTransform(gfx::TransformType::Projection, projection);
}
