/*
 * Checks BuildErrorReport, which reads the line number after [string "x"]: in a script error
 * message and lists the source lines around it. Each context line is its number in brackets,
 * right-aligned in eight columns, then a colon and the source line. The report text is the message
 * followed by each context line, each preceded by CRLF. A number that does not convert replaces
 * the text with the conversion error. Given source parts, a line inside a part is named by the
 * part's file and its own number, with context from that part alone.
 */
#include "script/error_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Line i reads "line i", so each context line shows which source line it came from.
std::vector<std::string> Bundle(int lines) {
  std::vector<std::string> source;
  for (int i = 1; i <= lines; ++i) source.push_back("line " + std::to_string(i));
  return source;
}

struct ReportCase {
  const char* message;
  int bundleLines;
  std::vector<std::string> contextLines;
};

const ReportCase kCases[] = {
    {"attempt to call a nil value", 10, {}},
    {"[string \"x\"]:1: boom",
     10,
     {"     [1]: line 1", "     [2]: line 2", "     [3]: line 3", "     [4]: line 4"}},
    {"[string \"x\"]:10: boom",
     100,
     {"     [8]: line 8", "     [9]: line 9", "    [10]: line 10", "    [11]: line 11",
      "    [12]: line 12", "    [13]: line 13"}},
    {"[string \"x\"]:100: boom",
     100,
     {"    [98]: line 98", "    [99]: line 99", "   [100]: line 100"}},
    {"[string \"x\"]:99: boom",
     100,
     {"    [97]: line 97", "    [98]: line 98", "    [99]: line 99", "   [100]: line 100"}},
    {"[string \"x\"]:7: boom", 5, {"     [5]: line 5"}},
    {"[string \"x\"]:300: boom", 100, {}},
    {"[string \"x\"]:-4: boom", 100, {}},
};

TEST(ErrorReportTest, ShowsTheLinesAroundTheErrorRightAligned) {
  for (const ReportCase& c : kCases) {
    SCOPED_TRACE(c.message);
    ErrorReport report = BuildErrorReport(c.message, Bundle(c.bundleLines));
    EXPECT_EQ(report.contextLines, c.contextLines);
    std::string expected = std::string("\r\n") + c.message;
    for (const std::string& line : c.contextLines) expected += "\r\n" + line;
    EXPECT_EQ(report.text, expected);
  }
}

TEST(ErrorReportTest, LongLineNumbersFillTheSixColumns) {
  std::vector<std::string> source(123457, "x");
  ErrorReport report = BuildErrorReport("[string \"x\"]:123456: boom", source);
  ASSERT_EQ(report.contextLines.size(), 4u);
  EXPECT_EQ(report.contextLines[2], "[123456]: x");
  EXPECT_EQ(report.contextLines[3], "[123457]: x");
  report = BuildErrorReport("[string \"x\"]:12345: boom", source);
  ASSERT_EQ(report.contextLines.size(), 6u);
  EXPECT_EQ(report.contextLines[2], " [12345]: x");
}

// A leading space, or a value too large for the conversion, is rejected like text. The report text
// is then the error message alone, with no CRLF.
TEST(ErrorReportTest, LineNumberThatIsNoIntegerGivesTheConversionError) {
  const std::pair<const char*, const char*> cases[] = {
      {"[string \"x\"]:abc: boom", "'abc' is not a valid integer value"},
      {"[string \"x\"]:: boom", "'' is not a valid integer value"},
      {"[string \"x\"]: 12: boom", "' 12' is not a valid integer value"},
      {"[string \"x\"]:99999999999: boom", "'99999999999' is not a valid integer value"},
  };
  for (const auto& [message, text] : cases) {
    ErrorReport report = BuildErrorReport(message, Bundle(20));
    EXPECT_EQ(report.text, text) << message;
    EXPECT_TRUE(report.contextLines.empty());
  }
}

TEST(ErrorReportTest, ALineOfASourcePartIsNamedByItsFileAndOwnNumber) {
  // Ten lines of bundle, then five of the sound table.
  std::vector<std::string> source = Bundle(10);
  for (int i = 1; i <= 5; ++i) source.push_back("sound " + std::to_string(i));
  const std::vector<SourcePart> parts = {{"data/sounds/soundsID.lua", 10}};

  struct Case {
    const char* message;
    const char* reported;
    std::vector<std::string> contextLines;
  };
  const Case cases[] = {
      {"[string \"x\"]:12: '=' expected near 'y'",
       "data/sounds/soundsID.lua:2: '=' expected near 'y'",
       {"     [1]: sound 1", "     [2]: sound 2", "     [3]: sound 3", "     [4]: sound 4",
        "     [5]: sound 5"}},
      {"[string \"x\"]:11: boom",
       "data/sounds/soundsID.lua:1: boom",
       {"     [1]: sound 1", "     [2]: sound 2", "     [3]: sound 3", "     [4]: sound 4"}},
      // The bundle's own lines stop at its end.
      {"[string \"x\"]:9: boom",
       "[string \"x\"]:9: boom",
       {"     [7]: line 7", "     [8]: line 8", "     [9]: line 9", "    [10]: line 10"}},
      {"text before [string \"x\"]:14: boom",
       "text before data/sounds/soundsID.lua:4: boom",
       {"     [2]: sound 2", "     [3]: sound 3", "     [4]: sound 4", "     [5]: sound 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const ErrorReport report = BuildErrorReport(c.message, source, parts);
    EXPECT_EQ(report.message, c.reported);
    EXPECT_EQ(report.contextLines, c.contextLines);
    std::string expected = std::string("\r\n") + c.reported;
    for (const std::string& line : c.contextLines) expected += "\r\n" + line;
    EXPECT_EQ(report.text, expected);
  }
}

}  // namespace
