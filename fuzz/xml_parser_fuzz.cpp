// Any bytes through the XML reader: nothing may crash, and the tree must stay
// well formed (parent links), rebuild identically and copy identically.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/zun_parser.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A pre-order picture of the subtree, built without recursion so deep inputs
// are fine; checks every parent link on the way.
std::string Describe(const TZunXMLTag& root) {
  std::string out;
  std::vector<std::pair<const TZunXMLTag*, int>> stack{{&root, 0}};
  while (!stack.empty()) {
    const auto [tag, depth] = stack.back();
    stack.pop_back();
    out += std::to_string(depth) + ':' + tag->Name + '=' + tag->Value;
    for (const TZunParserAttribute& attribute : tag->Attributes) {
      out += ' ' + attribute.Name + '=' + attribute.Value;
    }
    out += '\n';
    for (size_t i = tag->Children.size(); i-- > 0;) {
      Require(tag->Children[i] != nullptr && tag->Children[i]->Parent == tag);
      stack.emplace_back(tag->Children[i].get(), depth + 1);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  TZunParser parser;
  parser.LoadFromStream(text);
  const std::string tree = Describe(parser);

  parser.BuildTree();
  Require(Describe(parser) == tree);

  TZunXMLTag copy("copy");
  copy.CopyFrom(&parser);
  Require(Describe(copy) == tree);

  // A copy of a descendant into its own ancestor.
  if (TZunXMLTag* child = copy.LastChild()) {
    const std::string childTree = Describe(*child);
    copy.CopyFrom(child);
    Require(Describe(copy) == childTree);
  }

  for (const TZunXMLTag* tag = &parser; tag != nullptr; tag = tag->LastChild()) {
    if (!tag->Children.empty()) Require(tag->FindChild(tag->Children.front()->Name) != nullptr);
    if (!tag->Attributes.empty()) {
      Require(tag->FindAttribute(tag->Attributes.front().Name) == &tag->Attributes.front());
    }
  }

  // The input as the text of one tag.
  TZunXMLTag holder;
  holder.AddTagByString(text);
  Require(holder.Children.size() == 1);
  return 0;
}
