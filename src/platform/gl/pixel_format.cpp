/*
 * Converts between 32-bit 0xAARRGGBB pixels and the packed texture formats, driven by a table of
 * channel layouts. Each table row is turned at compile time into its own packer and expander, with
 * the channel shifts and widths fixed in the code. The public functions look up the format's row
 * and call the function at that row's index. Unknown formats, and output spans too small, make a
 * conversion return without writing anything.
 */
#include "platform/gl/pixel_format.h"

#include <array>
#include <cstring>
#include <iterator>
#include <utility>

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

// A row's position is the template argument L of its conversions; kPackers and kExpanders are
// generated from this table, so they always line up with it. R5G6B5 has an alpha width of 0.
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

constexpr uint32_t Quantise(uint32_t value, uint32_t bits) {
  const uint32_t max = (1u << bits) - 1;
  // Rounds to the nearest level: 200 in 4 bits gives (200 * 15 + 127) / 255 = 12.
  return (value * max + 127) / 255;
}

constexpr uint32_t Widen(uint32_t value, uint32_t bits) {
  const uint32_t max = (1u << bits) - 1;
  // Exact inverse for full-range values: 12 in 4 bits gives (12 * 255 + 7) / 15 = 204, which is 12
  // * 17.
  return (value * 255 + max / 2) / max;
}

// The conversions for one layout, its channels known to the compiler: a
// whole picture goes through them, pixel by pixel. Channel C is alpha, red,
// green or blue.
template <size_t L, int C>
constexpr uint32_t StoredChannel(uint32_t argb) {
  constexpr Layout layout = kLayouts[L];
  constexpr Channel channel = layout.channels[C];
  // Only R5G6B5 has no alpha bits, so it adds nothing here.
  if constexpr (channel.bits == 0) {
    return 0;
  } else if constexpr (C == 0 && !layout.hasAlpha) {
    return ((1u << channel.bits) - 1) << channel.shift;
  } else {
    // C selects the byte: alpha from bits 24 to 31 when C is 0, blue from bits 0 to 7 when C is 3.
    return Quantise((argb >> (24 - 8 * C)) & 0xFF, channel.bits) << channel.shift;
  }
}

template <size_t L, int C>
constexpr uint8_t WidenedChannel(uint32_t stored) {
  constexpr Layout layout = kLayouts[L];
  constexpr Channel channel = layout.channels[C];
  if constexpr (C == 0 && !layout.hasAlpha) {
    return 255;
  } else {
    return static_cast<uint8_t>(
        Widen((stored >> channel.shift) & ((1u << channel.bits) - 1), channel.bits));
  }
}

template <size_t L>
void PackWith(std::span<const uint32_t> argb, uint8_t* out) {
  constexpr Layout layout = kLayouts[L];
  // This layout matches the input word for word, so the pixels are copied unchanged.
  if constexpr (layout.format == gfx::Format::A8R8G8B8) {  // stored as given
    std::memcpy(out, argb.data(), argb.size_bytes());
    return;
  }
  for (uint32_t pixel : argb) {
    const uint32_t value = StoredChannel<L, 0>(pixel) | StoredChannel<L, 1>(pixel) |
                           StoredChannel<L, 2>(pixel) | StoredChannel<L, 3>(pixel);
    if constexpr (layout.bytes == 4) {
      std::memcpy(out, &value, 4);
    } else {
      // In the 2-byte layouts, every shift plus its width stays within 16, so the low half holds
      // the whole value.
      const auto half = static_cast<uint16_t>(value);
      std::memcpy(out, &half, 2);
    }
    out += layout.bytes;
  }
}

template <size_t L>
void ExpandWith(const uint8_t* in, size_t count, uint8_t* rgba) {
  constexpr Layout layout = kLayouts[L];
  for (size_t i = 0; i < count; ++i, in += layout.bytes, rgba += 4) {
    uint32_t value = 0;
    if constexpr (layout.bytes == 4) {
      std::memcpy(&value, in, 4);
    } else {
      uint16_t half = 0;
      std::memcpy(&half, in, 2);
      value = half;
    }
    // Output is red, green, blue, alpha, which are table channels 1, 2, 3 and 0.
    rgba[0] = WidenedChannel<L, 1>(value);
    rgba[1] = WidenedChannel<L, 2>(value);
    rgba[2] = WidenedChannel<L, 3>(value);
    rgba[3] = WidenedChannel<L, 0>(value);
  }
}

using Packer = void (*)(std::span<const uint32_t>, uint8_t*);
using Expander = void (*)(const uint8_t*, size_t, uint8_t*);

template <size_t... L>
constexpr std::array<Packer, sizeof...(L)> Packers(std::index_sequence<L...>) {
  return {&PackWith<L>...};
}

template <size_t... L>
constexpr std::array<Expander, sizeof...(L)> Expanders(std::index_sequence<L...>) {
  return {&ExpandWith<L>...};
}

constexpr auto kLayoutIndices = std::make_index_sequence<std::size(kLayouts)>();
// Subtracting kLayouts from a found row gives its index into these arrays.
constexpr auto kPackers = Packers(kLayoutIndices);
constexpr auto kExpanders = Expanders(kLayoutIndices);

}  // namespace

std::optional<uint32_t> BytesPerPixel(gfx::Format format) {
  const Layout* layout = Find(format);
  if (layout == nullptr) return std::nullopt;
  return layout->bytes;
}

void PackPixels(std::span<const uint32_t> argb, gfx::Format format, std::span<uint8_t> packed) {
  const Layout* layout = Find(format);
  if (layout == nullptr || packed.size() < argb.size() * layout->bytes) return;
  kPackers[layout - kLayouts](argb, packed.data());
}

void ExpandToRgba(std::span<const uint8_t> packed, gfx::Format format, std::span<uint8_t> rgba) {
  const Layout* layout = Find(format);
  if (layout == nullptr) return;
  // Trailing bytes that are short of a whole pixel are ignored.
  const size_t count = packed.size() / layout->bytes;
  if (rgba.size() < count * 4) return;
  kExpanders[layout - kLayouts](packed.data(), count, rgba.data());
}

bool StoredAsBgra(gfx::Format format) {
  const Layout* layout = Find(format);
  return layout != nullptr && layout->bytes == 4;
}

uint32_t OpaqueBits(gfx::Format format) {
  const Layout* layout = Find(format);
  if (layout == nullptr || !layout->hasAlpha) return 0;
  const Channel& alpha = layout->channels[0];
  // A1R5G5B5 gives 0x8000 and A4R4G4B4 gives 0xF000.
  return ((1u << alpha.bits) - 1) << alpha.shift;
}

}  // namespace glp
