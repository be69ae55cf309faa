#pragma once

#include <string>

// "SDL 2.26.5 (built against 2.26.5)": the library found at run time and
// the one the host was built with.
std::string SdlVersionText();
