/*
 * Swaps a freshly parsed table in for the old one. The first pass carries Loaded and
 * ReleaseFileCopy over to block records of the same name and lists the loaded ones whose cut
 * changed. The second pass re-adds the old duplicates by their source's name, in the old table's
 * order.
 */
#include "app/picture_table_reload.h"

#include <utility>

namespace {

bool SameCut(const tTexSurface& a, const tTexSurface& b) {
  return a.Texture == b.Texture && a.PosX == b.PosX && a.PosY == b.PosY && a.Width == b.Width &&
         a.Height == b.Height && a.Rotate == b.Rotate;
}

}  // namespace

std::vector<std::string> ReplacePictureTable(TPictureTable& table, TPictureTable fresh) {
  std::vector<std::string> changed;
  for (tTexSurface& record : fresh) {
    const int32_t old = FindPicture(table, record.Name);
    // Only the first record of a name has a surface; later ones of the same
    // name are never looked up.
    if (old < 0 || FindPicture(fresh, record.Name) != static_cast<int32_t>(&record - fresh.data()))
      continue;
    const tTexSurface& before = table[static_cast<size_t>(old)];
    // A name that the old table held only as a duplicate passes nothing on to the block record.
    if (before.SourceIndex >= 0) continue;
    record.Loaded = before.Loaded;
    record.ReleaseFileCopy = before.ReleaseFileCopy;
    if (before.Loaded && !SameCut(before, record)) changed.push_back(record.Name);
  }
  for (const tTexSurface& duplicate : table) {
    if (duplicate.SourceIndex < 0) continue;
    // SourceIndex counts in the old table, so the source's name is read there before the table is
    // replaced.
    const std::string& source = table[static_cast<size_t>(duplicate.SourceIndex)].Name;
    if (DuplicatePicture(fresh, duplicate.Name, source) == DuplicateResult::Added)
      fresh.back().Loaded = duplicate.Loaded;
  }
  table = std::move(fresh);
  return changed;
}
