/*
 * Works out the user's home, data, documents and program folders on an XDG desktop.
 * ResolveUserFolders reads the environment through a lookup function so it can run without the
 * real one; only absolute values count, XDG_DATA_HOME falls back to $HOME/.local/share, and
 * documents come from XDG_DOCUMENTS_DIR, then user-dirs.dirs under the config folder, then
 * $HOME/Documents. CurrentUserFolders binds the lookup to getenv and adds the running executable's
 * folder.
 */
#include "platform/posix/user_folders.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "support/ascii_text.h"

namespace {

// A lone "/" is kept so the root stays absolute; "/a//" becomes "/a".
std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An absolute path from the environment, or nothing.
std::optional<std::string> AbsoluteVariable(const EnvironmentLookup& environment,
                                            const std::string& name) {
  std::optional<std::string> value = environment(name);
  // Unset, empty or relative values all count as absent.
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return WithoutTrailingSlash(*value);
}

std::optional<std::string> ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text between the quotes, with backslash escapes undone.
std::optional<std::string> Unquote(std::string_view value) {
  // Reading stops at the first unescaped quote and ignores what follows; a backslash as the last
  // character is kept as is.
  if (value.size() < 2 || value.front() != '"') return std::nullopt;
  std::string out;
  for (size_t i = 1; i < value.size(); ++i) {
    const char c = value[i];
    if (c == '"') return out;
    if (c == '\\' && i + 1 < value.size()) {
      out += value[++i];
      continue;
    }
    out += c;
  }
  return std::nullopt;  // no closing quote
}

}  // namespace

std::optional<std::string> DocumentsFromUserDirs(std::string_view content,
                                                 const std::string& home) {
  constexpr std::string_view kKey = "XDG_DOCUMENTS_DIR";
  std::optional<std::string> found;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    // A shell sourcing the file skips spaces and tabs before a name. The end
    // of a line (a CR of a DOS file too) lies after the closing quote, where
    // nothing is read.
    std::string_view line = Trim(content.substr(0, end), " \t");
    content = end == std::string_view::npos ? std::string_view{} : content.substr(end + 1);
    // The key must be followed directly by '=', so "XDG_DOCUMENTS_DIRX=" and "XDG_DOCUMENTS_DIR ="
    // are skipped.
    if (line.substr(0, kKey.size()) != kKey) continue;
    line.remove_prefix(kKey.size());
    if (line.empty() || line.front() != '=') continue;
    std::optional<std::string> value = Unquote(line.substr(1));
    if (!value) continue;
    // Only a leading $HOME or ${HOME} forming the whole first component is expanded: with home
    // "/home/u", "$HOME/Docs" becomes "/home/u/Docs", while "$HOMEX" stays and is then refused as
    // relative. Without a home the value is dropped.
    for (std::string_view prefix : {std::string_view("$HOME"), std::string_view("${HOME}")}) {
      if (value->compare(0, prefix.size(), prefix) == 0 &&
          (value->size() == prefix.size() || (*value)[prefix.size()] == '/')) {
        if (home.empty()) {
          value.reset();
        } else {
          value = home + value->substr(prefix.size());
        }
        break;
      }
    }
    // A relative or empty result is skipped, leaving any earlier entry in place.
    if (!value || value->empty() || value->front() != '/') continue;
    found = WithoutTrailingSlash(*value);  // the last entry wins, as when the file is sourced
  }
  return found;
}

UserFolders ResolveUserFolders(const EnvironmentLookup& environment) {
  UserFolders folders;
  const std::optional<std::string> home = AbsoluteVariable(environment, "HOME");
  folders.userProfile = home.value_or("");

  if (auto data = AbsoluteVariable(environment, "XDG_DATA_HOME"))
    folders.appDataBase = *data;
  else if (home)
    folders.appDataBase = *home + "/.local/share";

  // The variable, when absolute, outranks the user-dirs.dirs file.
  if (auto documents = AbsoluteVariable(environment, "XDG_DOCUMENTS_DIR")) {
    folders.documents = *documents;
    return folders;
  }
  std::optional<std::string> config = AbsoluteVariable(environment, "XDG_CONFIG_HOME");
  if (!config && home) config = *home + "/.config";
  if (config) {
    if (auto content = ReadText(*config + "/user-dirs.dirs")) {
      if (auto documents = DocumentsFromUserDirs(*content, home.value_or(""))) {
        folders.documents = *documents;
        return folders;
      }
    }
  }
  if (home) folders.documents = *home + "/Documents";
  return folders;
}

std::string ExecutableFolder() {
  std::vector<char> buffer(4096);
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
  // readlink neither ends the text with NUL nor reports truncation, so a length that fills the
  // buffer is treated as failure; failure gives an empty string.
  if (length <= 0 || static_cast<size_t>(length) >= buffer.size()) return {};
  const std::string path(buffer.data(), static_cast<size_t>(length));
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}

UserFolders CurrentUserFolders() {
  // An unset variable gives nothing; a set but empty one is refused later by AbsoluteVariable.
  UserFolders folders = ResolveUserFolders([](const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  });
  folders.programFolder = ExecutableFolder();
  return folders;
}
