#pragma once

// The ports are the interfaces the platform implements (this folder); the
// core reaches the machine only through them. They are wired one way: this
// registry holds one implementation of each, the entry (src/main.cpp)
// installs them at start-up, and the core reads a port through the accessor
// its header declares:
//
//   Files()             file_system.h      the game's files
//   SystemClock()       clock.h            tick count and local time
//   SysQueries()        system_queries.h   machine facts for the log header
//   DynamicLibraries()  dynamic_library.h  run-time library loading (Lua)
//   Window()            window_system.h    the game window and the desktop
//   Sounds()            sound_system.h     sound output
//   DesktopShell()      shell.h            opening links and files
//   gfx::CreateSystem() graphics_device.h  a graphics System from the factory
//
// The entry installs the machine's ports (files, clock, queries, libraries)
// first, since the log that records the rest of start-up reads them, and the
// whole set once SDL is up. The registry is not synchronised: a set is
// installed while no other thread can read it.
//
// Reading a port that is not installed is a wiring fault of the program, not
// a condition to handle: the accessor reports it on stderr and aborts.
//
// Tests install the doubles they need with ScopedPorts, which puts the
// previous set back when it ends:
//
//   MemoryFileSystem files;
//   ManualClock clock;
//   ScopedPorts ports({.files = &files, .clock = &clock});
//
// To replace one port of the installed set for a while:
//
//   Ports withEcho = InstalledPorts();
//   withEcho.shell = &echo;
//   ScopedPorts echoing(withEcho);
//
// The registry holds pointers only: whoever installs a set keeps its
// implementations alive until the set is replaced.

class FileSystem;
class Clock;
class SystemQueries;
class DynamicLibraryLoader;
class WindowSystem;
class SoundSystem;
class Shell;
namespace gfx {
class SystemFactory;
}  // namespace gfx

struct Ports {
  FileSystem* files = nullptr;
  Clock* clock = nullptr;
  SystemQueries* systemQueries = nullptr;
  DynamicLibraryLoader* dynamicLibraries = nullptr;
  WindowSystem* window = nullptr;
  SoundSystem* sound = nullptr;
  Shell* shell = nullptr;
  gfx::SystemFactory* graphics = nullptr;
};

// Replaces the installed set as a whole.
void InstallPorts(const Ports& ports);
// The set installed now (all null before the first installation).
const Ports& InstalledPorts();

// Installs a set for the lifetime of the object, then restores the one that
// was installed before. Scopes nest; they end in reverse order.
class ScopedPorts {
 public:
  explicit ScopedPorts(const Ports& ports) : previous_(InstalledPorts()) { InstallPorts(ports); }
  ~ScopedPorts() { InstallPorts(previous_); }
  ScopedPorts(const ScopedPorts&) = delete;
  ScopedPorts& operator=(const ScopedPorts&) = delete;

 private:
  Ports previous_;
};
