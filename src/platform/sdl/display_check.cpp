/*
 * Decides, from plain strings and flags, whether SDL quietly picked an invisible video driver, and
 * words the report when no display is found.
 */
#include "platform/sdl/display_check.h"

bool FellBackToInvisibleDriver(std::string_view current, std::string_view asked) {
  if (current != "offscreen" && current != "dummy") return false;
  while (!asked.empty()) {
    const size_t comma = asked.find(',');
    // An exact match with one list item means the driver was asked for: "x11,dummy" with current
    // "dummy" returns false.
    if (asked.substr(0, comma) == current) return false;
    asked = comma == std::string_view::npos ? std::string_view() : asked.substr(comma + 1);
  }
  return true;
}

std::string NoDisplayReason(const std::string& sdlReason, bool x11Display, bool waylandDisplay) {
  if (x11Display || waylandDisplay) return sdlReason;
  return sdlReason + " (DISPLAY and WAYLAND_DISPLAY are not set)";
}
