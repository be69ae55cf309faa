#include "ports/ports.h"

#include <cstdio>
#include <cstdlib>

#include "ports/clock.h"
#include "ports/dynamic_library.h"
#include "ports/file_system.h"
#include "ports/graphics_device.h"
#include "ports/shell.h"
#include "ports/sound_system.h"
#include "ports/system_queries.h"
#include "ports/window_system.h"

namespace {

Ports gPorts;

template <class Port>
Port& Installed(Port* port, const char* name) {
  if (port == nullptr) {
    // No logging here: the log itself reads ports, and this is a fault of
    // the program's wiring that only a developer sees.
    std::fprintf(stderr, "quorvantix: no %s port is installed\n", name);
    std::abort();
  }
  return *port;
}

}  // namespace

void InstallPorts(const Ports& ports) { gPorts = ports; }

const Ports& InstalledPorts() { return gPorts; }

FileSystem& Files() { return Installed(gPorts.files, "file system"); }

Clock& SystemClock() { return Installed(gPorts.clock, "clock"); }

SystemQueries& SysQueries() { return Installed(gPorts.systemQueries, "system queries"); }

DynamicLibraryLoader& DynamicLibraries() {
  return Installed(gPorts.dynamicLibraries, "dynamic library");
}

WindowSystem& Window() { return Installed(gPorts.window, "window system"); }

SoundSystem& Sounds() { return Installed(gPorts.sound, "sound system"); }

Shell& DesktopShell() { return Installed(gPorts.shell, "shell"); }

namespace gfx {

std::unique_ptr<System> CreateSystem() {
  SystemFactory& factory = Installed(gPorts.graphics, "graphics");
  try {
    return factory.CreateSystem();
  } catch (...) {
    // a platform that cannot start its graphics answers like a missing runtime
    return nullptr;
  }
}

}  // namespace gfx
