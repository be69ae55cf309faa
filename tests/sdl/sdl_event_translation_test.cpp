/*
 * Drives SdlEventTranslator with hand-built SDL events and compares the Windows-style messages it
 * appends against an expected table. The builder functions fill only the fields the translator
 * reads. Each row runs on a fresh translator bound to one window ID and an 800x600 client size.
 * The remaining tests cover the word packing of lParam, the LetterboxViewport arithmetic, and
 * MapPoint's conversion of window pixels into back-buffer pixels, which Translate applies to mouse
 * positions.
 */
#include "platform/sdl/sdl_event_translation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

// Compares every field so that EXPECT_EQ can match whole vectors of messages, and PrintTo shows a
// mismatch with all three fields in hexadecimal.
bool operator==(const WindowMessage& a, const WindowMessage& b) {
  return a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

void PrintTo(const WindowMessage& m, std::ostream* os) {
  *os << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}

namespace {

// The window ID the translator is told to serve; events carrying any other ID are dropped, as the
// OtherWindowsIgnored row shows.
constexpr uint32_t kWindow = 7;

// Zero-initialising the whole event first leaves unused union bytes at zero. state is an SDL
// button mask, and the optional window lets a row address a foreign window.
SDL_Event Motion(int x, int y, Uint32 state = 0, Uint32 window = kWindow) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.windowID = window;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.state = state;
  return e;
}

SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.button.type = type;
  e.button.windowID = kWindow;
  e.button.button = button;
  // The pressed state is derived from the type, so down and up events stay consistent with each
  // other.
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false,
              SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.key.type = type;
  e.key.windowID = kWindow;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = sym;
  // Unless a scancode is given, the physical key is derived from the keycode. This lets the
  // NonAsciiLayoutKeyUsesPhysicalKey row pair a keycode outside ASCII with the scancode of the 2
  // key and expect '2'.
  e.key.keysym.scancode = scancode == SDL_SCANCODE_UNKNOWN ? SDL_GetScancodeFromKey(sym) : scancode;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event Down(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return Key(SDL_KEYDOWN, sym, mod); }
SDL_Event Up(SDL_Keycode sym, Uint16 mod = KMOD_NONE) { return Key(SDL_KEYUP, sym, mod); }

SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.text.type = SDL_TEXTINPUT;
  e.text.windowID = kWindow;
  // Copies at most one byte less than the buffer, so the zeroed event supplies the terminator for
  // long input.
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// data1 and data2 carry the new width and height for SDL_WINDOWEVENT_SIZE_CHANGED and default to
// zero otherwise.
SDL_Event WindowEvent(Uint8 event, int data1 = 0, int data2 = 0, Uint32 window = kWindow) {
  SDL_Event e{};
  e.window.type = SDL_WINDOWEVENT;
  e.window.windowID = window;
  e.window.event = event;
  e.window.data1 = data1;
  e.window.data2 = data2;
  return e;
}

// SDL_QUIT carries no window ID, yet QuitClosesToo expects it to produce WM_CLOSE.
SDL_Event Quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// Expected key lParam values: bits 0 to 15 hold a repeat count of 1, and bit 30 marks a key that
// was already down (auto-repeat). Bits 30 and 31 together mark a release, and bit 29 marks a key
// pressed while Alt is held.
constexpr int32_t kKeyDownL = 1;
constexpr int32_t kRepeatL = 1 | 1 << 30;
constexpr int32_t kKeyUpL = static_cast<int32_t>(0xC0000001u);
constexpr int32_t kSysDownL = 1 | 1 << 29;

// Each mouse message is preceded by WM_SETCURSOR, whose lParam has 1 in the low word and the
// triggering mouse message in the high word.
WindowMessage Cursor(uint32_t mouseMessage) {
  return {WM_SETCURSOR, 0, static_cast<int32_t>(1 | mouseMessage << 16)};
}

// One table row: a gtest name, the SDL events fed in order, and the full message list they must
// produce, WM_SETCURSOR entries included.
struct Case {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<WindowMessage> expected;
};

// Built once on first use and returned by reference for ValuesIn. Mouse wParam carries the MK_
// flags of held buttons and Shift, and is 0 on release. X buttons and keys without a virtual key
// produce nothing. Letter keys give no WM_CHAR, but Enter, Backspace, Escape, Tab and Ctrl+V
// (0x16) do. Text following a left-Alt key is dropped, while text after a right-Alt key is typed.
// Right Alt with left Ctrl gives a plain WM_KEYDOWN, and keypad keys follow Num Lock.
const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"MouseMove", {Motion(10, 20)}, {Cursor(WM_MOUSEMOVE), {WM_MOUSEMOVE, 0, 10 | 20 << 16}}},
      {"MouseMoveLargeCoordinatesInLowAndHighWords",
       {Motion(1919, 1079)},
       {Cursor(WM_MOUSEMOVE), {WM_MOUSEMOVE, 0, 1919 | 1079 << 16}}},
      {"MouseMoveWithLeftHeld",
       {Motion(3, 4, SDL_BUTTON_LMASK)},
       {Cursor(WM_MOUSEMOVE), {WM_MOUSEMOVE, MK_LBUTTON, 3 | 4 << 16}}},
      {"LeftClick",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 5, 6),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 5, 6)},
       {Cursor(WM_LBUTTONDOWN),
        {WM_LBUTTONDOWN, MK_LBUTTON, 5 | 6 << 16},
        Cursor(WM_LBUTTONUP),
        {WM_LBUTTONUP, 0, 5 | 6 << 16}}},
      {"RightClick",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 397, 284),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 397, 284)},
       {Cursor(WM_RBUTTONDOWN),
        {WM_RBUTTONDOWN, MK_RBUTTON, 397 | 284 << 16},
        Cursor(WM_RBUTTONUP),
        {WM_RBUTTONUP, 0, 397 | 284 << 16}}},
      {"MiddleClick",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 1, 2),
        Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 2)},
       {Cursor(WM_MBUTTONDOWN),
        {WM_MBUTTONDOWN, MK_MBUTTON, 1 | 2 << 16},
        Cursor(WM_MBUTTONUP),
        {WM_MBUTTONUP, 0, 1 | 2 << 16}}},
      {"ShiftHeldDuringClick",
       {Down(SDLK_LSHIFT, KMOD_LSHIFT), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 0, 0)},
       {{WM_KEYDOWN, VK_SHIFT, kKeyDownL},
        Cursor(WM_LBUTTONDOWN),
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, 0}}},
      {"ExtraButtonsIgnored", {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 1, 1)}, {}},
      {"LetterKeyHasNoCharacter", {Down(SDLK_a)}, {{WM_KEYDOWN, 'A', kKeyDownL}}},
      {"DigitKey", {Down(SDLK_7)}, {{WM_KEYDOWN, '7', kKeyDownL}}},
      {"F5", {Down(SDLK_F5)}, {{WM_KEYDOWN, 116, kKeyDownL}}},
      {"F12", {Down(SDLK_F12)}, {{WM_KEYDOWN, 0x7B, kKeyDownL}}},
      {"Navigation",
       {Down(SDLK_END), Down(SDLK_HOME), Down(SDLK_LEFT), Down(SDLK_UP), Down(SDLK_RIGHT),
        Down(SDLK_DOWN), Down(SDLK_INSERT), Down(SDLK_DELETE)},
       {{WM_KEYDOWN, 35, kKeyDownL},
        {WM_KEYDOWN, 36, kKeyDownL},
        {WM_KEYDOWN, 37, kKeyDownL},
        {WM_KEYDOWN, 38, kKeyDownL},
        {WM_KEYDOWN, 39, kKeyDownL},
        {WM_KEYDOWN, 40, kKeyDownL},
        {WM_KEYDOWN, 45, kKeyDownL},
        {WM_KEYDOWN, 46, kKeyDownL}}},
      {"KeyRelease", {Up(SDLK_LEFT)}, {{WM_KEYUP, VK_LEFT, kKeyUpL}}},
      {"BothShiftsAreShift",
       {Down(SDLK_LSHIFT, KMOD_LSHIFT), Up(SDLK_LSHIFT), Down(SDLK_RSHIFT, KMOD_RSHIFT)},
       {{WM_KEYDOWN, VK_SHIFT, kKeyDownL},
        {WM_KEYUP, VK_SHIFT, kKeyUpL},
        {WM_KEYDOWN, VK_SHIFT, kKeyDownL}}},
      {"ShiftInsert", {Down(SDLK_INSERT, KMOD_LSHIFT)}, {{WM_KEYDOWN, VK_INSERT, kKeyDownL}}},
      {"EnterTypesCarriageReturn",
       {Down(SDLK_RETURN)},
       {{WM_KEYDOWN, VK_RETURN, kKeyDownL}, {WM_CHAR, 13, 1}}},
      {"KeypadEnterIsEnter",
       {Down(SDLK_KP_ENTER)},
       {{WM_KEYDOWN, VK_RETURN, kKeyDownL}, {WM_CHAR, 13, 1}}},
      {"BackspaceEscapeTab",
       {Down(SDLK_BACKSPACE), Down(SDLK_ESCAPE), Down(SDLK_TAB)},
       {{WM_KEYDOWN, VK_BACK, kKeyDownL},
        {WM_CHAR, 8, 1},
        {WM_KEYDOWN, VK_ESCAPE, kKeyDownL},
        {WM_CHAR, 27, 1},
        {WM_KEYDOWN, VK_TAB, kKeyDownL},
        {WM_CHAR, 9, 1}}},
      {"CtrlV",
       {Down(SDLK_LCTRL, KMOD_LCTRL), Down(SDLK_v, KMOD_LCTRL)},
       {{WM_KEYDOWN, VK_CONTROL, kKeyDownL}, {WM_KEYDOWN, 'V', kKeyDownL}, {WM_CHAR, 0x16, 1}}},
      {"AltEnter",
       {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_RETURN, KMOD_LALT), Up(SDLK_RETURN, KMOD_LALT),
        Up(SDLK_LALT)},
       {{WM_SYSKEYDOWN, VK_MENU, kSysDownL},
        {WM_SYSKEYDOWN, VK_RETURN, kSysDownL},
        {WM_SYSKEYUP, VK_RETURN, static_cast<int32_t>(0xE0000001u)},
        {WM_SYSKEYUP, VK_MENU, static_cast<int32_t>(0xE0000001u)}}},
      {"AltLetterTypesNothing",
       {Down(SDLK_LALT, KMOD_LALT), Down(SDLK_a, KMOD_LALT), Text("a"), Up(SDLK_a, KMOD_LALT),
        Up(SDLK_LALT), Down(SDLK_b), Text("b")},
       {{WM_SYSKEYDOWN, VK_MENU, kSysDownL},
        {WM_SYSKEYDOWN, 'A', kSysDownL},
        {WM_SYSKEYUP, 'A', static_cast<int32_t>(0xE0000001u)},
        {WM_SYSKEYUP, VK_MENU, static_cast<int32_t>(0xE0000001u)},
        {WM_KEYDOWN, 'B', kKeyDownL},
        {WM_CHAR, 'b', 1}}},
      {"RightAltTextIsTyping",
       {Down(SDLK_q, KMOD_RALT), Text("@")},
       {{WM_SYSKEYDOWN, 'Q', kSysDownL}, {WM_CHAR, '@', 1}}},
      {"AltGrIsNotASystemKey",
       {Down(SDLK_q, KMOD_RALT | KMOD_LCTRL)},
       {{WM_KEYDOWN, 'Q', kKeyDownL}}},
      {"AutoRepeat",
       {Key(SDL_KEYDOWN, SDLK_LEFT, KMOD_NONE, true)},
       {{WM_KEYDOWN, VK_LEFT, kRepeatL}}},
      {"NonAsciiLayoutKeyUsesPhysicalKey",
       {Key(SDL_KEYDOWN, 0xE9, KMOD_NONE, false, SDL_SCANCODE_2)},
       {{WM_KEYDOWN, '2', kKeyDownL}}},
      {"PunctuationKeys",
       {Down(SDLK_MINUS), Down(SDLK_PERIOD)},
       {{WM_KEYDOWN, VK_OEM_MINUS, kKeyDownL}, {WM_KEYDOWN, VK_OEM_PERIOD, kKeyDownL}}},
      {"KeypadWithNumLockGivesNumpadKeys",
       {Down(SDLK_KP_1, KMOD_NUM), Down(SDLK_KP_0, KMOD_NUM), Down(SDLK_KP_PERIOD, KMOD_NUM)},
       {{WM_KEYDOWN, VK_NUMPAD0 + 1, kKeyDownL},
        {WM_KEYDOWN, VK_NUMPAD0, kKeyDownL},
        {WM_KEYDOWN, VK_DECIMAL, kKeyDownL}}},
      {"KeypadWithoutNumLockGivesNavigationKeys",
       {Down(SDLK_KP_1), Down(SDLK_KP_2), Down(SDLK_KP_3), Down(SDLK_KP_4), Down(SDLK_KP_5),
        Down(SDLK_KP_6), Down(SDLK_KP_7), Down(SDLK_KP_8), Down(SDLK_KP_9), Down(SDLK_KP_0),
        Down(SDLK_KP_PERIOD), Up(SDLK_KP_4)},
       {{WM_KEYDOWN, VK_END, kKeyDownL},
        {WM_KEYDOWN, VK_DOWN, kKeyDownL},
        {WM_KEYDOWN, VK_NEXT, kKeyDownL},
        {WM_KEYDOWN, VK_LEFT, kKeyDownL},
        {WM_KEYDOWN, VK_CLEAR, kKeyDownL},
        {WM_KEYDOWN, VK_RIGHT, kKeyDownL},
        {WM_KEYDOWN, VK_HOME, kKeyDownL},
        {WM_KEYDOWN, VK_UP, kKeyDownL},
        {WM_KEYDOWN, VK_PRIOR, kKeyDownL},
        {WM_KEYDOWN, VK_INSERT, kKeyDownL},
        {WM_KEYDOWN, VK_DELETE, kKeyDownL},
        {WM_KEYUP, VK_LEFT, kKeyUpL}}},
      {"KeyWithoutCodeIgnored", {Down(SDLK_AUDIOPLAY)}, {}},
      {"TextAscii", {Text("ab")}, {{WM_CHAR, 'a', 1}, {WM_CHAR, 'b', 1}}},
      {"TextLatin1", {Text("\xC3\xA9")}, {{WM_CHAR, 0xE9, 1}}},
      {"TextEuroSign", {Text("\xE2\x82\xAC")}, {{WM_CHAR, 0x20AC, 1}}},
      {"TextOutsideBasicPlaneIsASurrogatePair",
       {Text("\xF0\x9F\x98\x80")},
       {{WM_CHAR, 0xD83D, 1}, {WM_CHAR, 0xDE00, 1}}},
      {"TextMalformedGivesReplacementCharacters",
       {Text("a\xC3"), Text("\xED\xA0\x80z")},
       {{WM_CHAR, 'a', 1},
        {WM_CHAR, 0xFFFD, 1},
        {WM_CHAR, 0xFFFD, 1},
        {WM_CHAR, 0xFFFD, 1},
        {WM_CHAR, 0xFFFD, 1},
        {WM_CHAR, 'z', 1}}},
      {"FocusGainedAndLost",
       {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST)},
       {{WM_ACTIVATEAPP, 1, 0}, {WM_ACTIVATEAPP, 0, 0}}},
      {"MinimiseThenRestore",
       {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
       {{WM_ACTIVATE, WA_INACTIVE | 1u << 16, 0},
        {WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_SIZE, SIZE_RESTORED, 800 | 600 << 16},
        {WM_ACTIVATE, WA_ACTIVE, 0}}},
      {"SecondMinimiseIgnored",
       {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED)},
       {{WM_ACTIVATE, WA_INACTIVE | 1u << 16, 0}, {WM_SIZE, SIZE_MINIMIZED, 0}}},
      {"RestoreWithoutMinimiseOnlySizes",
       {WindowEvent(SDL_WINDOWEVENT_RESTORED)},
       {{WM_SIZE, SIZE_RESTORED, 800 | 600 << 16}}},
      {"SizeChanged",
       {WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768)},
       {{WM_SIZE, SIZE_RESTORED, 1024 | 768 << 16}}},
      {"Close", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, {{WM_CLOSE, 0, 0}}},
      {"QuitClosesToo", {Quit()}, {{WM_CLOSE, 0, 0}}},
      {"OtherWindowsIgnored",
       {WindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, kWindow + 1), Motion(1, 1, 0, kWindow + 1)},
       {}},
  };
  return cases;
}

// Parameterised fixture with no state of its own; each row becomes one test.
class EventTranslation : public testing::TestWithParam<Case> {};

TEST_P(EventTranslation, GivesTheHostMessages) {
  SdlEventTranslator translator;
  // Events with any other window ID are ignored, so this must match the builders' kWindow.
  translator.SetWindowId(kWindow);
  // Supplies the 800x600 that a restore reports in WM_SIZE, since the restored events in the table
  // carry zeros.
  translator.SetClientSize(800, 600);
  std::vector<WindowMessage> out;
  // Translate appends to out, so a row's messages accumulate across its events. Translator state,
  // such as held Alt or minimisation, carries between them.
  for (const SDL_Event& event : GetParam().events) translator.Translate(event, out);
  EXPECT_EQ(out, GetParam().expected);
}

// Row names become test names, so each must be unique and made only of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, EventTranslation, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

TEST(EventTranslationPacking, WordsReadBackUnsigned) {
  // 65535 and 40000 do not fit a signed 16-bit word, and 40000 shifted into the high word sets the
  // sign bit of the int32 lParam, so both readers must treat each word as unsigned.
  const WindowMessage m = MouseMessage(WM_MOUSEMOVE, 65535, 40000);
  EXPECT_EQ(LowWord(m.lParam), 65535);
  EXPECT_EQ(HighWord(m.lParam), 40000);
}

TEST(LetterboxViewport, FitsKeepingAspect) {
  // The picture is scaled by the smaller of the two ratios and then centred. 1080/600 = 1.8 beats
  // 1920/800 = 2.4, giving 1440x1080 at x = (1920 - 1440) / 2 = 240. The next line scales by
  // 800/1920 to 800x450 at y = (600 - 450) / 2 = 75.
  EXPECT_EQ(LetterboxViewport(1920, 1080, 800, 600), (Viewport{240, 0, 1440, 1080}));
  EXPECT_EQ(LetterboxViewport(800, 600, 1920, 1080), (Viewport{0, 75, 800, 450}));
  EXPECT_EQ(LetterboxViewport(1280, 1024, 1280, 1024), (Viewport{0, 0, 1280, 1024}));
  // Equal heights give a scale of 1 and x = (1366 - 1024) / 2 = 171.
  EXPECT_EQ(LetterboxViewport(1366, 768, 1024, 768), (Viewport{171, 0, 1024, 768}));
  // A zero back-buffer size means no letterbox, so the whole window is returned.
  EXPECT_EQ(LetterboxViewport(640, 480, 0, 0), (Viewport{0, 0, 640, 480}));
}

// With letterboxing set, MapPoint removes the picture's offset, divides by the scale, truncates,
// and clamps the result into the back buffer.
TEST(LetterboxMapping, PositionsReachTheHostInTheBackBuffersPixels) {
  SdlEventTranslator translator;
  translator.SetClientSize(1920, 1080);
  translator.SetLetterbox(800, 600);  // shown at x 240..1679, 1.8 window pixels a pixel
  struct Point {
    int32_t x, y, mappedX, mappedY;
  };
  // (1200, 270) becomes ((1200 - 240) / 1.8, 270 / 1.8) = (533.3, 150), truncated to 533. x = 100
  // lies left of the picture and clamps to 0, while 500 / 1.8 = 277.7 truncates to 277. x = 1900
  // clamps to 799.
  const Point points[] = {
      {240, 0, 0, 0},        {960, 540, 400, 300}, {1679, 1079, 799, 599},
      {1200, 270, 533, 150}, {100, 500, 0, 277},   {1900, 10, 799, 5},
  };
  for (const Point& p : points) {
    int32_t x = p.x, y = p.y;
    translator.MapPoint(x, y);
    EXPECT_EQ(x, p.mappedX) << p.x << "," << p.y;
    EXPECT_EQ(y, p.mappedY) << p.x << "," << p.y;
  }
  std::vector<WindowMessage> out;
  // Translate applies the same mapping to mouse events; out[0] is the WM_SETCURSOR that precedes
  // the button message.
  translator.Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1200, 270), out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1], (WindowMessage{WM_LBUTTONDOWN, MK_LBUTTON, 533 | 150 << 16}));

  // A zero size turns mapping off, leaving window coordinates unchanged.
  translator.SetLetterbox(0, 0);
  int32_t x = 100, y = 500;
  translator.MapPoint(x, y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 500);
}

}  // namespace
