/*
 * Turns raw processor-identification and Windows version records into the texts of the system
 * description, with no platform call of its own. GetProcessorName and GetProcessorFeatures read an
 * optional processor record, and ComposeProcessorText joins their results. GetOSVersionText picks
 * a family by PlatformId and, for NT, adds a product name, an edition, the service pack and the
 * build. An absent record gives an empty text or an empty feature set.
 */
#include "support/system_information.h"

#include "support/ascii_text.h"

namespace {

constexpr uint32_t kExtendedBase = 0x80000000u;

bool Bit(uint32_t value, int bit) { return ((value >> bit) & 1u) != 0; }

char SecondChar(const std::string& text) { return text.size() >= 2 ? text[1] : '\0'; }

// Only 4.0, 4.10 and 4.90 are known, and the second service-pack character picks the suffix: a
// CSDVersion of " B" on 4.0 gives "Microsoft Windows 95 OSR2". Any other version gives an empty
// text.
std::string Windows9xText(const OSVersionRecord& r) {
  if (r.MajorVersion == 4 && r.MinorVersion == 0) {
    const char c = SecondChar(r.CSDVersion);
    return std::string("Microsoft Windows 95") + (c == 'B' || c == 'C' ? " OSR2" : "");
  }
  if (r.MajorVersion == 4 && r.MinorVersion == 10)
    return std::string("Microsoft Windows 98") + (SecondChar(r.CSDVersion) == 'A' ? " SE" : "");
  if (r.MajorVersion == 4 && r.MinorVersion == 90) return "Microsoft Windows Millennium Edition";
  return "";
}

// Datacenter is tested before enterprise, so a mask with both bits names Datacenter. Web Edition
// needs SuiteMask to equal 0x0400 exactly, so any other bit beside it gives Standard Edition. A
// product type other than 1 or 3 adds nothing.
std::string NtEdition(const OSVersionRecord& r) {
  const bool datacenter = (r.SuiteMask & 0x0080) != 0;
  const bool enterprise = (r.SuiteMask & 0x0002) != 0;
  switch (r.ProductType) {
    case 1:
      if (r.MajorVersion == 4) return " Workstation 4.0";
      return (r.SuiteMask & 0x0200) != 0 ? " Home Edition" : " Professional";
    case 3:
      if (r.MajorVersion == 5 && r.MinorVersion == 2) {
        if (datacenter) return " Datacenter Edition";
        if (enterprise) return " Enterprise Edition";
        if (r.SuiteMask == 0x0400) return " Web Edition";
        return " Standard Edition";
      }
      if (r.MajorVersion == 5 && r.MinorVersion == 0) {
        if (datacenter) return " Datacenter Server";
        if (enterprise) return " Advanced Server";
        return " Server";
      }
      // Other server versions print their numbers, so 6.0 with the enterprise bit gives " Server
      // 6.0, Enterprise Edition".
      return " Server " + std::to_string(r.MajorVersion) + "." + std::to_string(r.MinorVersion) +
             (enterprise ? ", Enterprise Edition" : "");
    default:
      return "";
  }
}

}  // namespace

std::string GetProcessorName(const std::optional<ProcessorIdentification>& cpu) {
  if (!cpu || cpu->highestExtendedLeaf <= kExtendedBase + 3) return "";
  std::string name;
  // Bytes are taken from each register lowest first, so bytes 'a','b','c','d' from low to high
  // read "abcd". A zero byte ends the name early; without one, all registers are used.
  for (uint32_t reg : cpu->brandRegisters) {
    for (int byte = 0; byte < 4; ++byte) {
      const char c = static_cast<char>((reg >> (8 * byte)) & 0xFFu);
      if (c == '\0') return name;
      name += c;
    }
  }
  return name;
}

ProcessorFeatures GetProcessorFeatures(const std::optional<ProcessorIdentification>& cpu) {
  ProcessorFeatures f;
  if (!cpu || cpu->highestStandardLeaf < 1) return f;
  const uint32_t edx = cpu->standardFeatures;
  f.CX8 = Bit(edx, 8);
  f.CMOV = Bit(edx, 15);
  f.MMX = Bit(edx, 23);
  f.SSE = Bit(edx, 25);
  f.SSE2 = Bit(edx, 26);
  // Extended flags are read only when the extended leaf reaches past the base; otherwise MMX2 and
  // both 3DNow flags stay false.
  if (cpu->highestExtendedLeaf > kExtendedBase) {
    const uint32_t ext = cpu->extendedFeatures;
    f.MMX2 = Bit(ext, 22);
    f.ThreeDNow = Bit(ext, 31);
    f.ThreeDNow2 = Bit(ext, 30);
  }
  return f;
}

std::string GetOSVersionText(const std::optional<OSVersionRecord>& record, bool hotfixQ246009) {
  if (!record) return "";
  const OSVersionRecord& r = *record;
  switch (r.PlatformId) {
    case 0:
      return "Microsoft Win32s";
    case 1:
      return Windows9xText(r);
    case 2:
      break;
    default:
      return "";
  }

  std::string text;
  if (r.MajorVersion == 5 && r.MinorVersion == 2)
    text = "Microsoft Windows Server 2003";
  else if (r.MajorVersion == 5 && r.MinorVersion == 1)
    text = "Microsoft Windows XP";
  else if (r.MajorVersion == 5 && r.MinorVersion == 0)
    text = "Microsoft Windows 2000";
  else
    text = "Microsoft Windows NT";

  // A basic-only record leaves ProductType and SuiteMask unset, so no edition is added.
  if (r.FilledSize >= OSVersionRecord::kExtendedSize) text += NtEdition(r);

  if (r.MajorVersion == 4 && EqualsIgnoringAsciiCase(r.CSDVersion, "Service Pack 6") &&
      hotfixQ246009)
    text += " Service Pack 6a";
  else
    text += " " + r.CSDVersion;

  // Only the low 16 bits count, so a BuildNumber of 0x12340A28 prints 2600. For example, version
  // 5.1, product type 1, no suite bits and "Service Pack 3" give "Microsoft Windows XP
  // Professional Service Pack 3 (Build 2600)".
  text += " (Build " + std::to_string(r.BuildNumber & 0xFFFFu) + ")";
  return text;
}

std::string ComposeProcessorText(const std::string& name, const ProcessorFeatures& features) {
  std::string text(Trim(name));
  if (features.Empty()) return text;
  text += " (";
  if (features.MMX) text += "MMX ";
  if (features.SSE) text += "SSE ";
  if (features.SSE2) text += "SSE2 ";
  if (features.MMX2) text += "MMX2 ";
  if (features.ThreeDNow) text += "3DNow ";
  if (features.ThreeDNow2) text += "3DNow2 ";
  // The blank after the last name; CX8 and CMOV alone leave none.
  if (text.back() == ' ') text.pop_back();
  return text + ")";
}

// Shifting by 20 truncates, so 1,572,864 bytes give "1 Mb".
std::string MegabytesText(uint64_t bytes) { return std::to_string(bytes >> 20) + " Mb"; }
