/*
 * Keeps files as a map from normalised path to bytes and folders as a separate set, so writing a
 * file creates no folder and a folder holds no files. Every lookup goes through Key. The test
 * helpers Put, Has, Get and Reads share the same maps as the FileSystem overrides.
 */
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ports/file_system.h"

// Files held in memory; "\\" and "/" are the same separator and a trailing
// separator is ignored. Folders exist once created. Reads are counted per
// file; with traceWrites every write, copy and folder creation is also told
// on stderr, where a death test can look for it.
class MemoryFileSystem : public FileSystem {
 public:
  // Only replaces backslashes and strips trailing slashes, keeping a lone "/"; "C:\game\data\"
  // becomes "C:/game/data", while case and doubled slashes are kept.
  static std::string Key(const std::string& path) {
    std::string key = path;
    std::replace(key.begin(), key.end(), '\\', '/');
    while (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
  }
  void Put(const std::string& path, std::string bytes) { files[Key(path)] = std::move(bytes); }
  bool Has(const std::string& path) const { return files.count(Key(path)) != 0; }
  std::string Get(const std::string& path) const {
    auto it = files.find(Key(path));
    return it == files.end() ? std::string() : it->second;
  }
  int Reads(const std::string& path) const {
    auto it = reads.find(Key(path));
    return it == reads.end() ? 0 : it->second;
  }

  bool FileExists(const std::string& path) override { return Has(path); }
  bool DirectoryExists(const std::string& path) override {
    return directories.count(Key(path)) != 0;
  }
  std::optional<std::string> ReadFile(const std::string& path) override {
    // Counted before the lookup, so reads of missing files count too.
    ++reads[Key(path)];
    auto it = files.find(Key(path));
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool WriteFile(const std::string& path, std::string_view bytes) override {
    Trace("WriteFile " + path);
    files[Key(path)] = std::string(bytes);
    return true;
  }
  // Writes in memory are never cut short.
  std::vector<std::string> RemoveInterruptedWrites(const std::string&) override { return {}; }
  bool AppendFile(const std::string& path, std::string_view bytes) override {
    files[Key(path)].append(bytes);
    return true;
  }
  // Adds only the given path: after creating "a/b", "a" still does not exist.
  bool CreateDirectories(const std::string& path) override {
    Trace("CreateDirectories " + path);
    directories.insert(Key(path));
    return true;
  }
  // Entries in readOnly must be in Key form to match.
  bool CanWriteIn(const std::string& folder) override {
    return DirectoryExists(folder) && readOnly.count(Key(folder)) == 0;
  }
  // Traces before checking the source; a missing source leaves the target untouched.
  bool CopyFile(const std::string& from, const std::string& to) override {
    Trace("CopyFile " + from);
    if (!Has(from)) return false;
    files[Key(to)] = files[Key(from)];
    return true;
  }
  bool RemoveFile(const std::string& path) override { return files.erase(Key(path)) != 0; }
  std::vector<Entry> ListDirectory(const std::string&) override { return {}; }
  // Fixed; SetCurrentDirectory accepts anything without changing it.
  std::string CurrentDirectory() override { return "/game"; }
  bool SetCurrentDirectory(const std::string&) override { return true; }
  std::string NativePath(const std::string& path) override { return Key(path); }

  // Tests filling these maps directly must use Key form, since every lookup normalises the path
  // first.
  std::map<std::string, std::string> files;
  std::map<std::string, int> reads;
  std::set<std::string> directories;
  std::set<std::string> readOnly;  // folders CanWriteIn says no to
  bool traceWrites = false;

 private:
  void Trace(const std::string& text) const {
    if (traceWrites) std::fprintf(stderr, "[files] %s\n", text.c_str());
  }
};
