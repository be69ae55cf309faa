/*
 * Maps game paths onto the native file system and performs file operations through POSIX calls.
 * Each public method first passes its path through NativePath, which turns backslashes into
 * slashes and, when the result does not exist as spelled, rebuilds it component by component,
 * matching missing names case-insensitively against folder listings cached in listings_. Every
 * method that changes the tree or the current directory calls Forget, directly or through
 * WriteFile, so a later lookup lists folders afresh. WriteFile writes a temporary file beside its
 * target and renames it over the target, and RemoveInterruptedWrites deletes such temporary files
 * whose owning process no longer exists.
 */
#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <optional>
#include <string_view>

#include "support/ascii_text.h"

namespace {

// Turns each backslash into a slash, so a game path written as Data\Maps\a.txt becomes
// "Data/Maps/a.txt".
std::string Slashes(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

// Uses stat, which follows symbolic links, so a link to a folder counts as a folder; a failing
// stat gives false.
bool StatIs(const std::string& native, mode_t kind) {
  struct stat st {};
  return ::stat(native.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

// Uses lstat, so a dangling symbolic link still counts as existing and is kept as spelled rather
// than replaced by a case-insensitive match.
bool Exists(const std::string& native) {
  struct stat st {};
  return ::lstat(native.c_str(), &st) == 0;
}

// Loops because write may take only part of the bytes; an interrupted call (EINTR) is retried, and
// any other failure returns false.
bool WriteAll(int fd, std::string_view bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// WriteFile's temporary file beside the file it replaces. The pid says
// whose it is, so a later start can tell a file whose writer died from one
// still being written.
std::string TemporaryName(std::string_view name, pid_t pid) {
  // For pid 4321 and name "save.dat" this gives ".~4321.save.dat.tmp".
  return ".~" + std::to_string(pid) + "." + std::string(name) + ".tmp";
}

// The pid in a name that TemporaryName made, or nothing for any other name.
std::optional<pid_t> TemporaryOwner(std::string_view name) {
  constexpr std::string_view kPrefix = ".~";
  if (!name.starts_with(kPrefix)) return std::nullopt;
  const std::string_view rest = name.substr(kPrefix.size());
  pid_t pid = 0;
  // from_chars reads the decimal pid after the prefix; no digits, a zero or negative value, or
  // digits not followed by '.' reject the name. ".~4321.save.dat.tmp" gives pid 4321 and target
  // "save.dat.tmp".
  const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (error != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '.')
    return std::nullopt;
  constexpr std::string_view kSuffix = ".tmp";
  const std::string_view target = std::string_view(end + 1, rest.data() + rest.size());
  // The target needs at least one character before ".tmp", so ".~4321..tmp" is rejected.
  if (target.size() <= kSuffix.size() || !target.ends_with(kSuffix)) return std::nullopt;
  // Only the exact spelling WriteFile makes ("007" is not a pid it writes).
  if (TemporaryName(target.substr(0, target.size() - kSuffix.size()), pid) != name)
    return std::nullopt;
  return pid;
}

// A process of another user answers EPERM: it exists.
bool ProcessGone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// "a/b.txt" gives "a", "/b.txt" gives "/", and "b.txt" gives "." for the current directory.
std::string FolderOf(const std::string& native) {
  size_t slash = native.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return native.substr(0, slash);
}

}  // namespace

// Reads a folder with readdir on its first request only and serves later requests from listings_,
// "." and ".." included. A folder that cannot be opened is cached as an empty listing until the
// next Forget, and the returned reference stays valid only until Forget clears the map.
const std::vector<std::string>& PosixFileSystem::Listing(const std::string& folder) {
  auto found = listings_.find(folder);
  if (found != listings_.end()) return found->second;
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str())) {
    while (dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
    ::closedir(dir);
  }
  return listings_.emplace(folder, std::move(names)).first->second;
}

std::string PosixFileSystem::NativePath(const std::string& path) {
  std::string mapped = Slashes(path);
  // A path that exists as spelled, or an empty one, is returned without listing any folder.
  if (mapped.empty() || Exists(mapped)) return mapped;

  // Walk the components, replacing each one that is missing by the first
  // listing entry that equals it without regard to case.
  std::string resolved;
  size_t pos = 0;
  // An absolute path keeps its leading slash as the start of the resolved path.
  if (mapped[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  // The test is "<=" so the last component is still read: for "a/b", pos 0 yields "a", pos 2
  // yields "b", and pos 4 ends the loop.
  while (pos <= mapped.size()) {
    size_t next = mapped.find('/', pos);
    if (next == std::string::npos) next = mapped.size();
    std::string part = mapped.substr(pos, next - pos);
    pos = next + 1;
    // Empty components from doubled or trailing slashes are dropped, so "a//b" resolves like
    // "a/b".
    if (part.empty()) continue;
    std::string candidate =
        resolved.empty() ? part
                         : (resolved.back() == '/' ? resolved + part : resolved + "/" + part);
    // Only a missing component other than "." or ".." is looked up, so an exact name always wins;
    // listing order decides among several case-insensitive matches. With "Data/maps" on disk,
    // "data/Maps" resolves "data" to "Data" from the listing of ".", then "Maps" to "maps" from
    // the listing of "Data". A component with no match keeps its spelling, and every component
    // after it finds an empty listing.
    if (part != "." && part != ".." && !Exists(candidate)) {
      const std::string folder = resolved.empty() ? "." : resolved;
      for (const std::string& name : Listing(folder)) {
        // The system reads a path up to its first NUL, and so does this match.
        if (EqualsIgnoringAsciiCase(name, part.c_str())) {
          candidate = resolved.empty()
                          ? name
                          : (resolved.back() == '/' ? resolved + name : resolved + "/" + name);
          break;
        }
      }
    }
    resolved = candidate;
  }
  // Restores a trailing slash of the input, which the component loop drops.
  if (!mapped.empty() && mapped.back() == '/' && (resolved.empty() || resolved.back() != '/'))
    resolved += '/';
  return resolved;
}

// True only for a regular file (after links are followed); a pipe or device answers false here
// although ReadFile reads it.
bool PosixFileSystem::FileExists(const std::string& path) {
  return StatIs(NativePath(path), S_IFREG);
}

bool PosixFileSystem::DirectoryExists(const std::string& path) {
  return StatIs(NativePath(path), S_IFDIR);
}

// Reads in 64 KiB chunks until read returns 0; a read error other than EINTR returns nothing
// rather than the part read so far.
std::optional<std::string> PosixFileSystem::ReadFile(const std::string& path) {
  const std::string native = NativePath(path);
  // Pipes and devices read like files (an input script given as <(...));
  // a folder does not.
  if (!Exists(native) || StatIs(native, S_IFDIR)) return std::nullopt;
  int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string content;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

bool PosixFileSystem::WriteFile(const std::string& path, std::string_view bytes) {
  const std::string native = NativePath(path);
  // The temporary sits in the target's own folder so that rename replaces the target within one
  // file system, where readers see either the old content or the new.
  const std::string temp =
      FolderOf(native) + "/" +
      TemporaryName(std::string_view(native).substr(native.find_last_of('/') + 1), ::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // fsync runs before the rename so the new content is on disk before it takes the target's name.
  bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  // close runs even after a failed write, and a failing close also counts as failure.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(temp.c_str(), native.c_str()) == 0;
  // On any failure the temporary is removed and the target keeps its old content.
  if (!ok) ::unlink(temp.c_str());
  // Forgets the listings even on failure, since the folder briefly held the temporary.
  Forget();
  return ok;
}

// Returns the names it removed. A temporary is removed only when TemporaryOwner accepts its name
// and no process with that pid exists, so files of a running writer, this process included, stay.
std::vector<std::string> PosixFileSystem::RemoveInterruptedWrites(const std::string& folder) {
  std::vector<std::string> removed;
  std::string native = NativePath(folder);
  // NativePath gives "" for an empty folder; that means the current directory.
  if (native.empty()) native = ".";
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return removed;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const std::optional<pid_t> owner = TemporaryOwner(name);
    if (!owner || !ProcessGone(*owner)) continue;
    // WriteFile makes regular files only; a link or a folder of that name is
    // someone else's.
    const std::string path = native + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0)
      removed.push_back(name);
  }
  ::closedir(dir);
  Forget();
  return removed;
}

// Creates the file when missing; O_APPEND puts each write at the end. It writes in place, without
// WriteFile's temporary or fsync.
bool PosixFileSystem::AppendFile(const std::string& path, std::string_view bytes) {
  const std::string native = NativePath(path);
  int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes);
  ok = (::close(fd) == 0) && ok;
  Forget();
  return ok;
}

bool PosixFileSystem::CreateDirectories(const std::string& path) {
  std::string native = NativePath(path);
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  if (native.empty()) return false;
  // The search starts at index 1 so a leading slash never yields an empty prefix: "/a/b/c" creates
  // "/a", "/a/b" and "/a/b/c" in turn, and "a/b" creates "a" then "a/b".
  for (size_t slash = native.find('/', 1);; slash = native.find('/', slash + 1)) {
    const std::string prefix = slash == std::string::npos ? native : native.substr(0, slash);
    // EEXIST is tolerated when another process creates the folder meanwhile; the final StatIs
    // still answers false if the name exists but is not a folder.
    if (!StatIs(prefix, S_IFDIR) && ::mkdir(prefix.c_str(), 0755) != 0 && errno != EEXIST) {
      Forget();
      return false;
    }
    if (slash == std::string::npos) break;
  }
  Forget();
  return StatIs(native, S_IFDIR);
}

// Writing a new entry in a folder needs both write and search permission, hence W_OK with X_OK.
bool PosixFileSystem::CanWriteIn(const std::string& folder) {
  const std::string native = NativePath(folder);
  // The effective ids decide, as they do for the writes that follow; the
  // answer also covers a read-only mount, which even root cannot write.
  return StatIs(native, S_IFDIR) &&
         ::faccessat(AT_FDCWD, native.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Holds the whole content in memory and writes it through WriteFile, so the copy replaces its
// target in one rename and gets WriteFile's mode, not the source's.
bool PosixFileSystem::CopyFile(const std::string& from, const std::string& to) {
  std::optional<std::string> content = ReadFile(from);
  return content && WriteFile(to, *content);
}

// unlink removes files and links but fails on a folder.
bool PosixFileSystem::RemoveFile(const std::string& path) {
  bool ok = ::unlink(NativePath(path).c_str()) == 0;
  Forget();
  return ok;
}

// Reads the folder afresh rather than through the listing cache, skips "." and "..", and marks an
// entry as a folder after following links; order is as readdir gives it.
std::vector<FileSystem::Entry> PosixFileSystem::ListDirectory(const std::string& path) {
  std::vector<Entry> entries;
  std::string native = NativePath(path);
  if (native.empty()) native = ".";
  DIR* dir = ::opendir(native.c_str());
  if (dir == nullptr) return entries;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({name, StatIs(native + "/" + name, S_IFDIR)});
  }
  ::closedir(dir);
  return entries;
}

std::string PosixFileSystem::CurrentDirectory() {
  char buffer[PATH_MAX];
  // An empty string means getcwd failed, for example for a path longer than PATH_MAX.
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

bool PosixFileSystem::SetCurrentDirectory(const std::string& path) {
  bool ok = ::chdir(NativePath(path).c_str()) == 0;
  // Cached listings of relative folders such as "." would name other folders after the change, so
  // they are dropped.
  Forget();
  return ok;
}
