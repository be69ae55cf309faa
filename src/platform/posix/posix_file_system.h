#pragma once

#include <map>
#include <string>
#include <vector>

#include "ports/file_system.h"

// Files on a POSIX file system. Game paths use "\\"; a component that does
// not exist exactly is matched case-insensitively against its folder's
// listing (the exact name wins), with listings cached per folder and the
// cache dropped whenever this object changes the tree.
class PosixFileSystem : public FileSystem {
 public:
  bool FileExists(const std::string& path) override;
  bool DirectoryExists(const std::string& path) override;
  std::optional<std::string> ReadFile(const std::string& path) override;
  bool WriteFile(const std::string& path, std::string_view bytes) override;
  std::vector<std::string> RemoveInterruptedWrites(const std::string& folder) override;
  bool AppendFile(const std::string& path, std::string_view bytes) override;
  bool CreateDirectories(const std::string& path) override;
  bool CanWriteIn(const std::string& folder) override;
  bool CopyFile(const std::string& from, const std::string& to) override;
  bool RemoveFile(const std::string& path) override;
  std::vector<Entry> ListDirectory(const std::string& path) override;
  std::string CurrentDirectory() override;
  bool SetCurrentDirectory(const std::string& path) override;
  std::string NativePath(const std::string& path) override;

 private:
  const std::vector<std::string>& Listing(const std::string& folder);
  void Forget() { listings_.clear(); }

  std::map<std::string, std::vector<std::string>> listings_;
};
