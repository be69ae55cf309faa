#pragma once

#include <string>

#include "app/picture_table.h"

class TZunSurfaceEngine3D;

// The content of "Surfaces.txt": a line per loaded picture
// ("name    texture    WxH"), "count Surfaces=N", then a line per texture
// those pictures use ("texture  WxH" when the engine holds a surface over
// it, else the name alone) and "count Textures=M"; every line ends in CR LF.
std::string SurfacesReport(const TPictureTable& pictures, const TZunSurfaceEngine3D* engine);
