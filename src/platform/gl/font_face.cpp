/*
 * Opens a scalable font face at a given cell height and turns code points into grey coverage
 * bitmaps with 26.6 advances and kerning. The face file is looked up once a process for each
 * weight: first at a fixed install path, then through a fontconfig match. The returned object owns
 * the FreeType library and face, and its destructor releases both, also when Open fails partway.
 */
#include "platform/gl/font_face.h"

#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <cstring>
#include <map>

namespace glp {

namespace {

struct FontFile {
  std::string path;
  int index = 0;
};

bool FindFont(const char* pattern, FontFile& found) {
  // A fresh configuration is loaded and destroyed on every call; the cache in FindFace keeps this
  // to one lookup for each face.
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return false;
  FcPattern* query = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
  bool ok = false;
  if (query != nullptr) {
    // Both substitutions fill in the defaults the query leaves out, which FcFontMatch expects to
    // be done.
    FcConfigSubstitute(config, query, FcMatchPattern);
    FcDefaultSubstitute(query);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, query, &result);
    if (match != nullptr) {
      FcChar8* file = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        // The string belongs to the match pattern, so it is copied here before that pattern is
        // destroyed.
        found.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) found.index = index;
        ok = true;
      }
      FcPatternDestroy(match);
    }
    FcPatternDestroy(query);
  }
  FcConfigDestroy(config);
  return ok;
}

// Where Debian's fonts-dejavu-core puts the faces: tried before fontconfig,
// which takes milliseconds to read its configuration.
const char* InstalledFile(bool bold) {
  return bold ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
              : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

// The file of each face, found once a process.
bool FindFace(bool bold, FontFile& found) {
  // Only found files are stored, so a face that could not be found is searched for again on the
  // next call.
  static std::map<bool, FontFile> known;
  if (auto it = known.find(bold); it != known.end()) {
    found = it->second;
    return true;
  }
  if (access(InstalledFile(bold), R_OK) == 0) {
    found = {InstalledFile(bold), 0};
  } else if (!FindFont(bold ? "DejaVu Sans:bold" : "DejaVu Sans", found)) {
    return false;
  }
  known[bold] = found;
  return true;
}

}  // namespace

std::unique_ptr<FontFace> FontFace::Open(int cellHeight, int weight, std::string& error) {
  const bool bold = weight >= 600;
  FontFile file;
  if (!FindFace(bold, file)) {
    error =
        std::string("fontconfig finds no font for \"DejaVu Sans") + (bold ? ":bold" : "") + "\"";
    return nullptr;
  }
  std::unique_ptr<FontFace> face(new FontFace());
  // Returning here or below drops the unique_ptr, and the destructor frees whichever of library
  // and face was created.
  if (FT_Init_FreeType(&face->library_) != 0) {
    error = "FreeType cannot start";
    return nullptr;
  }
  if (FT_New_Face(face->library_, file.path.c_str(), file.index, &face->face_) != 0) {
    error = "FreeType cannot open " + file.path;
    return nullptr;
  }
  // The height is the whole cell, ascent plus descent, as a GDI font
  // height given as a positive number is.
  FT_Size_RequestRec request{};
  request.type = FT_SIZE_REQUEST_TYPE_REAL_DIM;
  // In 26.6 units: a cell height of 16 asks for 1024; zero or a negative height is taken as one
  // pixel.
  request.height = static_cast<FT_Long>(cellHeight > 0 ? cellHeight : 1) * 64;
  if (FT_Request_Size(face->face_, &request) != 0) {
    error = "FreeType cannot size " + file.path;
    return nullptr;
  }
  const FT_Size_Metrics& metrics = face->face_->size->metrics;
  // Adding 32 before the shift rounds 26.6 to the nearest pixel: an ascender of 800 (12.5 pixels)
  // gives 13.
  face->ascender_ = static_cast<int>((metrics.ascender + 32) >> 6);
  face->lineHeight_ = static_cast<int>((metrics.height + 32) >> 6);
  return face;
}

FontFace::~FontFace() {
  if (face_ != nullptr) FT_Done_Face(face_);
  if (library_ != nullptr) FT_Done_FreeType(library_);
}

bool FontFace::Render(uint32_t codePoint, GlyphBitmap& glyph) {
  const FT_UInt index = FT_Get_Char_Index(face_, codePoint);
  if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER) != 0) return false;
  const FT_GlyphSlot slot = face_->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  // An empty bitmap, as for a space, is accepted in any pixel mode; one with rows must be 8-bit
  // grey to be copied byte for byte.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.rows != 0) return false;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.advance = static_cast<int>(slot->advance.x);
  // Rows are copied one by one because the pitch may differ from the width; the result is packed,
  // width bytes per row.
  glyph.coverage.resize(size_t{bitmap.width} * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    std::memcpy(glyph.coverage.data() + size_t{row} * bitmap.width,
                bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width);
  }
  return true;
}

int FontFace::Kerning(uint32_t left, uint32_t right) const {
  // A face without kerning data, or a failed lookup, gives no adjustment.
  if (!FT_HAS_KERNING(face_)) return 0;
  FT_Vector delta{};
  if (FT_Get_Kerning(face_, FT_Get_Char_Index(face_, left), FT_Get_Char_Index(face_, right),
                     FT_KERNING_DEFAULT, &delta) != 0) {
    return 0;
  }
  return static_cast<int>(delta.x);
}

}  // namespace glp
