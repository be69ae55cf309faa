#pragma once

#include <string>
#include <vector>

#include "app/picture_table.h"

// A texture block read again takes the place of the table, keeping what the
// running game made of its pictures: a picture the old table had loaded
// stays Loaded with its release setting, and the duplicates the scripts
// added follow the new records again, on the same source (a duplicate whose
// source left the block, or whose name the block now holds, is dropped).
// Returns the names of the loaded pictures whose texture, rectangle or
// rotation changed, whose surfaces must be made again; in table order.
std::vector<std::string> ReplacePictureTable(TPictureTable& table, TPictureTable fresh);
