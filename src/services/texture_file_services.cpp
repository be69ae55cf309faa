/*
 * Gives the scripts LoadAllTextures, which rebuilds the engine's texture list from the Textures
 * folder and returns no values.
 */
#include "app/main_form.h"
#include "app/texture_files.h"
#include "services/script_tables.h"

namespace {

int LoadAllTextures(TMainForm& form, lua_State*) {
  LoadAllTextureFiles(form);
  return 0;
}

const ScriptMethod kTextureFileMethods[] = {
    {"LoadAllTextures", ScriptCall<&LoadAllTextures>},
};

}  // namespace

ScriptMethodTable TextureFileScriptMethods() { return kTextureFileMethods; }
