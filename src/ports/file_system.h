#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files as the game sees them. Paths may be written the Windows way
// ("data\\Textures\\a.png"): the implementation maps the separators and,
// when an exact name does not exist, matches each component without regard
// to case. Relative paths resolve against the current directory.
class FileSystem {
 public:
  struct Entry {
    std::string name;
    bool isDirectory = false;
  };

  virtual ~FileSystem() = default;

  virtual bool FileExists(const std::string& path) = 0;
  virtual bool DirectoryExists(const std::string& path) = 0;
  // The whole content, or nothing when the file cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Replaces the file through a temporary file in the same folder renamed
  // over it, so an interrupted write never leaves a truncated file.
  virtual bool WriteFile(const std::string& path, std::string_view bytes) = 0;
  // Removes from the folder the temporary files of WriteFile calls whose
  // process ended before the rename (a crash, a kill) and returns their
  // names. Those of a process still running stay, and so does every other
  // file.
  virtual std::vector<std::string> RemoveInterruptedWrites(const std::string& folder) = 0;
  virtual bool AppendFile(const std::string& path, std::string_view bytes) = 0;
  virtual bool CreateDirectories(const std::string& path) = 0;
  // Whether this process may create files in the folder (false for a folder
  // that does not exist, one the user may not write, or a read-only medium).
  virtual bool CanWriteIn(const std::string& folder) = 0;
  virtual bool CopyFile(const std::string& from, const std::string& to) = 0;
  virtual bool RemoveFile(const std::string& path) = 0;
  // Entries in directory order, without "." and "..".
  virtual std::vector<Entry> ListDirectory(const std::string& path) = 0;
  virtual std::string CurrentDirectory() = 0;
  virtual bool SetCurrentDirectory(const std::string& path) = 0;
  // The native path that the game path resolves to (the input, mapped, when
  // nothing matches).
  virtual std::string NativePath(const std::string& path) = 0;
};

// The installed file system (ports.h).
FileSystem& Files();
