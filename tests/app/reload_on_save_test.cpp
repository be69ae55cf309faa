/*
 * Tests the authoring loop's reload on save, with a fake watcher reporting saved files. A saved
 * bundle or sound table reruns on the live Lua state, followed by the reload key call. Loaded
 * pictures whose texture-block cut changed are made again, and a saved atlas is read again for
 * every surface cut from it. A script error stays on screen until the next good save. A game whose
 * A_Init failed is started by the first good save.
 */
#include "app/reload_on_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "doubles/fake_file_watcher.h"
#include "doubles/game_host.h"

namespace {

using Kind = FileChange::Kind;

// A picture table of two pictures of one atlas, loaded at the start.
const std::string kAtlasGame =
    "-- START Textures.lua\n"
    "Textures = {\n"
    "{name=\"a.png\";Texture=\"atlas\";PosX=0;PosY=0;Width=16;Height=16;Rotate=false;"
    "Compress=false;},\n"
    "{name=\"b.png\";Texture=\"atlas\";PosX=16;PosY=0;Width=16;Height=16;Rotate=false;"
    "Compress=false;},\n"
    "}\n"
    "-- END Textures.lua\n"
    "function A_Init() CreateAppDataFolder('HostGame') SetSystemResolution(800, 600, 800, 600)\n"
    "  LoadTextures('atlas') DublicateSurface('c.png', 'b.png') end\n";

// The game of a GameHost in the authoring loop, its watcher a fake: a save
// is a file written and its change reported, then two passes of the loop
// (the change is seen, then settles).
class ReloadOnSaveTest : public ::testing::Test {
 protected:
  // Keeps a raw pointer to the watcher before its ownership moves into the ReloadOnSave. The
  // host's callback builds that ReloadOnSave on the game's form, so the pointer is only good while
  // reload lives.
  gfx::HResult Start() {
    auto owned = std::make_unique<FakeFileWatcher>();
    watcher = owned.get();
    const gfx::HResult result = host.Start({"-w"}, [&](CD3DGame& game) {
      reload = std::make_unique<ReloadOnSave>(game.Form(), std::move(owned));
    });
    // reload exists only if the callback ran, so it is started only when the host started without
    // error.
    if (result >= 0) reload->Start();
    return result;
  }
  std::string Data() const { return host.program + "/data"; }
  void Save(const std::string& relative, const std::string& text, const std::string& folder,
            const std::string& name, Kind kind = Kind::MovedIn) {
    host.Write(relative, text);
    watcher->queued.push_back({folder, name, kind});
    reload->Poll();
    reload->Poll();
  }
  void SaveBundle(const std::string& extra) {
    // The recorder script comes first so the saved bundle can still record calls, followed by the
    // test's own text.
    Save("data/AllLua.lua", GameHost::Lines(std::string(GameHost::kRecorder) + extra), Data(),
         "AllLua.lua");
  }
  // True while the Lua side holds a script error, which is what keeps the game still.
  bool Held() { return host.form().Lua->HeldError().has_value(); }
  // Counts how many of the device's recorded calls equal call exactly.
  size_t Count(const std::string& call) {
    return static_cast<size_t>(
        std::count(host.device().calls.begin(), host.device().calls.end(), call));
  }

  GameHost host;
  FakeFileWatcher* watcher = nullptr;
  std::unique_ptr<ReloadOnSave> reload;
};

TEST_F(ReloadOnSaveTest, WatchesTheDataFolderAndTheTexturesAndSoundsFoldersItHas) {
  host.WriteBundle();
  host.Write("data/Textures/atlas.png", TestPngBytes(32, 16));
  ASSERT_EQ(Start(), gfx::kOk);
  // No sounds folder exists here, so only data and data/Textures are watched.
  EXPECT_EQ(watcher->folders, (std::vector<std::string>{Data(), Data() + "/Textures"}));
  EXPECT_NE(host.GameLog().find("Watching data\\, data\\Textures\\ for saved files"),
            std::string::npos);
}

TEST_F(ReloadOnSaveTest, ASavedBundleRunsOnTheLiveStateThenTheReloadKeyAndNoAInit) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  host.Run("kept = 5");
  host.Frame();
  // Drains the calls made so far, so the next check sees only what the save caused.
  host.Calls();
  SaveBundle("function A_Update(t) record('new') end\nfunction A_Init() record('A_Init') end\n");
  // The reload sends the key call instead of rerunning A_Init. kept keeps its value because the
  // live state is reused.
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0)");
  host.Frame();
  EXPECT_EQ(host.Calls(), "new()");
  EXPECT_EQ(host.Eval("kept"), "5");
  EXPECT_NE(host.GameLog().find("Reloaded the scripts (data\\AllLua.lua), A_KeyDown(116, 0) sent"),
            std::string::npos);
}

TEST_F(ReloadOnSaveTest, TheSoundTableIsPartOfTheScripts) {
  host.WriteBundle();
  host.Write("data/sounds/soundsID.lua", "sound = 'one'\r\n");
  ASSERT_EQ(Start(), gfx::kOk);
  Save("data/sounds/soundsID.lua", "sound = 'two'\r\n", Data() + "/sounds", "soundsID.lua");
  // The sound table's new value lands in the live state, and the save counts as a script reload.
  EXPECT_EQ(host.Eval("sound"), "two");
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0)");
}

TEST_F(ReloadOnSaveTest, OtherFilesAndTheHostsOwnScrambledCopyChangeNothing) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  host.Calls();
  // The scrambled .luac copy, other file names, a swap file, and an AllLua.lua outside the data
  // folder itself.
  const std::vector<FileChange> unrelated = {{Data(), "AllLua.luac", Kind::MovedIn},
                                             {Data(), "notes.txt", Kind::Written},
                                             {Data(), "AllLua.lua.swp", Kind::Created},
                                             {Data() + "/elsewhere", "AllLua.lua", Kind::Written}};
  for (const FileChange& change : unrelated) {
    watcher->queued = {change};
    reload->Poll();
    reload->Poll();
  }
  EXPECT_EQ(host.Calls(), "");
  EXPECT_EQ(host.GameLog().find("Reloaded"), std::string::npos);
}

TEST_F(ReloadOnSaveTest, AFileStillBeingWrittenWaitsForItsWriter) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  host.Calls();
  host.Write("data/AllLua.lua", GameHost::Lines(std::string(GameHost::kRecorder) + "half = 1\n"));
  watcher->queued = {{Data(), "AllLua.lua", Kind::Created}};
  // A Created change alone starts no reload, however many passes go by; only the Written change
  // that follows does.
  for (int pass = 0; pass < 3; ++pass) reload->Poll();
  EXPECT_EQ(host.Calls(), "");
  watcher->queued = {{Data(), "AllLua.lua", Kind::Written}};
  reload->Poll();
  reload->Poll();
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0)");
  EXPECT_EQ(host.Eval("half"), "1");
}

TEST_F(ReloadOnSaveTest, AScriptErrorWaitsOnTheScreenUntilAGoodSave) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  SaveBundle("function A_Update() record('drawn') error('update broke') end\n");
  host.device().ClearCalls();
  host.Frame();
  ASSERT_TRUE(Held());
  EXPECT_NE(host.form().Lua->HeldError()->find("update broke"), std::string::npos);
  // The frame that failed gets the report over it, presented once.
  EXPECT_EQ(Count("Present"), 1u);
  // The reload key call and the failing frame's own record both come before the error takes hold.
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0) drawn()");
  const auto text = std::find_if(
      host.device().calls.begin(), host.device().calls.end(), [](const std::string& call) {
        return call.find("DrawText(") == 0 && call.find("Script error") != std::string::npos;
      });
  EXPECT_NE(text, host.device().calls.end());

  // Standing still: no callbacks, nothing drawn, the loop sleeps on the watcher.
  reload->Poll();
  // With an error held, a poll waits once on the watcher with 16 instead of running a frame.
  EXPECT_EQ(watcher->waits, (std::vector<uint32_t>{16}));
  EXPECT_NE(host.GameLog().find("Script error; the game waits for the next save"),
            std::string::npos);
  host.device().ClearCalls();
  host.Frame();
  host.Send(MouseMessage(WM_LBUTTONDOWN, 10, 10, MK_LBUTTON));
  EXPECT_EQ(Count("Present"), 0u);
  EXPECT_EQ(host.Calls(), "");

  SaveBundle("function A_Update() record('fixed') end\n");
  // A good save releases the held error, and the next frame presents again.
  EXPECT_FALSE(Held());
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0)");
  host.device().ClearCalls();
  host.Frame();
  EXPECT_EQ(host.Calls(), "fixed()");
  EXPECT_EQ(Count("Present"), 1u);
}

TEST_F(ReloadOnSaveTest, AnErrorInALoadingFrameShowsOnceOverThatFrame) {
  host.Write("data/Textures/atlas.png", TestPngBytes(64, 16));
  host.WriteBundle(kAtlasGame);
  ASSERT_EQ(Start(), gfx::kOk);
  // The loading started in A_Update calls A_Loading, whose error is then held.
  SaveBundle(kAtlasGame +
             "function A_Loading() error('loading broke') end\n"
             "function A_Update() ReLoadTextures('atlas') LoadTextures('atlas', true) "
             "record('after') end\n");
  host.device().ClearCalls();
  host.Frame();
  ASSERT_TRUE(Held());
  EXPECT_NE(host.form().Lua->HeldError()->find("loading broke"), std::string::npos);
  // The loading goes on without its callback; the frame around it shows
  // nothing more.
  EXPECT_EQ(Count("Present"), 1u);
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0) after()");
  // b.png was still made, so the loading ran to its end despite the error.
  EXPECT_GE(host.engine().FindSurface("b.png"), 0);
}

TEST_F(ReloadOnSaveTest, ABundleThatDoesNotCompileKeepsTheGameStillAndTheOldFunctions) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  SaveBundle("function A_Update() record('new') end\nthis is not lua\n");
  // A compile error is held at once, before any frame runs.
  ASSERT_TRUE(Held());
  host.Frame();
  EXPECT_EQ(host.Calls(), "");
  host.form().Lua->ReleaseHeldError();
  host.Frame();
  // Once the error is released, the A_Update from before the save runs again, since the broken
  // bundle replaced nothing.
  EXPECT_EQ(host.Calls().rfind("A_Update(", 0), 0u);
}

TEST_F(ReloadOnSaveTest, AFailingHostFunctionIsHeldAtTheScriptsLine) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  // 'x' stands where the left edge should be a number.
  SaveBundle("function A_Update()\n  LoadPictures('p.png|atlas|x|0|1|1|false')\nend\n");
  host.Frame();
  ASSERT_TRUE(Held());
  const std::string& report = *host.form().Lua->HeldError();
  EXPECT_NE(report.find("is not a valid integer value"), std::string::npos) << report;
  // The report quotes the script line that made the failing call.
  EXPECT_NE(report.find("LoadPictures('p.png|atlas|x|0|1|1|false')"), std::string::npos) << report;
}

TEST_F(ReloadOnSaveTest, AGameThatFailedToStartIsStartedByTheNextGoodSave) {
  host.Write("data/AllLua.lua", "function A_Init() error('not yet') end\r\n");
  // Start still succeeds, and the failed A_Init leaves its error held.
  ASSERT_EQ(Start(), gfx::kOk);
  ASSERT_TRUE(Held());
  // The report has a screen of the window's first size to show on.
  ASSERT_TRUE(host.form().Engine && host.form().Engine->Device);
  EXPECT_EQ(host.form().Engine->BackBufferSize.width, 800);
  host.device().ClearCalls();
  host.Frame();
  // The report is presented once over the first frame.
  EXPECT_EQ(Count("Present"), 1u);

  SaveBundle(
      "function A_Init() record('A_Init') CreateAppDataFolder('HostGame') "
      "SetSystemResolution(640, 480, 640, 480) end\n");
  EXPECT_FALSE(Held());
  // Until A_Init has run once, a good save runs A_Init rather than sending the reload key call,
  // and its new resolution takes effect.
  EXPECT_EQ(host.Calls(), "A_Init()");
  EXPECT_EQ(host.form().Engine->BackBufferSize.width, 640);
  // Once started, a save is a reload again.
  SaveBundle("function A_Init() record('A_Init') end\n");
  EXPECT_EQ(host.Calls(), "A_KeyDown(116,0)");
}

TEST_F(ReloadOnSaveTest, AGoneBundleLeavesTheScriptsAsTheyAre) {
  host.WriteBundle();
  ASSERT_EQ(Start(), gfx::kOk);
  host.Calls();
  std::filesystem::remove(host.program + "/data/AllLua.lua");
  std::filesystem::remove(host.program + "/data/AllLua.luac");
  // Both bundle files are gone, so the change has nothing to read.
  watcher->queued = {{Data(), "AllLua.lua", Kind::MovedIn}};
  reload->Poll();
  reload->Poll();
  EXPECT_FALSE(Held());
  EXPECT_EQ(host.Calls(), "");
  EXPECT_NE(host.GameLog().find("data\\AllLua.lua is gone; the game keeps the scripts it has"),
            std::string::npos);
}

TEST_F(ReloadOnSaveTest, ASavedTextureBlockRemakesTheLoadedPicturesWhoseCutChanged) {
  host.Write("data/Textures/atlas.png", TestPngBytes(64, 16));
  host.WriteBundle(kAtlasGame);
  ASSERT_EQ(Start(), gfx::kOk);
  TZunSurfaceEngine3D& engine = host.engine();
  ASSERT_GE(engine.FindSurface("b.png"), 0);

  std::string moved = kAtlasGame;
  // "PosX=16" is 7 characters long, so b.png moves from column 16 to 32.
  moved.replace(moved.find("PosX=16"), 7, "PosX=32");
  SaveBundle(moved);
  const int32_t b = engine.FindSurface("b.png");
  ASSERT_GE(b, 0);
  EXPECT_EQ(engine.Surfaces[static_cast<size_t>(b)].SrcRect.left, 32);
  const TPictureTable& pictures = host.form().Pictures;
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_TRUE(pictures[0].Loaded && pictures[1].Loaded);
  // The duplicate the scripts made follows its source's new cut.
  EXPECT_EQ(pictures[2].Name, "c.png");
  EXPECT_EQ(pictures[2].PosX, 32);
  // Only b.png is counted, as the one loaded picture whose cut changed; a.png stayed where it was.
  EXPECT_NE(host.GameLog().find("1 picture of the texture block made again"), std::string::npos);
}

TEST_F(ReloadOnSaveTest, ASavedAtlasIsReadAgainForEverySurfaceCutFromIt) {
  host.Write("data/Textures/atlas.png", TestPngBytes(64, 16));
  host.WriteBundle(kAtlasGame +
                   "function A_Update() LoadPictures('x.png|ATLAS|0|0|8|8|false') end\n");
  ASSERT_EQ(Start(), gfx::kOk);
  host.Frame();
  TZunSurfaceEngine3D& engine = host.engine();
  ASSERT_GE(engine.FindSurface("x.png"), 0);

  Save("data/Textures/atlas.png", TestPngBytes(128, 16), Data() + "/Textures", "atlas.png",
       Kind::Written);
  for (const char* name : {"a.png", "b.png", "x.png"}) {
    const int32_t surface = engine.FindSurface(name);
    ASSERT_GE(surface, 0) << name;
    const TTexture& texture = engine.Textures[static_cast<size_t>(
        engine.Surfaces[static_cast<size_t>(surface)].TextureIndex)];
    EXPECT_EQ(texture.Width, 128) << name;
  }
  // The cut itself is unchanged; only the texture behind it was read again.
  EXPECT_EQ(engine.Surfaces[static_cast<size_t>(engine.FindSurface("b.png"))].SrcRect.left, 16);
  EXPECT_NE(host.GameLog().find("Reloaded data\\Textures\\atlas.png (3 pictures)"),
            std::string::npos);
}

}  // namespace
