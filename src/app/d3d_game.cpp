#include "app/d3d_game.h"

#include "app/main_form.h"
#include "support/program_random.h"

namespace {

// Keys that reach the scripts as key codes. Their numbers are also the
// codes of '#', '$', '%', '&', '\'', '(', '-' and '.', which arrive as
// characters and must get through as such.
bool IsForwardedKey(uint32_t key) {
  return key == 8 || key == 13 || key == 27 || (key >= 35 && key <= 40) || key == 45 || key == 46;
}

// Control characters whose keys already reached the scripts as key codes.
bool IsKeyCharacter(uint32_t character) {
  return character == 8 || character == 13 || character == 27;
}

constexpr uint32_t kCtrlV = 0x16;

}  // namespace

CD3DGame::CD3DGame() { Windowed = false; }

gfx::HResult CD3DGame::Create_(int32_t x, int32_t y) {
  Randomize();
  // The host's own name until the game names itself (CreateAppDataFolder
  // with a caption, or its title file): the window and the start-up error
  // boxes of any game would otherwise carry one particular game's title.
  WindowTitle = "Quorvantix";
  return CD3DApplication::Create_(x, y);
}

gfx::HResult CD3DGame::RenderFrame() {
  form_->AppIdle();
  return gfx::kOk;
}

int32_t CD3DGame::HandleWindowMessage(const WindowMessage& message) {
  if (message.message == WM_ACTIVATE) {
    if (HighWord(message.wParam) != 0) {
      form_->Pause();
    } else {
      form_->RePause();
    }
  } else if (message.message == WM_ACTIVATEAPP && !RunsInBackground) {
    if (message.wParam != 0) {
      form_->RePause();
    } else {
      form_->Pause();
    }
  }
  RouteInput(message);
  return CD3DApplication::HandleWindowMessage(message);
}

void CD3DGame::RouteInput(const WindowMessage& message) {
  TMainForm& form = *form_;
  const int32_t x = LowWord(message.lParam);
  const int32_t y = HighWord(message.lParam);
  switch (message.message) {
    case WM_MOUSEMOVE:
      LastMouseX = x;
      LastMouseY = y;
      form.FormMouseMove(x, y);
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      form.FormMouseDown(message.message == WM_LBUTTONDOWN   ? 0
                         : message.message == WM_RBUTTONDOWN ? 1
                                                             : 2,
                         x, y);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      form.FormMouseUp(message.message == WM_LBUTTONUP   ? 0
                       : message.message == WM_RBUTTONUP ? 1
                                                         : 2,
                       x, y);
      break;
    case WM_KEYDOWN: {
      const uint16_t key = LowWord(message.wParam);
      if (key == VK_SHIFT) ShiftDown = true;
      if (key == VK_INSERT && ShiftDown) {
        form.Paste();
      } else if (IsForwardedKey(key)) {
        form.FormKeyDown(key, 0);
      }
      break;
    }
    case WM_KEYUP:
      if (LowWord(message.wParam) == VK_SHIFT) ShiftDown = false;
      break;
    case WM_CHAR: {
      const uint16_t character = LowWord(message.wParam);
      if (character == kCtrlV) {
        form.Paste();
      } else if (!IsKeyCharacter(character)) {
        form.FormKeyDown(0, character);
      }
      break;
    }
    case WM_SYSKEYDOWN:
      if (message.wParam == VK_RETURN) form.WOptions_OK_MouseUp_fromCode();
      break;
    default:
      break;
  }
}
