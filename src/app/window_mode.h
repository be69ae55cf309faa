#pragma once

#include "render/zun_surface_engine.h"

// The size of the desktop the game window lives on: the size a device falls
// back to when it refuses the one the scripts asked for.
ZunSize DesktopSize();
