#include "platform/gl/pixel_format.h"

#include <cstring>

namespace glp {

namespace {

struct Channel {
  uint32_t bits;
  uint32_t shift;
};

// Channels in the order alpha, red, green, blue. A format "without alpha"
// has padding bits where alpha would be; they are stored as ones so that a
// reader taking them for alpha sees an opaque pixel.
struct Layout {
  gfx::Format format;
  uint32_t bytes;
  bool hasAlpha;
  Channel channels[4];
};

constexpr Layout kLayouts[] = {
    {gfx::Format::A8R8G8B8, 4, true, {{8, 24}, {8, 16}, {8, 8}, {8, 0}}},
    {gfx::Format::X8R8G8B8, 4, false, {{8, 24}, {8, 16}, {8, 8}, {8, 0}}},
    {gfx::Format::A4R4G4B4, 2, true, {{4, 12}, {4, 8}, {4, 4}, {4, 0}}},
    {gfx::Format::X4R4G4B4, 2, false, {{4, 12}, {4, 8}, {4, 4}, {4, 0}}},
    {gfx::Format::A1R5G5B5, 2, true, {{1, 15}, {5, 10}, {5, 5}, {5, 0}}},
    {gfx::Format::X1R5G5B5, 2, false, {{1, 15}, {5, 10}, {5, 5}, {5, 0}}},
    {gfx::Format::R5G6B5, 2, false, {{0, 0}, {5, 11}, {6, 5}, {5, 0}}},
};

const Layout* Find(gfx::Format format) {
  for (const Layout& layout : kLayouts) {
    if (layout.format == format) return &layout;
  }
  return nullptr;
}

uint32_t Quantise(uint32_t value, uint32_t bits) {
  const uint32_t max = (1u << bits) - 1;
  return (value * max + 127) / 255;
}

uint32_t Widen(uint32_t value, uint32_t bits) {
  const uint32_t max = (1u << bits) - 1;
  return (value * 255 + max / 2) / max;
}

}  // namespace

std::optional<uint32_t> BytesPerPixel(gfx::Format format) {
  const Layout* layout = Find(format);
  if (layout == nullptr) return std::nullopt;
  return layout->bytes;
}

void PackPixels(std::span<const uint32_t> argb, gfx::Format format, std::span<uint8_t> packed) {
  const Layout* layout = Find(format);
  if (layout == nullptr || packed.size() < argb.size() * layout->bytes) return;
  if (format == gfx::Format::A8R8G8B8) {
    std::memcpy(packed.data(), argb.data(), argb.size_bytes());
    return;
  }
  uint8_t* out = packed.data();
  for (uint32_t pixel : argb) {
    uint32_t value = 0;
    for (int c = 0; c < 4; ++c) {
      const Channel& channel = layout->channels[c];
      if (channel.bits == 0) continue;
      const uint32_t source = (pixel >> (24 - 8 * c)) & 0xFF;
      const uint32_t stored =
          (c == 0 && !layout->hasAlpha) ? (1u << channel.bits) - 1 : Quantise(source, channel.bits);
      value |= stored << channel.shift;
    }
    if (layout->bytes == 4) {
      std::memcpy(out, &value, 4);
    } else {
      const auto half = static_cast<uint16_t>(value);
      std::memcpy(out, &half, 2);
    }
    out += layout->bytes;
  }
}

void ExpandToRgba(std::span<const uint8_t> packed, gfx::Format format, std::span<uint8_t> rgba) {
  const Layout* layout = Find(format);
  if (layout == nullptr) return;
  const size_t count = packed.size() / layout->bytes;
  if (rgba.size() < count * 4) return;
  const uint8_t* in = packed.data();
  for (size_t i = 0; i < count; ++i, in += layout->bytes) {
    uint32_t value = 0;
    if (layout->bytes == 4) {
      std::memcpy(&value, in, 4);
    } else {
      uint16_t half = 0;
      std::memcpy(&half, in, 2);
      value = half;
    }
    uint8_t channels[4];  // alpha, red, green, blue
    for (int c = 0; c < 4; ++c) {
      const Channel& channel = layout->channels[c];
      if (c == 0 && !layout->hasAlpha) {
        channels[c] = 255;
        continue;
      }
      const uint32_t stored = (value >> channel.shift) & ((1u << channel.bits) - 1);
      channels[c] = static_cast<uint8_t>(Widen(stored, channel.bits));
    }
    rgba[i * 4 + 0] = channels[1];
    rgba[i * 4 + 1] = channels[2];
    rgba[i * 4 + 2] = channels[3];
    rgba[i * 4 + 3] = channels[0];
  }
}

bool StoredAsBgra(gfx::Format format) {
  const Layout* layout = Find(format);
  return layout != nullptr && layout->bytes == 4;
}

uint32_t OpaqueBits(gfx::Format format) {
  const Layout* layout = Find(format);
  if (layout == nullptr || !layout->hasAlpha) return 0;
  const Channel& alpha = layout->channels[0];
  return ((1u << alpha.bits) - 1) << alpha.shift;
}

}  // namespace glp
