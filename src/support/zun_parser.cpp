/*
 * Reads an XML-like text into a tree of TZunXMLTag nodes in two passes: Typify cuts the text into
 * typified lines, one per text run, tag or head, each led by a kind character, and BuildTree walks
 * those lines with a current-tag pointer, appending children through AddTagByString and climbing
 * back through Parent. TZunParser is itself the root, so a head line rebuilds the root in place
 * through CopyFrom. Children are owned through unique_ptr, and freeing and copying use explicit
 * work lists instead of recursion, so deep nesting costs no stack. Errors of the text land in
 * LastError instead of being thrown.
 */
#include "support/zun_parser.h"

#include <utility>

#include "ports/file_system.h"
#include "support/ascii_text.h"
#include "support/errors.h"
#include "support/shown_path.h"
#include "support/string_helpers.h"
#include "support/text_lines.h"

namespace {

// Only double quotes delimit attribute values: a single quote is an ordinary character of whatever
// lies between '=' and the next double quote.
constexpr char kQuote = '"';

// Adds the text run between two markup items, unless it is blank.
void AddTextRun(std::string_view text, std::vector<std::string>& lines) {
  // Blanks around the run are dropped, so indentation between tags gives no line at all; the "0"
  // prefix marks the line as text for BuildTree.
  const std::string_view trimmed = Trim(text);
  if (!trimmed.empty()) lines.push_back("0" + DecodeEntities(FlattenLineBreaks(trimmed)));
}

// The scan of MakeTypifiedLines; returns false with the error message when
// the text cannot be cut into typified lines.
bool Typify(const std::string& text, std::vector<std::string>& lines, std::string& error) {
  // a is where the next text run starts; each pass emits the run before the next '<' and then the
  // item that '<' opens.
  size_t a = 0;
  // Once no ">" follows some position, none follows any later one: knowing
  // it keeps a text full of stray "<" from costing quadratic time.
  size_t noGreaterFrom = std::string::npos;
  while (a < text.size()) {
    const size_t lt = text.find('<', a);
    if (lt == std::string::npos) {
      AddTextRun(std::string_view(text).substr(a), lines);
      return true;
    }
    AddTextRun(std::string_view(text).substr(a, lt - a), lines);
    // std::string::compare clamps the count to the text that remains, so a '<' near the end of the
    // text is never read out of range.
    if (text.compare(lt, 4, "<!--") == 0) {
      const size_t end = text.find("-->", lt + 4);
      if (end == std::string::npos) {
        error = "[TZunXMLTag.MakeTypifiedLines] Comments started, but never ended!";
        return false;
      }
      a = end + 3;
    } else if (text.compare(lt, 2, "<?") == 0) {
      const size_t end = text.find("?>", lt + 2);
      if (end == std::string::npos) {
        error = "[TZunXMLTag.MakeTypifiedLines] XML Head started, but never ended!";
        return false;
      }
      // The body is the text between "<?" and "?>", untrimmed: '<?xml version="1.0"?>' gives the
      // line '4xml version="1.0"'.
      lines.push_back("4" + FlattenLineBreaks(std::string_view(text).substr(lt + 2, end - lt - 2)));
      a = end + 2;
    } else {
      // Trace of "a<b<c": the '<' at 1 finds no '>', so noGreaterFrom becomes 1 and the '<' at 3
      // skips the search entirely; the lines are "0a", "0b" and "0c", the text after each stray
      // '<' staying text.
      const size_t gt = lt >= noGreaterFrom ? std::string::npos : text.find('>', lt);
      if (gt == std::string::npos) {
        noGreaterFrom = lt;
        a = lt + 1;  // a stray "<" is dropped
        continue;
      }
      const std::string_view t = std::string_view(text).substr(lt + 1, gt - lt - 1);
      a = gt + 1;
      if (t.empty()) {
        error = "[TZunXMLTag.MakeTypifiedLines] Empty tag '<>' found!";
        return false;
      }
      // Kinds by shape: "/a" closes (the name after the slash is not trimmed), a trailing slash
      // marks an empty-element tag, and anything else opens; '<img src="x"/>' becomes '2img
      // src="x"'.
      if (t.front() == '/') {
        lines.push_back("1" + FlattenLineBreaks(t.substr(1)));
      } else if (t.back() == '/') {
        lines.push_back("2" + std::string(Trim(FlattenLineBreaks(t.substr(0, t.size() - 1)))));
      } else {
        lines.push_back("3" + std::string(Trim(FlattenLineBreaks(t))));
      }
    }
  }
  // Reached when the last item ends exactly at the end of the text, leaving no trailing run.
  return true;
}

}  // namespace

TZunXMLTag::TZunXMLTag(std::string_view name, TZunXMLTag* parent, std::string_view value)
    : Name(name), Value(value), Parent(parent) {}

// ClearChildren empties Children first, so the member destructors that follow find no subtree left
// to free recursively.
TZunXMLTag::~TZunXMLTag() { ClearChildren(); }

void TZunXMLTag::AddAttribute(std::string_view name, std::string_view value) {
  Attributes.push_back(TZunParserAttribute{std::string(name), std::string(value)});
}

TZunXMLTag* TZunXMLTag::AddChild(std::string_view name, std::string_view value) {
  // The returned pointer stays owned by Children and is valid only until this tag's children are
  // cleared or replaced, as by ClearChildren, CopyFrom or a rebuild.
  Children.push_back(std::make_unique<TZunXMLTag>(name, this, value));
  return Children.back().get();
}

void TZunXMLTag::ClearChildren() {
  // Each freed tag hands its children to the pending list first, so no
  // destructor ever recurses.
  std::vector<std::unique_ptr<TZunXMLTag>> pending = std::move(Children);
  // A moved-from vector is only valid, not necessarily empty; clearing it makes this tag's
  // Children empty for certain.
  Children.clear();
  while (!pending.empty()) {
    std::unique_ptr<TZunXMLTag> tag = std::move(pending.back());
    pending.pop_back();
    // Moving the grandchildren out and clearing tag->Children means that when tag leaves scope at
    // the end of the pass its destructor finds nothing, so every node is freed at depth one.
    for (std::unique_ptr<TZunXMLTag>& child : tag->Children) pending.push_back(std::move(child));
    tag->Children.clear();
  }
}

void TZunXMLTag::ClearAttributes() { Attributes.clear(); }

void TZunXMLTag::CopyFrom(const TZunXMLTag* source) {
  if (source == nullptr) return;
  // The copy is built apart and moved in at the end: the source may live in
  // the subtree that is about to be cleared.
  TZunXMLTag copy(source->Name, nullptr, source->Value);
  copy.Attributes = source->Attributes;
  // Each popped pair receives all of its source node's children at once, so siblings keep their
  // order even though subtrees are visited last-in first-out.
  std::vector<std::pair<TZunXMLTag*, const TZunXMLTag*>> work{{&copy, source}};
  while (!work.empty()) {
    const auto [target, original] = work.back();
    work.pop_back();
    for (const std::unique_ptr<TZunXMLTag>& child : original->Children) {
      TZunXMLTag* added = target->AddChild(child->Name, child->Value);
      added->Attributes = child->Attributes;
      work.emplace_back(added, child.get());
    }
  }
  // This tag's Parent and LastError are left as they were; only name, value, attributes and
  // children are replaced.
  ClearAttributes();
  ClearChildren();
  Name = std::move(copy.Name);
  Value = std::move(copy.Value);
  Attributes = std::move(copy.Attributes);
  Children = std::move(copy.Children);
  // Clearing the moved-from vector guarantees that copy's destructor frees none of the moved
  // nodes.
  copy.Children.clear();
  // Direct children still point at the local copy, which dies on return; deeper nodes point at
  // heap nodes that did not move, so only this level needs relinking.
  for (std::unique_ptr<TZunXMLTag>& child : Children) child->Parent = this;
}

// Trace of 'img src="a.png" w="3"': the name is "img"; from the blank, '=' at 7 gives the
// attribute name "src" after trimming, the quotes at 8 and 14 give "a.png", and reading resumes at
// 15 for w="3".
void TZunXMLTag::AddTagByString(std::string_view text) {
  // The child is appended before any reading, so even a malformed or empty text leaves a child,
  // possibly with an empty name and only some attributes.
  TZunXMLTag* child = AddChild({}, {});
  // Only a space ends the name; a tag text separated by tabs becomes one long name.
  const size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    child->Name = std::string(text);
    return;
  }
  child->Name = std::string(text.substr(0, blank));
  const std::string tagName = "Tag name: " + std::string(1, kQuote) + child->Name + kQuote;
  size_t p = blank;
  while (p < text.size()) {
    // Any text left after the last closing quote must hold another '=', otherwise the reading ends
    // with the "Expected Attribute name" error, set on this tag rather than on the child.
    const size_t equals = text.find('=', p);
    if (equals == std::string_view::npos) {
      LastError =
          "[TZunXMLTag.AddTagByString] Expected Attribute name but found nothing! " + tagName + ".";
      return;
    }
    const std::string attributeName(Trim(text.substr(p, equals - p)));
    const std::string where = " in Attribute value but found nothing! " + tagName +
                              ", Attribute name: " + kQuote + attributeName + kQuote + ".";
    const size_t open = text.find(kQuote, equals);
    if (open == std::string_view::npos) {
      LastError = "[TZunXMLTag.AddTagByString] Expected open " + std::string(1, kQuote) + where;
      return;
    }
    const size_t close = text.find(kQuote, open + 1);
    if (close == std::string_view::npos) {
      LastError = "[TZunXMLTag.AddTagByString] Expected closed " + std::string(1, kQuote) + where;
      return;
    }
    // Only the value is entity-decoded; the name is stored as written, apart from trimming.
    child->AddAttribute(attributeName, DecodeEntities(text.substr(open + 1, close - open - 1)));
    p = close + 1;
  }
}

TZunXMLTag* TZunXMLTag::FindChild(std::string_view name) const {
  for (const std::unique_ptr<TZunXMLTag>& child : Children) {
    if (child->Name == name) return child.get();
  }
  return nullptr;
}

const TZunParserAttribute* TZunXMLTag::FindAttribute(std::string_view name) const {
  for (const TZunParserAttribute& attribute : Attributes) {
    if (attribute.Name == name) return &attribute;
  }
  return nullptr;
}

TZunXMLTag* TZunXMLTag::LastChild() const {
  return Children.empty() ? nullptr : Children.back().get();
}

TZunParser::TZunParser() : TZunXMLTag("root") {}

void TZunParser::LoadFromFile(const std::string& path) {
  // ReadFile gives no value for an unreadable file; the message shows the path through ShownPath.
  const std::optional<std::string> bytes = Files().ReadFile(path);
  if (!bytes) throw IoError("Cannot read the file \"" + ShownPath(path) + "\"");
  LoadText(*bytes);
}

void TZunParser::LoadFromStream(std::string_view bytes) { LoadText(bytes); }

void TZunParser::LoadText(std::string_view text) {
  // BuildTree runs even when the scan failed, over whatever SourceLines then hold.
  SourceLines = SplitTextLines(text);
  MakeTypifiedLines();
  BuildTree();
}

void TZunParser::MakeTypifiedLines() {
  // The scan works on the whole text at once because a tag or comment may span several source
  // lines.
  const std::string text = JoinTextLines(SourceLines);
  std::vector<std::string> lines;
  std::string error;
  if (Typify(text, lines, error)) {
    // SourceLines change only on success, and LastError is cleared so an earlier failure does not
    // linger.
    SourceLines = std::move(lines);
    LastError.clear();
  } else {
    LastError = std::move(error);
  }
}

void TZunParser::BuildTree() {
  // Old children and attributes go first, so the same lines give the same tree; Name and Value are
  // not reset here.
  ClearChildren();
  ClearAttributes();
  TZunXMLTag* current = this;
  for (const std::string& line : SourceLines) {
    // A typified line always carries its kind character, so an empty line can only be an
    // untypified source line.
    if (line.empty()) continue;
    const std::string_view body = std::string_view(line).substr(1);
    const char kind = line.front();
    if (kind == '4') {
      // The head is read into a throwaway tag so any attribute error stays in head.LastError;
      // AddTagByString always appends a child, so LastChild is the parsed head. '4xml
      // version="1.0"' renames the root "xml" with attribute version = 1.0 and drops every child
      // read so far.
      TZunXMLTag head;
      head.AddTagByString(body);
      CopyFrom(head.LastChild());
      // The head replaced the tags read so far; reading goes on at the root.
      if (current != nullptr) current = this;
      continue;
    }
    // Lines led by any other character, as untypified source lines may be, are skipped.
    if (kind < '0' || kind > '3') continue;
    // Closing more tags than were opened leaves no current tag: the build
    // ends there and keeps what it read.
    if (current == nullptr) break;
    // Trace of 3a, 3b, 0x, 1b, 2c, 1a: current goes from the root to a to b, b's Value becomes x,
    // current climbs to a, c is added under a while current stays, and the last line climbs back
    // to the root.
    switch (kind) {
      case '0':
        current->Value = std::string(body);
        break;
      case '1':
        // The closing name is ignored: any "1" line climbs exactly one level.
        current = current->Parent;
        break;
      case '2':
        current->AddTagByString(body);
        break;
      default:
        current->AddTagByString(body);
        // An opening tag makes the child just appended by AddTagByString the current tag.
        current = current->LastChild();
        break;
    }
  }
}
