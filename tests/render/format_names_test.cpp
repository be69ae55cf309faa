/*
 * Checks the static FormatName lookup: each number in the table must give exactly its listed name,
 * numbers in the gaps and past the ends, up to the top of the 32-bit range, must give an empty
 * string, and a gfx::Format value names the same way as its number.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "render/zun_surface_engine.h"

namespace {

TEST(FormatName, NamesEveryListedFormatAndNothingElse) {
  const std::vector<std::pair<uint32_t, std::string>> table = {
      {0, "UNKNOWN"},       {20, "R8G8B8"},         {21, "A8R8G8B8"},
      {22, "X8R8G8B8"},     {23, "R5G6B5"},         {24, "X1R5G5B5"},
      {25, "A1R5G5B5"},     {26, "A4R4G4B4"},       {27, "R3G3B2"},
      {28, "A8"},           {29, "A8R3G3B2"},       {30, "X4R4G4B4"},
      {31, "A2B10G10R10"},  {34, "G16R16"},         {70, "D3DFMT_D16_LOCKABLE"},
      {71, "D3DFMT_D32"},   {73, "D3DFMT_D15S1"},   {75, "D3DFMT_D24S8"},
      {77, "D3DFMT_D24X8"}, {79, "D3DFMT_D24X4S4"}, {80, "D3DFMT_D16"},
  };
  for (const auto& [number, name] : table) {
    EXPECT_EQ(TZunSurfaceEngine3D::FormatName(number), name) << number;
  }
  // Each of these sits next to a listed entry (0 and 1, 19 and 20, 31 to 34, 71 to 73, 80 and 81),
  // so a lookup that matched a range instead of the exact number would fail here.
  for (uint32_t number : {1u, 19u, 32u, 33u, 72u, 81u, 0xFFFFFFFFu}) {
    EXPECT_EQ(TZunSurfaceEngine3D::FormatName(number), "") << number;
  }
  EXPECT_EQ(TZunSurfaceEngine3D::FormatName(gfx::Format::X8R8G8B8), "X8R8G8B8");
}

}  // namespace
