#pragma once

#include "app/d3d_application.h"

// The game's specialisation of the framework: full screen by default, the
// frame is the main form's idle pass, and window messages are routed to the
// main form's input handlers before the framework sees them.
class CD3DGame : public CD3DApplication {
 public:
  CD3DGame();

  gfx::HResult RenderFrame() override;
  gfx::HResult Create_(int32_t x, int32_t y) override;
  int32_t HandleWindowMessage(const WindowMessage& message) override;

  int32_t ColorDepth = 16;
  bool ShiftDown = false;
  int32_t LastMouseX = 0, LastMouseY = 0;
  // The game goes on while another window has the focus (the authoring
  // loop: the author saves in an editor and watches the game change);
  // minimising still pauses it.
  bool RunsInBackground = false;

 private:
  void RouteInput(const WindowMessage& message);
};
