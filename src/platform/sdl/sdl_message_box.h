#pragma once

#include <SDL.h>

#include <string>
#include <string_view>

#include "ports/window_system.h"

// Whether a message box can be shown: not on a headless video driver
// ("offscreen", "dummy"), and on X11 or Wayland only when the environment
// names a display. driver is the current video driver, or the one asked for
// when video is not running; empty when neither is known, then any display
// in the environment will do.
bool MessageBoxPossible(std::string_view driver, bool x11Display, bool waylandDisplay);

// Whether a box should name the game window, on the display with that index,
// as its parent. SDL's X11 box centres itself on a parent by adding the
// parent's position twice when no window manager reparents the window, which
// puts it partly off-screen; without a parent it centres on the first
// display, correctly. So the first display's boxes go without a parent (the
// fatal report hides the game window first, which then cannot cover the
// box), and the parent is named only where the first display would be the
// wrong one.
bool BoxNeedsParent(int displayIndex);

// Shows a modal box with one OK button, over parent when given. Skipped,
// returning false, when MessageBoxPossible says no for this process; usable
// before any window exists (the fatal report).
bool ShowSdlMessageBox(MessageBoxKind kind, const std::string& title, const std::string& text,
                       SDL_Window* parent);
