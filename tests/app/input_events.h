#pragma once

#include <string>
#include <utility>

#include "app/input_script.h"

// An input event of a test's table in one call.
inline InputEvent Event(uint32_t frame, InputEvent::Kind kind, int32_t x = 0, int32_t y = 0,
                        std::string text = {}) {
  InputEvent event;
  event.frame = frame;
  event.kind = kind;
  event.x = x;
  event.y = y;
  event.text = std::move(text);
  return event;
}
