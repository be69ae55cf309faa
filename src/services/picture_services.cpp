/*
 * Turns the main form's picture-related script calls into calls on the form, its picture table and
 * its surface engine. The two loads run in two steps: a Read step collects the raw script
 * arguments, and a Resolve step turns them into the load request that the form acts on. Every
 * handler here returns 0, so none hands a value back to the script. The table at the end gives
 * each handler the name the scripts call it by.
 */
#include "services/picture_services.h"

#include <string>

#include "app/main_form.h"
#include "app/picture_table.h"
#include "render/zun_surface_engine.h"
#include "script/script_args.h"
#include "services/script_tables.h"
#include "support/log.h"

std::vector<std::string> SplitList(std::string_view text, std::string_view separator) {
  std::vector<std::string> pieces;
  // With no separator there is nothing to cut at, so a non-empty text is one piece and an empty
  // text gives none.
  if (separator.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  // Each pass takes the text before the next separator, then drops that text and the separator, so
  // the search always starts at the front of the view. For "a;b" the first pass gives "a" and
  // leaves "b" for the tail check.
  for (size_t end = text.find(separator); end != std::string_view::npos;
       end = text.find(separator)) {
    pieces.emplace_back(text.substr(0, end));
    text.remove_prefix(end + separator.size());
  }
  // The remainder after the last separator counts only if it is non-empty, which is why a trailing
  // separator adds no empty piece.
  if (!text.empty()) pieces.emplace_back(text);
  return pieces;
}

namespace {

// The 16-bit A4R4G4B4 format is asked for only when low colour is set; otherwise the format is
// Unknown.
constexpr gfx::Format LowColourFormat(bool lowColour) {
  return lowColour ? gfx::Format::A4R4G4B4 : gfx::Format::Unknown;
}

// The texture list with every piece cut at its first ".", so a piece names
// a texture with or without its extension.
std::vector<std::string> TextureList(std::string_view text) {
  std::vector<std::string> pieces = SplitList(text, ";");
  for (std::string& piece : pieces)
    if (const size_t dot = piece.find('.'); dot != std::string::npos) piece.resize(dot);
  return pieces;
}

}  // namespace

LoadTexturesArgs ReadLoadTexturesArgs(lua_State* L) {
  ScriptArgs args(L);
  LoadTexturesArgs read;
  read.list = args.String(1);
  // Each flag is read only when the script passed that many arguments, so a missing flag stays
  // empty rather than false.
  if (args.Count() >= 2) read.progressAndRelease = args.Boolean(2);
  if (args.Count() >= 3) read.release = args.Boolean(3);
  if (args.Count() >= 4) read.lowColour = args.Boolean(4);
  return read;
}

TextureLoad ResolveLoadTextures(const LoadTexturesArgs& args) {
  TextureLoad load;
  load.textures = TextureList(args.list);
  // An absent flag 2 means no progress display.
  load.showProgress = args.progressAndRelease.value_or(false);
  // An explicit flag 3 wins; without it, flag 2 decides release too. Args (list, true) give
  // release true, and (list, true, false) give release false.
  load.release = args.release ? args.release : args.progressAndRelease;
  load.format = LowColourFormat(args.lowColour.value_or(false));
  return load;
}

LoadPicturesArgs ReadLoadPicturesArgs(lua_State* L) {
  ScriptArgs args(L);
  return {args.String(1), args.Boolean(2), args.Boolean(3), args.Boolean(4)};
}

PictureLoad ResolveLoadPictures(const LoadPicturesArgs& args) {
  PictureLoad load;
  // Picture names are kept whole, unlike textures, which are cut at their first ".".
  load.pieces = SplitList(args.list, ";");
  // The length in bytes of the raw list, separators included.
  load.listLength = args.list.size();
  load.showProgress = args.showProgress;
  load.release = args.release;
  load.format = LowColourFormat(args.lowColour);
  return load;
}

namespace {

int LoadTextures(TMainForm& form, lua_State* L) {
  form.LoadTextures(ResolveLoadTextures(ReadLoadTexturesArgs(L)));
  return 0;
}

int ReLoadTextures(TMainForm& form, lua_State* L) {
  // The names are cut at their first "." as for LoadTextures, so the same list unloads what it
  // loaded.
  form.UnloadTextures(TextureList(ScriptArgs(L).String(1)));
  return 0;
}

int LoadPictures(TMainForm& form, lua_State* L) {
  form.LoadPictures(ResolveLoadPictures(ReadLoadPicturesArgs(L)));
  return 0;
}

int ReLoadPictures(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  // Without an engine there are no surfaces to delete, so the call does nothing.
  if (!form.Engine) return 0;
  // Each piece names one surface, taken as written.
  for (const std::string& name : SplitList(args.String(1), ";")) form.Engine->DeleteSurface(name);
  return 0;
}

int DublicateSurface(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  const std::string newName = args.String(1);
  const std::string existing = args.String(2);
  // Argument 1 is the new name and argument 2 the surface to copy. Both failures only log a
  // warning, and the script gets no result.
  switch (DuplicatePicture(form.Pictures, newName, existing)) {
    case DuplicateResult::NameTaken:
      AddWarning("TMainForm.DublicateSurface surface " + newName + " alredy exist");
      break;
    case DuplicateResult::SourceMissing:
      AddWarning("TMainForm.DublicateSurface surface " + existing + " not exist");
      break;
    case DuplicateResult::Added:
      break;
  }
  return 0;
}

int SaveCurrentSurfaces(TMainForm& form, lua_State*) {
  form.SaveCurrentSurfaces();
  return 0;
}

int SetCurrentBack(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  // Called with no argument, the current back stays as it was.
  if (args.Count() >= 1) form.CurrentBack = args.String(1);
  return 0;
}

int SetPreLoadInMemory(TMainForm& form, lua_State* L) {
  ScriptArgs args(L);
  // Both an argument and an engine are needed; otherwise the flag keeps its value.
  if (args.Count() >= 1 && form.Engine) form.Engine->PreloadInMemory = args.Boolean(1);
  return 0;
}

int EvictManagedResources(TMainForm& form, lua_State*) {
  // Needs both the engine and its device, and does nothing when either is missing.
  if (form.Engine && form.Engine->Device) form.Engine->Device->EvictManagedResources();
  return 0;
}

// Kept for the scripts that still call them; they have nothing to do.
int LoadAllPNGFromPicturePath(TMainForm&, lua_State*) { return 0; }
int CopyAlphaChannel(TMainForm&, lua_State*) { return 0; }
int ConvertSurfaceToNormalMap(TMainForm&, lua_State*) { return 0; }

// The names the scripts call these handlers by. Each handler returns the number of values it
// pushed for the script.
const ScriptMethod kPictureMethods[] = {
    {"LoadTextures", ScriptCall<&LoadTextures>},
    {"ReLoadTextures", ScriptCall<&ReLoadTextures>},
    {"LoadPictures", ScriptCall<&LoadPictures>},
    {"ReLoadPictures", ScriptCall<&ReLoadPictures>},
    {"DublicateSurface", ScriptCall<&DublicateSurface>},
    {"SaveCurrentSurfaces", ScriptCall<&SaveCurrentSurfaces>},
    {"SetCurrentBack", ScriptCall<&SetCurrentBack>},
    {"SetPreLoadInMemory", ScriptCall<&SetPreLoadInMemory>},
    {"EvictManagedResources", ScriptCall<&EvictManagedResources>},
    {"LoadAllPNGFromPicturePath", ScriptCall<&LoadAllPNGFromPicturePath>},
    {"CopyAlphaChannel", ScriptCall<&CopyAlphaChannel>},
    {"ConvertSurfaceToNormalMap", ScriptCall<&ConvertSurfaceToNormalMap>},
};

}  // namespace

// Hands this unit's table to the main form's script class, which gathers every unit's table.
ScriptMethodTable PictureScriptMethods() { return kPictureMethods; }
