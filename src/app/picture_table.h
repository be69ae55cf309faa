#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One picture of the game: a rectangle of a texture file, named as the
// scripts draw it. The table is read from the texture block of the script
// bundle; duplicates appended by DublicateSurface follow the block's records.
struct tTexSurface {
  std::string Name;     // may end in ".png" or ".jpg"
  std::string Texture;  // file name without extension
  int32_t PosX = 0;
  int32_t PosY = 0;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Compress = false;
  bool Rotate = false;  // stored turned by a quarter in the texture
  bool ReleaseFileCopy = false;
  int32_t SourceIndex = -1;  // for a duplicate, the record it was copied from
  bool Loaded = false;
};

using TPictureTable = std::vector<tTexSurface>;

// Empties the table, then fills it from the texture block of the script
// bundle: the picture lines between "-- START Textures.lua" (parsing starts
// two lines after it) and "-- END Textures.lua". A field's Boolean text that
// is not a Boolean raises ConversionError.
void ParseTexturesBlock(const std::vector<std::string>& lines, TPictureTable& table);

// One picture line of the block read into a record.
tTexSurface ParsePictureLine(std::string line);

// The index of the first record named name, or -1.
int32_t FindPicture(const TPictureTable& table, std::string_view name);

// What adding a duplicate came to.
enum class DuplicateResult { Added, NameTaken, SourceMissing };

// Appends a record named newName that draws the picture named existing (for
// a duplicate of a duplicate, the picture that has the surface). A name
// already in the table, or a source that is not, adds nothing.
DuplicateResult DuplicatePicture(TPictureTable& table, const std::string& newName,
                                 std::string_view existing);
