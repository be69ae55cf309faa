/*
 * Tests the named base object, the collection that owns its members through unique pointers, and
 * the two global libraries. A private member class can refuse to be copied, fail its
 * initialisation and write its name to a shared log. These drive the failure paths of the
 * collection's deep copy and its ordered initialisation. Default names, the 32-character cut,
 * copies between different collection classes and the create-then-free life of the globals are
 * checked against exact values.
 */
#include "support/zun_collection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A member class of its own, whose copy and initialisation can be made to
// fail, and which records the order of initialisation.
class TTestMember : public TZunBaseObject {
 public:
  TTestMember() : TZunBaseObject("TTestMember") {}
  std::unique_ptr<TZunBaseObject> Create() const override {
    return std::make_unique<TTestMember>();
  }
  // The refusal is read from the source, so a fresh copy from Create, whose flag is false, still
  // fails when asked to copy a refusing member; refuseCopy, initializeResult and log are never
  // copied.
  bool AssignFrom(const TZunBaseObject* source) override {
    const auto* other = dynamic_cast<const TTestMember*>(source);
    if (other == nullptr || other->refuseCopy) return false;
    return TZunBaseObject::AssignFrom(source);
  }
  // The name is logged before the result is returned, so a failing member still shows up and the
  // log marks where initialisation stopped.
  bool Initialize() override {
    if (log != nullptr) log->push_back(Name());
    return initializeResult;
  }

  bool refuseCopy = false;
  bool initializeResult = true;
  std::vector<std::string>* log = nullptr;
};

std::unique_ptr<TTestMember> Member(const std::string& name) {
  auto member = std::make_unique<TTestMember>();
  member->SetName(name);
  return member;
}

TEST(ZunBaseObject, DefaultNamesComeFromTheClassName) {
  const struct {
    std::unique_ptr<TZunBaseObject> object;
    const char* name;
  } cases[] = {{std::make_unique<TZunBaseObject>(), "ZunBaseObject_Default"},
               {std::make_unique<TZunStaticCollection>(), "ZunStaticCollection_Default"},
               {std::make_unique<TZunMorphFuncLib>(), "ZunMorphFuncLib_Default"},
               {std::make_unique<TZunMorphLib>(), "ZunMorphLib_Default"},
               {std::make_unique<TTestMember>(), "TestMember_Default"}};
  // TTestMember's class name is TTestMember and its default name is TestMember_Default, so the
  // default drops the leading T and adds _Default.
  for (const auto& c : cases) {
    EXPECT_EQ(c.object->Name(), c.name);
    const std::unique_ptr<TZunBaseObject> created = c.object->Create();
    EXPECT_EQ(created->ClassName(), c.object->ClassName());
    EXPECT_EQ(created->Name(), c.name);
  }
}

TEST(ZunBaseObject, NamesAreCutTo32Characters) {
  TZunStaticCollection collection;
  // A 40-character name keeps its first 32; shorter names are kept whole.
  collection.SetName(std::string(40, 'n'));
  EXPECT_EQ(collection.Name(), std::string(32, 'n'));
  collection.SetName("short");
  EXPECT_EQ(collection.Name(), "short");
}

TEST(ZunBaseObject, AssignFromTakesTheNameOfAGivenSource) {
  TZunBaseObject object;
  // A null source is refused and the name is left as it was.
  EXPECT_FALSE(object.AssignFrom(nullptr));
  EXPECT_EQ(object.Name(), "ZunBaseObject_Default");
  TZunBaseObject source;
  source.SetName("src");
  EXPECT_TRUE(object.AssignFrom(&source));
  EXPECT_EQ(object.Name(), "src");
  EXPECT_TRUE(object.Initialize());
}

TEST(ZunStaticCollection, ItemIsNoneOutsideTheRangeAndForEmptyEntries) {
  TZunStaticCollection collection;
  // Add returns the new entry's index and accepts null, which takes a slot and counts in Count.
  EXPECT_EQ(collection.Add(Member("a")), 0);
  EXPECT_EQ(collection.Add(nullptr), 1);
  EXPECT_EQ(collection.Count(), 2);
  EXPECT_EQ(collection.Item(0)->Name(), "a");
  EXPECT_EQ(collection.Item(1), nullptr);
  EXPECT_EQ(collection.Item(-1), nullptr);
  // Item(Count()) is one past the end, so it is out of range just like -1.
  EXPECT_EQ(collection.Item(collection.Count()), nullptr);
  collection.Clear();
  EXPECT_EQ(collection.Count(), 0);
}

TEST(ZunStaticCollection, AssignFromMakesADeepCopyOfTheSameClasses) {
  TZunStaticCollection source;
  source.SetName("source");
  source.Add(Member("m1"));
  source.Add(nullptr);
  auto inner = std::make_unique<TZunMorphLib>();
  inner->SetName("inner");
  inner->Add(Member("deep"));
  source.Add(std::move(inner));

  // The target is a different collection class, yet it takes the source's entries, each rebuilt
  // through its own Create so class and nesting survive; its old member is dropped and the
  // pointers differ from the source's.
  TZunMorphFuncLib copy;
  copy.Add(Member("old"));
  ASSERT_TRUE(copy.AssignFrom(&source));
  EXPECT_EQ(copy.Name(), "source");
  ASSERT_EQ(copy.Count(), 3);
  EXPECT_NE(copy.Item(0), source.Item(0));
  EXPECT_EQ(copy.Item(0)->ClassName(), "TTestMember");
  EXPECT_EQ(copy.Item(0)->Name(), "m1");
  EXPECT_EQ(copy.Item(1), nullptr);
  auto* innerCopy = dynamic_cast<TZunMorphLib*>(copy.Item(2));
  ASSERT_NE(innerCopy, nullptr);
  EXPECT_EQ(innerCopy->Name(), "inner");
  ASSERT_EQ(innerCopy->Count(), 1);
  EXPECT_EQ(innerCopy->Item(0)->Name(), "deep");
}

TEST(ZunStaticCollection, AssignFromANonCollectionTakesOnlyTheName) {
  TZunStaticCollection collection;
  collection.Add(Member("kept"));
  TZunBaseObject plain;
  plain.SetName("plain");
  // The name is taken even though the call returns false, and the members stay.
  EXPECT_FALSE(collection.AssignFrom(&plain));
  EXPECT_EQ(collection.Name(), "plain");
  EXPECT_EQ(collection.Count(), 1);
  EXPECT_FALSE(collection.AssignFrom(nullptr));
  EXPECT_EQ(collection.Count(), 1);
}

TEST(ZunStaticCollection, AFailedMemberCopyLeavesTheCollectionEmpty) {
  TZunStaticCollection source;
  source.Add(Member("fine"));
  auto refusing = Member("refusing");
  refusing->refuseCopy = true;
  source.Add(std::move(refusing));
  TZunStaticCollection copy;
  copy.Add(Member("old"));
  // The first member copies but the second refuses; the partial copy is dropped along with the old
  // member, so nothing is left.
  EXPECT_FALSE(copy.AssignFrom(&source));
  EXPECT_EQ(copy.Count(), 0);
}

TEST(ZunStaticCollection, AssignFromItselfKeepsTheMembers) {
  TZunStaticCollection collection;
  collection.Add(Member("a"));
  // Copying from itself must not clear the members before they are read.
  EXPECT_TRUE(collection.AssignFrom(&collection));
  ASSERT_EQ(collection.Count(), 1);
  EXPECT_EQ(collection.Item(0)->Name(), "a");
}

TEST(ZunStaticCollection, InitializeStopsAtTheFirstFailure) {
  std::vector<std::string> log;
  TZunStaticCollection collection;
  for (const char* name : {"a", "b", "c"}) {
    auto member = Member(name);
    member->log = &log;
    // Only b fails, so c is never initialised and the trailing null is never reached.
    member->initializeResult = std::string(name) != "b";
    collection.Add(std::move(member));
  }
  collection.Add(nullptr);
  EXPECT_FALSE(collection.Initialize());
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(TZunStaticCollection().Initialize());
}

TEST(ZunStaticCollection, ForEachSkipsEmptyEntriesAndStopsOnFalse) {
  TZunStaticCollection collection;
  collection.Add(Member("a"));
  collection.Add(nullptr);
  collection.Add(Member("b"));
  collection.Add(Member("c"));
  std::vector<std::string> seen;
  int stopAfter = 2;
  // The callback returns true after a (1 < 2), the null slot is skipped without a call, and it
  // returns false after b (2 < 2), so c is never visited.
  collection.ForEach(
      [](std::unique_ptr<TZunBaseObject>& slot, void* arg1, void* arg2) {
        auto& names = *static_cast<std::vector<std::string>*>(arg1);
        names.push_back(slot->Name());
        return static_cast<int>(names.size()) < *static_cast<int*>(arg2);
      },
      &seen, &stopAfter);
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));
}

TEST(GlobalLibraries, LiveBetweenCreateAndFree) {
  // The globals must start null here, so no earlier test in the process may leave them created.
  EXPECT_EQ(GlobalFunctionsLibrary(), nullptr);
  CreateGlobalLibraries();
  ASSERT_NE(GlobalFunctionsLibrary(), nullptr);
  ASSERT_NE(GlobalMorphsLibrary(), nullptr);
  EXPECT_EQ(GlobalFunctionsLibrary()->Name(), "GlobalFunctionsLibrary");
  EXPECT_EQ(GlobalMorphsLibrary()->Name(), "GlobalMorphsLibrary");
  EXPECT_EQ(GlobalFunctionsLibrary()->Count(), 0);
  EXPECT_EQ(GlobalMorphsLibrary()->Count(), 0);
  FreeGlobalLibraries();
  EXPECT_EQ(GlobalFunctionsLibrary(), nullptr);
  EXPECT_EQ(GlobalMorphsLibrary(), nullptr);
}

}  // namespace
