#pragma once

#include <array>
#include <cstdint>

// Window messages as the game's message handling expects them: the numbers,
// parameter layouts and key codes of the desktop window system the game was
// made for. The platform adapter translates its own events into these, and
// automation injects them directly; both build them with the helpers below,
// so an injected message is indistinguishable from a real one.

struct WindowMessage {
  uint32_t message = 0;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

// Message numbers.
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SIZE = 0x0005;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;

// WM_SIZE wParam.
constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;

// WM_ACTIVATE wParam low word; the high word is non-zero when the window is
// minimised.
constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;

// WM_SETCURSOR lParam low word: the mouse is over the client area.
constexpr uint32_t HTCLIENT = 1;

// Mouse-message wParam: buttons and modifier keys held.
constexpr uint32_t MK_LBUTTON = 0x0001;
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes
// ('A' is 0x41, '0' is 0x30).
constexpr uint32_t VK_BACK = 0x08;
constexpr uint32_t VK_TAB = 0x09;
constexpr uint32_t VK_CLEAR = 0x0C;  // keypad 5 without Num Lock
constexpr uint32_t VK_RETURN = 0x0D;
constexpr uint32_t VK_SHIFT = 0x10;
constexpr uint32_t VK_CONTROL = 0x11;
constexpr uint32_t VK_MENU = 0x12;  // Alt
constexpr uint32_t VK_PAUSE = 0x13;
constexpr uint32_t VK_CAPITAL = 0x14;
constexpr uint32_t VK_ESCAPE = 0x1B;
constexpr uint32_t VK_SPACE = 0x20;
constexpr uint32_t VK_PRIOR = 0x21;  // Page Up
constexpr uint32_t VK_NEXT = 0x22;   // Page Down
constexpr uint32_t VK_END = 0x23;
constexpr uint32_t VK_HOME = 0x24;
constexpr uint32_t VK_LEFT = 0x25;
constexpr uint32_t VK_UP = 0x26;
constexpr uint32_t VK_RIGHT = 0x27;
constexpr uint32_t VK_DOWN = 0x28;
constexpr uint32_t VK_SNAPSHOT = 0x2C;
constexpr uint32_t VK_INSERT = 0x2D;
constexpr uint32_t VK_DELETE = 0x2E;
constexpr uint32_t VK_0 = 0x30;
constexpr uint32_t VK_A = 0x41;
constexpr uint32_t VK_LWIN = 0x5B;
constexpr uint32_t VK_RWIN = 0x5C;
constexpr uint32_t VK_APPS = 0x5D;
constexpr uint32_t VK_NUMPAD0 = 0x60;
constexpr uint32_t VK_MULTIPLY = 0x6A;
constexpr uint32_t VK_ADD = 0x6B;
constexpr uint32_t VK_SEPARATOR = 0x6C;
constexpr uint32_t VK_SUBTRACT = 0x6D;
constexpr uint32_t VK_DECIMAL = 0x6E;
constexpr uint32_t VK_DIVIDE = 0x6F;
constexpr uint32_t VK_F1 = 0x70;  // VK_F1 + n - 1 is Fn, up to F12
constexpr uint32_t VK_F12 = 0x7B;
constexpr uint32_t VK_NUMLOCK = 0x90;
constexpr uint32_t VK_SCROLL = 0x91;
constexpr uint32_t VK_OEM_1 = 0xBA;       // ';'
constexpr uint32_t VK_OEM_PLUS = 0xBB;    // '='
constexpr uint32_t VK_OEM_COMMA = 0xBC;   // ','
constexpr uint32_t VK_OEM_MINUS = 0xBD;   // '-'
constexpr uint32_t VK_OEM_PERIOD = 0xBE;  // '.'
constexpr uint32_t VK_OEM_2 = 0xBF;       // '/'
constexpr uint32_t VK_OEM_3 = 0xC0;       // '`'
constexpr uint32_t VK_OEM_4 = 0xDB;       // '['
constexpr uint32_t VK_OEM_5 = 0xDC;       // '\'
constexpr uint32_t VK_OEM_6 = 0xDD;       // ']'
constexpr uint32_t VK_OEM_7 = 0xDE;       // '\''

constexpr uint16_t LowWord(uint32_t value) { return static_cast<uint16_t>(value & 0xFFFF); }
constexpr uint16_t HighWord(uint32_t value) { return static_cast<uint16_t>(value >> 16); }
constexpr uint16_t LowWord(int32_t value) { return LowWord(static_cast<uint32_t>(value)); }
constexpr uint16_t HighWord(int32_t value) { return HighWord(static_cast<uint32_t>(value)); }

// x in the low word, y in the high word, each cut to 16 bits.
constexpr int32_t PackPoint(int32_t x, int32_t y) {
  return static_cast<int32_t>((static_cast<uint32_t>(x) & 0xFFFF) |
                              ((static_cast<uint32_t>(y) & 0xFFFF) << 16));
}

// A mouse message at client position (x, y) with the held-button flags.
constexpr WindowMessage MouseMessage(uint32_t message, int32_t x, int32_t y,
                                     uint32_t heldFlags = 0) {
  return {message, heldFlags, PackPoint(x, y)};
}

// What precedes every mouse message over the client area: the window system
// asks which cursor to show. Default processing shows the window's arrow.
constexpr WindowMessage SetCursorMessage(uint32_t mouseMessage) {
  return {WM_SETCURSOR, 0, static_cast<int32_t>(HTCLIENT | (mouseMessage << 16))};
}

// Key messages: lParam carries a repeat count of 1, bit 29 when Alt is held
// (the system-key messages), bit 30 when the key was already down and bit 31
// for a release.
constexpr WindowMessage KeyDownMessage(uint32_t virtualKey, bool repeat = false) {
  return {WM_KEYDOWN, virtualKey, static_cast<int32_t>(1u | (repeat ? 1u << 30 : 0u))};
}
constexpr WindowMessage KeyUpMessage(uint32_t virtualKey) {
  return {WM_KEYUP, virtualKey, static_cast<int32_t>(1u | 3u << 30)};
}
constexpr WindowMessage SysKeyDownMessage(uint32_t virtualKey, bool repeat = false) {
  return {WM_SYSKEYDOWN, virtualKey,
          static_cast<int32_t>(1u | 1u << 29 | (repeat ? 1u << 30 : 0u))};
}
constexpr WindowMessage SysKeyUpMessage(uint32_t virtualKey) {
  return {WM_SYSKEYUP, virtualKey, static_cast<int32_t>(1u | 1u << 29 | 3u << 30)};
}

// One UTF-16 code unit of typed or control text.
constexpr WindowMessage CharMessage(uint32_t utf16Unit) { return {WM_CHAR, utf16Unit, 1}; }

constexpr WindowMessage ActivateAppMessage(bool active) {
  return {WM_ACTIVATEAPP, active ? 1u : 0u, 0};
}

// Minimising: the window is deactivated as minimised, then sized to nothing.
constexpr std::array<WindowMessage, 2> MinimizeMessages() {
  return {{{WM_ACTIVATE, WA_INACTIVE | (1u << 16), 0}, {WM_SIZE, SIZE_MINIMIZED, 0}}};
}

// Restoring: the window gets its client size back, then is activated.
constexpr std::array<WindowMessage, 2> RestoreMessages(int32_t clientWidth, int32_t clientHeight) {
  return {{{WM_SIZE, SIZE_RESTORED, PackPoint(clientWidth, clientHeight)},
           {WM_ACTIVATE, WA_ACTIVE, 0}}};
}

constexpr WindowMessage CloseMessage() { return {WM_CLOSE, 0, 0}; }

constexpr WindowMessage QuitMessage(int32_t exitCode) {
  return {WM_QUIT, static_cast<uint32_t>(exitCode), 0};
}
