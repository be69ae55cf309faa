/*
 * Implements named objects whose Create makes a fresh object of the same class and whose
 * AssignFrom copies state. The collection owns its members through unique_ptr and deep-copies them
 * by calling Create and then AssignFrom on each. The two global libraries live in file-level
 * pointers that stay empty before CreateGlobalLibraries and after FreeGlobalLibraries.
 */
#include "support/zun_collection.h"

namespace {

// Drops the first character, appends "_Default" and keeps 32 characters: "TZunMorphLib" gives
// "ZunMorphLib_Default", and an empty class name gives "_Default".
std::string DefaultName(std::string_view className) {
  std::string name(className.empty() ? className : className.substr(1));
  name += "_Default";
  return name.substr(0, TZunBaseObject::kMaxNameLength);
}

std::unique_ptr<TZunMorphFuncLib> gFunctionsLibrary;
std::unique_ptr<TZunMorphLib> gMorphsLibrary;

}  // namespace

TZunBaseObject::TZunBaseObject() : TZunBaseObject("TZunBaseObject") {}

// className_ keeps only a view, so the text passed must outlive the object; every constructor
// shown passes a string literal.
TZunBaseObject::TZunBaseObject(std::string_view className)
    : className_(className), name_(DefaultName(className)) {}

void TZunBaseObject::SetName(std::string_view name) {
  name_ = std::string(name.substr(0, kMaxNameLength));
}

std::unique_ptr<TZunBaseObject> TZunBaseObject::Create() const {
  return std::make_unique<TZunBaseObject>();
}

bool TZunBaseObject::AssignFrom(const TZunBaseObject* source) {
  if (source == nullptr) return false;
  SetName(source->Name());
  return true;
}

bool TZunBaseObject::Initialize() { return true; }

TZunStaticCollection::TZunStaticCollection() : TZunStaticCollection("TZunStaticCollection") {}

TZunStaticCollection::TZunStaticCollection(std::string_view className)
    : TZunBaseObject(className) {}

TZunStaticCollection::~TZunStaticCollection() { Clear(); }

std::unique_ptr<TZunBaseObject> TZunStaticCollection::Create() const {
  return std::make_unique<TZunStaticCollection>();
}

bool TZunStaticCollection::AssignFrom(const TZunBaseObject* source) {
  // Assigning from itself changes nothing and returns at once.
  if (source == this) return true;
  // The name is taken before the type check, so a source that is not a collection still renames
  // this one.
  if (!TZunBaseObject::AssignFrom(source)) return false;
  const auto* other = dynamic_cast<const TZunStaticCollection*>(source);
  if (other == nullptr) return false;
  // Copies are made before the old members go, so a source that is one of
  // our own members stays alive while it is read.
  std::vector<std::unique_ptr<TZunBaseObject>> copies;
  copies.reserve(other->items_.size());
  for (const std::unique_ptr<TZunBaseObject>& member : other->items_) {
    if (member == nullptr) {
      copies.emplace_back();
      continue;
    }
    // Create gives an object of the member's own class, so that class's AssignFrom does the copy.
    std::unique_ptr<TZunBaseObject> copy = member->Create();
    if (!copy->AssignFrom(member.get())) {
      // The copies made so far go with the local vector.
      Clear();
      return false;
    }
    copies.push_back(std::move(copy));
  }
  Clear();
  items_ = std::move(copies);
  return true;
}

bool TZunStaticCollection::Initialize() {
  // An empty collection returns the base result, true. With members A, B and C where B fails, C is
  // never initialised and the result is false.
  bool result = TZunBaseObject::Initialize();
  for (const std::unique_ptr<TZunBaseObject>& member : items_) {
    if (member == nullptr) continue;
    result = member->Initialize();
    if (!result) break;
  }
  return result;
}

void TZunStaticCollection::Clear() {
  // Members are freed before the list forgets them, in order.
  for (std::unique_ptr<TZunBaseObject>& member : items_) member.reset();
  items_.clear();
}

int32_t TZunStaticCollection::Add(std::unique_ptr<TZunBaseObject> member) {
  items_.push_back(std::move(member));
  // The third Add returns 2.
  return static_cast<int32_t>(items_.size()) - 1;
}

TZunBaseObject* TZunStaticCollection::Item(int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<size_t>(index)].get();
}

void TZunStaticCollection::ForEach(ForEachCallback callback, void* arg1, void* arg2) {
  for (std::unique_ptr<TZunBaseObject>& slot : items_) {
    if (slot == nullptr) continue;
    // The callback gets the slot itself and may reset or replace the member.
    if (!callback(slot, arg1, arg2)) break;
  }
}

TZunMorphFuncLib::TZunMorphFuncLib() : TZunStaticCollection("TZunMorphFuncLib") {}

std::unique_ptr<TZunBaseObject> TZunMorphFuncLib::Create() const {
  return std::make_unique<TZunMorphFuncLib>();
}

TZunMorphLib::TZunMorphLib() : TZunStaticCollection("TZunMorphLib") {}

std::unique_ptr<TZunBaseObject> TZunMorphLib::Create() const {
  return std::make_unique<TZunMorphLib>();
}

void CreateGlobalLibraries() {
  // Calling again replaces, and so frees, the libraries made before.
  gFunctionsLibrary = std::make_unique<TZunMorphFuncLib>();
  gFunctionsLibrary->SetName("GlobalFunctionsLibrary");
  gMorphsLibrary = std::make_unique<TZunMorphLib>();
  gMorphsLibrary->SetName("GlobalMorphsLibrary");
}

void FreeGlobalLibraries() {
  gMorphsLibrary.reset();
  gFunctionsLibrary.reset();
}

TZunMorphFuncLib* GlobalFunctionsLibrary() { return gFunctionsLibrary.get(); }

TZunMorphLib* GlobalMorphsLibrary() { return gMorphsLibrary.get(); }
