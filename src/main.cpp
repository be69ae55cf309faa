#include <cstdio>
#include <cstring>

namespace {

const char* const kUsage =
    "Usage: quorvantix [HOST OPTIONS] [-w] [[x,y]] [-e ARGS...] [-s SCENE]\n"
    "\n"
    "Runs a Lua-scripted 2D adventure game from its program folder.\n"
    "\n"
    "Host options:\n"
    "  --game-dir DIR        program folder holding data/ (default: the bundled game)\n"
    "  --frames N            close the window after N rendered frames\n"
    "  --fixed-tick MS       advance the tick count by MS per rendered frame\n"
    "  --screenshot N:FILE   write the back buffer after frame N to FILE as PNG\n"
    "  --input FILE          inject window messages at given frames\n"
    "  --lua-library PATH    the Lua 5.1 library to load\n"
    "  --help                show this text\n"
    "  --version             show the version\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("quorvantix %s\n", QV_VERSION);
      return 0;
    }
  }
  std::fputs(kUsage, stderr);
  return 2;
}
