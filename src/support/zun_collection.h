#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A named object with virtual create, copy and initialise operations, and an
// owning ordered collection of such objects.

class TZunBaseObject {
 public:
  static constexpr size_t kMaxNameLength = 32;

  TZunBaseObject();
  virtual ~TZunBaseObject() = default;
  TZunBaseObject(const TZunBaseObject&) = delete;
  TZunBaseObject& operator=(const TZunBaseObject&) = delete;

  // The class's own name, "T" prefix included.
  std::string_view ClassName() const { return className_; }
  const std::string& Name() const { return name_; }

  // Keeps the first 32 characters.
  virtual void SetName(std::string_view name);
  // The virtual constructor: a new object of this object's class, named
  // "<ClassName without its first character>_Default".
  virtual std::unique_ptr<TZunBaseObject> Create() const;
  // Takes over the source's name; false when there is no source.
  virtual bool AssignFrom(const TZunBaseObject* source);
  virtual bool Initialize();

 protected:
  // Derived classes pass their class name, which also gives the default name.
  explicit TZunBaseObject(std::string_view className);

 private:
  std::string_view className_;
  std::string name_;
};

class TZunStaticCollection : public TZunBaseObject {
 public:
  using ForEachCallback = bool (*)(std::unique_ptr<TZunBaseObject>& slot, void* arg1, void* arg2);

  TZunStaticCollection();
  ~TZunStaticCollection() override;

  std::unique_ptr<TZunBaseObject> Create() const override;
  // Deep copy: the name, then for each entry in order either an empty entry
  // or a new object of the member's class assigned from the member. Fails
  // (false) for a source that is not a collection, keeping the members but
  // taking the name; fails with an empty collection when a member's copy
  // fails.
  bool AssignFrom(const TZunBaseObject* source) override;
  // Initialises the present members in order, stopping at the first that
  // fails; returns the last result.
  bool Initialize() override;

  // Frees every member.
  void Clear();
  // Appends the member (an empty entry is allowed) and returns its index.
  int32_t Add(std::unique_ptr<TZunBaseObject> member);
  // The member at the index; none for an empty entry or an index outside
  // 0 .. Count() - 1.
  TZunBaseObject* Item(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Calls the callback with each present member's slot in order until one
  // call returns false.
  void ForEach(ForEachCallback callback, void* arg1, void* arg2);

 protected:
  explicit TZunStaticCollection(std::string_view className);

 private:
  std::vector<std::unique_ptr<TZunBaseObject>> items_;
};

// The function library of the visual-effects module.
class TZunMorphFuncLib : public TZunStaticCollection {
 public:
  TZunMorphFuncLib();
  std::unique_ptr<TZunBaseObject> Create() const override;
};

// The morph library of the visual-effects module.
class TZunMorphLib : public TZunStaticCollection {
 public:
  TZunMorphLib();
  std::unique_ptr<TZunBaseObject> Create() const override;
};

// The two libraries that live for the whole run, named
// "GlobalFunctionsLibrary" and "GlobalMorphsLibrary". The entry creates them
// at start and frees them at the end (the morph library first).
void CreateGlobalLibraries();
void FreeGlobalLibraries();
// None before CreateGlobalLibraries and after FreeGlobalLibraries.
TZunMorphFuncLib* GlobalFunctionsLibrary();
TZunMorphLib* GlobalMorphsLibrary();
