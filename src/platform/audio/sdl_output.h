#pragma once

#include <memory>
#include <string>

#include "platform/audio/output_device.h"

// Output through SDL2 audio. SDL converts to whatever the hardware takes, so
// the render function always sees 44100 Hz stereo float.
//
// A device that went away is known by SDL's status of it, asked where it
// matters: by the thread that keeps the output (Lost) and by the device's
// own callback. SDL goes on calling a lost device at the pace it would have
// played and drops what it gets; from the first such call on, the callback
// renders nothing, so no stream advances for a device nobody hears.
//
// When the default device does not open, SDL's audio driver is restarted
// and asked once more: after a sound server restart the driver's old
// connection stays dead, and only a new one finds the server again.
class SdlOutputBackend : public OutputBackend {
 public:
  // Starts SDL's audio driver; nullptr with SDL's reason when it cannot.
  static std::unique_ptr<SdlOutputBackend> Create(std::string* error);
  ~SdlOutputBackend() override;

  std::unique_ptr<OutputDevice> OpenDefault(RenderFunction render, void* context,
                                            std::string* error) override;

 private:
  SdlOutputBackend() = default;

  bool driverRunning_ = false;
};
