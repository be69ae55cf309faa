#pragma once

#include <cstdint>
#include <string>

// The file pattern of the splash pictures that fit the screen:
// "*<width>x<height>.*" for one of the prepared sizes.
std::string SplashPattern(bool fullScreen, int32_t fullScreenWidth, int32_t fullScreenHeight,
                          int32_t windowedWidth, int32_t windowedHeight);
