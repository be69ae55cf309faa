#pragma once

#include <memory>
#include <string>

// Where the mixed sound goes. The sound system opens the default output
// through a backend and keeps it while it works; when it goes away
// (unplugged, its sound server gone) the system closes it and opens the
// default one again. A backend and its devices are used from one thread at
// a time, and at most one of its devices is open at once.

// Fills `frames` frames of interleaved stereo float at 44100 Hz.
using RenderFunction = void (*)(void* context, float* out, int frames);

class OutputDevice {
 public:
  // Returns once the device has made its last render call.
  virtual ~OutputDevice() = default;

  // A device opens silent; from here on it calls the render function on a
  // thread of its own for as long as it works.
  virtual void Start() = 0;

  // True once the device has gone away for good: it makes no more render
  // calls and nothing sent to it is heard. Cheap enough to ask often.
  virtual bool Lost() const = 0;

  // The device as the log names it.
  virtual const std::string& Name() const = 0;
};

class OutputBackend {
 public:
  virtual ~OutputBackend() = default;

  // The default output device, silent until started; nullptr with the
  // reason in *error when none opens.
  virtual std::unique_ptr<OutputDevice> OpenDefault(RenderFunction render, void* context,
                                                    std::string* error) = 0;
};
