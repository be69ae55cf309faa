/*
 * Tests ChangeSettler, which collects file-change notices over successive polls and hands each
 * changed name back once its burst is over. Each case is a list of polls with the changes, the
 * tick and the names expected to settle: a write settles at the first quiet poll, and a created
 * file holds back the whole burst until it is written or moved in, or a second has passed, even
 * across a tick wraparound.
 */
#include "app/change_settling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = FileChange::Kind;

// One poll: the changes it brings (as "name:kind" with kinds W M C L), the
// tick it is taken at, and the names that settle, in order.
struct Poll {
  std::vector<std::string> changes;
  uint32_t nowMs;
  std::vector<std::string> settled;
};

struct Case {
  const char* name;
  std::vector<Poll> polls;
};

// Splits "name:kind" before its last two characters, so ":L" gives an empty name; any letter other
// than W, M or C means Lost.
FileChange Change(const std::string& text) {
  const char kind = text.back();
  return {"/game/data", text.substr(0, text.size() - 2),
          kind == 'W'   ? Kind::Written
          : kind == 'M' ? Kind::MovedIn
          : kind == 'C' ? Kind::Created
                        : Kind::Lost};
}

class ChangeSettlerTest : public ::testing::TestWithParam<Case> {};

// One settler sees every poll in order; the poll index in the message locates a failing step.
TEST_P(ChangeSettlerTest, SettlesEachFileOnceWhenItsBurstIsOver) {
  ChangeSettler settler;
  int index = 0;
  for (const Poll& poll : GetParam().polls) {
    std::vector<FileChange> changes;
    for (const std::string& text : poll.changes) changes.push_back(Change(text));
    std::vector<std::string> settled;
    for (const FileChange& change : settler.Poll(changes, poll.nowMs))
      settled.push_back(change.name);
    EXPECT_EQ(settled, poll.settled) << "poll " << index;
    ++index;
  }
}

// The wrap case's ticks 0xFFFFFF00 and 0x2E8 are 256 + 744 = 1000 ms apart in unsigned 32-bit
// arithmetic, the same one-second wait as from 100 to 1100, where 1099 is still too early.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeSettlerTest,
    ::testing::Values(
        Case{"a_quiet_folder_settles_nothing", {{{}, 0, {}}, {{}, 16, {}}}},
        Case{"a_write_settles_at_the_first_quiet_poll",
             {{{"a.lua:W"}, 0, {}}, {{}, 16, {"a.lua"}}, {{}, 32, {}}}},
        Case{"a_burst_over_several_polls_settles_once",
             {{{"a.lua:M"}, 0, {}},
              {{"a.lua:W", "b.png:W"}, 16, {}},
              {{"a.lua:M"}, 32, {}},
              {{}, 48, {"a.lua", "b.png"}}}},
        Case{"a_created_file_waits_for_its_writer",
             {{{"a.lua:C"}, 0, {}},
              {{}, 16, {}},
              {{}, 500, {}},
              {{"a.lua:W"}, 600, {}},
              {{}, 616, {"a.lua"}}}},
        Case{"a_created_file_holds_back_the_whole_burst",
             {{{"b.png:W", "a.lua:C"}, 0, {}},
              {{}, 16, {}},
              {{"a.lua:M"}, 32, {}},
              {{}, 48, {"b.png", "a.lua"}}}},
        Case{"a_writer_that_never_closes_is_waited_for_a_second",
             {{{"a.lua:C"}, 100, {}}, {{}, 1099, {}}, {{}, 1100, {"a.lua"}}}},
        Case{"the_tick_may_wrap",
             {{{"a.lua:C"}, 0xFFFFFF00u, {}}, {{}, 100, {}}, {{}, 0x000002E8u, {"a.lua"}}}},
        Case{"a_loss_settles_like_a_write", {{{":L"}, 0, {}}, {{}, 16, {""}}}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// A loss and a write for the same folder in one poll settle as a single Lost change, after which
// nothing is pending.
TEST(ChangeSettler, ALossStaysALossWhateverFollowsForTheSameFolder) {
  ChangeSettler settler;
  settler.Poll({{"/d", "", Kind::Lost}, {"/d", "", Kind::Written}}, 0);
  const std::vector<FileChange> settled = settler.Poll({}, 16);
  ASSERT_EQ(settled.size(), 1u);
  EXPECT_EQ(settled[0].kind, Kind::Lost);
  EXPECT_FALSE(settler.Pending());
}

}  // namespace
