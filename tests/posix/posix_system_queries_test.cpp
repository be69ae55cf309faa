/*
 * Checks PosixSystemQueries against the running machine with loose bounds, and checks
 * OsReleasePrettyName on sample os-release texts.
 */
#include "platform/posix/posix_system_queries.h"

#include <gtest/gtest.h>

#include "support/system_information.h"

namespace {

TEST(PosixSystemQueries, GivesPlausibleMachineFacts) {
  PosixSystemQueries queries;
  const std::optional<uint64_t> memory = queries.TotalPhysicalMemory();
  ASSERT_TRUE(memory.has_value());
  // 64 << 20 is 67,108,864 bytes, that is 64 MiB.
  EXPECT_GE(*memory, uint64_t{64} << 20);

  const std::optional<uint64_t> free = queries.FreeDiskBytes("/tmp");
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  EXPECT_FALSE(queries.FreeDiskBytes("/no/such/folder/at/all").has_value());

  const std::string os = queries.OSDescription();
#if defined(__linux__)
  EXPECT_NE(os.find("Linux"), std::string::npos) << os;
#else
  EXPECT_FALSE(os.empty());
#endif
}

#if defined(__x86_64__) || defined(__i386__)
TEST(PosixSystemQueries, IdentifiesAnX86Processor) {
  PosixSystemQueries queries;
  const std::optional<ProcessorIdentification> cpu = queries.Processor();
  ASSERT_TRUE(cpu.has_value());
  EXPECT_GE(cpu->highestStandardLeaf, 1u);
  // Every x86-64 processor has MMX, SSE and SSE2.
  const ProcessorFeatures features = GetProcessorFeatures(cpu);
  EXPECT_TRUE(features.MMX && features.SSE && features.SSE2);
  // The CPUID processor name spans the extended leaves 0x80000002 to 0x80000004, so the name is
  // checked only when the highest extended leaf passes 0x80000003.
  if (cpu->highestExtendedLeaf > 0x80000003u) {
    EXPECT_FALSE(GetProcessorName(cpu).empty());
  }
}
#endif

TEST(OsReleasePrettyName, TakesTheUnquotedValue) {
  // Double-quoted, single-quoted and bare values all work. A backslash before a quote is removed,
  // and a text without PRETTY_NAME gives an empty string.
  EXPECT_EQ(OsReleasePrettyName("NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 "
                                "(bookworm)\"\nID=debian\n"),
            "Debian GNU/Linux 12 (bookworm)");
  EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME='Alpine Linux v3.19'\r\n"), "Alpine Linux v3.19");
  EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME=Plain\n"), "Plain");
  EXPECT_EQ(OsReleasePrettyName("PRETTY_NAME=\"Say \\\"hi\\\"\"\n"), "Say \"hi\"");
  EXPECT_EQ(OsReleasePrettyName("NAME=Nothing\n"), "");
}

}  // namespace
