/*
 * Keeps named surfaces, each a rectangle cut from a shared texture record, and loads those
 * textures from the game folders. CreateSufaceFromTexture registers the surface, finds or makes
 * its texture record, reads the file bytes, can make the device texture at once, and gives the
 * surface a four-vertex buffer. LoadTextureOnDraw makes the device texture later for a record left
 * unloaded. The name hashes map to vector indices, so a removal moves the last record into the
 * hole and re-points its name. DeleteSurface releases a texture's device object once no surface
 * names it, leaving the record for a later load.
 */
#include <utility>

#include "ports/file_system.h"
#include "render/zun_surface_engine.h"
#include "support/log.h"
#include "support/shown_path.h"
#include "support/user_notice.h"
#include "support/wrapping_int.h"

namespace {

// TexturePathA puts this after BasePath, but the file loads and AddTextureFile use it bare, as a
// relative path.
constexpr std::string_view kTexturesFolder = "Textures\\";
constexpr std::string_view kSplashFolder = "Splash\\";
// Room for exactly the four vertices of one surface quad.
constexpr uint32_t kQuadBytes = 4 * sizeof(gfx::Vertex);

std::string Concat(std::string_view a, std::string_view b) {
  std::string result;
  result.reserve(a.size() + b.size());
  result.append(a).append(b);
  return result;
}

// Index stored for the name, or -1. An index left stale by a host that
// emptied the records (past the end, or at a record of another name) counts
// as absent.
template <typename Record>
int32_t LookUp(const TZunHash& names, std::string_view name, const std::vector<Record>& records) {
  int32_t bucket = 0;
  int32_t entry = 0;
  if (records.empty() || !names.Find(name, bucket, entry)) return -1;
  const int32_t index = names.Buckets[bucket][entry].Value;
  if (index < 0 || static_cast<size_t>(index) >= records.size()) return -1;
  return records[index].Name == name ? index : -1;
}

// The whole file into a kept stream; an unreadable file leaves it empty.
void ReadInto(std::optional<std::string>& data, const std::string& path) {
  auto bytes = Files().ReadFile(path);
  data = bytes ? std::move(*bytes) : std::string();
}

// A null texture gives 0 x 0.
ZunSize LevelSize(const gfx::Texture* texture) {
  if (texture == nullptr) return {};
  const gfx::LevelDesc desc = texture->GetLevelDesc();
  return {static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
}

}  // namespace

TZunSurfaceEngine3D::TZunSurfaceEngine3D(int32_t desktopWidth, int32_t desktopHeight,
                                         bool fullScreen, int32_t requestedWidth,
                                         int32_t requestedHeight, int32_t windowedWidth,
                                         int32_t windowedHeight, std::string basePath)
    : RequestedWindowSize{requestedWidth, requestedHeight},
      WindowedSize{windowedWidth, windowedHeight},
      DesktopSize{desktopWidth, desktopHeight},
      FullScreen(fullScreen),
      BasePath(std::move(basePath)) {
  // Both must be non-zero, so a request of 800 x 0 leaves the windowed size as passed.
  if (requestedWidth != 0 && requestedHeight != 0) WindowedSize = RequestedWindowSize;
}

TZunSurfaceEngine3D::~TZunSurfaceEngine3D() {
  // Everything the device made goes before the device, the device before
  // the systems.
  ReleaseDeviceObjects();
  Surfaces.clear();
  Textures.clear();
  Device.reset();
  deviceSystem_.reset();
  D3D.reset();
}

// No separator is added between the parts, so BasePath must already end in one: "data\\" gives
// "data\\Textures\\a.png".
std::string TZunSurfaceEngine3D::TexturePathA(std::string_view name) const {
  std::string path;
  path.reserve(BasePath.size() + kTexturesFolder.size() + name.size());
  path.append(BasePath).append(kTexturesFolder).append(name);
  return path;
}

int32_t TZunSurfaceEngine3D::FindSurface(std::string_view name) const {
  return LookUp(SurfaceNames, name, Surfaces);
}

int32_t TZunSurfaceEngine3D::FindTexture(std::string_view name) const {
  return LookUp(TextureNames, name, Textures);
}

void TZunSurfaceEngine3D::GetSurfaceSize(std::string_view name, ZunSize& size) const {
  const int32_t index = FindSurface(name);
  if (index < 0) return;
  size = {Surfaces[index].Width, Surfaces[index].Height};
}

std::unique_ptr<gfx::VertexBuffer> TZunSurfaceEngine3D::CreateSurfaceBuffer() {
  if (!Device) return nullptr;
  return Device->CreateVertexBuffer(kQuadBytes, gfx::kFvfXyzDiffuseTex1);
}

void TZunSurfaceEngine3D::CreateSufaceFromTexture(std::string_view surfaceName,
                                                  std::string_view textureName,
                                                  const gfx::Rect& rect, bool loadNow, bool rotated,
                                                  gfx::Format format, bool freeData) {
  if (FindSurface(surfaceName) >= 0) return;
  const std::string name(surfaceName);

  // The surface is registered before its texture is looked up, so a failed vertex buffer at the
  // end can undo it with pop_back; nothing in between adds surfaces, so it is still the last
  // record.
  const auto surfaceIndex = static_cast<int32_t>(Surfaces.size());
  {
    TZunSurface surface;
    surface.Name = name;
    surface.TextureName = std::string(textureName);
    surface.Rotated = rotated;
    Surfaces.push_back(std::move(surface));
  }
  SurfaceNames.Put(name, surfaceIndex);

  const std::string pathA = TexturePathA(textureName);
  // An existing texture record is shared, and its file is not read again.
  int32_t textureIndex = FindTexture(textureName);
  bool fromSplash = false;
  if (textureIndex < 0) {
    textureIndex = static_cast<int32_t>(Textures.size());
    TTexture record;
    record.Name = std::string(textureName);
    record.Data = std::string();
    Textures.push_back(std::move(record));
    TextureNames.Put(Textures.back().Name, textureIndex);
    TTexture& texture = Textures.back();

    const std::string pathC = Concat(kSplashFolder, textureName);
    // The Splash path has no BasePath in front; a texture found only there sizes the surface from
    // the texture rather than from rect.
    if (Files().FileExists(pathA)) {
      ReadInto(texture.Data, pathA);
    } else if (Files().FileExists(pathC)) {
      ReadInto(texture.Data, pathC);
      fromSplash = true;
    } else {
      AddWarning(Concat(Concat("CreateSufaceFromTexture file data\\Textures\\", textureName),
                        " not exists"));
      TellMissingFile("texture file", ShownPath(pathA));
    }
    // First attempt: from the kept bytes when preloading with a known format, otherwise straight
    // from pathA.
    if (loadNow && Device) {
      gfx::HResult hr = gfx::kFail;
      if (PreloadInMemory && format != gfx::Format::Unknown) {
        hr = Device->CreateTextureFromFileInMemoryEx(*texture.Data, format, texture.Texture);
      } else {
        hr = Device->CreateTextureFromFile(pathA, texture.Texture);
      }
      if (hr == gfx::kOk && texture.Texture) texture.Loaded = true;
      // With freeData the bytes are dropped even when loading failed; the retry below then reads
      // the file again.
      if (PreloadInMemory && freeData) texture.Data.reset();
    }
  }

  TTexture& texture = Textures[textureIndex];
  // Runs for a shared texture that is still unloaded, or after a failed first attempt; only this
  // branch records Width and Height, and a failed load records 0 x 0.
  if (loadNow && !texture.Loaded) {
    if (Device) {
      gfx::HResult hr = gfx::kFail;
      if (PreloadInMemory) {
        if (!texture.Data) {
          texture.Data = std::string();
          if (Files().FileExists(pathA)) ReadInto(texture.Data, pathA);
        }
        hr = format != gfx::Format::Unknown
                 ? Device->CreateTextureFromFileInMemoryEx(*texture.Data, format, texture.Texture)
                 : Device->CreateTextureFromFileInMemory(*texture.Data, texture.Texture);
        if (hr == gfx::kOk && texture.Texture) {
          texture.Loaded = true;
          if (freeData) texture.Data.reset();
        }
      } else {
        // A relative path without BasePath, unlike pathA.
        hr = Device->CreateTextureFromFile(Concat(kTexturesFolder, textureName), texture.Texture);
        if (hr == gfx::kOk && texture.Texture) texture.Loaded = true;
      }
    }
    const ZunSize size = texture.Loaded ? LevelSize(texture.Texture.get()) : ZunSize{};
    texture.Width = size.width;
    texture.Height = size.height;
  }
  // Drops any object a failed create left behind, so an unloaded texture holds none.
  if (!texture.Loaded) texture.Texture.reset();

  TZunSurface& surface = Surfaces[surfaceIndex];
  surface.TextureIndex = textureIndex;
  // A rect of {10, 20, 74, 52} gives a 64 x 32 surface with that source rect; a Splash texture
  // uses its whole recorded size instead.
  if (fromSplash) {
    surface.Width = texture.Width;
    surface.Height = texture.Height;
    surface.SrcRect = {0, 0, texture.Width, texture.Height};
  } else {
    // The edges may have wrapped past the 32-bit range; the size wraps back.
    surface.Width = WrappingSubtract(rect.right, rect.left);
    surface.Height = WrappingSubtract(rect.bottom, rect.top);
    surface.SrcRect = rect;
  }

  surface.VB = CreateSurfaceBuffer();
  // Without a buffer the surface is withdrawn by name and record, so the name can be created
  // again; a texture record made above stays.
  if (!surface.VB) {
    Surfaces.pop_back();
    SurfaceNames.Remove(name);
    return;
  }
  // Vertices are written only over a loaded texture; otherwise the buffer stays unwritten here.
  if (texture.Loaded) SetVBForSurfaces(surface, std::nullopt);
}

void TZunSurfaceEngine3D::AddTextureFile(std::string_view fileName) {
  // The device texture is not made here, and the bytes come from a relative path without BasePath.
  const auto index = static_cast<int32_t>(Textures.size());
  TTexture record;
  record.Name = std::string(fileName);
  record.Data = std::string();
  const std::string pathB = Concat(kTexturesFolder, fileName);
  if (Files().FileExists(pathB)) ReadInto(record.Data, pathB);
  Textures.push_back(std::move(record));
  TextureNames.Put(Textures.back().Name, index);
}

void TZunSurfaceEngine3D::DeleteSurface(std::string_view name) {
  const int32_t index = FindSurface(name);
  if (index < 0) return;
  // name may view the record that is about to be overwritten
  const std::string deletedName = Surfaces[index].Name;
  const std::string textureName = Surfaces[index].TextureName;
  const int32_t textureIndex = FindTexture(textureName);

  const auto last = static_cast<int32_t>(Surfaces.size()) - 1;
  // Swap-remove: deleting index 1 of 4 moves record 3 to index 1, and its name is put again at 1
  // so lookups find it.
  if (index != last) Surfaces[index] = std::move(Surfaces[last]);
  Surfaces.pop_back();
  SurfaceNames.Remove(deletedName);
  if (index != last) SurfaceNames.Put(Surfaces[index].Name, index);

  if (textureIndex < 0) return;
  // A shared texture stays loaded while any remaining surface names it.
  for (const TZunSurface& surface : Surfaces) {
    if (surface.TextureName == textureName) return;
  }
  // Only the device object goes; the name, kept bytes and hash entry stay for a later load.
  Textures[textureIndex].Texture.reset();
  Textures[textureIndex].Loaded = false;
}

bool TZunSurfaceEngine3D::LoadTextureOnDraw(TTexture& texture) {
  if (!Device) return false;
  // Bytes freed earlier are read back from BasePath's Textures folder.
  if (PreloadInMemory && !texture.Data) {
    const std::string pathA = TexturePathA(texture.Name);
    if (Files().FileExists(pathA)) ReadInto(texture.Data, pathA);
  }
  // The memory load runs whenever bytes are kept, preloading or not, and takes the file's own
  // format.
  if (texture.Data &&
      Device->CreateTextureFromFileInMemory(*texture.Data, texture.Texture) == gfx::kOk &&
      texture.Texture) {
    texture.Loaded = true;
  }
  // Falls back to the relative file path only when not preloading.
  if (!PreloadInMemory && !texture.Loaded &&
      Device->CreateTextureFromFile(Concat(kTexturesFolder, texture.Name), texture.Texture) ==
          gfx::kOk &&
      texture.Texture) {
    texture.Loaded = true;
  }
  if (!texture.Loaded) texture.Texture.reset();
  return texture.Loaded;
}
