#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A small, forgiving reader for XML-like configuration files. It does not
// validate: closing tags are not matched by name, an error inside one tag
// only cuts that tag short, and no error of the text ever reaches the
// caller. Lookups by name are exact and first-match.

struct TZunParserAttribute {
  std::string Name;   // blanks trimmed
  std::string Value;  // without the quotes, entities decoded
};

class TZunXMLTag {
 public:
  explicit TZunXMLTag(std::string_view name = {}, TZunXMLTag* parent = nullptr,
                      std::string_view value = {});
  // Frees the whole subtree without recursion, however deep it is.
  virtual ~TZunXMLTag();
  TZunXMLTag(const TZunXMLTag&) = delete;
  TZunXMLTag& operator=(const TZunXMLTag&) = delete;

  void SetTagName(std::string_view name) { Name = std::string(name); }
  void SetTagValue(std::string_view value) { Value = std::string(value); }
  void AddAttribute(std::string_view name, std::string_view value);
  // Appends a child whose Parent is this tag and returns it.
  TZunXMLTag* AddChild(std::string_view name, std::string_view value);
  void ClearChildren();
  void ClearAttributes();
  // Makes this tag a deep copy of the source (name, value, attributes,
  // children); nothing happens for no source. The source may be a tag of
  // this tag's own subtree.
  void CopyFrom(const TZunXMLTag* source);
  // Appends a child read from a tag text: the name, then name="value"
  // attributes. A malformed attribute ends the reading: the child keeps what
  // was read before it, and this tag's LastError tells why.
  void AddTagByString(std::string_view text);
  // The first child / attribute of exactly that name, or none.
  TZunXMLTag* FindChild(std::string_view name) const;
  const TZunParserAttribute* FindAttribute(std::string_view name) const;
  // The last child, or none for a tag without children.
  TZunXMLTag* LastChild() const;

  std::string Name;
  std::string Value;  // the last text run met directly inside the tag
  std::vector<std::unique_ptr<TZunXMLTag>> Children;
  std::vector<TZunParserAttribute> Attributes;  // in document order; duplicates stay
  TZunXMLTag* Parent = nullptr;                 // none for the root
  // The message of the last error this tag's own operations absorbed, for
  // diagnostics; empty when there was none.
  std::string LastError;
};

// The root of the tree it reads. A new parser is named "root"; the
// document's outermost element becomes its child, and an XML head
// ('<?xml version="1.0"?>') gives the parser its name and attributes.
class TZunParser : public TZunXMLTag {
 public:
  TZunParser();

  // Raises IoError when the file cannot be read.
  void LoadFromFile(const std::string& path);
  // Reads the given bytes (the rest of a stream from its current position).
  void LoadFromStream(std::string_view bytes);
  // Cuts SourceLines into typified lines: the first character is the kind
  // ("0" text, "1" closing tag, "2" empty-element tag, "3" opening tag,
  // "4" XML head), the rest the body. An unterminated comment or head, or an
  // empty tag '<>', leaves SourceLines as they were and sets LastError.
  void MakeTypifiedLines();
  // Rebuilds the children from the typified lines; the same lines always
  // give the same tree.
  void BuildTree();

  // The loaded text line by line; after a successful scan, the typified
  // lines.
  std::vector<std::string> SourceLines;

 private:
  void LoadText(std::string_view text);
};
