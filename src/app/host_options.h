#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Options of the host itself ("--..."), taken off the command line before
// the game's own arguments are read. They exist for automation and for
// choosing what to run.
struct HostOptions {
  struct Screenshot {
    uint32_t frame = 0;
    std::string file;
  };

  std::string gameDir;
  std::optional<uint32_t> frames;
  std::optional<uint32_t> fixedTickMs;
  std::vector<Screenshot> screenshots;
  std::string inputFile;
  std::string recordFile;
  std::string luaLibrary;
  bool help = false;
  bool version = false;
  bool verbose = false;  // with --version: the libraries found at run time too
  bool watch = false;    // the authoring loop: reload saved data files in place

  // The arguments left for the game, in order (argv[0] excluded).
  std::vector<std::string> gameArguments;
};

struct HostOptionsResult {
  HostOptions options;
  std::string error;  // empty when the command line was understood
};

HostOptionsResult ParseHostOptions(const std::vector<std::string>& arguments);

// Files named on the command line belong to the caller: relative ones are
// anchored to the folder the host was started in (the game later runs in
// its program folder, where they would be looked for otherwise).
void AnchorHostFiles(HostOptions& options, const std::string& startFolder);

// The usage text printed by --help and on a bad option.
const char* HostUsage();
