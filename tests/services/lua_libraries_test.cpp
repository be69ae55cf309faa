#include <gtest/gtest.h>

#include "services_fixture.h"

namespace {

// The script functions read their arguments through the C API alone, so
// they behave the same on every Lua library the host can load.
class ServicesOnEachLuaLibrary : public ServicesTest,
                                 public ::testing::WithParamInterface<const char*> {
 protected:
  const char* LuaLibrary() const override { return GetParam(); }
};

TEST_P(ServicesOnEachLuaLibrary, PicturesParametersAndHitTests) {
  TextureFile("atlas.png", 16, 16);
  form().Pictures = {Picture("a.png", "atlas", 0, 0, 8, 8)};
  form().GameParams = std::make_unique<tAssArray>();
  Run("LoadPictures('a.png') DrawPicture('Src', 'a.png', 'ALPHA', 128.5, 'x', 3, 'rect', 0, 0, 4, "
      "4.5)");
  ASSERT_EQ(device().draws.size(), 1u);
  EXPECT_EQ(device().draws[0].vertices[0].diffuse >> 24, 128u);
  EXPECT_EQ(Eval("InsidePicture('a.png', 0, 0, 3, 3), InsideRect(5, 5, 0, 0, 5, 5)"), "true,true");
  Run("SetParamsToCode('a=1;b=two;')");
  EXPECT_EQ(Eval("GetParamsFromCode()"), "2,a,1,b,two");
  EXPECT_EQ(Eval("GetMassCenter('(1,1)(2,2)')"), "2,2");
}

INSTANTIATE_TEST_SUITE_P(Libraries, ServicesOnEachLuaLibrary,
                         ::testing::Values(QV_LUA51_LIBRARY, QV_LUAJIT_LIBRARY),
                         [](const auto& info) { return info.index == 0 ? "Lua51" : "LuaJIT"; });

}  // namespace
