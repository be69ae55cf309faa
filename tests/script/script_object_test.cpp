/*
 * Checks how a ScriptClass describes script methods: its own method tables in order, a parent
 * class used for lookup, and the checks ScriptMethodProblems runs. Derived has two tables and Base
 * as its parent. This lets the tests show three rules: names come from the own tables only, lookup
 * tries the own tables before the ancestors, and problems are reported in table order.
 */
#include "script/script_object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Base : public ScriptObject {
 public:
  std::string last;
  int Shared(lua_State*) {
    last = "Base::Shared";
    return 1;
  }
  int Inherited(lua_State*) {
    last = "Base::Inherited";
    return 2;
  }
  const ScriptClass& GetScriptClass() const override;
};

class Derived : public Base {
 public:
  int Shared(lua_State*) {
    last = "Derived::Shared";
    return 3;
  }
  const ScriptClass& GetScriptClass() const override;
};

// ScriptCall also adapts free functions that take the object by reference, so a class can list
// methods defined outside it.
int Drawing(Derived& self, lua_State*) {
  self.last = "Drawing";
  return 4;
}

int Sound(Derived& self, lua_State*) {
  self.last = "Sound";
  return 5;
}

const ScriptMethod kBaseMethods[] = {{"Shared", ScriptCall<&Base::Shared>},
                                     {"Inherited", ScriptCall<&Base::Inherited>}};
// Two units of one class, each with its own table.
const ScriptMethod kDrawingMethods[] = {{"Shared", ScriptCall<&Derived::Shared>},
                                        {"Drawing", ScriptCall<&Drawing>}};
const ScriptMethod kSoundMethods[] = {{"Sound", ScriptCall<&Sound>}};

const ScriptClass& Base::GetScriptClass() const {
  static const ScriptClass kClass{"Base", &RootScriptClass(), {kBaseMethods}};
  return kClass;
}

const ScriptClass& Derived::GetScriptClass() const {
  static const ScriptClass kClass{
      "Derived", &Base().GetScriptClass(), {kDrawingMethods, kSoundMethods}};
  return kClass;
}

TEST(ScriptObjectTest, NamesAreTheClassOwnTablesInOrder) {
  Derived derived;
  EXPECT_EQ(ScriptMethodNames(derived.GetScriptClass()),
            (std::vector<std::string>{"Shared", "Drawing", "Sound"}));
  EXPECT_TRUE(ScriptMethodNames(ScriptObject::RootScriptClass()).empty());
  EXPECT_TRUE(ScriptMethodProblems(derived.GetScriptClass()).empty());
}

TEST(ScriptObjectTest, LookupFindsOwnMethodsFirstThenAncestors) {
  struct Case {
    const char* name;
    int result;
    const char* ran;
  };
  const Case cases[] = {
      {"Shared", 3, "Derived::Shared"},
      {"Drawing", 4, "Drawing"},
      {"Sound", 5, "Sound"},
      {"Inherited", 2, "Base::Inherited"},
  };
  Derived derived;
  for (const Case& c : cases) {
    ScriptFunction method = FindScriptMethod(derived.GetScriptClass(), c.name);
    ASSERT_NE(method, nullptr) << c.name;
    // The test methods ignore the state, so a null lua_State is enough here.
    EXPECT_EQ(method(derived, nullptr), c.result) << c.name;
    EXPECT_EQ(derived.last, c.ran);
  }
  EXPECT_EQ(FindScriptMethod(derived.GetScriptClass(), "shared"), nullptr);  // exact case
  EXPECT_EQ(FindScriptMethod(derived.GetScriptClass(), "Missing"), nullptr);
}

TEST(ScriptObjectTest, LookupComparesTheFirst255Characters) {
  const std::string longName(255, 'x');
  const ScriptMethod methods[] = {{longName.c_str(), ScriptCall<&Sound>}};
  const ScriptClass scriptClass{"Long", nullptr, {methods}};
  // A 255-character name still matches with extra characters after it, so only the first 255 are
  // compared; its 254-character tail does not match.
  EXPECT_NE(FindScriptMethod(scriptClass, longName + "tail"), nullptr);
  EXPECT_EQ(FindScriptMethod(scriptClass, longName.substr(1)), nullptr);
}

TEST(ScriptObjectTest, ProblemsNameMissingFunctionsAndDuplicates) {
  const ScriptMethod first[] = {{"Draw", ScriptCall<&Drawing>}, {"Play", nullptr}};
  const ScriptMethod second[] = {{"Draw", ScriptCall<&Sound>}, {"", ScriptCall<&Sound>}};
  const ScriptClass scriptClass{"Faulty", nullptr, {first, second}};
  // Problems come in table order: a null function, a name repeated across tables, and an empty
  // name. The second Draw is the one reported as a duplicate.
  EXPECT_EQ(ScriptMethodProblems(scriptClass),
            (std::vector<std::string>{"Faulty: 'Play' has no function",
                                      "Faulty: 'Draw' is declared twice",
                                      "Faulty: an entry has no name"}));
}

}  // namespace
