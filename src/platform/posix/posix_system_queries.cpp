/*
 * Answers questions about the machine from several operating-system sources, each giving nothing
 * or an empty string when its source is unavailable. Processor reads processor identification
 * leaves on x86 builds only; TotalPhysicalMemory prefers sysconf and falls back to /proc/meminfo;
 * FreeDiskBytes uses statvfs; OSDescription joins the PRETTY_NAME of an os-release file with
 * uname's kernel name, release and machine.
 */
#include "platform/posix/posix_system_queries.h"

#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

// An unopenable file reads as "", the same as an empty one.
std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "";
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::optional<uint64_t> MemTotalFromProc() {
  std::istringstream lines(ReadText("/proc/meminfo"));
  std::string line;
  while (std::getline(lines, line)) {
    unsigned long long kib = 0;
    // The format's blanks match any run of spaces, so "MemTotal:    16318480 kB" gives 16318480 *
    // 1024 bytes.
    if (std::sscanf(line.c_str(), "MemTotal: %llu kB", &kib) == 1) return kib * 1024;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ProcessorIdentification> PosixSystemQueries::Processor() {
#if defined(__x86_64__) || defined(__i386__)
  // __get_cpuid_max does the ID-flag test on processors that may lack the
  // instruction and answers 0 there.
  ProcessorIdentification cpu;
  cpu.highestStandardLeaf = __get_cpuid_max(0, nullptr);
  if (cpu.highestStandardLeaf == 0) return std::nullopt;
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Features are stored only when leaf 1 answers; otherwise the field keeps its initial value.
  if (__get_cpuid(1, &a, &b, &c, &d)) cpu.standardFeatures = d;
  cpu.highestExtendedLeaf = __get_cpuid_max(0x80000000u, nullptr);
  // Extended leaves exist only when the highest extended leaf lies above 0x80000000.
  if (cpu.highestExtendedLeaf > 0x80000000u && __get_cpuid(0x80000001u, &a, &b, &c, &d))
    cpu.extendedFeatures = d;
  // Leaves 0x80000002 to 0x80000004 are read only when the highest extended leaf reaches
  // 0x80000004; each fills four consecutive registers, and a failing leaf stops the loop with the
  // rest left as initialized.
  if (cpu.highestExtendedLeaf > 0x80000003u) {
    for (unsigned leaf = 0; leaf < 3; ++leaf) {
      if (!__get_cpuid(0x80000002u + leaf, &a, &b, &c, &d)) break;
      cpu.brandRegisters[leaf * 4 + 0] = a;
      cpu.brandRegisters[leaf * 4 + 1] = b;
      cpu.brandRegisters[leaf * 4 + 2] = c;
      cpu.brandRegisters[leaf * 4 + 3] = d;
    }
  }
  return cpu;
#else
  return std::nullopt;
#endif
}

std::optional<uint64_t> PosixSystemQueries::TotalPhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  // For 4,000,000 pages of 4096 bytes this gives 16,384,000,000 bytes; a failing sysconf falls
  // back to /proc/meminfo.
  if (pages > 0 && pageSize > 0)
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
  return MemTotalFromProc();
}

std::optional<uint64_t> PosixSystemQueries::FreeDiskBytes(const std::string& path) {
  struct statvfs fs {};
  if (::statvfs(path.empty() ? "." : path.c_str(), &fs) != 0) return std::nullopt;
  // f_bfree counts every free block, those reserved for the superuser included, each f_frsize
  // bytes.
  return static_cast<uint64_t>(fs.f_bfree) * static_cast<uint64_t>(fs.f_frsize);
}

// The first line that starts exactly with the key wins. Quotes are removed only when the same
// quote ends the value; inside double quotes a backslash makes the next character literal, so "A
// \"B\"" becomes A "B", while a backslash just before the closing quote, or inside single quotes,
// is kept.
std::string OsReleasePrettyName(const std::string& osRelease) {
  std::istringstream lines(osRelease);
  std::string line;
  const std::string key = "PRETTY_NAME=";
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, key.size(), key) != 0) continue;
    std::string value = line.substr(key.size());
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      const char quote = value.front();
      std::string unquoted;
      for (size_t i = 1; i + 1 < value.size(); ++i) {
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        unquoted += value[i];
      }
      value = unquoted;
    }
    return value;
  }
  return "";
}

std::string PosixSystemQueries::OSDescription() {
  std::string name = OsReleasePrettyName(ReadText("/etc/os-release"));
  // /usr/lib/os-release is read only when /etc/os-release gives no name.
  if (name.empty()) name = OsReleasePrettyName(ReadText("/usr/lib/os-release"));
  utsname uts{};
  std::string kernel;
  if (::uname(&uts) == 0) kernel = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
  if (name.empty()) return kernel;
  if (kernel.empty()) return name;
  return name + " (" + kernel + ")";
}
