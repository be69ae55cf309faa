#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/picture_loading.h"
#include "script/lua_api.h"

// The pieces of the text cut at every separator, in order. An empty piece
// between two separators is a piece; an empty last piece is not, so
// "a;;b;" gives "a", "", "b".
std::vector<std::string> SplitList(std::string_view text, std::string_view separator);

// What a LoadTextures call asks for: the ";"-separated texture list, then
// up to three flags, each present only when given.
struct LoadTexturesArgs {
  std::string list;
  std::optional<bool> progressAndRelease;  // 2: progress, and release unless 3 is given
  std::optional<bool> release;             // 3
  std::optional<bool> lowColour;           // 4
};
LoadTexturesArgs ReadLoadTexturesArgs(lua_State* L);

// The textures are named without extension (each piece is cut at its first
// "."); the low-colour flag asks for 16-bit textures.
TextureLoad ResolveLoadTextures(const LoadTexturesArgs& args);

// What a LoadPictures call asks for; absent flags are false.
struct LoadPicturesArgs {
  std::string list;
  bool showProgress = false;
  bool release = false;
  bool lowColour = false;
};
LoadPicturesArgs ReadLoadPicturesArgs(lua_State* L);

PictureLoad ResolveLoadPictures(const LoadPicturesArgs& args);
