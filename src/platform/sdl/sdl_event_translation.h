#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "ports/window_messages.h"
#include "ports/window_system.h"

// SDL events become the window messages the game's message handling was
// written for. One event may give several messages (a key press that also
// types a control character, a restore that sizes and activates). The
// translator keeps only what SDL events do not carry themselves: the client
// size, the letterbox mapping, the held buttons and modifiers, and whether
// the window is minimised.
//
// Mapping, in short:
//   motion / buttons   WM_SETCURSOR, then WM_MOUSEMOVE or WM_[LRM]BUTTON{DOWN,UP},
//                      client pixels packed in lParam, held buttons in wParam
//   key down / up      WM_KEYDOWN / WM_KEYUP with the virtual-key code; with Alt
//                      held (and not Ctrl, which would be AltGr), and for Alt
//                      itself, WM_SYSKEYDOWN / WM_SYSKEYUP. Keys that type a
//                      control character add a WM_CHAR: Enter 13, Backspace 8,
//                      Escape 27, Tab 9, Ctrl+A..Z 1..26, Ctrl+Enter 10
//   text input         one WM_CHAR per UTF-16 unit of the UTF-8 text; none
//                      while left Alt (without Ctrl) is held
//   focus gained/lost  WM_ACTIVATEAPP 1 / 0
//   minimised          WM_ACTIVATE (inactive, minimised), WM_SIZE SIZE_MINIMIZED
//   restored           WM_SIZE SIZE_RESTORED with the client size, then
//                      WM_ACTIVATE active when it had been minimised
//   close, SDL_QUIT    WM_CLOSE
class SdlEventTranslator {
 public:
  // Only events of this window are translated (0: of any window).
  void SetWindowId(uint32_t windowId) { windowId_ = windowId; }
  void SetClientSize(int32_t width, int32_t height);
  // Back buffer shown letterboxed in the client area; (0, 0) for none.
  void SetLetterbox(int32_t backBufferWidth, int32_t backBufferHeight);

  // Appends the messages for the event to out.
  void Translate(const SDL_Event& event, std::vector<WindowMessage>& out);

  // Client position as the host should see it: out of the letterbox into
  // the back buffer's pixels when a letterbox is set, else unchanged.
  void MapPoint(int32_t& x, int32_t& y) const;

 private:
  void Mouse(uint32_t message, int32_t x, int32_t y, std::vector<WindowMessage>& out) const;
  void Key(const SDL_KeyboardEvent& key, std::vector<WindowMessage>& out);
  void Window(const SDL_WindowEvent& window, std::vector<WindowMessage>& out);
  bool Ours(uint32_t windowId) const { return windowId_ == 0 || windowId == windowId_; }
  uint32_t HeldFlags() const;

  uint32_t windowId_ = 0;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  int32_t backBufferWidth_ = 0;
  int32_t backBufferHeight_ = 0;
  uint32_t buttons_ = 0;  // SDL button mask
  uint16_t modifiers_ = 0;
  bool minimized_ = false;
};

// The virtual-key code of an SDL key (layout-aware: the key that types 'q'
// is 'Q' on any layout), falling back to the physical key for letters and
// digits a layout gives no ASCII code. 0 for keys the game has no code for.
uint32_t VirtualKeyFromSdl(SDL_Keycode keycode, SDL_Scancode scancode);
