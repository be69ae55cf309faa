#include "app/reload_on_save.h"

#include <cstdio>
#include <utility>

#include "app/d3d_application.h"
#include "app/main_form.h"
#include "app/picture_loading.h"
#include "app/picture_table_reload.h"
#include "app/script_bundle.h"
#include "ports/clock.h"
#include "ports/file_system.h"
#include "render/zun_surface_engine.h"
#include "script/t_my_lua.h"
#include "support/ascii_text.h"
#include "support/errors.h"
#include "support/log.h"

namespace {

constexpr uint16_t kF5 = 116;
// How long a game standing still at a script error sleeps per pass of the
// main loop, unless a change wakes it: about one frame.
constexpr uint32_t kStillFrameMs = 16;

// What the author is told goes to the log and to the terminal alike.
void Say(const std::string& text) {
  AddMessage(text);
  std::fprintf(stderr, "quorvantix: %s\n", text.c_str());
}

std::string Pictures(size_t count) {
  return std::to_string(count) + (count == 1 ? " picture" : " pictures");
}

// The watcher is given absolute native paths: the game may change its
// current directory.
std::string NativeFolder(const std::string& gamePath) {
  std::string path = Files().NativePath(gamePath);
  if (path.empty() || path[0] != '/') path = Files().CurrentDirectory() + "/" + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

ReloadOnSave::ReloadOnSave(TMainForm& form, std::unique_ptr<FileWatcher> watcher)
    : form_(form), watcher_(std::move(watcher)) {
  form_.HoldScriptErrors = true;
}

void ReloadOnSave::Start() {
  started_ = form_.Lua && !form_.Lua->HeldError();
  const std::string& data = form_.DataPath;
  const std::pair<std::string, std::string*> folders[] = {{data, &folders_.data},
                                                          {data + "Textures", &folders_.textures},
                                                          {data + "sounds", &folders_.sounds}};
  std::string watched;
  for (const auto& [gamePath, native] : folders) {
    if (!Files().DirectoryExists(gamePath)) continue;
    std::string note;
    if (!watcher_->Watch(NativeFolder(gamePath), note)) {
      Say("Cannot watch " + gamePath + ": " + note);
      continue;
    }
    *native = NativeFolder(gamePath);
    const std::string shown = gamePath.back() == '\\' ? gamePath : gamePath + "\\";
    watched += (watched.empty() ? "" : ", ") + shown + (note.empty() ? "" : " " + note);
  }
  if (!watched.empty()) Say("Watching " + watched + " for saved files");
  // An error before the scripts set a resolution leaves nothing to show it
  // on: the report gets a screen of the window's first size, which the
  // game's own replaces once A_Init runs.
  if (!started_ && form_.Engine && !form_.Engine->Device && form_.Game) {
    const int32_t width = form_.Game->CreationWidth;
    const int32_t height = form_.Game->CreationHeight;
    form_.SetSystemResolution(width, height, width, height);
  }
  ReportHeldError();
}

void ReloadOnSave::Poll() {
  std::vector<FileChange> changes = watcher_->TakeChanges();
  if (!changes.empty() || settler_.Pending()) {
    const bool plainBundle = Files().FileExists(form_.DataPath + "AllLua.lua");
    std::erase_if(changes, [&](const FileChange& change) {
      return RoleOf(change, folders_, plainBundle) == DataFileRole::None;
    });
    ReloadPlan plan;
    for (const FileChange& change : settler_.Poll(changes, SystemClock().TickCount()))
      plan.Add(RoleOf(change, folders_, plainBundle), change.name);
    if (!plan.Empty()) Reload(plan);
  }
  ReportHeldError();
  // Standing still at an error whose report is up, the loop has nothing to
  // draw: it sleeps until a save comes, a frame at a time so that the
  // window's messages still get through.
  const bool shown = form_.HeldErrorShown || !form_.Engine || !form_.Engine->Device;
  if (form_.Lua && form_.Lua->HeldError() && shown) watcher_->WaitForChanges(kStillFrameMs);
}

void ReloadOnSave::Reload(const ReloadPlan& plan) {
  if (plan.scripts) ReloadScripts();
  std::vector<std::string> textures = plan.textures;
  if (plan.allTextures && form_.Engine) {
    textures.clear();
    for (const TTexture& texture : form_.Engine->Textures) textures.push_back(texture.Name);
  }
  for (const std::string& file : textures) {
    const std::string path = form_.DataPath + "Textures\\" + file;
    const size_t surfaces = ReloadTexture(file);
    if (surfaces > 0) {
      Say("Reloaded " + path + " (" + Pictures(surfaces) + ")");
    } else {
      AddHint(path + " changed; no picture of it is loaded");
    }
  }
}

void ReloadOnSave::ReloadScripts() {
  std::vector<std::string> bundle;
  std::vector<SourcePart> parts;
  TPictureTable pictures;
  try {
    std::optional<std::vector<std::string>> read = ReadBundle(form_.DataPath);
    if (!read) {
      Say(form_.DataPath + "AllLua.lua is gone; the game keeps the scripts it has");
      return;
    }
    bundle = std::move(*read);
    parts = AppendSoundTable(form_.DataPath, bundle);
    ParseTexturesBlock(bundle, pictures);
  } catch (const HostError& error) {
    HoldError(error.what());
    return;
  }
  const std::vector<std::string> changed = ReplacePictureTable(form_.Pictures, std::move(pictures));
  RemakePictures(changed);

  TMyLua& lua = *form_.Lua;
  lua.ReleaseHeldError();
  form_.HeldErrorShown = false;
  reported_ = false;
  const bool starting = !started_;
  if (starting) {
    StartScripts(form_, bundle, parts);
    started_ = !lua.HeldError();
  } else {
    lua.Start(bundle, parts);
    if (!lua.HeldError()) lua.SendKeyDown(kF5, 0);
  }
  if (lua.HeldError()) return;
  std::string said = "Reloaded the scripts (" + form_.DataPath + "AllLua.lua)";
  if (!changed.empty())
    said += ", " + Pictures(changed.size()) + " of the texture block made again";
  said += starting ? ", the game started (A_Init)" : ", A_KeyDown(116, 0) sent";
  Say(said);
}

void ReloadOnSave::RemakePictures(const std::vector<std::string>& names) {
  if (!form_.Engine) return;
  for (const std::string& name : names) {
    form_.Engine->DeleteSurface(name);
    const int32_t index = FindPicture(form_.Pictures, name);
    PictureLoad load;
    load.pieces = {name};
    load.listLength = name.size();
    load.release = form_.Pictures[static_cast<size_t>(index)].ReleaseFileCopy;
    form_.LoadPictures(load);
  }
}

size_t ReloadOnSave::ReloadTexture(const std::string& file) {
  if (!form_.Engine) return 0;
  TZunSurfaceEngine3D& engine = *form_.Engine;
  struct Cut {
    std::string name;
    std::string texture;
    gfx::Rect rect;
    bool rotated = false;
  };
  std::vector<Cut> cuts;
  for (const TZunSurface& surface : engine.Surfaces)
    if (EqualsIgnoringAsciiCase(surface.TextureName, file))
      cuts.push_back({surface.Name, surface.TextureName, surface.SrcRect, surface.Rotated});
  for (const Cut& cut : cuts) engine.DeleteSurface(cut.name);
  // The texture kept the file's bytes for its next load: they are the old ones.
  for (TTexture& texture : engine.Textures) {
    if (!EqualsIgnoringAsciiCase(texture.Name, file)) continue;
    texture.Texture.reset();
    texture.Loaded = false;
    texture.Data.reset();
  }
  for (const Cut& cut : cuts)
    engine.CreateSufaceFromTexture(cut.name, cut.texture, cut.rect, true, cut.rotated,
                                   gfx::Format::Unknown, false);
  return cuts.size();
}

void ReloadOnSave::HoldError(const std::string& message) {
  form_.Lua->ReleaseHeldError();
  form_.Lua->WriteErrorLines(message);
  form_.HeldErrorShown = false;
  reported_ = false;
}

void ReloadOnSave::ReportHeldError() {
  if (reported_ || !form_.Lua || !form_.Lua->HeldError()) return;
  reported_ = true;
  // The log has the report already, written where the error came up.
  Say("Script error; the game waits for the next save");
  std::fprintf(stderr, "%s\n", form_.Lua->HeldError()->c_str());
}
