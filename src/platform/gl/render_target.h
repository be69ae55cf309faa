#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gl/gl_api.h"
#include "platform/gl/letterbox.h"
#include "platform/gl/pixel_box.h"

namespace glp {

// Where the device draws, and how a drawn frame reaches the window.
//
// Straight into the window's own framebuffer whenever the window has the
// back buffer's size and the context can count window rows from the top
// (clip control; the rasteriser's rules then fall on the same pixels as in
// an offscreen buffer whose rows are stored top first): Present only swaps.
// Otherwise (a scaled or letterboxed window, a context without clip control)
// into an offscreen buffer, which Present scales into the window as the fit
// says; it is made when first needed and freed when no longer needed.
class RenderTarget {
 public:
  // Null with the reason in error for a size the context cannot draw.
  static std::unique_ptr<RenderTarget> Create(const GlApi& gl, SDL_Window* window, int width,
                                              int height, PresentFit fit, std::string& error);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  PixelBox Whole() const { return {0, 0, width_, height_}; }
  // Chooses the window or the offscreen buffer for the window's size now.
  // True when the choice changed: what the new target holds is unknown.
  bool Choose();
  bool Direct() const { return offscreen_ == 0; }
  // Whether what was drawn stays in the target after Present, so that the
  // next frame may redraw only what changed. The offscreen buffer does; the
  // window does where its buffer is the rasteriser's own memory that
  // presenting copies out (Mesa's software rasterisers on X11) or where
  // presenting swaps nothing (the pixel buffer of SDL's offscreen driver).
  bool KeepsContent() const { return !Direct() || windowKeepsContent_; }
  // Whether Present waits until the frame is drawn: a window's buffer swap
  // does, except the pixel buffer of SDL's offscreen driver, which swaps
  // nothing; scaling the offscreen buffer into the window does not wait for
  // the window's part.
  bool PresentWaits() const { return Direct() && !windowIsPixelBuffer_; }
  // Binds the target for drawing: framebuffer, viewport and row order.
  void Bind() const;
  // Limits drawing to a box of the target; null: the whole target.
  void Scissor(const PixelBox* box) const;
  // The drawn pixels as 0xAARRGGBB values, rows top first.
  std::vector<uint32_t> Read() const;
  // Shows the drawn frame in the window. changed, when given, holds every
  // pixel that differs from the frame presented before; a window that kept
  // that frame then takes only what changed. The pixel buffer of SDL's
  // offscreen driver is shown to no one: a frame is scaled into it only
  // when the caller reads it (unseenToo), never for nothing.
  void Present(const PixelBox* changed, bool unseenToo);

 private:
  RenderTarget(const GlApi& gl, SDL_Window* window, int width, int height, PresentFit fit,
               bool clipControl, bool windowKeepsContent, bool windowIsPixelBuffer)
      : gl_(gl),
        window_(window),
        width_(width),
        height_(height),
        fit_(fit),
        clipControl_(clipControl),
        windowKeepsContent_(windowKeepsContent),
        windowIsPixelBuffer_(windowIsPixelBuffer) {
    if (windowIsPixelBuffer) pixelBuffer_ = PixelBufferQuery::Find();
  }
  // SDL's offscreen driver draws into an EGL pixel buffer made at the
  // window's first size, which a later size of the window leaves as it
  // was: only EGL tells its size. The functions are looked up once.
  struct PixelBufferQuery {
    using CurrentDisplay = void* (*)();
    using CurrentSurface = void* (*)(int32_t);
    using QuerySurface = unsigned (*)(void*, void*, int32_t, int32_t*);
    static std::optional<PixelBufferQuery> Find();  // none where EGL lacks one
    CurrentDisplay display = nullptr;
    CurrentSurface surface = nullptr;
    QuerySurface query = nullptr;
  };
  // The size of what the window's framebuffer draws into.
  void DrawableSize(int& width, int& height) const;
  // The window serves when it has the back buffer's size and clip control.
  bool WindowServes() const;
  bool MakeOffscreen();
  void FreeOffscreen();

  const GlApi& gl_;
  SDL_Window* window_;
  int width_;
  int height_;
  PresentFit fit_;
  bool clipControl_;
  bool windowKeepsContent_;
  bool windowIsPixelBuffer_;
  std::optional<PixelBufferQuery> pixelBuffer_;  // where the window is one
  bool chosen_ = false;
  // The drawable's size at the last Present from the offscreen buffer; 0
  // when the window has not shown that buffer since it was chosen.
  int presentedWidth_ = 0;
  int presentedHeight_ = 0;
  GLuint offscreen_ = 0;  // framebuffer; 0 while drawing into the window
  GLuint texture_ = 0;
};

}  // namespace glp
