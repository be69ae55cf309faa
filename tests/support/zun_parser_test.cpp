/*
 * Tests the XML-like parser, whose root tag itself holds the parsed tree. Loading first cuts the
 * text into typified lines, each a kind digit followed by its content, and then builds the tree
 * from those lines. A scan error keeps the raw lines instead, and the build still runs on them.
 * Trees are compared through Describe, which also checks every child's parent link, across
 * malformed input, error messages, copying and very deep nesting.
 */
#include "support/zun_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/posix/posix_file_system.h"
#include "ports/file_system.h"
#include "ports/ports.h"
#include "support/errors.h"

namespace {

// A compact picture of a subtree: name, ='value' when not empty,
// [name=value,...] for attributes and {child,...} for children.
std::string Describe(const TZunXMLTag& tag) {
  std::string out = tag.Name;
  if (!tag.Value.empty()) out += "='" + tag.Value + "'";
  if (!tag.Attributes.empty()) {
    out += "[";
    for (size_t i = 0; i < tag.Attributes.size(); ++i) {
      out += (i > 0 ? "," : "") + tag.Attributes[i].Name + "=" + tag.Attributes[i].Value;
    }
    out += "]";
  }
  if (!tag.Children.empty()) {
    out += "{";
    for (size_t i = 0; i < tag.Children.size(); ++i) {
      // One child whose Parent is not this tag spoils the whole picture, so any broken link fails
      // the comparison.
      if (tag.Children[i]->Parent != &tag) return "<broken parent link>";
      out += (i > 0 ? "," : "") + Describe(*tag.Children[i]);
    }
    out += "}";
  }
  return out;
}

std::string Parse(const std::string& text) {
  TZunParser parser;
  parser.LoadFromStream(text);
  return Describe(parser);
}

TEST(ZunParser, ANewParserIsAnEmptyRoot) {
  const TZunParser parser;
  EXPECT_EQ(parser.Name, "root");
  EXPECT_EQ(parser.Value, "");
  EXPECT_EQ(parser.Parent, nullptr);
  EXPECT_TRUE(parser.Children.empty());
  EXPECT_TRUE(parser.Attributes.empty());
}

TEST(ZunParser, BuildsTheTreesOfTheDocumentedExamples) {
  const struct {
    const char* text;
    const char* tree;
  } cases[] = {
      {R"(<cfg><a x="1" y="b&amp;c"/>hello</cfg>)", "root{cfg='hello'{a[x=1,y=b&c]}}"},
      {"<a>one<b/>two</a>", "root{a='two'{b}}"},
      {"<a><b></c></a>", "root{a{b}}"},
      {"<!-- x --><a/>", "root{a}"},
      {R"(<?xml version="1.0"?><a/>)", "xml[version=1.0]{a}"},
      {"<a x=1/>", "root{a}"},
      {R"(<a x="1" y>)", "root{a[x=1]}"},
      {"<a/>tail", "root='tail'{a}"},
      {"", "root"},
      {"just text", "root='just text'"},
      {"<a>x &lt;&gt; &apos;y&apos; &quot;z&quot;</a>", "root{a='x <> 'y' \"z\"'}"},
      {"<a>line\r\n\tnext</a>", "root{a='line  next'}"},
      {"<a>\n  one\n  two\n</a>", "root{a='one   two'}"},
      {"<a><b/><c><d/></c><e/></a>", "root{a{b,c{d},e}}"},
      {R"(<a x="1"y="2" p q="3"/>)", "root{a[x=1,y=2,p q=3]}"},
      {R"(<a x='1' y="2"/>)", "root{a[x=2]}"},
      {R"(<a x="1" x="2"/>)", "root{a[x=1,x=2]}"},
      {"x<y", "root='y'"},
      {"<a/></x></y><b/>", "root{a}"},
      {"<a\n b=\"1\"\n/>", "root{a[b=1]}"},
      {"<!DOCTYPE a><a/>", "root{!DOCTYPE{a}}"},
  };
  // Among these: a tag's text is its last text run; a closing tag with the wrong name still closes
  // the open tag; an XML head renames the root and gives it the head's attributes; an unquoted
  // value drops the attributes; an unclosed !DOCTYPE holds the tags after it; and once a closing
  // tag closes the root, later tags are not added.
  for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.tree) << c.text;
}

TEST(ZunParser, CutsTheTextIntoTypifiedLines) {
  TZunParser parser;
  parser.LoadFromStream(
      "<?xml v=\"1\"\t?>\n<a  b=\"&lt;\" >\n\ttext &amp; more\r\n<c\t/><!-- gone --></a >");
  // Kinds seen here are 4 head, 3 opening tag, 0 text, 2 self-closing tag and 1 closing tag; the
  // comment leaves no line, and text has its entity decoded and its line ends and tab dropped,
  // while tag lines keep entities as written.
  EXPECT_EQ(parser.SourceLines, (std::vector<std::string>{"4xml v=\"1\" ", "3a  b=\"&lt;\"",
                                                          "0text & more", "2c", "1a "}));
  EXPECT_EQ(parser.LastError, "");
}

TEST(ZunParser, BuildingAgainGivesTheSameTree) {
  TZunParser parser;
  parser.LoadFromStream(R"(<?xml version="1.0"?><cfg><a x="1"/>v<b><c/></b></cfg>)");
  const std::string first = Describe(parser);
  // BuildTree runs again on the kept lines and replaces the old tree rather than adding to it.
  parser.BuildTree();
  EXPECT_EQ(Describe(parser), first);
}

TEST(ZunParser, FindChildAndFindAttributeAreExactAndFirstMatch) {
  TZunParser parser;
  parser.LoadFromStream(R"(<cfg><a n="1" n="2"/><a n="3"/></cfg>)");
  const TZunXMLTag* cfg = parser.FindChild("cfg");
  ASSERT_NE(cfg, nullptr);
  // Names are compared exactly, so A does not find a, and a repeated attribute name yields its
  // first value.
  EXPECT_EQ(cfg->FindChild("A"), nullptr);
  const TZunXMLTag* a = cfg->FindChild("a");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(a->FindAttribute("n"), nullptr);
  EXPECT_EQ(a->FindAttribute("n")->Value, "1");
  EXPECT_EQ(a->FindAttribute("N"), nullptr);
  EXPECT_EQ(cfg->LastChild()->FindAttribute("n")->Value, "3");
  EXPECT_EQ(a->LastChild(), nullptr);
}

TEST(ZunParser, AttributeErrorsCutTheTagShortWithTheirMessages) {
  const struct {
    const char* text;
    const char* tree;
    const char* error;
  } cases[] = {
      {R"(a x="1" y)", "t{a[x=1]}",
       R"([TZunXMLTag.AddTagByString] Expected Attribute name but found nothing! Tag name: "a".)"},
      {"a x=1", "t{a}",
       R"([TZunXMLTag.AddTagByString] Expected open " in Attribute value but found nothing! Tag name: "a", Attribute name: "x".)"},
      {R"(a x="1" y="2)", "t{a[x=1]}",
       R"([TZunXMLTag.AddTagByString] Expected closed " in Attribute value but found nothing! Tag name: "a", Attribute name: "y".)"},
      {R"(a x="1")", "t{a[x=1]}", ""},
      {"a", "t{a}", ""},
      {"", "t{}", ""},
  };
  for (const auto& c : cases) {
    TZunXMLTag tag("t");
    // AddTagByString takes a tag line without its kind digit and adds one child; on an attribute
    // error the attributes read so far stay and LastError is set, and even the empty line adds a
    // child, with an empty name, shown as t{}.
    tag.AddTagByString(c.text);
    EXPECT_EQ(Describe(tag), c.tree) << c.text;
    EXPECT_EQ(tag.LastError, c.error) << c.text;
  }
}

TEST(ZunParser, FailedScansKeepTheLoadedLinesAndAWellFormedTree) {
  const struct {
    const char* text;
    const char* error;
    const char* tree;
  } cases[] = {
      {"<a/><!-- never closed", "[TZunXMLTag.MakeTypifiedLines] Comments started, but never ended!",
       "root"},
      {"<a/><?xml version=\"1.0\"",
       "[TZunXMLTag.MakeTypifiedLines] XML Head started, but never ended!", "root"},
      {"<a><>", "[TZunXMLTag.MakeTypifiedLines] Empty tag '<>' found!", "root"},
      // The raw lines are read as typified lines: one that happens to start
      // with a kind digit adds a tag.
      {"3x y=\"1\"\n0text\n<!--",
       "[TZunXMLTag.MakeTypifiedLines] Comments started, but never ended!", "root{x='text'[y=1]}"},
  };
  for (const auto& c : cases) {
    TZunParser parser;
    parser.LoadFromStream(c.text);
    EXPECT_EQ(parser.LastError, c.error) << c.text;
    // Each error stops the scan and the raw lines are built as typified lines, so only a line that
    // begins with a kind digit adds anything.
    EXPECT_EQ(Describe(parser), c.tree) << c.text;
  }
  TZunParser parser;
  parser.LoadFromStream("<a/>\r\n<!-- open");
  // The kept lines are only split at line ends, here \r\n, not typified.
  EXPECT_EQ(parser.SourceLines, (std::vector<std::string>{"<a/>", "<!-- open"}));
}

TEST(ZunParser, AHeadAfterTagsRestartsAtTheRoot) {
  // The head resets the tree to itself and b goes under it; </a> then closes the root, so c is
  // dropped.
  EXPECT_EQ(Parse(R"(<a><?xml v="1"?><b/></a><c/>)"), "xml[v=1]{b}");
  EXPECT_EQ(Parse(R"(<a/><?h?><b/>)"), "h{b}");
}

TEST(ZunParser, CopyFromMakesADeepCopy) {
  TZunParser parser;
  parser.LoadFromStream(R"(<cfg k="v">t<a x="1"><b/></a><c/></cfg>)");
  TZunXMLTag copy("old");
  copy.AddChild("stale", "");
  copy.AddAttribute("stale", "");
  // CopyFrom replaces name, value, attributes and children, so the stale child and attribute are
  // gone.
  copy.CopyFrom(parser.FindChild("cfg"));
  EXPECT_EQ(Describe(copy), "cfg='t'[k=v]{a[x=1]{b},c}");
  // A null source leaves the tag as it was.
  copy.CopyFrom(nullptr);
  EXPECT_EQ(copy.Name, "cfg");
  // A tag may take a copy of its own descendant.
  copy.CopyFrom(copy.FindChild("a"));
  EXPECT_EQ(Describe(copy), "a[x=1]{b}");
}

TEST(ZunParser, DeepNestingNeitherOverflowsTheStackNorLeaks) {
  // At this depth, recursing once per level while building, copying or freeing would exhaust the
  // stack.
  constexpr int kDepth = 200000;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<a>";
  TZunParser parser;
  parser.LoadFromStream(text);
  int depth = 0;
  // Every unclosed <a> nests in the one before, so the chain is kDepth tags long.
  for (const TZunXMLTag* tag = &parser; !tag->Children.empty(); tag = tag->Children[0].get()) {
    ++depth;
  }
  EXPECT_EQ(depth, kDepth);
  TZunXMLTag copy;
  copy.CopyFrom(&parser);
  parser.BuildTree();  // frees and rebuilds the whole chain
  EXPECT_EQ(parser.Children.size(), 1u);
}

class ZunParserFileTest : public ::testing::Test {
 protected:
  PosixFileSystem files_;
  // files_ is declared first, so it is built before the ports take its address and destroyed after
  // they let go of it.
  ScopedPorts ports_{{.files = &files_}};
};

TEST_F(ZunParserFileTest, LoadsAFile) {
  TZunParser parser;
  parser.LoadFromFile(std::string(QV_TEST_DATA) + "/parser_sample.xml");
  EXPECT_EQ(Describe(parser),
            "xml[version=1.0,encoding=windows-1252]{config{mode[value=t,background=bg 1.png],"
            "title='Caf\xe9 & Co'}}");
}

TEST_F(ZunParserFileTest, AMissingFileRaisesIoError) {
  TZunParser parser;
  // A missing file is reported by throwing IoError.
  EXPECT_THROW(parser.LoadFromFile(std::string(QV_TEST_DATA) + "/no_such_file.xml"), IoError);
}

}  // namespace
