// A recorded session writes what the game read from its clock and its
// window; the replay of that file reads the same values at the same frames.

#include "app/session_recording.h"

#include <gtest/gtest.h>

#include "app/automation.h"
#include "doubles/fake_window_system.h"
#include "doubles/manual_clock.h"
#include "doubles/memory_file_system.h"
#include "support/calendar.h"

namespace {

constexpr const char* kFile = "/rec/session.txt";

// What the game reads of a clock during a frame.
struct Reading {
  uint32_t tick;
  int64_t localMs;
  LocalDateTime now;
  uint32_t seed;
};

Reading Read(Clock& clock) {
  return {clock.TickCount(), clock.LocalMillisecondsSinceEpoch(), clock.LocalNow(),
          clock.RandomSeed()};
}

void ExpectSame(const Reading& a, const Reading& b, uint32_t frame) {
  EXPECT_EQ(a.tick, b.tick) << "frame " << frame;
  EXPECT_EQ(a.localMs, b.localMs) << "frame " << frame;
  EXPECT_EQ(MillisecondsSinceEpoch(a.now), MillisecondsSinceEpoch(b.now)) << "frame " << frame;
  EXPECT_EQ(a.now.dayOfWeek, b.now.dayOfWeek) << "frame " << frame;
  EXPECT_EQ(a.seed, b.seed) << "frame " << frame;
}

InputScript Recorded(MemoryFileSystem& files) {
  InputScript script = ParseInputScript(files.Get(kFile));
  EXPECT_EQ(script.error, "");
  return script;
}

class RecordingClockTest : public ::testing::Test {
 protected:
  RecordingClockTest() { recorder.Start("# header\n"); }

  MemoryFileSystem files;
  SessionRecorder recorder{files, kFile};
  ManualClock real;
};

TEST_F(RecordingClockTest, HoldsEachFrameAtTheTimeItBeganAndWritesOnlyChanges) {
  real.tick = 0;
  RecordingClock clock(real, recorder);
  // A real clock that reads 0 at first is shifted: 0 means "not loading".
  EXPECT_EQ(clock.TickCount(), kFirstSteppedTick);
  EXPECT_EQ(clock.LocalMillisecondsSinceEpoch(), MillisecondsSinceEpoch(real.now));
  EXPECT_EQ(clock.RandomSeed(), kFirstSteppedTick);
  EXPECT_EQ(clock.RandomSeed(), kFirstSteppedTick);  // the same seed again: no line

  real.tick = 40;
  clock.BeginFrame(1);
  real.tick = 55;  // time goes on, the frame's time does not
  EXPECT_EQ(clock.TickCount(), kFirstSteppedTick + 40);
  clock.BeginFrame(2);
  clock.BeginFrame(3);  // no change: no line
  EXPECT_EQ(clock.LocalMillisecondsSinceEpoch(), MillisecondsSinceEpoch(real.now) + 55);

  EXPECT_EQ(files.Get(kFile),
            "# header\n"
            "0 tick 10000\n"
            "0 time 2024-01-03 12:34:56.789\n"
            "0 seed 10000\n"
            "1 tick 10040\n"
            "2 tick 10055\n");
}

// The property the whole feature rests on: frame by frame, the replay of a
// recording reads what the session read, whatever the real clock did.
TEST_F(RecordingClockTest, ItsReplayReadsWhatTheSessionRead) {
  real.tick = 123456;
  RecordingClock session(real, recorder);

  std::vector<Reading> seen = {Read(session)};
  const uint32_t steps[] = {16, 17, 0, 250, 16, 4000, 1, 33, 16, 16};
  for (uint32_t frame = 1; frame <= 30; ++frame) {
    real.tick += steps[frame % std::size(steps)];
    session.BeginFrame(frame);
    if (frame == 20) session.RandomSeed();  // the game seeds again
    seen.push_back(Read(session));
  }

  ReplayClock replay(Recorded(files).clock);
  ExpectSame(Read(replay), seen[0], 0);
  for (uint32_t frame = 1; frame <= 30; ++frame) {
    replay.BeginFrame(frame);
    ExpectSame(Read(replay), seen[frame], frame);
  }
}

TEST(ReplayClock, TakesEachLineFromItsFrameOnInFrameOrder) {
  ReplayClock clock({
      {5, ClockSetting::Kind::Tick, 20000},
      {0, ClockSetting::Kind::Seed, 77},
      {3, ClockSetting::Kind::Tick, 15000},
      {3, ClockSetting::Kind::Time, 1000000},
  });
  // Before any tick or time line: the first stepped tick, 2000-01-01.
  EXPECT_EQ(clock.TickCount(), kFirstSteppedTick);
  EXPECT_EQ(clock.LocalMillisecondsSinceEpoch(), SettingsClock::kDefaultTime);
  EXPECT_EQ(clock.LocalNow().year, 2000);
  EXPECT_EQ(clock.RandomSeed(), 77u);
  clock.BeginFrame(2);
  EXPECT_EQ(clock.TickCount(), kFirstSteppedTick);
  clock.BeginFrame(3);
  EXPECT_EQ(clock.TickCount(), 15000u);
  EXPECT_EQ(clock.LocalMillisecondsSinceEpoch(), 1000000);
  clock.BeginFrame(9);  // frames without lines of their own pass over several
  EXPECT_EQ(clock.TickCount(), 20000u);
  EXPECT_EQ(clock.LocalMillisecondsSinceEpoch(), 1005000);
}

TEST(ReplayClock, WithoutASeedLineTheSeedIsTheTickCount) {
  ReplayClock clock({{0, ClockSetting::Kind::Tick, 4242}});
  EXPECT_EQ(clock.RandomSeed(), 4242u);
}

// A file system whose appends fail while `failing` is set.
class FlakyFiles : public MemoryFileSystem {
 public:
  bool failing = false;
  bool AppendFile(const std::string& path, std::string_view bytes) override {
    return !failing && MemoryFileSystem::AppendFile(path, bytes);
  }
};

TEST(SessionRecorder, ALineThatCannotBeWrittenGoesWithTheNext) {
  FlakyFiles files;
  SessionRecorder recorder(files, kFile);
  ASSERT_TRUE(recorder.Start("# h\n"));
  recorder.Write("1 tick 1");
  files.failing = true;
  recorder.Write("2 tick 2");
  EXPECT_EQ(files.Get(kFile), "# h\n1 tick 1\n");
  files.failing = false;
  recorder.Write("3 tick 3");
  EXPECT_EQ(files.Get(kFile), "# h\n1 tick 1\n2 tick 2\n3 tick 3\n");
}

class RecordingWindowTest : public ::testing::Test {
 protected:
  RecordingWindowTest() { recorder.Start(""); }

  // Takes every queued message as the message loop does.
  std::vector<WindowMessage> TakeAll() {
    std::vector<WindowMessage> taken;
    WindowMessage message;
    while (window.PollMessage(message)) taken.push_back(message);
    return taken;
  }

  MemoryFileSystem files;
  SessionRecorder recorder{files, kFile};
  FakeWindowSystem inner;
  RecordingWindowSystem window{inner, recorder};
};

TEST_F(RecordingWindowTest, WritesTheInputAsTheGameTakesIt) {
  recorder.BeginFrame(4);
  for (const WindowMessage& m : MessagesFor({0, InputEvent::Kind::Down, 10, 20, {}}))
    inner.PostMessage(m);
  inner.PostMessage(KeyDownMessage(VK_LEFT, true));
  inner.PostMessage(SysKeyUpMessage(VK_MENU));  // nothing in the game reads it
  EXPECT_EQ(files.Get(kFile), "");              // written when taken, not when queued
  EXPECT_EQ(TakeAll().size(), 4u);
  recorder.BeginFrame(5);
  inner.clipboard = "one\ntwo";
  EXPECT_EQ(window.ClipboardText(), "one\ntwo");
  EXPECT_EQ(files.Get(kFile),
            "4 down 10 20\n"
            "4 key 37\n"
            "5 clipboard-escaped one\\ntwo\n");
}

TEST_F(RecordingWindowTest, WhatTheHostPostsItselfIsNoInput) {
  recorder.BeginFrame(2);
  window.PostMessage(CloseMessage());  // the host closing its window
  inner.PostMessage(CloseMessage());   // the player closing it
  inner.PostMessage(CharMessage('a'));
  EXPECT_EQ(TakeAll().size(), 3u);
  EXPECT_EQ(files.Get(kFile), "2 close\n2 char 97\n");
}

TEST_F(RecordingWindowTest, PassesEverythingElseThrough) {
  window.SetTitle("t");
  window.PlaceWindow(1, 2, 3, 4);
  EXPECT_TRUE(window.SetClipboardText("x"));
  EXPECT_EQ(inner.clipboard, "x");
  EXPECT_EQ(window.DesktopMode().width, inner.desktop.width);
  window.PostQuit(3);
  WindowMessage quit;
  ASSERT_TRUE(window.PollMessage(quit));
  EXPECT_EQ(quit.message, WM_QUIT);
  EXPECT_EQ(inner.calls, (std::vector<std::string>{"SetTitle(t)", "PlaceWindow(1, 2, 3, 4)"}));
  EXPECT_EQ(files.Get(kFile), "");
}

}  // namespace
