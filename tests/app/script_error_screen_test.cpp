/*
 * Tests how a held script error becomes screen lines. A heading comes first, then each report line
 * cut to the given column count. Cuts go after blanks where possible, and never inside a UTF-8
 * sequence.
 */
#include "app/script_error_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects the texts from index skip on, failing the test if any of them is a heading.
std::vector<std::string> Texts(const std::vector<ErrorScreenLine>& lines, size_t skip) {
  std::vector<std::string> texts;
  for (size_t i = skip; i < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].heading) << i;
    texts.push_back(lines[i].text);
  }
  return texts;
}

TEST(ErrorScreenLines, TheHeadingThenTheReportLinesAsTheyFit) {
  // The report's leading line break gives no line of its own, so three report lines follow the
  // heading.
  const std::string report =
      "\r\n[string \"x\"]:2: boom\r\n     [1]: x = 1\r\n     [2]: error('boom')";
  const std::vector<ErrorScreenLine> lines = ErrorScreenLines(report, 80);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], (ErrorScreenLine{"Script error: the game waits for the next save", true}));
  EXPECT_EQ(Texts(lines, 1), (std::vector<std::string>{"[string \"x\"]:2: boom", "     [1]: x = 1",
                                                       "     [2]: error('boom')"}));
}

struct Case {
  const char* name;
  std::string line;
  size_t columns;
  std::vector<std::string> pieces;
};

class ErrorScreenCutTest : public ::testing::TestWithParam<Case> {};

TEST_P(ErrorScreenCutTest, CutsBetweenWordsWhereItCan) {
  const Case& c = GetParam();
  const std::vector<ErrorScreenLine> lines = ErrorScreenLines("\r\n" + c.line, c.columns);
  // The heading's line count comes from an empty report, so the cases don't depend on it.
  const size_t heading = ErrorScreenLines("", c.columns).size();
  EXPECT_EQ(Texts(lines, heading), c.pieces);
}

// At 4 columns, "abcd efgh" keeps the blank on its first piece as "abcd ", five characters.
// Leading blanks are no cut point, so "    [9]: x" is cut hard at 6. Each two-byte é counts as one
// column.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorScreenCutTest,
    ::testing::Values(
        Case{"short", "one two", 10, {"one two"}},
        Case{"after_the_last_blank_that_fits", "one two three", 10, {"one two ", "three"}},
        Case{"a_blank_right_after_a_full_piece", "abcd efgh", 4, {"abcd ", "efgh"}},
        Case{"a_word_longer_than_a_line", "abcdefghij kl", 4, {"abcd", "efgh", "ij ", "kl"}},
        Case{"indentation_is_no_place_to_cut", "    [9]: x", 6, {"    [9", "]: x"}},
        Case{"tabs_as_two_spaces", "\tx", 10, {"  x"}},
        Case{"an_empty_line_stays", "\r\nx", 10, {"", "x"}},
        Case{"never_inside_a_utf8_sequence",
             "\xC3\xA9\xC3\xA9\xC3\xA9",
             2,
             {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
