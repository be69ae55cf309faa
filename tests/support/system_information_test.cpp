/*
 * Feeds hand-built processor and operating-system records to the system-information formatters, so
 * no real hardware or system query is involved. Processor records supply the brand registers, leaf
 * limits and feature words, which decide the name and the bracketed feature list; version records
 * go through a table of expected texts covering platform, version, edition, service pack and
 * build.
 */
#include "support/system_information.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The brand registers a processor reports for the given name (zero-padded
// to 48 bytes, little-endian within each register).
ProcessorIdentification WithBrand(const std::string& name, uint32_t highestExtended) {
  // Leaf limits and the brand bytes are set; the feature words stay as the type initialises them.
  ProcessorIdentification cpu;
  cpu.highestStandardLeaf = 1;
  cpu.highestExtendedLeaf = highestExtended;
  unsigned char bytes[48] = {};
  // Names beyond 48 bytes are cut, and shorter ones keep zero padding.
  std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), 48));
  for (size_t r = 0; r < 12; ++r)
    cpu.brandRegisters[r] = bytes[4 * r] | bytes[4 * r + 1] << 8 | bytes[4 * r + 2] << 16 |
                            static_cast<uint32_t>(bytes[4 * r + 3]) << 24;
  return cpu;
}

TEST(ProcessorName, ReadsTheBrandStringUpToTheFirstZero) {
  // Blanks around the brand are kept; trimming belongs to ComposeProcessorText.
  EXPECT_EQ(GetProcessorName(WithBrand("  Intel(R) Core(TM) i7 CPU  ", 0x80000004)),
            "  Intel(R) Core(TM) i7 CPU  ");
  EXPECT_EQ(GetProcessorName(WithBrand("AMD Athlon", 0x80000008)), "AMD Athlon");
}

TEST(ProcessorName, UsesAllFortyEightBytesWithoutAZero) {
  const std::string name(48, 'x');
  // The tail is cut by WithBrand, so the result is exactly 48 bytes without any terminator.
  EXPECT_EQ(GetProcessorName(WithBrand(name + "tail", 0x80000004)), name);
}

TEST(ProcessorName, IsEmptyWithoutTheBrandLeaves) {
  // A highest extended leaf below 0x80000004 yields an empty name, as does a missing record.
  EXPECT_EQ(GetProcessorName(WithBrand("AMD Athlon", 0x80000003)), "");
  EXPECT_EQ(GetProcessorName(std::nullopt), "");
}

// One processor record by its leaf limits and feature words, with the text it should produce.
struct FeatureCase {
  uint32_t highestStandard;
  uint32_t standardEdx;
  uint32_t highestExtended;
  uint32_t extendedEdx;
  const char* text;  // as composed for the name "Name"
};

TEST(ProcessorFeatures, MapBitsAndPrintInFixedOrder) {
  // Standard bit 23 yields MMX and bits 25 and 26 SSE and SSE2; extended bits 22, 31 and 30 yield
  // MMX2, 3DNow and 3DNow2, always printed in that order.
  constexpr uint32_t kAllStandard = 1u << 8 | 1u << 15 | 1u << 23 | 1u << 25 | 1u << 26;
  constexpr uint32_t kAllExtended = 1u << 22 | 1u << 31 | 1u << 30;
  const FeatureCase cases[] = {
      {1, kAllStandard, 0x80000001, kAllExtended, "Name (MMX SSE SSE2 MMX2 3DNow 3DNow2)"},
      {1, 1u << 23 | 1u << 25 | 1u << 26, 0x80000008, 0, "Name (MMX SSE SSE2)"},
      {1, 0, 0x80000001, 1u << 30, "Name (3DNow2)"},
      {1, 0, 0x80000001, 1u << 31, "Name (3DNow)"},
      {1, 0, 0x80000001, 1u << 22, "Name (MMX2)"},
      // CX8 and CMOV only make the set non-empty.
      {1, 1u << 8, 0x80000000, 0, "Name ()"},
      {1, 1u << 15, 0x80000000, 0, "Name ()"},
      // The extended leaf is read only when the highest extended leaf is above it.
      {1, 1u << 23, 0x80000000, kAllExtended, "Name (MMX)"},
      // Nothing is read without leaf 1.
      {0, kAllStandard, 0x80000001, kAllExtended, "Name"},
      {1, 0, 0, 0, "Name"},
  };
  // Each case starts from a fresh record, so no bits carry over.
  for (const FeatureCase& c : cases) {
    ProcessorIdentification cpu;
    cpu.highestStandardLeaf = c.highestStandard;
    cpu.standardFeatures = c.standardEdx;
    cpu.highestExtendedLeaf = c.highestExtended;
    cpu.extendedFeatures = c.extendedEdx;
    EXPECT_EQ(ComposeProcessorText("Name", GetProcessorFeatures(cpu)), c.text) << c.text;
  }
  // A missing record gives an empty set, so the name stands without brackets.
  EXPECT_TRUE(GetProcessorFeatures(std::nullopt).Empty());
}

TEST(ProcessorText, TrimsTheNameAndKeepsTheBracketsWithoutOne) {
  ProcessorFeatures sse;
  sse.SSE = true;
  // Spaces and tabs are trimmed from the name; brackets appear only when the set is non-empty.
  EXPECT_EQ(ComposeProcessorText("  Name \t", sse), "Name (SSE)");
  EXPECT_EQ(ComposeProcessorText("  Name  ", ProcessorFeatures{}), "Name");
  // An empty name still gets the separating blank.
  EXPECT_EQ(ComposeProcessorText("", sse), " (SSE)");
}

TEST(MegabytesText, CountsWholeMebibytes) {
  EXPECT_EQ(MegabytesText(0), "0 Mb");
  EXPECT_EQ(MegabytesText((1u << 20) - 1), "0 Mb");
  EXPECT_EQ(MegabytesText((3u << 20) + 5), "3 Mb");
  // Bytes are shifted down by 20 and truncated, so 16 GiB reads 16384.
  EXPECT_EQ(MegabytesText(uint64_t{16} << 30), "16384 Mb");
}

// One version record with the hotfix flag and the text expected for it.
struct OSCase {
  uint32_t platform, major, minor, build;
  const char* csd;
  uint8_t productType;
  uint16_t suite;
  uint32_t filled;
  bool hotfix;
  const char* text;
};

constexpr uint32_t kExt = OSVersionRecord::kExtendedSize;
constexpr uint32_t kBasic = OSVersionRecord::kBasicSize;

// Server 2003 editions: 0x0482 holds the Datacenter bit and prints Datacenter, 0x0402 prints
// Enterprise, only exactly 0x0400 prints Web, and otherwise Standard.
const OSCase kOSCases[] = {
    {2, 5, 1, 2600, "Service Pack 3", 1, 0, kExt, false,
     "Microsoft Windows XP Professional Service Pack 3 (Build 2600)"},
    {2, 6, 1, 7601, "Service Pack 1", 1, 0, kExt, false,
     "Microsoft Windows NT Professional Service Pack 1 (Build 7601)"},
    {2, 5, 1, 2600, "Service Pack 2", 1, 0x0200, kExt, false,
     "Microsoft Windows XP Home Edition Service Pack 2 (Build 2600)"},
    {2, 4, 0, 1381, "Service Pack 5", 1, 0x0200, kExt, false,
     "Microsoft Windows NT Workstation 4.0 Service Pack 5 (Build 1381)"},
    // Server 2003: Datacenter, then Enterprise, before the exact Web test.
    {2, 5, 2, 3790, "Service Pack 1", 3, 0x0402, kExt, false,
     "Microsoft Windows Server 2003 Enterprise Edition Service Pack 1 (Build 3790)"},
    {2, 5, 2, 3790, "", 3, 0x0400, kExt, false,
     "Microsoft Windows Server 2003 Web Edition  (Build 3790)"},
    {2, 5, 2, 3790, "", 3, 0x0482, kExt, false,
     "Microsoft Windows Server 2003 Datacenter Edition  (Build 3790)"},
    {2, 5, 2, 3790, "", 3, 0x0410, kExt, false,
     "Microsoft Windows Server 2003 Standard Edition  (Build 3790)"},
    {2, 5, 0, 2195, "Service Pack 4", 3, 0x0080, kExt, false,
     "Microsoft Windows 2000 Datacenter Server Service Pack 4 (Build 2195)"},
    {2, 5, 0, 2195, "Service Pack 4", 3, 0x0002, kExt, false,
     "Microsoft Windows 2000 Advanced Server Service Pack 4 (Build 2195)"},
    {2, 5, 0, 2195, "Service Pack 4", 3, 0, kExt, false,
     "Microsoft Windows 2000 Server Service Pack 4 (Build 2195)"},
    {2, 4, 0, 1381, "Service Pack 5", 3, 0x0002, kExt, false,
     "Microsoft Windows NT Server 4.0, Enterprise Edition Service Pack 5 (Build 1381)"},
    {2, 6, 0, 6002, "Service Pack 2", 3, 0, kExt, false,
     "Microsoft Windows NT Server 6.0 Service Pack 2 (Build 6002)"},
    // A domain controller gets no edition text.
    {2, 5, 0, 2195, "Service Pack 4", 2, 0x0002, kExt, false,
     "Microsoft Windows 2000 Service Pack 4 (Build 2195)"},
    // Only the basic record: no edition.
    {2, 5, 1, 2600, "Service Pack 2", 1, 0, kBasic, false,
     "Microsoft Windows XP Service Pack 2 (Build 2600)"},
    // NT 4 Service Pack 6 becomes 6a only with the hotfix key.
    {2, 4, 0, 1381, "Service Pack 6", 1, 0, kExt, true,
     "Microsoft Windows NT Workstation 4.0 Service Pack 6a (Build 1381)"},
    {2, 4, 0, 1381, "SERVICE PACK 6", 3, 0x0002, kExt, true,
     "Microsoft Windows NT Server 4.0, Enterprise Edition Service Pack 6a (Build 1381)"},
    {2, 4, 0, 1381, "Service Pack 6", 1, 0, kExt, false,
     "Microsoft Windows NT Workstation 4.0 Service Pack 6 (Build 1381)"},
    {2, 5, 0, 2195, "Service Pack 6", 1, 0, kExt, true,
     "Microsoft Windows 2000 Professional Service Pack 6 (Build 2195)"},
    // Only the low 16 bits of the build number count.
    {2, 5, 1, 0x05010A28, "", 1, 0, kExt, false, "Microsoft Windows XP Professional  (Build 2600)"},
    {1, 4, 0, 950, " C", 0, 0, kExt, false, "Microsoft Windows 95 OSR2"},
    {1, 4, 0, 950, " B", 0, 0, kExt, false, "Microsoft Windows 95 OSR2"},
    {1, 4, 0, 950, " A", 0, 0, kExt, false, "Microsoft Windows 95"},
    {1, 4, 0, 950, "", 0, 0, kExt, false, "Microsoft Windows 95"},
    {1, 4, 10, 2222, " A", 0, 0, kExt, false, "Microsoft Windows 98 SE"},
    {1, 4, 10, 1998, " ", 0, 0, kExt, false, "Microsoft Windows 98"},
    {1, 4, 90, 3000, " ", 0, 0, kExt, false, "Microsoft Windows Millennium Edition"},
    {1, 5, 0, 3000, "", 0, 0, kExt, false, ""},
    {0, 3, 11, 0, "", 0, 0, kExt, false, "Microsoft Win32s"},
    {3, 5, 1, 2600, "", 1, 0, kExt, false, ""},
};

// Each row fills a fresh record; an empty service-pack text leaves two blanks before the build.
TEST(OSVersionText, MapsRecordsAsTabulated) {
  for (const OSCase& c : kOSCases) {
    OSVersionRecord r;
    r.PlatformId = c.platform;
    r.MajorVersion = c.major;
    r.MinorVersion = c.minor;
    r.BuildNumber = c.build;
    r.CSDVersion = c.csd;
    r.ProductType = c.productType;
    r.SuiteMask = c.suite;
    r.FilledSize = c.filled;
    EXPECT_EQ(GetOSVersionText(r, c.hotfix), c.text);
  }
}

// No record at all yields empty text, whatever the hotfix flag.
TEST(OSVersionText, IsEmptyWhenBothQueriesFailed) {
  EXPECT_EQ(GetOSVersionText(std::nullopt, true), "");
}

}  // namespace
