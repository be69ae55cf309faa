#include "platform/gl/render_target.h"

#include <cstring>

namespace glp {

namespace {

constexpr GLenum kLowerLeft = 0x8CA1;         // GL_LOWER_LEFT
constexpr GLenum kUpperLeft = 0x8CA2;         // GL_UPPER_LEFT
constexpr GLenum kNegativeOneToOne = 0x935E;  // GL_NEGATIVE_ONE_TO_ONE

bool HasClipControl(const GlApi& gl) {
  if (gl.ClipControl == nullptr) return false;
  GLint major = 0;
  GLint minor = 0;
  gl.GetIntegerv(GL_MAJOR_VERSION, &major);
  gl.GetIntegerv(GL_MINOR_VERSION, &minor);
  gl.ClearErrors();  // a 2.1 context does not know the version queries
  return major > 4 || (major == 4 && minor >= 5) || gl.HasExtension("GL_ARB_clip_control");
}

// Buffer-age queries would tell the same for other drivers; without them a
// window's buffer after presenting is taken as unknown.
bool WindowIsPixelBuffer() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "offscreen") == 0;
}

bool WindowKeepsContent(const GlApi& gl) {
  if (WindowIsPixelBuffer()) return true;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  if (std::strcmp(driver, "x11") != 0) return false;
  const auto* renderer = reinterpret_cast<const char*>(gl.GetString(GL_RENDERER));
  return renderer != nullptr && (std::strstr(renderer, "llvmpipe") != nullptr ||
                                 std::strstr(renderer, "softpipe") != nullptr);
}

constexpr int32_t kEglDraw = 0x3059;    // EGL_DRAW
constexpr int32_t kEglHeight = 0x3056;  // EGL_HEIGHT
constexpr int32_t kEglWidth = 0x3057;   // EGL_WIDTH

}  // namespace

std::unique_ptr<RenderTarget> RenderTarget::Create(const GlApi& gl, SDL_Window* window, int width,
                                                   int height, PresentFit fit, std::string& error) {
  GLint limit = 0;
  gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &limit);
  if (width <= 0 || height <= 0 || width > limit || height > limit) {
    error = "back buffer size " + std::to_string(width) + "x" + std::to_string(height) +
            " is not supported";
    return nullptr;
  }
  std::unique_ptr<RenderTarget> target(new RenderTarget(gl, window, width, height, fit,
                                                        HasClipControl(gl), WindowKeepsContent(gl),
                                                        WindowIsPixelBuffer()));
  // Chosen when the first frame is drawn: a window still taking the back
  // buffer's size would otherwise get an offscreen buffer for a moment, whose
  // memory then counts at the busiest time of start-up.
  return target;
}

RenderTarget::~RenderTarget() { FreeOffscreen(); }

std::optional<RenderTarget::PixelBufferQuery> RenderTarget::PixelBufferQuery::Find() {
  PixelBufferQuery found;
  found.display = reinterpret_cast<CurrentDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
  found.surface = reinterpret_cast<CurrentSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
  found.query = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
  if (found.display == nullptr || found.surface == nullptr || found.query == nullptr) {
    return std::nullopt;
  }
  return found;
}

void RenderTarget::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(window_, &width, &height);
  if (!pixelBuffer_) return;
  // Where EGL cannot tell, SDL's figure stands.
  int32_t w = 0;
  int32_t h = 0;
  void* display = pixelBuffer_->display();
  void* surface = pixelBuffer_->surface(kEglDraw);
  if (pixelBuffer_->query(display, surface, kEglWidth, &w) != 0 &&
      pixelBuffer_->query(display, surface, kEglHeight, &h) != 0) {
    width = w;
    height = h;
  }
}

bool RenderTarget::WindowServes() const {
  int drawableWidth = 0;
  int drawableHeight = 0;
  DrawableSize(drawableWidth, drawableHeight);
  return clipControl_ && drawableWidth == width_ && drawableHeight == height_;
}

bool RenderTarget::Choose() {
  const bool direct = WindowServes();
  if (chosen_ && direct == Direct()) return false;
  const bool first = !chosen_;
  chosen_ = true;
  presentedWidth_ = 0;
  presentedHeight_ = 0;
  if (direct) {
    FreeOffscreen();
  } else if (!MakeOffscreen()) {
    // Nothing to draw into but the window: better a misplaced frame than none.
    FreeOffscreen();
  }
  if (first && Direct()) {
    // A new back buffer starts black (a new offscreen buffer is made so).
    Bind();
    Scissor(nullptr);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT);
  }
  return true;
}

bool RenderTarget::MakeOffscreen() {
  if (offscreen_ != 0) return true;
  gl_.GenTextures(1, &texture_);
  gl_.BindTexture(GL_TEXTURE_2D, texture_);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 nullptr);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl_.GenFramebuffers(1, &offscreen_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, offscreen_);
  gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
  gl_.Disable(GL_SCISSOR_TEST);
  gl_.ClearColor(0, 0, 0, 1);
  gl_.Clear(GL_COLOR_BUFFER_BIT);
  return true;
}

void RenderTarget::FreeOffscreen() {
  if (offscreen_ != 0) gl_.DeleteFramebuffers(1, &offscreen_);
  if (texture_ != 0) gl_.DeleteTextures(1, &texture_);
  offscreen_ = 0;
  texture_ = 0;
}

void RenderTarget::Bind() const {
  gl_.BindFramebuffer(GL_FRAMEBUFFER, offscreen_);
  gl_.Viewport(0, 0, width_, height_);
  // The offscreen buffer stores its top row first, as GL's first row; the
  // window's first GL row is its bottom one unless the origin moves up.
  if (clipControl_) gl_.ClipControl(Direct() ? kUpperLeft : kLowerLeft, kNegativeOneToOne);
}

void RenderTarget::Scissor(const PixelBox* box) const {
  if (box == nullptr) {
    gl_.Disable(GL_SCISSOR_TEST);
    return;
  }
  // Scissor boxes count GL rows, which run upward in the window.
  const int y = Direct() ? height_ - box->bottom : box->top;
  gl_.Enable(GL_SCISSOR_TEST);
  gl_.Scissor(box->left, y, box->right - box->left, box->bottom - box->top);
}

std::vector<uint32_t> RenderTarget::Read() const {
  const size_t w = static_cast<size_t>(width_);
  const size_t h = static_cast<size_t>(height_);
  std::vector<uint8_t> rgba(w * h * 4);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, offscreen_);
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  std::vector<uint32_t> argb(w * h);
  for (size_t y = 0; y < h; ++y) {
    const uint8_t* row = rgba.data() + (Direct() ? h - 1 - y : y) * w * 4;
    uint32_t* out = argb.data() + y * w;
    for (size_t x = 0; x < w; ++x) {
      const uint8_t* p = row + x * 4;
      out[x] = (uint32_t{p[3]} << 24) | (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  return argb;
}

void RenderTarget::Present(const PixelBox* changed, bool unseenToo) {
  if (!Direct() && windowIsPixelBuffer_ && !unseenToo) {
    presentedWidth_ = 0;  // the window no longer holds the last frame
    presentedHeight_ = 0;
  } else if (!Direct()) {
    int windowWidth = 0;
    int windowHeight = 0;
    DrawableSize(windowWidth, windowHeight);
    const Viewport shown = PresentViewport(fit_, width_, height_, windowWidth, windowHeight);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    // Scaling the whole frame into the window costs a software rasteriser
    // more than drawing it: where the window kept the frame before, only
    // the part that changed is scaled again, through the same mapping.
    const bool windowHoldsPrevious = changed != nullptr && windowKeepsContent_ &&
                                     windowWidth == presentedWidth_ &&
                                     windowHeight == presentedHeight_;
    if (windowHoldsPrevious) {
      const PixelBox box = DrawableBoxOf(*changed, width_, height_, shown, windowHeight);
      gl_.Enable(GL_SCISSOR_TEST);
      gl_.Scissor(box.left, windowHeight - box.bottom, box.right - box.left, box.bottom - box.top);
    } else {
      gl_.Disable(GL_SCISSOR_TEST);
      if (shown.width != windowWidth || shown.height != windowHeight) {
        gl_.Viewport(0, 0, windowWidth, windowHeight);
        gl_.ClearColor(0, 0, 0, 1);
        gl_.Clear(GL_COLOR_BUFFER_BIT);
      }
    }
    if (shown.width > 0) {
      const bool exact = shown.width == width_ && shown.height == height_;
      gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, offscreen_);
      // The offscreen buffer holds its top row first; the window wants it last.
      gl_.BlitFramebuffer(0, 0, width_, height_, shown.x, shown.y + shown.height,
                          shown.x + shown.width, shown.y, GL_COLOR_BUFFER_BIT,
                          exact ? GL_NEAREST : GL_LINEAR);
    }
    presentedWidth_ = windowWidth;
    presentedHeight_ = windowHeight;
  }
  SDL_GL_SwapWindow(window_);
}

}  // namespace glp
