/*
 * Checks how the picture services read and resolve their arguments, then LoadTextures,
 * LoadPictures, their reload counterparts, DublicateSurface and the surfaces report. Read*Args
 * take the raw Lua arguments, and Resolve* turn them into a load plan of names, progress, release
 * and texture format. The services then create engine surfaces for the matching picture records
 * and set each record's Loaded flag. The fixture makes two 64 x 64 textures and one 32 x 32, three
 * records over them, and an A_Loading that collects each progress value a load reports.
 */
#include "services/picture_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services_fixture.h"
#include "support/errors.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Only a trailing empty piece is dropped; leading and inner empty pieces stay, so ";" gives one
// empty piece and ";;" gives two.
TEST(SplitList, CutsAtEverySeparatorButDropsAnEmptyLastPiece) {
  struct Case {
    const char* text;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a;b", {"a", "b"}},
      {"a;b;", {"a", "b"}},
      {"a;;b;", {"a", "", "b"}},
      {";", {""}},
      {";a", {"", "a"}},
      {";;", {"", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitList(c.text, ";"), c.pieces) << c.text;
  // A multi-character separator splits as one unit.
  EXPECT_EQ(SplitList("a||b", "||"), (std::vector<std::string>{"a", "b"}));
}

// Fields are list, second flag, release flag and low-colour flag. Without a release flag the
// second flag decides both progress and release, and a given release flag overrides only release.
// Low colour picks A4R4G4B4. With no second flag release stays unset, so each record keeps its
// own.
TEST(LoadTexturesArguments, TheSecondFlagAloneIsBothProgressAndRelease) {
  struct Case {
    LoadTexturesArgs args;
    bool showProgress;
    std::optional<bool> release;
    gfx::Format format;
  };
  const Case cases[] = {
      {{"a", {}, {}, {}}, false, std::nullopt, gfx::Format::Unknown},
      {{"a", true, {}, {}}, true, true, gfx::Format::Unknown},
      {{"a", false, {}, {}}, false, false, gfx::Format::Unknown},
      {{"a", true, false, {}}, true, false, gfx::Format::Unknown},
      {{"a", false, true, true}, false, true, gfx::Format::A4R4G4B4},
      {{"a", false, true, false}, false, true, gfx::Format::Unknown},
  };
  for (const Case& c : cases) {
    const TextureLoad load = ResolveLoadTextures(c.args);
    EXPECT_EQ(load.showProgress, c.showProgress);
    EXPECT_EQ(load.release, c.release);
    EXPECT_EQ(load.format, c.format);
  }
}

TEST(LoadTexturesArguments, TexturesAreNamedWithoutTheirExtension) {
  // Each name is cut at its first dot, so "x.y.z" becomes "x".
  EXPECT_EQ(ResolveLoadTextures({"atlas.png;other;x.y.z;", {}, {}, {}}).textures,
            (std::vector<std::string>{"atlas", "other", "x"}));
}

TEST(LoadPicturesArguments, ThePiecesTheFlagsAndTheListLength) {
  // listLength is the character count of the list: 6 for "a.png;" plus 21 for the rest gives 27.
  // Here the flags are progress, release and low colour, in that order.
  const PictureLoad load = ResolveLoadPictures({"a.png;b|atlas|1|2|3|4|true;", true, false, true});
  EXPECT_EQ(load.pieces, (std::vector<std::string>{"a.png", "b|atlas|1|2|3|4|true"}));
  EXPECT_EQ(load.listLength, 27u);
  EXPECT_TRUE(load.showProgress);
  EXPECT_FALSE(load.release);
  EXPECT_EQ(load.format, gfx::Format::A4R4G4B4);
  EXPECT_EQ(ResolveLoadPictures({"a", false, true, false}).format, gfx::Format::Unknown);
}

using PictureArgumentsTest = ServicesTest;

TEST_F(PictureArgumentsTest, FlagsAreReadOnlyWhereGiven) {
  // Flags are read only for arguments actually passed, so the missing low-colour flag stays unset
  // while a passed nil reads false.
  PushArguments("'atlas', false, nil");
  LoadTexturesArgs textures = ReadLoadTexturesArgs(L());
  EXPECT_EQ(textures.list, "atlas");
  EXPECT_EQ(textures.progressAndRelease, false);
  EXPECT_EQ(textures.release, false);  // a nil that is given reads as false
  EXPECT_EQ(textures.lowColour, std::nullopt);

  PushArguments("'a;b', 0");
  const LoadPicturesArgs pictures = ReadLoadPicturesArgs(L());
  EXPECT_EQ(pictures.list, "a;b");
  // Lua truthiness applies, so 0 counts as true.
  EXPECT_TRUE(pictures.showProgress);  // only nil and false are false
  EXPECT_FALSE(pictures.release);
  EXPECT_FALSE(pictures.lowColour);
}

class PictureServicesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    if (IsSkipped()) return;
    TextureFile("atlas.png", 64, 64);
    // Both "atlas.png" and "atlas" exist, so records that resolve to either file name can be told
    // apart.
    TextureFile("atlas", 64, 64);
    TextureFile("other.png", 32, 32);
    // Record arguments are name, texture, x, y, width, height and an optional rotation flag.
    form().Pictures = {
        Picture("a.png", "atlas", 0, 0, 10, 20),
        Picture("b", "atlas", 10, 0, 5, 5, true),
        Picture("c.png", "other", 1, 2, 3, 4),
    };
    // A_Loading receives each progress value, and frames stores them for Frames to join.
    Run("frames = {} function A_Loading(t, p) frames[#frames + 1] = p end");
  }
  std::string Frames() { return Eval("table.concat(frames, ',')"); }
  const TZunSurface* Surface(const std::string& name) {
    const int32_t i = engine().FindSurface(name);
    // A negative index from FindSurface means there is no such surface.
    return i < 0 ? nullptr : &engine().Surfaces[static_cast<size_t>(i)];
  }
  const TTexture& Texture(const std::string& name) {
    // The index is used unchecked, so the named texture must exist.
    return engine().Textures[static_cast<size_t>(engine().FindTexture(name))];
  }
};

TEST_F(PictureServicesTest, LoadTexturesCreatesTheSurfacesOfTheListedTextures) {
  // "atlas.png;" resolves to texture "atlas", which both a.png and b use; c.png on "other" stays
  // unloaded, and Loading is off again after the call.
  Run("LoadTextures('atlas.png;')");
  const TZunSurface* a = Surface("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->TextureName, "atlas.png");  // the picture's ".png" carries over to its file
  EXPECT_EQ(a->Width, 10);
  EXPECT_EQ(a->Height, 20);
  const TZunSurface* b = Surface("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->TextureName, "atlas");
  EXPECT_TRUE(b->Rotated);
  EXPECT_EQ(b->SrcRect.left, 10);
  EXPECT_EQ(b->SrcRect.right, 15);
  EXPECT_EQ(Surface("c.png"), nullptr);
  EXPECT_TRUE(form().Pictures[0].Loaded);
  EXPECT_TRUE(form().Pictures[1].Loaded);
  EXPECT_FALSE(form().Pictures[2].Loaded);
  EXPECT_FALSE(form().Loading);
  EXPECT_EQ(Frames(), "");  // no progress asked
}

TEST_F(PictureServicesTest, TheSecondArgumentAloneIsBothProgressAndReleaseFlag) {
  // The lone true asks both for progress and for releasing the file copy, so other.png keeps no
  // data; with release false below, it does.
  Run("LoadTextures('other', true)");
  EXPECT_FALSE(Texture("other.png").Data.has_value());
  // Three records give 0, then 1/3 and 2/3 rounded to 33 and 67.
  EXPECT_EQ(Frames(), "0,33,67");  // the first frame, then each step of five entered

  Run("ReLoadTextures('other') frames = {}");
  Run("LoadTextures('other', true, false)");
  EXPECT_TRUE(Texture("other.png").Data.has_value());
  EXPECT_EQ(Frames(), "0,33,67");
}

TEST_F(PictureServicesTest, WithoutAReleaseArgumentEachRecordKeepsItsOwnFlag) {
  form().Pictures[0].ReleaseFileCopy = true;
  // With no release argument, a.png's own flag releases atlas.png, while b's texture, atlas, keeps
  // its data.
  Run("LoadTextures('atlas')");
  EXPECT_FALSE(Texture("atlas.png").Data.has_value());
  EXPECT_TRUE(Texture("atlas").Data.has_value());
}

TEST_F(PictureServicesTest, LoadTexturesRedrawsOnlyOnEnteringAStepOfFive) {
  form().Pictures.clear();
  for (int i = 0; i < 40; ++i)
    form().Pictures.push_back(Picture("p" + std::to_string(i), "none", 0, 0, 1, 1));
  Run("LoadTextures('atlas', true, false)");
  // Forty records advance 2.5 each, so only the records crossing into a new multiple of 5 report:
  // twenty frames from 0 to 95.
  EXPECT_EQ(Frames(), "0,5,10,15,20,25,30,35,40,45,50,55,60,65,70,75,80,85,90,95");
}

TEST_F(PictureServicesTest, LoadPicturesRedrawsOnEveryChangeOfPercentage) {
  // Eight pictures step by 12.5, rounded half to even: 12.5 gives 12, 37.5 gives 38, 62.5 gives 62
  // and 87.5 gives 88. The logged length is the 15 characters of the list.
  Run("LoadPictures('p;p;p;p;p;p;p;p', true)");
  EXPECT_EQ(Frames(), "0,12,25,38,50,62,75,88");
  EXPECT_FALSE(form().Loading);
  EXPECT_TRUE(Logged("Length(Pics)=15"));
}

TEST_F(PictureServicesTest, LoadPicturesTakesTableRecordsAndInlineDescriptions) {
  // c.png comes from its record and takes the release flag onto it. x.png is described inline as
  // name|texture|x|y|width|height|flag, and because it ends in ".png" its texture becomes
  // atlas.png. Right and bottom come out as 1 + 3 = 4 and 2 + 4 = 6.
  Run("LoadPictures('c.png;x.png|atlas|1|2|3|4|false;y|atlas|1|2', false, true)");
  const TZunSurface* c = Surface("c.png");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->TextureName, "other.png");
  EXPECT_TRUE(form().Pictures[2].Loaded);
  EXPECT_TRUE(form().Pictures[2].ReleaseFileCopy);

  const TZunSurface* x = Surface("x.png");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->TextureName, "atlas.png");
  EXPECT_EQ(x->SrcRect.left, 1);
  EXPECT_EQ(x->SrcRect.top, 2);
  EXPECT_EQ(x->SrcRect.right, 4);
  EXPECT_EQ(x->SrcRect.bottom, 6);
  EXPECT_EQ(Surface("y"), nullptr);  // an incomplete description makes no surface
}

TEST_F(PictureServicesTest, TheLowColourFlagAsksForSixteenBitTextures) {
  // Low colour is passed through to the single texture creation call, which gives 2 bytes per
  // pixel.
  Run("LoadPictures('a.png', false, false, true)");
  EXPECT_EQ(device().Count("CreateTextureFromFileInMemoryEx("), 1u);
  EXPECT_THAT(device().calls, testing::Contains(HasSubstr("A4R4G4B4")));
  RecordingTexture* texture = TextureOf("a.png");
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->bytesPerPixel(), 2u);
}

TEST_F(PictureServicesTest, ABadInlineNumberEndsTheProcessShowingTheText) {
  // The process exits with code 1 and a message quoting the bad number.
  EXPECT_EXIT(Run("LoadPictures('x|atlas|1|zz|3|4|false')"), testing::ExitedWithCode(1),
              HasSubstr("'zz' is not a valid integer value"));
}

TEST_F(PictureServicesTest, ReLoadTexturesKeepsASurfaceALaterRecordStillNeeds) {
  // A fourth record reuses the name a.png on another texture.
  form().Pictures.push_back(Picture("a.png", "other", 0, 0, 1, 1));
  Run("LoadTextures('atlas')");
  form().Pictures[3].Loaded = true;
  // Releasing atlas.png drops b. a.png survives because record 3, a later loaded record, still
  // needs a surface by that name, and record 0 keeps its Loaded flag.
  Run("ReLoadTextures('atlas.png', true)");
  EXPECT_NE(Surface("a.png"), nullptr);
  EXPECT_TRUE(form().Pictures[0].Loaded);
  EXPECT_EQ(Surface("b"), nullptr);
  EXPECT_FALSE(form().Pictures[1].Loaded);
}

TEST_F(PictureServicesTest, ReLoadPicturesDeletesSurfacesAndLeavesTheFlags) {
  Run("LoadPictures('a.png;b')");
  // Named surfaces are deleted and unknown names are skipped, but the records' Loaded flags stay
  // set.
  Run("ReLoadPictures('a.png;nothing;')");
  EXPECT_EQ(Surface("a.png"), nullptr);
  EXPECT_NE(Surface("b"), nullptr);
  EXPECT_TRUE(form().Pictures[0].Loaded);
}

TEST_F(PictureServicesTest, DublicateSurfaceAddsASecondName) {
  // The new record copies the source's texture and points at the source through SourceIndex.
  Run("DublicateSurface('a2', 'a.png')");
  ASSERT_EQ(form().Pictures.size(), 4u);
  EXPECT_EQ(form().Pictures[3].Name, "a2");
  EXPECT_EQ(form().Pictures[3].Texture, "atlas");
  EXPECT_EQ(form().Pictures[3].SourceIndex, 0);

  // An existing name or a missing source only logs and adds nothing.
  Run("DublicateSurface('a2', 'a.png')");
  EXPECT_TRUE(Logged("TMainForm.DublicateSurface surface a2 alredy exist"));
  Run("DublicateSurface('z', 'missing')");
  EXPECT_TRUE(Logged("TMainForm.DublicateSurface surface missing not exist"));
  EXPECT_EQ(form().Pictures.size(), 4u);

  // A duplicate of a duplicate draws the original picture.
  Run("DublicateSurface('a3', 'a2')");
  EXPECT_EQ(form().Pictures[4].SourceIndex, 0);
}

TEST_F(PictureServicesTest, SurfacesReportWithNothingLoadedHasOnlyTheCounts) {
  // With no surfaces the report holds just the two counts.
  Run("SaveCurrentSurfaces()");
  EXPECT_EQ(files.Get("Surfaces.txt"), "count Surfaces=0\r\ncount Textures=0\r\n");
}

TEST_F(PictureServicesTest, SurfacesReportListsLoadedPicturesAndTheirTextures) {
  Run("LoadPictures('a.png;b')");
  form().Pictures[2].Loaded = true;  // marked, but the engine holds no surface over it
  // The report lists every record flagged Loaded, with four spaces between name, texture and size.
  // The textures follow, with a size shown for atlas but none for other, whose data was never
  // loaded.
  form().SaveCurrentSurfaces();
  EXPECT_EQ(files.Get("Surfaces.txt"),
            "a.png    atlas    10x20\r\n"
            "b    atlas    5x5\r\n"
            "c.png    other    3x4\r\n"
            "count Surfaces=3\r\n"
            "atlas  64x64\r\n"
            "other\r\n"
            "count Textures=2\r\n");
}

TEST_F(PictureServicesTest, SmallResourceFunctions) {
  Run("SetCurrentBack('hall.png')");
  EXPECT_EQ(form().CurrentBack, "hall.png");
  // A call without an argument leaves the previous back in place.
  Run("SetCurrentBack()");
  EXPECT_EQ(form().CurrentBack, "hall.png");

  Run("SetPreLoadInMemory(false)");
  EXPECT_FALSE(engine().PreloadInMemory);
  // Without an argument the flag is left as it was, and 0 is true in Lua.
  Run("SetPreLoadInMemory()");
  EXPECT_FALSE(engine().PreloadInMemory);
  Run("SetPreLoadInMemory(0)");
  EXPECT_TRUE(engine().PreloadInMemory);

  Run("EvictManagedResources()");
  EXPECT_EQ(device().Count("EvictManagedResources"), 1u);

  // These three functions return no values.
  EXPECT_EQ(Eval("select('#', LoadAllPNGFromPicturePath()), select('#', CopyAlphaChannel()), "
                 "select('#', ConvertSurfaceToNormalMap())"),
            "0,0,0");
}

}  // namespace
