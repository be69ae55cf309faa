#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TEffectDesc {
  std::string Name;
  int32_t X = 0;
  int32_t Y = 0;
};

// The launch settings of the viewer modes, read on request of the scripts
// from "ZunViewer.config" and the command line. Of these the host itself
// acts only on the data folder.
struct LaunchSettings {
  int32_t LaunchMode = 0;  // 0 testing, 10 effect viewer, 20 interface viewer
  bool BackgroundSet = false;
  std::string Background;
  bool Redraw = false;
  bool FromFileFolder = false;
  std::vector<TEffectDesc> Effects;
};
