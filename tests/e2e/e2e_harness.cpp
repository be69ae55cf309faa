/*
 * Runs the host binary as a child process inside a throwaway folder and reads back what it left
 * behind. A GameRun copies the game into work/game and creates empty home and xdg-data folders
 * next to it. Run turns RunOptions into an argument list and a controlled environment, and can
 * make the game folder unwritable. It then forks, execs the host and drains its stdout and stderr
 * through a Supervisor, which can pace or end the child, and finally reaps the child for its exit
 * code. The free helpers read screenshots into RGBA Images and read text, line and key=value store
 * files.
 */
#include "e2e_harness.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

// The process environment that ChildEnvironment copies from, apart from the names the run
// replaces.
extern char** environ;

namespace e2e {
namespace fs = std::filesystem;

namespace {

// Variables the run sets itself; the caller's values must not leak in (a
// developer's own XDG folders would otherwise receive the test's files).
constexpr const char* kReplacedVariables[] = {
    "SDL_VIDEODRIVER", "SDL_AUDIODRIVER",   "XDG_DATA_HOME",     "HOME",
    "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "SDL_DISKAUDIOFILE",
};

// Without an '=', find returns npos and the whole string counts as the name.
std::string NameOf(const std::string& assignment) {
  return assignment.substr(0, assignment.find('='));
}

// Steps run in order. First the caller's variables are kept, minus the replaced names. Then the
// run's own values are added. Each extra assignment then replaces any variable of the same name,
// including the run's own. Unset names are removed last. So extra "HOME=/x" overrides the
// temporary home, and unset "SDL_VIDEODRIVER" drops even the offscreen value.
std::vector<std::string> ChildEnvironment(const fs::path& home, const fs::path& dataHome,
                                          const std::vector<std::string>& extra,
                                          const std::vector<std::string>& unset) {
  std::vector<std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const std::string name = NameOf(text);
    bool replaced = false;
    // Names must match exactly. SDL_DISKAUDIOFILE and XDG_DOCUMENTS_DIR are dropped here and not
    // added back.
    for (const char* own : kReplacedVariables) replaced = replaced || name == own;
    if (!replaced) variables.push_back(text);
  }
  variables.push_back("SDL_VIDEODRIVER=offscreen");
  variables.push_back("SDL_AUDIODRIVER=dummy");
  variables.push_back("HOME=" + home.string());
  variables.push_back("XDG_DATA_HOME=" + dataHome.string());
  variables.push_back("XDG_CONFIG_HOME=" + (home / ".config").string());
  for (const std::string& assignment : extra) {
    std::erase_if(variables, [&](const std::string& v) { return NameOf(v) == NameOf(assignment); });
    variables.push_back(assignment);
  }
  for (const std::string& name : unset)
    std::erase_if(variables, [&](const std::string& v) { return NameOf(v) == name; });
  return variables;
}

// The user a child runs as when root would write anywhere.
struct Unprivileged {
  uid_t uid = 0;
  gid_t gid = 0;
};

// Answers nullopt when not running as root. As root it answers the user nobody, and throws if that
// user does not exist.
std::optional<Unprivileged> UnprivilegedIfRoot() {
  if (::geteuid() != 0) return std::nullopt;
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr) throw std::runtime_error("there is no user nobody to run as");
  return Unprivileged{nobody->pw_uid, nobody->pw_gid};
}

// lchown changes each symlink itself rather than its target, so nothing outside the folder changes
// owner.
void GiveTo(const fs::path& folder, const Unprivileged& user) {
  if (::chown(folder.c_str(), user.uid, user.gid) != 0) throw std::runtime_error("chown failed");
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (::lchown(entry.path().c_str(), user.uid, user.gid) != 0)
      throw std::runtime_error("chown failed");
}

// Only the owner-write bit changes. Symlinks are skipped because fs::permissions follows them by
// default.
void SetWritable(const fs::path& folder, bool writable) {
  const fs::perm_options how = writable ? fs::perm_options::add : fs::perm_options::remove;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    if (!entry.is_symlink()) fs::permissions(entry.path(), fs::perms::owner_write, how);
  fs::permissions(folder, fs::perms::owner_write, how);
}

// The pointers point into the strings, so texts must stay alive and unchanged while they are used.
// The list ends in nullptr, as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Between reads of the child's output: stops and continues it to play a
// slower machine, and ends it once the caller's condition holds.
class Supervisor {
 public:
  // options_ is held by reference, so the RunOptions must outlive the Supervisor, as it does
  // inside Run.
  Supervisor(pid_t child, const RunOptions& options) : child_(child), options_(options) {}

  // How long the child may be left alone now.
  std::chrono::milliseconds Slice() const {
    // Without pace, the child is checked every 100 ms while closeWhen is pending; otherwise the
    // 24-hour slice leaves only the run's deadline to bound the wait. With pace {30, 70}, the
    // child runs for 30 ms and then stays stopped for 70 ms.
    if (closed_ || !options_.pace) return options_.closeWhen && !closed_ ? kCheck : kForever;
    return std::chrono::milliseconds(stopped_ ? options_.pace->second : options_.pace->first);
  }

  void Step() {
    if (closed_) return;
    // A stopped process does not act on SIGTERM until it is continued, so SIGCONT goes first.
    // Setting closed_ ends all further stepping.
    if (options_.closeWhen && options_.closeWhen()) {
      closed_ = true;
      if (stopped_) ::kill(child_, SIGCONT);
      ::kill(child_, SIGTERM);
      return;
    }
    if (!options_.pace) return;
    // Each step flips between stopping and continuing the child, which pairs with the two pace
    // durations in Slice.
    stopped_ = !stopped_;
    ::kill(child_, stopped_ ? SIGSTOP : SIGCONT);
  }

 private:
  static constexpr std::chrono::milliseconds kCheck{100};
  static constexpr std::chrono::milliseconds kForever{24 * 3600 * 1000};

  pid_t child_;
  const RunOptions& options_;
  bool stopped_ = false;
  bool closed_ = false;
};

// Reads both pipes until they close or the deadline passes.
bool Drain(int outFd, int errFd, std::chrono::steady_clock::time_point deadline, std::string& out,
           std::string& err, Supervisor& supervisor) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out, &err};
  int open = 2;
  // The first supervisor step comes one slice after draining starts.
  auto nextStep = std::chrono::steady_clock::now() + supervisor.Slice();
  while (open > 0) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= nextStep) {
      supervisor.Step();
      nextStep = now + supervisor.Slice();
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    if (left.count() <= 0) return false;
    // The poll wait is capped both by the deadline and by the next step, so pacing keeps its
    // rhythm while output is quiet.
    const auto wait =
        std::min(left, std::chrono::duration_cast<std::chrono::milliseconds>(nextStep - now));
    const int ready = ::poll(fds, 2, static_cast<int>(wait.count()));
    // A signal interrupting poll is not an error, so the loop retries.
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (ready == 0) continue;
    for (int i = 0; i < 2; ++i) {
      // poll ignores negative descriptors, so a pipe marked -1 drops out without rebuilding the
      // array.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        fds[i].fd = -1;
        --open;
      }
    }
  }
  return true;
}

}  // namespace

// Test games come from the build's test-game folder; shipped games come from the source tree's
// games folder.
fs::path TestGame(const std::string& name) { return fs::path(QV_TEST_GAMES) / name; }

fs::path ShippedGame(const std::string& name) { return fs::path(QV_SOURCE_DIR) / "games" / name; }

fs::path DefaultGame() { return ShippedGame("default"); }

GameRun::GameRun(const fs::path& game) {
  // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder.
  std::string pattern = (fs::temp_directory_path() / "qv-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  work_ = pattern;
  gameDir_ = work_ / "game";
  home_ = work_ / "home";
  dataHome_ = work_ / "xdg-data";
  // The game is copied so that a run may write into it or lose write access without touching the
  // source tree.
  fs::copy(game, gameDir_, fs::copy_options::recursive);
  fs::create_directories(home_);
  fs::create_directories(dataHome_);
}

GameRun::~GameRun() {
  // Setting QV_E2E_KEEP leaves the work folder in place for inspection.
  if (std::getenv("QV_E2E_KEEP") != nullptr) return;
  std::error_code ignored;
  fs::remove_all(work_, ignored);
}

fs::path GameRun::DataFolder(const std::string& project) const {
  // Data files live under XDG_DATA_HOME/Tessarine/<project>, which matches the XDG_DATA_HOME given
  // to the child.
  return dataHome_ / "Tessarine" / project;
}

RunResult GameRun::Run(const RunOptions& options) const {
  // QV_BINARY overrides the built-in path; an empty value counts as unset.
  const char* binary = std::getenv("QV_BINARY");
  if (binary == nullptr || *binary == '\0') binary = QV_BINARY_PATH;

  // Argument order: binary, --game-dir, the fixed 16 tick, host arguments, --frames, --input,
  // screenshots, and game arguments last. Game arguments therefore follow every host option.
  std::vector<std::string> args = {binary, "--game-dir", gameDir_.string()};
  if (options.fixedTick) {
    args.push_back("--fixed-tick");
    args.push_back("16");
  }
  args.insert(args.end(), options.hostArguments.begin(), options.hostArguments.end());
  if (options.frames > 0) {
    args.push_back("--frames");
    args.push_back(std::to_string(options.frames));
  }
  if (!options.input.empty()) {
    const fs::path inputFile = work_ / "input.txt";
    std::ofstream(inputFile, std::ios::binary) << options.input;
    args.push_back("--input");
    args.push_back(inputFile.string());
  }
  for (const auto& [frame, file] : options.screenshots) {
    args.push_back("--screenshot");
    // Each screenshot is passed as "frame:path", with the path inside the work folder.
    args.push_back(std::to_string(frame) + ":" + (work_ / file).string());
  }
  args.insert(args.end(), options.gameArguments.begin(), options.gameArguments.end());
  std::vector<std::string> environment =
      ChildEnvironment(home_, dataHome_, options.environment, options.unset);

  std::optional<Unprivileged> runAs;
  // Root ignores permission bits. So as root the child runs as nobody: the work folder becomes
  // traversable by others, and home and data are handed to nobody, while the game copy stays owned
  // by root and unwritable for the child. For other users, the game copy's owner-write bits are
  // removed instead.
  if (options.readOnlyGame) {
    runAs = UnprivilegedIfRoot();
    if (runAs) {
      fs::permissions(work_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
      GiveTo(home_, *runAs);
      GiveTo(dataHome_, *runAs);
    } else {
      SetWritable(gameDir_, false);
    }
  }

  int outPipe[2], errPipe[2];
  // O_CLOEXEC keeps the pipe descriptors from leaking through execve. The dup2 copies on stdout
  // and stderr lack the flag, so they survive the exec.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  // Both argument lists are built before fork, so the child only calls system functions before
  // execve.
  std::vector<char*> argv = Pointers(args);
  std::vector<char*> envp = Pointers(environment);
  const std::string workDir = work_.string();

  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::dup2(outPipe[1], STDOUT_FILENO);
    ::dup2(errPipe[1], STDERR_FILENO);
    // Exit codes 126, 125 and 127 report failures of chdir, of dropping privileges and of execve.
    if (::chdir(workDir.c_str()) != 0) ::_exit(126);
    // Supplementary groups and the group must change before setuid, because after it the process
    // can no longer change them.
    if (runAs &&
        (::setgroups(0, nullptr) != 0 || ::setgid(runAs->gid) != 0 || ::setuid(runAs->uid) != 0))
      ::_exit(125);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
  ::close(outPipe[1]);
  ::close(errPipe[1]);

  // Closing the parent's write ends lets Drain see end of file once the child's copies close.
  RunResult result;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  Supervisor supervisor(pid, options);
  // On timeout or a poll failure, the child is killed so that waitpid below cannot hang.
  if (!Drain(outPipe[0], errPipe[0], deadline, result.out, result.err, supervisor)) {
    result.timedOut = true;
    ::kill(pid, SIGKILL);
  }
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  // Reaps the child, retrying when a signal interrupts the wait.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // exitCode is left unset after a timeout or a death by signal.
  if (!result.timedOut && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  // Gives write access back to the game copy, so the destructor's remove_all can delete its
  // contents.
  if (options.readOnlyGame && !runAs) SetWritable(gameDir_, true);
  return result;
}

Rgba Image::At(int x, int y) const {
  // Coordinates outside the image give a default Rgba instead of reading out of bounds.
  if (x < 0 || y < 0 || x >= width || y >= height) return {};
  const size_t i = (static_cast<size_t>(y) * width + x) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

std::optional<Image> ReadPng(const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (loaded == nullptr) return std::nullopt;
  // RGBA32 always stores bytes in r, g, b, a order whatever the machine's byte order, which
  // matches the layout At reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (rgba == nullptr) return std::nullopt;
  Image image;
  image.width = rgba->w;
  image.height = rgba->h;
  image.pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
  SDL_LockSurface(rgba);
  // Rows are copied one by one because the surface pitch may be wider than width * 4.
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(image.pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return image;
}

// Only r, g and b are compared; alpha is ignored.
bool Near(const Rgba& pixel, const Rgba& expected, int tolerance) {
  return std::abs(pixel.r - expected.r) <= tolerance &&
         std::abs(pixel.g - expected.g) <= tolerance && std::abs(pixel.b - expected.b) <= tolerance;
}

std::optional<std::string> ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::optional<std::string> text = ReadText(file);
  if (!text) return lines;
  std::istringstream in(*text);
  for (std::string line; std::getline(in, line);) {
    // Stripping '\r' lets files with CRLF line ends read the same as LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::pair<std::string, std::string>> ReadStore(const fs::path& file) {
  std::vector<std::pair<std::string, std::string>> items;
  for (const std::string& line : ReadLines(file)) {
    const size_t equals = line.find('=');
    if (equals == std::string::npos) {
      // A line without '=' becomes an empty pair, so it can never match a real key.
      items.emplace_back("", "");
    } else {
      items.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    }
  }
  return items;
}

std::optional<std::string> StoreValue(const fs::path& file, const std::string& key) {
  // With duplicate keys, the first one in the file wins.
  for (const auto& [k, v] : ReadStore(file))
    if (k == key) return v;
  return std::nullopt;
}

std::vector<std::string> WithPrefix(const std::vector<std::string>& lines,
                                    const std::string& prefix) {
  std::vector<std::string> found;
  for (const std::string& line : lines)
    if (line.rfind(prefix, 0) == 0) found.push_back(line);
  return found;
}

}  // namespace e2e
