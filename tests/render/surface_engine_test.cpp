/*
 * Exercises the 3D surface engine against a recording device and an in-memory file system.
 * Surfaces are created over named textures, share and release them, and are deleted by moving the
 * last record into the hole. Textures load from one of several places: path A under data\Textures,
 * the Splash folder, bytes kept on the texture record, or path B under Textures. Loading happens
 * either when the surface is made or lazily on its first draw. The fixture readies the engine
 * before each test, and the device's call log, filtered to texture creations, shows which place
 * each load used and in what order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "ports/ports.h"

namespace {

class SurfaceEngineTest : public EngineTest {
 protected:
  // The base fixture must be set up before ReadyEngine runs. Every fixture test here relies on the
  // readied engine; only the last test builds an engine without it.
  void SetUp() override {
    EngineTest::SetUp();
    ReadyEngine();
  }
  void Draw(const std::string& name) {
    // Every draw uses this one argument list, so between draws only the surface name and the
    // engine's state change what the device records.
    engine->Draw(name, 255, 0, 0, 0, 1, 1, 0xFFFFFF, 0, 0, std::nullopt, 0, 0, 1, 1, -1, -1, false);
  }
  void Create(const std::string& name, const std::string& texture, gfx::Rect rect, bool loadNow,
              gfx::Format format = gfx::Format::Unknown, bool freeData = false) {
    // Passes false in the fifth place on every call. With freeData false by default, the loaded
    // file's bytes stay on the texture record, and later loads from memory depend on them.
    engine->CreateSufaceFromTexture(name, texture, rect, loadNow, false, format, freeData);
  }
  // rfind at position 0 is a prefix test, so only texture creations are kept, in call order. Draws
  // and releases in the same log do not disturb the comparisons.
  std::vector<std::string> TextureCalls() {
    std::vector<std::string> out;
    for (const auto& line : device().calls) {
      if (line.rfind("CreateTexture", 0) == 0) out.push_back(line);
    }
    return out;
  }
  // FindTexture gives -1 for an unknown name, so this is only called with names that a surface or
  // AddTextureFile has registered.
  const TTexture& TextureRecord(const std::string& name) {
    return engine->Textures[engine->FindTexture(name)];
  }
};

// The arguments give desktop size, full-screen flag, requested window size, windowed size and data
// folder. Here the requested size is 0 x 0, so the windowed size stays 1280 x 1024.
TEST_F(SurfaceEngineTest, NewEngineHoldsItsDefaults) {
  TZunSurfaceEngine3D fresh(1920, 1080, true, 0, 0, 1280, 1024, "data\\");
  EXPECT_EQ(fresh.WindowedSize.width, 1280);
  EXPECT_EQ(fresh.DesktopSize.height, 1080);
  EXPECT_TRUE(fresh.FullScreen);
  EXPECT_EQ(fresh.FilterMode, 0);
  EXPECT_EQ(fresh.MaxAnisotropy, 1);
  EXPECT_TRUE(fresh.PreloadInMemory);
  EXPECT_FALSE(fresh.ForceLinearFilter);
  EXPECT_EQ(fresh.Device, nullptr);
  EXPECT_EQ(fresh.FindSurface("x"), -1);
  EXPECT_EQ(fresh.FindTexture("x"), -1);
  // A requested window size replaces the windowed size only when both are set.
  TZunSurfaceEngine3D requested(1920, 1080, false, 1024, 700, 1280, 1024, "data\\");
  EXPECT_EQ(requested.WindowedSize.width, 1024);
  EXPECT_EQ(requested.WindowedSize.height, 700);
  // Width 1024 with height 0 leaves the windowed width at 1280.
  TZunSurfaceEngine3D half(1920, 1080, false, 1024, 0, 1280, 1024, "data\\");
  EXPECT_EQ(half.WindowedSize.width, 1280);
}

TEST_F(SurfaceEngineTest, SurfaceRecordStartsWithItsDefaults) {
  TextureA("atlas.png", 256, 128);
  // Source rectangle 10, 20, 74, 52 gives width 74 - 10 = 64 and height 52 - 20 = 32. With loadNow
  // true, the texture is created and the vertex buffer filled at once.
  Create("pic", "atlas.png", {10, 20, 74, 52}, true);
  ASSERT_EQ(engine->FindSurface("pic"), 0);
  const TZunSurface& s = engine->Surfaces[0];
  EXPECT_EQ(s.Width, 64);
  EXPECT_EQ(s.Height, 32);
  EXPECT_EQ(s.SrcRect.left, 10);
  EXPECT_EQ(s.SrcRect.bottom, 52);
  EXPECT_EQ(s.Alpha, 255);
  // Colour 0xFFFFFF with power 0 keeps all three colour bytes at 255.
  EXPECT_EQ(s.ColorBytes, (std::array<uint8_t, 3>{255, 255, 255}));
  EXPECT_EQ(s.ColorPower, 0);
  EXPECT_EQ(s.Color, 0xFFFFFF);
  EXPECT_TRUE(s.VBFilled);
  EXPECT_EQ(s.TextureIndex, 0);
  EXPECT_TRUE(TextureRecord("atlas.png").Loaded);
  // Path A with the file's own format; the bytes are kept too.
  EXPECT_EQ(TextureCalls(),
            (std::vector<std::string>{"CreateTextureFromFile(data\\Textures\\atlas.png) -> " +
                                      TexOf("atlas.png")}));
  EXPECT_TRUE(TextureRecord("atlas.png").Data.has_value());
  ZunSize size{-1, -1};
  engine->GetSurfaceSize("pic", size);
  EXPECT_EQ(size.width, 64);
  EXPECT_EQ(size.height, 32);
  // An unknown name leaves the output untouched, so the 7 x 8 put in beforehand survives.
  ZunSize untouched{7, 8};
  engine->GetSurfaceSize("none", untouched);
  EXPECT_EQ(untouched.width, 7);
}

// Pictures come from game data, so a rectangle's edges may have wrapped past
// the 32-bit range; the surface still takes the picture's own size back from
// it, and drawing it stays well defined.
TEST_F(SurfaceEngineTest, ARectangleThatWrappedGivesBackThePicturesSize) {
  TextureA("atlas.png", 256, 128);
  Create("pic", "atlas.png", {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN}, true);
  ASSERT_EQ(engine->FindSurface("pic"), 0);
  // The edges are differenced modulo 2^32. INT32_MAX - INT32_MIN is 2^32 - 1, which wraps to -1,
  // and INT32_MIN - INT32_MAX is 1 - 2^32, which wraps to 1.
  EXPECT_EQ(engine->Surfaces[0].Width, -1);
  EXPECT_EQ(engine->Surfaces[0].Height, 1);
  // No expectation follows: the test requires only that drawing this surface completes.
  Draw("pic");
}

TEST_F(SurfaceEngineTest, ExistingNameKeepsTheFirstSurface) {
  TextureA("a.png", 64, 64);
  TextureA("b.png", 64, 64);
  Create("pic", "a.png", {0, 0, 10, 10}, true);
  // The second call with the same name is ignored as a whole. Neither its rectangle nor b.png is
  // taken, and b.png gets no texture record.
  Create("pic", "b.png", {0, 0, 20, 20}, true);
  EXPECT_EQ(engine->Surfaces.size(), 1u);
  EXPECT_EQ(engine->Surfaces[0].TextureName, "a.png");
  EXPECT_EQ(engine->Surfaces[0].Width, 10);
  EXPECT_EQ(engine->FindTexture("b.png"), -1);
}

TEST_F(SurfaceEngineTest, TwoSurfacesShareOneTextureUntilTheLastIsDeleted) {
  TextureA("atlas.png", 256, 128);
  Create("one", "atlas.png", {0, 0, 10, 10}, true);
  Create("two", "atlas.png", {10, 0, 20, 10}, true);
  // Both surfaces use one texture record, so only one texture is created.
  EXPECT_EQ(TextureCalls().size(), 1u);
  const std::string tex = TexOf("atlas.png");

  // Deleting a surface releases its texture only once no other surface uses it.
  engine->DeleteSurface("one");
  EXPECT_TRUE(TextureRecord("atlas.png").Loaded);
  EXPECT_EQ(device().Count("Release(" + tex + ")"), 0u);

  engine->DeleteSurface("two");
  EXPECT_FALSE(TextureRecord("atlas.png").Loaded);
  EXPECT_EQ(TextureRecord("atlas.png").Texture, nullptr);
  EXPECT_EQ(device().Count("Release(" + tex + ")"), 1u);
  // The record, its name and its bytes stay; a new surface loads it again.
  EXPECT_TRUE(TextureRecord("atlas.png").Data.has_value());
  Create("three", "atlas.png", {0, 0, 5, 5}, true);
  EXPECT_EQ(TextureCalls().size(), 2u);
  // The reload comes from the 33 bytes kept on the record, through the in-memory call rather than
  // a file load.
  EXPECT_EQ(TextureCalls().back(), "CreateTextureFromFileInMemory(33) -> " + TexOf("atlas.png"));
  EXPECT_TRUE(TextureRecord("atlas.png").Loaded);
  EXPECT_EQ(engine->Textures.size(), 1u);
}

TEST_F(SurfaceEngineTest, DeletingMovesTheLastRecordIntoTheHole) {
  TextureA("atlas.png", 256, 128);
  for (const char* name : {"first", "middle", "last"})
    Create(name, "atlas.png", {0, 0, 4, 4}, true);
  const std::string lastVb = VbOf("last");

  // Removing index 0 copies the record at index 2 into it and shrinks the list. So last moves to 0
  // with its own vertex buffer, while middle keeps index 1.
  engine->DeleteSurface("first");
  EXPECT_EQ(engine->FindSurface("first"), -1);
  EXPECT_EQ(engine->FindSurface("last"), 0);
  EXPECT_EQ(engine->FindSurface("middle"), 1);
  EXPECT_EQ(VbOf("last"), lastVb);

  engine->DeleteSurface("middle");  // now the last one: no index to fix
  EXPECT_EQ(engine->Surfaces.size(), 1u);
  EXPECT_EQ(engine->FindSurface("last"), 0);
  // An unknown name changes nothing.
  engine->DeleteSurface("unknown");
  EXPECT_EQ(engine->Surfaces.size(), 1u);

  engine->DeleteSurface("last");
  EXPECT_TRUE(engine->Surfaces.empty());
  EXPECT_EQ(engine->FindSurface("last"), -1);
}

TEST_F(SurfaceEngineTest, MissingTextureFileWarnsAndTheSurfaceStillExists) {
  // loadNow is true but the file is absent, so creation logs a warning and still adds the surface,
  // with an unloaded texture.
  Create("pic", "gone.png", {0, 0, 8, 8}, true);
  EXPECT_TRUE(Logged("CreateSufaceFromTexture file data\\Textures\\gone.png not exists"));
  ASSERT_EQ(engine->FindSurface("pic"), 0);
  EXPECT_FALSE(TextureRecord("gone.png").Loaded);
  Draw("pic");
  EXPECT_TRUE(Logged("TZunSurfaceEngine3D.Draw(pic,...) - Texture not load! gone.png"));
  // A surface whose texture cannot load is skipped with a log line instead of being drawn.
  EXPECT_EQ(device().Count("DrawPrimitive"), 0u);
}

// One way of loading the splash picture, with the surface size and texture calls expected after
// it.
struct SplashCase {
  const char* what;
  gfx::Format format;
  bool freeData;
  bool loaded;
  int32_t width, height;  // the surface's size
  std::vector<std::string> textureCalls;
};

class SplashTest : public SurfaceEngineTest, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashTest, SplashTextureSizesTheSurface) {
  const auto& c = GetParam();
  // Only the Splash folder holds title.jpg, at 640 x 480, so path A fails. The requested 16 x 16
  // rectangle is replaced only when the second attempt loads the picture.
  Splash("title.jpg", 640, 480);
  Create("title", "title.jpg", {0, 0, 16, 16}, true, c.format, c.freeData);
  const TZunSurface& s = engine->Surfaces[engine->FindSurface("title")];
  EXPECT_EQ(TextureRecord("title.jpg").Loaded, c.loaded);
  EXPECT_EQ(s.Width, c.width);
  EXPECT_EQ(s.Height, c.height);
  EXPECT_EQ(s.SrcRect.right, c.width);
  EXPECT_EQ(s.SrcRect.bottom, c.height);
  std::vector<std::string> calls = TextureCalls();
  // Keeps each call up to and including " -> " and writes tex for any handle, so the cases need
  // not know the fixture's texture names.
  for (auto& line : calls)
    line = line.substr(0, line.find(" -> ") + 4) + (line.ends_with("failed") ? "failed" : "tex");
  EXPECT_EQ(calls, c.textureCalls);
}

// Each case is named by its what field, so a failure names own_format, converted or freed.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplashTest,
    ::testing::Values(
        // Path A fails, the kept splash bytes load in the second attempt.
        SplashCase{"own_format",
                   gfx::Format::Unknown,
                   false,
                   true,
                   640,
                   480,
                   {"CreateTextureFromFile(data\\Textures\\title.jpg) -> failed",
                    "CreateTextureFromFileInMemory(33) -> tex"}},
        // Loads at once from the bytes; the second attempt never sets the size.
        SplashCase{"converted",
                   gfx::Format::A8R8G8B8,
                   false,
                   true,
                   0,
                   0,
                   {"CreateTextureFromFileInMemoryEx(33, A8R8G8B8) -> tex"}},
        // The bytes are gone before the second attempt.
        SplashCase{"freed",
                   gfx::Format::Unknown,
                   true,
                   false,
                   0,
                   0,
                   {"CreateTextureFromFile(data\\Textures\\title.jpg) -> failed",
                    "CreateTextureFromFileInMemory(0) -> failed"}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(SurfaceEngineTest, PathAWinsOverTheSplashFolder) {
  TextureA("both.png", 32, 32);
  Splash("both.png", 640, 480);
  Create("pic", "both.png", {0, 0, 8, 8}, true);
  // Path A is tried first and succeeds. So the Splash file is never read, and the surface keeps
  // the requested width of 8.
  EXPECT_EQ(engine->Surfaces[0].Width, 8);
  EXPECT_EQ(files.Reads("Splash\\both.png"), 0);
}

TEST_F(SurfaceEngineTest, FormatLoadsFromBytesAndFreeDataDropsThem) {
  TextureA("icons.png", 64, 64);
  Create("icon", "icons.png", {0, 0, 8, 8}, true, gfx::Format::A4R4G4B4, true);
  // A format other than Unknown loads from the kept bytes with the converting call. freeData then
  // drops those bytes from the record.
  EXPECT_EQ(TextureCalls(),
            (std::vector<std::string>{"CreateTextureFromFileInMemoryEx(33, A4R4G4B4) -> " +
                                      TexOf("icons.png")}));
  EXPECT_FALSE(TextureRecord("icons.png").Data.has_value());
  EXPECT_EQ(TextureRecord("icons.png").Texture->GetLevelDesc().format, gfx::Format::A4R4G4B4);
}

TEST_F(SurfaceEngineTest, LazyLoadingOnDrawRetriesUntilTheTextureLoads) {
  TextureA("atlas.png", 256, 128);
  // With loadNow false nothing is loaded, and the vertex buffer stays unfilled until a draw loads
  // the texture.
  Create("pic", "atlas.png", {0, 0, 8, 8}, false);
  EXPECT_TRUE(TextureCalls().empty());
  EXPECT_FALSE(engine->Surfaces[0].VBFilled);

  device().options.failTextureCreation = true;
  Draw("pic");
  Draw("pic");
  // Each failed draw tries the load again, so two draws give two creation attempts and draw
  // nothing.
  EXPECT_EQ(TextureCalls().size(), 2u);
  EXPECT_TRUE(Logged("TZunSurfaceEngine3D.Draw(pic,...) - Texture not load! atlas.png"));
  EXPECT_EQ(device().Count("DrawPrimitive"), 0u);

  device().options.failTextureCreation = false;
  Draw("pic");
  EXPECT_EQ(TextureCalls().back(), "CreateTextureFromFileInMemory(33) -> " + TexOf("atlas.png"));
  EXPECT_EQ(device().Count("DrawPrimitive"), 1u);
  Draw("pic");
  // The third draw loads the texture. The fourth draws without another attempt, so the count stays
  // at three.
  EXPECT_EQ(TextureCalls().size(), 3u);  // loaded once
}

TEST_F(SurfaceEngineTest, LazyLoadingReadsPathAWhenTheBytesWereFreed) {
  TextureA("atlas.png", 256, 128);
  Create("pic", "atlas.png", {0, 0, 8, 8}, true, gfx::Format::A4R4G4B4, true);
  bool windowed = false;
  ASSERT_EQ(engine->InitD3D(nullptr, 800, 600, windowed), gfx::kOk);  // textures released
  // Reads are counted from here, so only the draw's own read of path A is measured.
  const int readsBefore = files.Reads("data\\Textures\\atlas.png");
  Draw("pic");
  EXPECT_EQ(files.Reads("data\\Textures\\atlas.png"), readsBefore + 1);
  // The draw reads the file again because its bytes were freed, then loads them without the
  // converting call. So the texture ends up in the file's own A8R8G8B8 format rather than
  // A4R4G4B4.
  EXPECT_EQ(TextureCalls(), (std::vector<std::string>{"CreateTextureFromFileInMemory(33) -> " +
                                                      TexOf("atlas.png")}));
  // back in the file's own format
  EXPECT_EQ(TextureRecord("atlas.png").Texture->GetLevelDesc().format, gfx::Format::A8R8G8B8);
}

TEST_F(SurfaceEngineTest, WithoutPreloadFailedTexturesComeFromPathB) {
  // With PreloadInMemory off, a failed path A load is followed by a load from path B by file name.
  engine->PreloadInMemory = false;
  TextureB("atlas.png", 256, 128);
  Create("pic", "atlas.png", {0, 0, 8, 8}, true);
  EXPECT_EQ(TextureCalls(),
            (std::vector<std::string>{
                "CreateTextureFromFile(data\\Textures\\atlas.png) -> failed",
                "CreateTextureFromFile(Textures\\atlas.png) -> " + TexOf("atlas.png")}));
  // The record takes its size from the texture loaded from path B.
  EXPECT_EQ(TextureRecord("atlas.png").Width, 256);
  EXPECT_EQ(TextureRecord("atlas.png").Height, 128);

  // On draw too: path B, never path A.
  Create("other", "other.png", {0, 0, 8, 8}, false);
  // other.png reaches path B only after its surface was made with loadNow false, so its record
  // holds no bytes. ClearCalls then leaves only the draw's attempts in the log.
  TextureB("other.png", 16, 16);
  device().ClearCalls();
  Draw("other");
  // The record's empty bytes are tried first, then path B.
  EXPECT_EQ(TextureCalls(),
            (std::vector<std::string>{
                "CreateTextureFromFileInMemory(0) -> failed",
                "CreateTextureFromFile(Textures\\other.png) -> " + TexOf("other.png")}));
}

TEST_F(SurfaceEngineTest, AddTextureFileKeepsTheBytesOfPathB) {
  TextureB("sheet.png", 128, 64);
  // Reads path B into the record without creating a texture. An absent file still gets a record,
  // with empty bytes.
  engine->AddTextureFile("sheet.png");
  engine->AddTextureFile("absent.png");
  ASSERT_EQ(engine->Textures.size(), 2u);
  EXPECT_EQ(engine->FindTexture("sheet.png"), 0);
  EXPECT_EQ(TextureRecord("sheet.png").Data->size(), 33u);
  EXPECT_EQ(*TextureRecord("absent.png").Data, "");
  EXPECT_FALSE(TextureRecord("sheet.png").Loaded);
  // A surface over it loads from the kept bytes on its first draw.
  Create("pic", "sheet.png", {0, 0, 8, 8}, false);
  Draw("pic");
  EXPECT_EQ(TextureCalls(), (std::vector<std::string>{"CreateTextureFromFileInMemory(33) -> " +
                                                      TexOf("sheet.png")}));
}

TEST_F(SurfaceEngineTest, FailedVertexBufferWithdrawsTheSurfaceSilently) {
  TextureA("atlas.png", 256, 128);
  device().options.failVertexBufferCreation = true;
  // Failing to create the vertex buffer withdraws the new surface and logs nothing naming it. A
  // later call with the same name starts afresh at index 0.
  Create("pic", "atlas.png", {0, 0, 8, 8}, true);
  EXPECT_EQ(engine->FindSurface("pic"), -1);
  EXPECT_TRUE(engine->Surfaces.empty());
  EXPECT_FALSE(Logged("pic"));
  device().options.failVertexBufferCreation = false;
  Create("pic", "atlas.png", {0, 0, 8, 8}, true);
  EXPECT_EQ(engine->FindSurface("pic"), 0);
}

TEST_F(SurfaceEngineTest, TexturesRegisteredAgainAreFoundByTheirNewIndices) {
  TextureB("a.png", 8, 8);
  TextureB("b.png", 16, 16);
  engine->AddTextureFile("a.png");
  engine->AddTextureFile("b.png");
  Create("pic", "b.png", {0, 0, 8, 8}, false);
  // As the host does when it registers the texture files again.
  engine->Textures.clear();
  EXPECT_EQ(engine->FindTexture("a.png"), -1);
  engine->AddTextureFile("b.png");
  EXPECT_EQ(engine->FindTexture("b.png"), 0);
  EXPECT_EQ(engine->FindTexture("a.png"), -1);  // its stale entry names index 0, now b.png
  // After re-registration b.png sits at index 0. The draw finds it again by name, as TextureIndex
  // 0 afterwards shows.
  Draw("pic");
  EXPECT_EQ(engine->Surfaces[0].TextureIndex, 0);
  EXPECT_EQ(device().Count("DrawPrimitive"), 1u);
}

TEST(SurfaceEngineWithoutDevice, CreatingASurfaceNeedsADevice) {
  // Built outside the fixture, so the engine has no device; ScopedPorts installs the memory file
  // system for the engine's reads.
  MemoryFileSystem files;
  ScopedPorts ports({.files = &files});
  files.Put("data\\Textures\\a.png", TestPngBytes(4, 4));
  TZunSurfaceEngine3D engine(800, 600, false, 0, 0, 800, 600, "data\\");
  // Without a device the surface is not created, but the texture record is still added, unloaded,
  // at index 0.
  engine.CreateSufaceFromTexture("a", "a.png", {0, 0, 4, 4}, true, false, gfx::Format::Unknown,
                                 false);
  EXPECT_EQ(engine.FindSurface("a"), -1);
  EXPECT_FALSE(engine.Textures[0].Loaded);
  // Neither render call leaves anything in Lines without a device.
  engine.RenderLine(255, 0, 0, 0, 1, 1, false);
  engine.RenderTriangle(255, 0, 0, 0, 1, 0, 0, 1, true, 255, 255, 0, 0, "", 0, 0, 0, 0, 0, 0);
  EXPECT_TRUE(engine.Lines.empty());
}

}  // namespace
