#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ports/graphics_device.h"
#include "ports/window_messages.h"

class TMainForm;

// The application shell around the renderer: it owns the game window, runs
// the message loop, renders a frame whenever the queue is empty, notices a
// lost device and has it rebuilt, pauses, places the window for windowed or
// full-screen play, and reports fatal start-up errors.
class CD3DApplication {
 public:
  CD3DApplication();
  virtual ~CD3DApplication();
  CD3DApplication(const CD3DApplication&) = delete;
  CD3DApplication& operator=(const CD3DApplication&) = delete;

  virtual void AdjustWindowStyle();
  virtual gfx::HResult PrepareApplication() { return gfx::kOk; }
  virtual gfx::HResult RenderFrame() { return gfx::kOk; }
  virtual gfx::HResult ShutdownApplication() { return gfx::kOk; }
  // Creates the window and the host, runs the scripts' start-up; 0 on success.
  virtual gfx::HResult Create_(int32_t x, int32_t y);
  // Until the quit message; returns its exit code.
  virtual int32_t RunMessageLoop();
  virtual int32_t HandleWindowMessage(const WindowMessage& message);
  virtual void SetPaused(bool pause);

  // One idle pass: the device check, then the frame.
  int32_t RenderStep();
  void CleanupEnvironment();
  gfx::HResult ShowError(uint32_t code, int kind);
  void PlaceWindow();
  void ToggleWindowMode();

  // Automation: called on every idle pass (rendered or not) while set;
  // the message loop then never blocks waiting for messages.
  std::function<void()> IdlePass;
  // Called before each frame is rendered, while set (the authoring loop's
  // look for saved files).
  std::function<void()> BeforeFrame;

  TMainForm& Form() { return *form_; }

  bool Active = false;
  bool m_bReady = false;
  bool HasFocus = false;
  bool FrameTimerRunning = true;
  bool Windowed = false;
  bool SoundPausedByLoss = false;
  std::string WindowTitle = "D3D8 Application";
  bool UseDepthBuffer = false;
  int32_t CreationWidth = 800, CreationHeight = 600;
  bool ClipCursorWhenFullScreen = true;

 protected:
  std::unique_ptr<TMainForm> form_;

 private:
  int32_t pauseCount_ = 0;
};
