/*
 * Tests the automation layer that turns scripted input events into window messages and back, feeds
 * them to the game frame by frame, takes screenshots and closes the window after the last frame.
 * MessagesFor and EventFor are checked as a pair: each kind maps to a fixed message list, and
 * reading that list back yields the events again. AutomationTest drives an Automation by hand
 * through Start and IdlePassDone against a fake window and clock, while the RunGame tests run the
 * whole entry with a script bundle, an input file and a fixed-step clock.
 */
#include "app/automation.h"

#include <gtest/gtest.h>

#include "doubles/game_host.h"
#include "input_events.h"

namespace {

using Kind = InputEvent::Kind;
using Messages = std::vector<WindowMessage>;

// Compares only message, wParam and lParam, so two lists match only with equal length and the same
// order.
bool Same(const Messages& a, const Messages& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].message != b[i].message || a[i].wParam != b[i].wParam || a[i].lParam != b[i].lParam)
      return false;
  return true;
}

// Mouse events bring the cursor message first, button downs carry their MK_ flag while ups carry
// none, and a clipboard event gives no message at all.
TEST(MessagesFor, EveryEventIsTheMessagesOfTheRealInput) {
  struct Case {
    InputEvent event;
    Messages messages;
  };
  // Minimise and restore wrap an activation message between two messages of their own; restore's
  // pair depends on the 640 x 480 size passed to MessagesFor.
  const Case cases[] = {
      {Event(1, Kind::Move, 3, 4),
       {SetCursorMessage(WM_MOUSEMOVE), MouseMessage(WM_MOUSEMOVE, 3, 4)}},
      {Event(1, Kind::Down, 3, 4),
       {SetCursorMessage(WM_LBUTTONDOWN), MouseMessage(WM_LBUTTONDOWN, 3, 4, MK_LBUTTON)}},
      {Event(1, Kind::Up, 3, 4),
       {SetCursorMessage(WM_LBUTTONUP), MouseMessage(WM_LBUTTONUP, 3, 4)}},
      {Event(1, Kind::RightDown, 3, 4),
       {SetCursorMessage(WM_RBUTTONDOWN), MouseMessage(WM_RBUTTONDOWN, 3, 4, MK_RBUTTON)}},
      {Event(1, Kind::RightUp, 3, 4),
       {SetCursorMessage(WM_RBUTTONUP), MouseMessage(WM_RBUTTONUP, 3, 4)}},
      {Event(1, Kind::Key, VK_LEFT), {KeyDownMessage(VK_LEFT)}},
      {Event(1, Kind::KeyUp, VK_SHIFT), {KeyUpMessage(VK_SHIFT)}},
      {Event(1, Kind::Char, 97), {CharMessage(97)}},
      {Event(1, Kind::SysKey, VK_RETURN), {SysKeyDownMessage(VK_RETURN)}},
      {Event(1, Kind::Activate, 0), {ActivateAppMessage(false)}},
      {Event(1, Kind::Activate, 1), {ActivateAppMessage(true)}},
      {Event(1, Kind::Minimize),
       {MinimizeMessages()[0], ActivateAppMessage(false), MinimizeMessages()[1]}},
      {Event(1, Kind::Restore),
       {RestoreMessages(640, 480)[0], ActivateAppMessage(true), RestoreMessages(640, 480)[1]}},
      {Event(1, Kind::Close), {CloseMessage()}},
      {Event(1, Kind::Clipboard, 0, 0, "ab"), {}},
  };
  // The event kind is streamed so a failing case names itself.
  for (const Case& c : cases)
    EXPECT_TRUE(Same(MessagesFor(c.event, {640, 480}), c.messages))
        << static_cast<int>(c.event.kind);
}

// A recorder reads the events back off the messages the game takes; played
// again, they give the same messages. Minimising and restoring carry the
// activation that comes with them, which is recorded as an event of its own.
TEST(EventFor, TheMessagesOfAnEventGiveTheEventBack) {
  struct Case {
    InputEvent event;
    std::vector<InputEvent> events;
  };
  // Each coordinate comes back as its low 16 bits read unsigned: -1 gives 65535 and 65536 gives 0.
  // The Char case with 0x20AC shows a value beyond one byte survives the round trip.
  const Case cases[] = {
      {Event(7, Kind::Move, 3, 4), {Event(7, Kind::Move, 3, 4)}},
      {Event(7, Kind::Move, -1, 65536), {Event(7, Kind::Move, 65535, 0)}},  // as the game reads it
      {Event(7, Kind::Down, 3, 4), {Event(7, Kind::Down, 3, 4)}},
      {Event(7, Kind::Up, 3, 4), {Event(7, Kind::Up, 3, 4)}},
      {Event(7, Kind::RightDown, 3, 4), {Event(7, Kind::RightDown, 3, 4)}},
      {Event(7, Kind::RightUp, 3, 4), {Event(7, Kind::RightUp, 3, 4)}},
      {Event(7, Kind::Key, VK_LEFT), {Event(7, Kind::Key, VK_LEFT)}},
      {Event(7, Kind::KeyUp, VK_SHIFT), {Event(7, Kind::KeyUp, VK_SHIFT)}},
      {Event(7, Kind::Char, 0x20AC), {Event(7, Kind::Char, 0x20AC)}},
      {Event(7, Kind::SysKey, VK_RETURN), {Event(7, Kind::SysKey, VK_RETURN)}},
      {Event(7, Kind::Activate, 0), {Event(7, Kind::Activate, 0)}},
      {Event(7, Kind::Activate, 1), {Event(7, Kind::Activate, 1)}},
      {Event(7, Kind::Minimize), {Event(7, Kind::Minimize), Event(7, Kind::Activate, 0)}},
      {Event(7, Kind::Restore), {Event(7, Kind::Activate, 1), Event(7, Kind::Restore)}},
      {Event(7, Kind::Close), {Event(7, Kind::Close)}},
      {Event(7, Kind::Clipboard, 0, 0, "ab"), {}},
  };
  // Minimise is recognised at its first message and restore at its last, so the activation event
  // falls after the one and before the other.
  for (const Case& c : cases) {
    std::vector<InputEvent> back;
    // EventFor is given frame 7, the frame of the original event, so the comparison covers the
    // frame too.
    for (const WindowMessage& message : MessagesFor(c.event, {640, 480}))
      if (std::optional<InputEvent> event = EventFor(message, 7)) back.push_back(*event);
    EXPECT_EQ(back, c.events) << InputLine(c.event);
  }
}

TEST(EventFor, MessagesTheGameDoesNothingWithAreNoEvents) {
  // The cursor message that precedes mouse input, a system key up, middle-button input, a resize
  // and a quit all yield no event.
  const WindowMessage none[] = {
      SetCursorMessage(WM_MOUSEMOVE),
      SysKeyUpMessage(VK_MENU),
      MouseMessage(WM_MBUTTONDOWN, 1, 2, MK_MBUTTON),
      MouseMessage(WM_MBUTTONUP, 1, 2),
      {WM_SIZE, SIZE_RESTORED, PackPoint(800, 600)},
      QuitMessage(0),
  };
  for (const WindowMessage& message : none)
    EXPECT_FALSE(EventFor(message, 1).has_value()) << message.message;
}

class AutomationTest : public ::testing::Test {
 protected:
  // Returns the posted message ids and empties the fake queue, so each check sees only what the
  // last step posted.
  std::vector<uint32_t> Posted() {
    std::vector<uint32_t> out;
    for (const WindowMessage& m : window.queue) out.push_back(m.message);
    window.queue.clear();
    return out;
  }

  FakeWindowSystem window;
  ManualClock real;
};

// An Automation is active with a frame limit or at least one event; with neither it has nothing to
// do.
TEST_F(AutomationTest, NothingToDoWithoutOptionsOrEvents) {
  EXPECT_FALSE(Automation(HostOptions{}, {}, window, nullptr, nullptr).Active());
  HostOptions frames;
  frames.frames = 1;
  EXPECT_TRUE(Automation(frames, {}, window, nullptr, nullptr).Active());
  EXPECT_TRUE(
      Automation(HostOptions{}, {Event(5, Kind::Close)}, window, nullptr, nullptr).Active());
}

TEST_F(AutomationTest, EventsArePostedBeforeTheirFrameInFrameOrder) {
  // Events are given out of frame order and come out by frame: Start posts frame 1's event, and
  // each IdlePassDone posts the next frame's. The clipboard event of frame 2 sets the clipboard
  // text instead of posting, so only 'b' is queued.
  Automation automation(HostOptions{},
                        {Event(3, Kind::Char, 'c'), Event(1, Kind::Char, 'a'),
                         Event(2, Kind::Clipboard, 0, 0, "pasted"), Event(2, Kind::Char, 'b')},
                        window, nullptr, nullptr);
  automation.Start();  // before frame 1
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{WM_CHAR}));
  automation.IdlePassDone();  // frame 1 done: frame 2's events
  EXPECT_EQ(window.clipboard, "pasted");
  ASSERT_EQ(window.queue.size(), 1u);
  EXPECT_EQ(window.queue.front().wParam, static_cast<uint32_t>('b'));
  // Called here only to empty the queue before the next frame.
  Posted();
  automation.IdlePassDone();
  EXPECT_EQ(window.queue.front().wParam, static_cast<uint32_t>('c'));
}

TEST_F(AutomationTest, ScreenshotsFollowTheirFrameAndTheWindowClosesAfterTheLast) {
  HostOptions options;
  options.frames = 3;
  // Two screenshots share frame 3 and are taken in the order listed.
  options.screenshots = {{1, "one.png"}, {3, "three.png"}, {3, "again.png"}};
  FixedTickClock clock(real, 16);
  std::vector<std::string> written;
  Automation automation(options, {}, window, &clock, [&](const std::string& file) {
    written.push_back(file + "@" + std::to_string(clock.TickCount()));
    return true;
  });
  // The fixed clock starts at 10000 and each IdlePassDone takes its frame's screenshots before
  // advancing 16 ms: frame 1's shot sees 10000, frame 3's see 10000 + 2 × 16 = 10032, and four
  // passes leave 10064.
  EXPECT_EQ(clock.TickCount(), 10000u);
  automation.IdlePassDone();
  automation.IdlePassDone();
  EXPECT_TRUE(Posted().empty());
  automation.IdlePassDone();
  // The close is posted by the pass that ends frame 3, the frame limit, and only once.
  EXPECT_EQ(Posted(), (std::vector<uint32_t>{WM_CLOSE}));
  automation.IdlePassDone();  // closing already
  EXPECT_TRUE(Posted().empty());
  EXPECT_EQ(written,
            (std::vector<std::string>{"one.png@10000", "three.png@10032", "again.png@10032"}));
  EXPECT_EQ(clock.TickCount(), 10064u);
}

TEST_F(AutomationTest, AScreenshotThatCannotBeWrittenIsLogged) {
  GameHost host;  // for the log
  HostOptions options;
  options.screenshots = {{1, "shot.png"}};
  // The writer always fails, and the failure appears in the host log with the file name.
  Automation automation(options, {}, window, nullptr, [](const std::string&) { return false; });
  automation.IdlePassDone();
  EXPECT_NE(host.Log().find("Screenshot not written: shot.png"), std::string::npos);
}

// The whole run as the entry does it: start-up, frames on a fixed clock,
// injected input, a screenshot, the close after the last frame and the
// orderly exit.
TEST(RunGame, AnAutomatedRunIsTheSameEveryTime) {
  GameHost host;
  // G_EndGame writes the recorded script calls to calls.txt, so the test can read what the scripts
  // received once the run is over.
  host.WriteBundle(
      "function G_EndGame()\n"
      "  local f = io.open('calls.txt', 'w') f:write(table.concat(calls, ' ')) f:close()\n"
      "end\n");
  host.Write("input.txt", "# frame event args\n2 key 37\n3 clipboard xy\n3 char 22\n");
  host.Write("Link.url", "x");
  FixedTickClock clock(host.clock, 20);
  // The fixed clock replaces the installed ports' clock for this scope, so the game itself sees
  // the 20 ms steps.
  Ports fixed = InstalledPorts();
  fixed.clock = &clock;
  ScopedPorts fixedTicks(fixed);
  HostOptions options;
  options.frames = 3;
  options.fixedTickMs = 20;
  options.inputFile = host.program + "/input.txt";
  options.screenshots = {{2, "shot.png"}};
  std::vector<std::string> shots;
  // The callback reads the scripts' calls table at the moment of the shot and pops the result,
  // leaving the Lua stack as it was.
  auto screenshot = [&shots](const std::string& file) {
    TMyLua& lua = *MainForm()->Lua;
    lua.DoString("return table.concat(calls, ' ')");
    shots.push_back(file + ": " + lua_tostring(lua.State(), -1));
    lua51.lua_settop(lua.State(), -2);
    return true;
  };
  AutomationPlan plan{.events = ReadInputScript(host.files, options.inputFile).events,
                      .clock = &clock};
  EXPECT_EQ(
      RunGame(options, {"-w"}, host.program, std::move(plan), screenshot, MainFormScriptClass()),
      0);
  // The shot at frame 2 sees frame 1's update, then frame 2's key, posted before frame 2's update;
  // updates come 20 ms apart, matching fixedTickMs.
  EXPECT_EQ(shots,
            (std::vector<std::string>{"shot.png: A_Update(0) A_KeyDown(37,0) A_Update(20)"}));
  EXPECT_EQ(host.Read("calls.txt"),
            "A_Update(0) A_KeyDown(37,0) A_Update(20) A_KeyDown(0,120) A_KeyDown(0,121) "
            "A_Update(40)");
  // Link.url is opened at the orderly exit, and the windowed run ("-w") never went full screen.
  EXPECT_EQ(host.shell.opened, (std::vector<std::string>{"Link.url"}));
  EXPECT_FALSE(host.window.fullScreen);
}

TEST(RunGame, SceneModeWithoutASceneEndsBeforeAnyWindow) {
  GameHost host;
  // Scene mode ("-s") without a scene returns 0 before any window call.
  EXPECT_EQ(RunGame(HostOptions{}, {"-s"}, host.program, {}, nullptr, MainFormScriptClass()), 0);
  EXPECT_TRUE(host.window.calls.empty());
}

TEST(RunGame, AMissingBundleEndsQuietlyWithCodeZero) {
  GameHost host;
  // Without a bundle the process itself exits with code 0, so a death test is needed.
  EXPECT_EXIT(RunGame(HostOptions{}, {}, host.program, {}, nullptr, MainFormScriptClass()),
              ::testing::ExitedWithCode(0), "");
}

TEST(ReadInputScript, AnUnreadableInputFileEndsWithCodeTwo) {
  GameHost host;
  EXPECT_EXIT(ReadInputScript(host.files, host.program + "/missing.txt"),
              ::testing::ExitedWithCode(2), "Cannot read the input file");
}

}  // namespace
