/*
 * Checks the process-wide port registry. ScopedPorts installs a whole Ports set of service
 * pointers, each accessor returns the object installed for its port, and the end of a scope puts
 * back the set that was there before. The tests install doubles and compare them by address.
 * Nested scopes show that a new scope replaces the whole set rather than merging into it. Reading
 * a port that was never installed ends the process with a message that names the port.
 */
#include "ports/ports.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "doubles/fake_window_system.h"
#include "doubles/manual_clock.h"
#include "doubles/memory_file_system.h"
#include "doubles/quiet_system_queries.h"
#include "doubles/recording_device.h"
#include "doubles/recording_shell.h"
#include "doubles/recording_sound_system.h"
#include "ports/dynamic_library.h"

namespace {

// A loader double that finds nothing: every query reports absence. It serves only as an installed
// object whose address the accessor must return.
class NoLibraries : public DynamicLibraryLoader {
 public:
  bool FileExists(const std::string&) override { return false; }
  void* Open(const std::string&) override { return nullptr; }
  void* Symbol(void*, const char*) override { return nullptr; }
  void Close(void*) override {}
  std::string LastError() override { return ""; }
};

TEST(Ports, EachAccessorAnswersWithItsInstalledPort) {
  MemoryFileSystem files;
  ManualClock clock;
  QuietSystemQueries queries;
  NoLibraries libraries;
  FakeWindowSystem window;
  RecordingSoundSystem sound;
  RecordingShell shell;
  RecordingSystemFactory graphics;
  // Designated initializers set only the fields they name. Any port left out stays null.
  ScopedPorts ports({.files = &files,
                     .clock = &clock,
                     .systemQueries = &queries,
                     .dynamicLibraries = &libraries,
                     .window = &window,
                     .sound = &sound,
                     .shell = &shell,
                     .graphics = &graphics});
  EXPECT_EQ(&Files(), &files);
  EXPECT_EQ(&SystemClock(), &clock);
  EXPECT_EQ(&SysQueries(), &queries);
  EXPECT_EQ(&DynamicLibraries(), &libraries);
  EXPECT_EQ(&Window(), &window);
  EXPECT_EQ(&Sounds(), &sound);
  EXPECT_EQ(&DesktopShell(), &shell);
  // gfx::CreateSystem goes through the installed graphics factory. The counter proves it was
  // called once.
  EXPECT_NE(gfx::CreateSystem(), nullptr);
  EXPECT_EQ(graphics.setup.systemsCreated, 1);
}

TEST(Ports, AScopeReplacesTheWholeSetAndPutsThePreviousOneBack) {
  MemoryFileSystem outerFiles, innerFiles;
  ManualClock clock;
  {
    ScopedPorts outer({.files = &outerFiles, .clock = &clock});
    {
      ScopedPorts inner({.files = &innerFiles});
      EXPECT_EQ(&Files(), &innerFiles);
      // The inner set names no clock, so the clock reads null even though the outer scope
      // installed one. Sets are not merged.
      EXPECT_EQ(InstalledPorts().clock, nullptr);
    }
    EXPECT_EQ(&Files(), &outerFiles);
    EXPECT_EQ(&SystemClock(), &clock);
  }
  EXPECT_EQ(InstalledPorts().files, nullptr);
  EXPECT_EQ(InstalledPorts().clock, nullptr);
}

TEST(Ports, OneReplacedPortLeavesTheOthersInstalled) {
  MemoryFileSystem files;
  RecordingShell first, second;
  ScopedPorts ports({.files = &files, .shell = &first});
  {
    // ScopedPorts takes a whole set. To change a single port, copy the installed set and change
    // one field of the copy.
    Ports replaced = InstalledPorts();
    replaced.shell = &second;
    ScopedPorts withSecond(replaced);
    EXPECT_EQ(&DesktopShell(), &second);
    EXPECT_EQ(&Files(), &files);
  }
  EXPECT_EQ(&DesktopShell(), &first);
}

struct MissingPort {
  const char* report;
  std::function<void()> use;
};

// A port read before it is installed is a wiring fault: the process ends at
// once, naming the port, instead of running on with a null.
TEST(Ports, ReadingAPortThatIsNotInstalledAbortsNamingIt) {
  // Each case pairs the message the process must die with and the call that should cause it.
  const MissingPort cases[] = {
      {"no file system port is installed", [] { Files(); }},
      {"no clock port is installed", [] { SystemClock(); }},
      {"no system queries port is installed", [] { SysQueries(); }},
      {"no dynamic library port is installed", [] { DynamicLibraries(); }},
      {"no window system port is installed", [] { Window(); }},
      {"no sound system port is installed", [] { Sounds(); }},
      {"no shell port is installed", [] { DesktopShell(); }},
      {"no graphics port is installed", [] { gfx::CreateSystem(); }},
  };
  MemoryFileSystem files;
  for (const MissingPort& missing : cases) {
    // A default-constructed Ports has every port null. A fresh empty set is installed for each
    // case.
    const Ports none;
    ScopedPorts ports(none);
    // EXPECT_DEATH runs the call in a child process and matches the report, as a regular
    // expression, against what the child prints.
    EXPECT_DEATH(missing.use(), missing.report);
  }
  // One missing port does not depend on the others being missing.
  ScopedPorts onlyFiles({.files = &files});
  EXPECT_DEATH(SystemClock(), "no clock port is installed");
}

}  // namespace
