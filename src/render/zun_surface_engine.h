#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/graphics_device.h"
#include "support/zun_hash.h"

// The surface and texture engine: it owns the graphics device and every
// picture the game shows. A surface is a named rectangle inside a texture; a
// texture is one image file, loaded once and shared by all surfaces cut from
// it. Scripts draw surfaces by name; devices and texture objects stay inside.
//
// Records are stored by value; deleting a surface moves the last record into
// the hole, so the name maps hold indices, never pointers.

struct ZunSize {
  int32_t width = 0;
  int32_t height = 0;
};

using DisplayMode = gfx::DisplayMode;

struct TZunSurface {
  std::string Name;
  uint8_t Alpha = 255;
  std::array<uint8_t, 3> ColorBytes{255, 255, 255};  // bytes 0, 1, 2 of Color
  std::string TextureName;
  int32_t TextureIndex = -1;
  gfx::Rect SrcRect;  // inside the texture, in texels
  int32_t Width = 0;
  int32_t Height = 0;
  std::unique_ptr<gfx::VertexBuffer> VB;  // 4 vertices
  uint8_t ColorPower = 0;
  int32_t Color = 0xFFFFFF;
  bool VBFilled = false;
  bool Rotated = false;       // the picture lies in the texture turned by a quarter
  double ScreenScaleX = 1.0;  // screen scale of the last draw
  double ScreenScaleY = 1.0;
};

struct TTexture {
  std::string Name;
  std::unique_ptr<gfx::Texture> Texture;  // none while not loaded
  std::optional<std::string> Data;        // the image file's bytes, when kept
  bool Loaded = false;
  int32_t Width = 0;  // level-0 size
  int32_t Height = 0;
};

// The buffer lines (or filled rectangles) are drawn from, with the
// arguments whose vertices it holds.
struct TLine {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  uint8_t Alpha = 0;
  int32_t Color = 0;  // red in the lowest byte
  std::unique_ptr<gfx::VertexBuffer> VB;
  bool Filled = false;
  bool Written = false;  // VB holds the vertices of these arguments
};

struct TTriangle {
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
  uint8_t Alpha1 = 0, Alpha2 = 0, Alpha3 = 0;
  int32_t Color1 = 0, Color2 = 0, Color3 = 0;  // 0xRRGGBB
  std::unique_ptr<gfx::VertexBuffer> VB;
  bool Filled = false;
};

// The part of an adapter record the device listing writes.
struct EngineAdapter {
  DisplayMode d3ddmDesktop;  // never filled: logs as "UNKNOWN"
  uint32_t DeviceCount = 0;
  uint32_t CurrentDevice = 0;
};

class TZunSurfaceEngine3D {
 public:
  // No device yet: InitD3D creates it. When requestedWidth and
  // requestedHeight are both non-zero they replace the windowed size.
  TZunSurfaceEngine3D(int32_t desktopWidth, int32_t desktopHeight, bool fullScreen,
                      int32_t requestedWidth, int32_t requestedHeight, int32_t windowedWidth,
                      int32_t windowedHeight, std::string basePath);
  ~TZunSurfaceEngine3D();
  TZunSurfaceEngine3D(const TZunSurfaceEngine3D&) = delete;
  TZunSurfaceEngine3D& operator=(const TZunSurfaceEngine3D&) = delete;

  // --- surfaces and textures ---

  // Creates a surface over the texture file (under BasePath + "Textures\\",
  // else under "Splash\\", where it takes the texture's whole size). An
  // existing name is left unchanged. Format Unknown keeps the file's format;
  // freeData drops the kept file bytes once the texture is made.
  void CreateSufaceFromTexture(std::string_view surfaceName, std::string_view textureName,
                               const gfx::Rect& rect, bool loadNow, bool rotated,
                               gfx::Format format, bool freeData);
  // Appends a texture record (no check for an existing name) and keeps the
  // bytes of "Textures\\" + fileName when that file exists.
  void AddTextureFile(std::string_view fileName);
  int32_t FindSurface(std::string_view name) const;  // index, or -1
  int32_t FindTexture(std::string_view name) const;  // index, or -1
  // The surface's Width and Height; size is left untouched for an unknown name.
  void GetSurfaceSize(std::string_view name, ZunSize& size) const;
  // Releases the texture when no surface uses it any more; its record, name
  // and kept bytes stay so a later surface loads it again.
  void DeleteSurface(std::string_view name);
  // The format's name as the logs show it; empty for an unlisted number.
  static std::string FormatName(uint32_t format);
  static std::string FormatName(gfx::Format format) {
    return FormatName(static_cast<uint32_t>(format));
  }

  // --- drawing (immediately, in call order) ---

  // A picture: Alpha, ColorPower and OutputMode 0..255; Angle in degrees;
  // Color 0xRRGGBB; the clip rectangle is relative to the picture; pivot
  // (-1, -1) is the picture's centre. OutputMode 1 adds to the screen.
  void Draw(std::string_view name, uint8_t alpha, double x, double y, double angle, double scaleX,
            double scaleY, int32_t color, uint8_t colorPower, uint8_t outputMode,
            const std::optional<gfx::Rect>& clipRect, double offsetX, double offsetY,
            double screenScaleX, double screenScaleY, double pivotX, double pivotY, bool filter);
  // Writes the surface's four vertices (whole picture, or the clipped part).
  bool SetVBForSurfaces(TZunSurface& surface, const std::optional<gfx::Rect>& clipRect);
  // A line, or with filled a rectangle; Color is a Windows colour reference
  // (red in the lowest byte). Lines share one buffer and rectangles another
  // (until the next InitD3D), rewritten only when the arguments change.
  void RenderLine(uint8_t alpha, int32_t color, double x1, double y1, double x2, double y2,
                  bool filled);
  // A triangle with per-corner colour (0xRRGGBB) and alpha, optionally
  // textured with a surface (u, v in texels of that surface). Unfilled, it
  // draws its closed outline.
  void RenderTriangle(uint8_t alpha1, int32_t color1, double x1, double y1, double x2, double y2,
                      double x3, double y3, bool filled, uint8_t alpha2, uint8_t alpha3,
                      int32_t color2, int32_t color3, std::string_view surfaceName, double u1,
                      double v1, double u2, double v2, double u3, double v3);
  // Text in back-buffer pixels; colour 0xAARRGGBB. Nothing without a font.
  void RenderText(std::string_view text, gfx::Font* font, int32_t left, int32_t top,
                  uint32_t color);

  // --- device set-up ---

  // Creates (or re-creates) the device for the window. width, height: the
  // wanted full-screen size; windowed play uses WindowedSize. Returns kOk
  // or kFail; windowed tells which mode the device runs in.
  gfx::HResult InitD3D(gfx::GameWindow* window, int32_t width, int32_t height, bool& windowed);
  // Lists the usable full-screen modes into DisplayModes.
  gfx::HResult BuildDeviceList();
  // Fixed render states and the projection of the logical screen.
  void SetDeviceParams();

  // --- fields ---
  TZunHash SurfaceNames;
  TZunHash TextureNames;
  bool UseFullScreenDesignSize = false;
  ZunSize RequestedWindowSize;
  ZunSize WindowedSize;
  ZunSize FullScreenSize;
  ZunSize WindowedDesignSize;
  ZunSize FullScreenDesignSize;
  std::vector<TTriangle> Triangles;
  std::vector<TLine> Lines;  // the line buffer and the rectangle buffer
  std::vector<TZunSurface> Surfaces;
  std::vector<TTexture> Textures;
  ZunSize BackBufferSize;
  ZunSize DesktopSize;
  std::unique_ptr<gfx::System> D3D;
  std::unique_ptr<gfx::Device> Device;  // none until InitD3D succeeds
  DisplayMode d3ddm;
  std::vector<DisplayMode> DisplayModes;
  gfx::PresentParameters PresentParams;
  gfx::GameWindow* FocusWindow = nullptr;
  bool FullScreen = false;
  std::array<EngineAdapter, 10> EngineAdapters;
  int32_t AdapterCount = 0;
  std::unique_ptr<gfx::Font> Font;
  uint8_t FilterMode = 0;  // 0 none, 1 point, 2 linear, 3 anisotropic
  int32_t MaxAnisotropy = 1;
  bool PreloadInMemory = true;
  int64_t VidMem = 0;  // bytes
  bool ForceLinearFilter = false;
  double ScreenRatioX = 0.0;  // projection size / screen size
  double ScreenRatioY = 0.0;
  std::string BasePath;

 private:
  std::string TexturePathA(std::string_view name) const;
  bool LoadTextureOnDraw(TTexture& texture);
  void RenderSurface(TZunSurface& surface, const std::optional<gfx::Rect>& clipRect, double x,
                     double y, double angle, double scaleX, double scaleY, int32_t color,
                     uint8_t colorPower, uint8_t outputMode, double offsetX, double offsetY,
                     double screenScaleX, double screenScaleY, double pivotX, double pivotY,
                     bool filter);
  std::unique_ptr<gfx::VertexBuffer> CreateSurfaceBuffer();
  void ReleaseDeviceObjects();
  ZunSize ScreenSize() const;

  // The system that created the live device, kept while the device lives
  // when D3D has since been replaced by a newer one.
  std::unique_ptr<gfx::System> deviceSystem_;
};
