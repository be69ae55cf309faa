/*
 * Exposes sound playback to the scripts through the installed SoundSystem. LoadSound opens a
 * stream and returns its handle and length. Play, volume, stop and free then take that handle back
 * as a script number. Volumes come in as whole percentages, and FreeSounds takes a ";"-separated
 * list of handles.
 */
#include <cmath>
#include <string>

#include "app/main_form.h"
#include "ports/file_system.h"
#include "ports/sound_system.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "support/log.h"
#include "support/number_text.h"
#include "support/shown_path.h"
#include "support/user_notice.h"

namespace {

// Handles travel through the scripts as numbers.
SoundSystem::Handle HandleArgument(const ScriptArgs& args) {
  // Rounds half to even before the cast, so 3.0 gives handle 3.
  return static_cast<SoundSystem::Handle>(RoundHalfEven(args.Number(1)));
}

// Argument 2 is a percentage, so 50 gives a volume of 0.5.
float VolumeArgument(const ScriptArgs& args) { return static_cast<float>(args.Integer(2) / 100.0); }

int InitSound(TMainForm&, lua_State* L) {
  const bool started = Sounds().Init();
  if (started) {
    AddHint("Bass_Init");
  } else {
    AddError("Bass_Init not bass init");
  }
  // The script gets true only when the sound system started.
  PushBoolean(L, started);
  return 1;
}

int LoadSound(TMainForm& form, lua_State* L) {
  const std::string name = ScriptArgs(L).String(1);
  // A name that exists as given is used as is; otherwise it is looked up under the data folder's
  // sounds subfolder.
  const std::string path = Files().FileExists(name) ? name : form.DataPath + "\\sounds\\" + name;
  if (!Files().FileExists(path)) {
    const std::string shown = ShownPath(path);
    AddWarning("LoadSound: the sound file " + shown + " does not exist");
    TellMissingFile("sound file", shown);
    // A missing file gives the script handle 0 and length 0 instead of an error.
    PushNumber(L, 0);
    PushNumber(L, 0);
    return 2;
  }
  SoundSystem& sound = Sounds();
  const SoundSystem::Handle handle = sound.StreamCreateFile(Files().NativePath(path));
  const double seconds = sound.ChannelBytes2Seconds(handle, sound.ChannelGetLength(handle));
  PushNumber(L, handle);
  // The length in milliseconds, rounded half to even: 2.5 seconds gives 2500.
  PushNumber(L, static_cast<double>(RoundHalfEven(seconds * 1000)));
  return 2;
}

int PlaySound(TMainForm&, lua_State* L) {
  ScriptArgs args(L);
  const SoundSystem::Handle handle = HandleArgument(args);
  // The volume is set before playing, so the sound starts at the requested level.
  Sounds().ChannelSetVolume(handle, VolumeArgument(args));
  Sounds().ChannelPlay(handle, true);
  return 0;
}

int SetVolumeSound(TMainForm&, lua_State* L) {
  ScriptArgs args(L);
  Sounds().ChannelSetVolume(HandleArgument(args), VolumeArgument(args));
  return 0;
}

int StopSound(TMainForm&, lua_State* L) {
  const SoundSystem::Handle handle = HandleArgument(ScriptArgs(L));
  Sounds().ChannelStop(handle);
  // Rewinds after stopping so that the next PlaySound starts at the beginning.
  Sounds().ChannelSetPosition(handle, 0);
  return 0;
}

int FreeSounds(TMainForm&, lua_State* L) {
  std::string list = ScriptArgs(L).String(1);
  if (list.empty()) return 0;
  // A final ";" is added so the loop also frees the last handle: "12;34" becomes "12;34;" and
  // frees 12, then 34.
  if (list.back() != ';') list += ';';
  for (size_t end = list.find(';'); end != std::string::npos; end = list.find(';')) {
    // A piece that is no integer ends the call; the handles after it stay.
    const int64_t handle = StrToInt64(list.substr(0, end));
    list.erase(0, end + 1);
    // Only the low 32 bits of the parsed number are passed on as the handle.
    Sounds().StreamFree(static_cast<SoundSystem::Handle>(handle & 0xFFFFFFFF));
  }
  return 0;
}

const ScriptMethod kSoundMethods[] = {
    {"InitSound", ScriptCall<&InitSound>},           {"LoadSound", ScriptCall<&LoadSound>},
    {"PlaySound", ScriptCall<&PlaySound>},           {"StopSound", ScriptCall<&StopSound>},
    {"SetVolumeSound", ScriptCall<&SetVolumeSound>}, {"FreeSounds", ScriptCall<&FreeSounds>},
};

}  // namespace

ScriptMethodTable SoundScriptMethods() { return kSoundMethods; }
