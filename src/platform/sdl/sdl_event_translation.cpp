/*
 * Turns SDL events into the desktop-style window messages the game handles. Translate filters
 * events by window and dispatches them to Mouse, Key and Window. These keep the held buttons, the
 * modifiers and the minimised state between events, because later messages need them. MapPoint
 * moves mouse positions out of the letterbox described by SetClientSize and SetLetterbox. Keys go
 * through VirtualKeyFromSdl and the keypad table, and ControlCharacter adds the WM_CHAR a key
 * would type.
 */
#include "platform/sdl/sdl_event_translation.h"

#include <algorithm>
#include <iterator>

#include "support/text_encoding.h"

namespace {

struct KeyEntry {
  SDL_Keycode keycode;
  uint32_t virtualKey;
};

// Keys outside the letter, digit and F1 to F12 ranges. Several SDL keys share one code, such as
// the three Enter keys.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_RETURN2, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_PRINTSCREEN, VK_SNAPSHOT},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_LGUI, VK_LWIN},
    {SDLK_RGUI, VK_RWIN},
    {SDLK_APPLICATION, VK_APPS},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_COMMA, VK_SEPARATOR},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK},
    {SDLK_SCROLLLOCK, VK_SCROLL},
    {SDLK_SEMICOLON, VK_OEM_1},
    {SDLK_EQUALS, VK_OEM_PLUS},
    {SDLK_COMMA, VK_OEM_COMMA},
    {SDLK_MINUS, VK_OEM_MINUS},
    {SDLK_PERIOD, VK_OEM_PERIOD},
    {SDLK_SLASH, VK_OEM_2},
    {SDLK_BACKQUOTE, VK_OEM_3},
    {SDLK_LEFTBRACKET, VK_OEM_4},
    {SDLK_BACKSLASH, VK_OEM_5},
    {SDLK_RIGHTBRACKET, VK_OEM_6},
    {SDLK_QUOTE, VK_OEM_7},
};

// SDL names keypad keys by their digits whatever Num Lock says; without it
// the desktop the game was made for reports the navigation key printed
// beneath each digit.
constexpr KeyEntry kKeypadNavigation[] = {
    {SDLK_KP_0, VK_INSERT}, {SDLK_KP_1, VK_END},         {SDLK_KP_2, VK_DOWN},
    {SDLK_KP_3, VK_NEXT},   {SDLK_KP_4, VK_LEFT},        {SDLK_KP_5, VK_CLEAR},
    {SDLK_KP_6, VK_RIGHT},  {SDLK_KP_7, VK_HOME},        {SDLK_KP_8, VK_UP},
    {SDLK_KP_9, VK_PRIOR},  {SDLK_KP_PERIOD, VK_DELETE},
};

// The control character a key types on the desktop the game was made for,
// or 0. Ctrl with Alt is AltGr, whose characters come as text input.
uint32_t ControlCharacter(uint32_t virtualKey, bool ctrl, bool alt) {
  if (ctrl && alt) return 0;
  if (ctrl) {
    // Ctrl with a letter gives 1..26: Ctrl+C is VK_A+2, so it types 3.
    if (virtualKey >= VK_A && virtualKey <= VK_A + 25) return virtualKey - VK_A + 1;
    // Ctrl+Enter types a line feed, not Enter's carriage return.
    if (virtualKey == VK_RETURN) return 10;
    if (virtualKey == VK_ESCAPE) return 27;
    return 0;
  }
  switch (virtualKey) {
    case VK_BACK:
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
      // These four virtual-key codes equal the characters they type (8, 9, 13, 27), so the code is
      // returned unchanged.
      return virtualKey;
    default:
      return 0;
  }
}

// SDL's bit for a button number, the same form as the motion state: left (1) gives 1, right (3)
// gives 4.
uint32_t MaskOf(uint8_t button) { return SDL_BUTTON(button); }

}  // namespace

uint32_t VirtualKeyFromSdl(SDL_Keycode keycode, SDL_Scancode scancode) {
  // Letters, digits and F1 to F12 run in the same order in both code sets, so an offset maps them:
  // SDLK_q gives VK_A+16.
  if (keycode >= SDLK_a && keycode <= SDLK_z) return VK_A + static_cast<uint32_t>(keycode - SDLK_a);
  if (keycode >= SDLK_0 && keycode <= SDLK_9) return VK_0 + static_cast<uint32_t>(keycode - SDLK_0);
  if (keycode >= SDLK_F1 && keycode <= SDLK_F12)
    return VK_F1 + static_cast<uint32_t>(keycode - SDLK_F1);
  // Searched only after the ranges, so the table lists no letters, digits or function keys.
  auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                            [&](const KeyEntry& e) { return e.keycode == keycode; });
  if (found != std::end(kKeys)) return found->virtualKey;
  // A layout that types a non-ASCII character on a letter or digit key.
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
    return VK_A + static_cast<uint32_t>(scancode - SDL_SCANCODE_A);
  // Scancodes run 1..9 and then 0, unlike virtual keys, which run 0..9; hence the separate case
  // for 0. Scancode 3 gives VK_0+1+2, which is VK_0+3.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
    return VK_0 + 1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return VK_0;
  // Zero makes Key drop the event.
  return 0;
}

void SdlEventTranslator::SetClientSize(int32_t width, int32_t height) {
  clientWidth_ = width;
  clientHeight_ = height;
}

void SdlEventTranslator::SetLetterbox(int32_t backBufferWidth, int32_t backBufferHeight) {
  backBufferWidth_ = backBufferWidth;
  backBufferHeight_ = backBufferHeight;
}

// Uses the latest SetClientSize and SetLetterbox values, so both must be current before mouse
// events arrive.
void SdlEventTranslator::MapPoint(int32_t& x, int32_t& y) const {
  const ScreenPoint mapped =
      LetterboxedPoint(clientWidth_, clientHeight_, backBufferWidth_, backBufferHeight_, {x, y});
  x = mapped.x;
  y = mapped.y;
}

// Modifiers come from the last keyboard event, not from the mouse event being translated.
uint32_t SdlEventTranslator::HeldFlags() const {
  uint32_t flags = 0;
  if (buttons_ & MaskOf(SDL_BUTTON_LEFT)) flags |= MK_LBUTTON;
  if (buttons_ & MaskOf(SDL_BUTTON_RIGHT)) flags |= MK_RBUTTON;
  if (buttons_ & MaskOf(SDL_BUTTON_MIDDLE)) flags |= MK_MBUTTON;
  if (modifiers_ & KMOD_SHIFT) flags |= MK_SHIFT;
  if (modifiers_ & KMOD_CTRL) flags |= MK_CONTROL;
  return flags;
}

void SdlEventTranslator::Mouse(uint32_t message, int32_t x, int32_t y,
                               std::vector<WindowMessage>& out) const {
  MapPoint(x, y);
  // WM_SETCURSOR goes before each mouse message so the handler can choose the shape for the new
  // position first.
  out.push_back(SetCursorMessage(message));
  out.push_back(MouseMessage(message, x, y, HeldFlags()));
}

void SdlEventTranslator::Key(const SDL_KeyboardEvent& key, std::vector<WindowMessage>& out) {
  // Stored before use, so later mouse and text events see the same modifiers.
  modifiers_ = key.keysym.mod;
  uint32_t virtualKey = VirtualKeyFromSdl(key.keysym.sym, key.keysym.scancode);
  // With Num Lock off, a keypad key's navigation code replaces the digit code VirtualKeyFromSdl
  // gave.
  if ((modifiers_ & KMOD_NUM) == 0) {
    auto navigation = std::find_if(std::begin(kKeypadNavigation), std::end(kKeypadNavigation),
                                   [&](const KeyEntry& e) { return e.keycode == key.keysym.sym; });
    if (navigation != std::end(kKeypadNavigation)) virtualKey = navigation->virtualKey;
  }
  if (virtualKey == 0) return;
  const bool ctrl = (modifiers_ & KMOD_CTRL) != 0;
  const bool alt = (modifiers_ & KMOD_ALT) != 0;
  // Alt itself, and any key with Alt but not Ctrl, goes as a system key; Ctrl+Alt counts as AltGr
  // and stays an ordinary key.
  const bool system = virtualKey == VK_MENU || (alt && !ctrl);
  if (key.type == SDL_KEYUP) {
    out.push_back(system ? SysKeyUpMessage(virtualKey) : KeyUpMessage(virtualKey));
    return;
  }
  // SDL marks auto-repeats of a held key; the flag is passed on so a repeat can be told from the
  // first press.
  const bool repeat = key.repeat != 0;
  if (system) {
    out.push_back(SysKeyDownMessage(virtualKey, repeat));
    return;
  }
  out.push_back(KeyDownMessage(virtualKey, repeat));
  // For example, Ctrl+M gives key VK_A+12 and then character 13.
  if (const uint32_t character = ControlCharacter(virtualKey, ctrl, alt))
    out.push_back(CharMessage(character));
}

void SdlEventTranslator::Window(const SDL_WindowEvent& window, std::vector<WindowMessage>& out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      out.push_back(ActivateAppMessage(true));
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      out.push_back(ActivateAppMessage(false));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // A repeated minimise event is swallowed, so MinimizeMessages goes out once per minimise.
      if (minimized_) break;
      minimized_ = true;
      for (const WindowMessage& m : MinimizeMessages()) out.push_back(m);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      // Coming back from minimised sends the full restore sequence; any other restore sends only a
      // WM_SIZE with the current client size.
      if (minimized_) {
        minimized_ = false;
        for (const WindowMessage& m : RestoreMessages(clientWidth_, clientHeight_))
          out.push_back(m);
      } else {
        out.push_back({WM_SIZE, SIZE_RESTORED, PackPoint(clientWidth_, clientHeight_)});
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      // The new size is kept for later restores and mouse mapping even while minimised, but no
      // WM_SIZE is sent then.
      SetClientSize(window.data1, window.data2);
      if (!minimized_)
        out.push_back({WM_SIZE, SIZE_RESTORED, PackPoint(clientWidth_, clientHeight_)});
      break;
    case SDL_WINDOWEVENT_CLOSE:
      out.push_back(CloseMessage());
      break;
    default:
      break;
  }
}

void SdlEventTranslator::Translate(const SDL_Event& event, std::vector<WindowMessage>& out) {
  switch (event.type) {
    case SDL_MOUSEMOTION:
      // Motion events carry the whole button mask, so buttons_ is brought back in line with SDL
      // here.
      if (!Ours(event.motion.windowID)) return;
      buttons_ = event.motion.state;
      Mouse(WM_MOUSEMOVE, event.motion.x, event.motion.y, out);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (!Ours(event.button.windowID)) return;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      uint32_t message = 0;
      switch (event.button.button) {
        case SDL_BUTTON_LEFT:
          message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
          break;
        case SDL_BUTTON_RIGHT:
          message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
          break;
        case SDL_BUTTON_MIDDLE:
          message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
          break;
        // Any other button gives no message and leaves buttons_ unchanged.
        default:
          return;
      }
      // Updated before Mouse so wParam includes the button just pressed and leaves out the one
      // just released.
      if (down)
        buttons_ |= MaskOf(event.button.button);
      else
        buttons_ &= ~MaskOf(event.button.button);
      Mouse(message, event.button.x, event.button.y, out);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (!Ours(event.key.windowID)) return;
      Key(event.key, out);
      return;
    case SDL_TEXTINPUT:
      if (!Ours(event.text.windowID)) return;
      // Alt with a key types a system character, which the game never sees;
      // SDL still reports the letter as text. Right Alt is left alone: on
      // most layouts here it is AltGr, whose characters are real typing.
      if ((modifiers_ & KMOD_LALT) != 0 && (modifiers_ & KMOD_CTRL) == 0) return;
      // A character above the 16-bit range arrives as two WM_CHARs, a surrogate pair.
      for (char16_t unit : Utf8ToUtf16(event.text.text)) out.push_back(CharMessage(unit));
      return;
    case SDL_WINDOWEVENT:
      if (!Ours(event.window.windowID)) return;
      Window(event.window, out);
      return;
    case SDL_QUIT:
      // Not filtered by window, because SDL_QUIT belongs to the whole process.
      out.push_back(CloseMessage());
      return;
    default:
      return;
  }
}
