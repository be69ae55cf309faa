/*
 * Looks up script methods in a class's own tables in registration order before any ancestor's, so
 * a class shadows an inherited name. Listing names and checking tables cover only the class's own
 * tables.
 */
#include "script/script_object.h"

#include <set>

namespace {
// Method names are short strings in the method tables they were declared
// in; longer lookups compare only this much.
constexpr std::size_t kMaxMethodName = 255;
}  // namespace

const ScriptClass& ScriptObject::RootScriptClass() {
  // No parent and no tables, so every parent walk ends here.
  static const ScriptClass kRoot{"ScriptObject", nullptr, {}};
  return kRoot;
}

ScriptFunction FindScriptMethod(const ScriptClass& scriptClass, std::string_view name) {
  // Both sides are cut to 255 characters, so two names that agree on their first 255 characters
  // match.
  name = name.substr(0, kMaxMethodName);
  for (const ScriptClass* c = &scriptClass; c != nullptr; c = c->parent) {
    for (ScriptMethodTable table : c->tables) {
      for (const ScriptMethod& method : table) {
        // Entries without a name are skipped rather than compared.
        if (method.name != nullptr &&
            std::string_view(method.name).substr(0, kMaxMethodName) == name) {
          return method.call;
        }
      }
    }
  }
  return nullptr;
}

std::vector<std::string> ScriptMethodNames(const ScriptClass& scriptClass) {
  std::vector<std::string> names;
  for (ScriptMethodTable table : scriptClass.tables) {
    // A null name is listed as "" so the list keeps one position per entry.
    for (const ScriptMethod& method : table) names.emplace_back(method.name ? method.name : "");
  }
  return names;
}

std::vector<std::string> ScriptMethodProblems(const ScriptClass& scriptClass) {
  std::vector<std::string> problems;
  std::set<std::string> seen;
  for (ScriptMethodTable table : scriptClass.tables) {
    for (const ScriptMethod& method : table) {
      std::string name = method.name != nullptr ? method.name : "";
      if (name.empty())
        problems.push_back(std::string(scriptClass.name) + ": an entry has no name");
      if (method.call == nullptr) {
        problems.push_back(std::string(scriptClass.name) + ": '" + name + "' has no function");
      }
      // Empty names stay out of the duplicate check; each repeat of a name after its first adds
      // one report.
      if (!name.empty() && !seen.insert(name).second) {
        problems.push_back(std::string(scriptClass.name) + ": '" + name + "' is declared twice");
      }
    }
  }
  return problems;
}
