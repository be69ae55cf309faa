/*
 * Tests DeferredLog, which holds warnings and hints queued from any thread until Write puts them
 * in the log on the calling thread.
 */
#include "platform/audio/deferred_log.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "sound_test_files.h"

namespace {

TEST(DeferredLog, WritesWhatOtherThreadsQueuedInOrder) {
  sound_test::TempFolder folder;
  sound_test::CapturedLog log(folder);
  DeferredLog deferred;
  std::thread([&] {
    deferred.Warning("first");
    deferred.Hint("second");
  }).join();
  // The other thread has finished and been joined, yet nothing reaches the log before Write.
  EXPECT_EQ(log.Warnings() + log.Hints(), 0);
  deferred.Write();
  EXPECT_EQ(log.Warnings(), 1);
  EXPECT_EQ(log.Hints(), 1);
  EXPECT_EQ(log.LastText(), "second");
  // The queue was emptied by the first Write, so a second one logs nothing more.
  deferred.Write();
  EXPECT_EQ(log.Warnings() + log.Hints(), 2);
}

// A device that flaps for hours while the game makes no sound call must not
// grow the queue without end.
TEST(DeferredLog, AQueueNobodyEmptiesStopsGrowingAndCountsTheRest) {
  sound_test::TempFolder folder;
  sound_test::CapturedLog log(folder);
  DeferredLog deferred;
  for (size_t i = 0; i < DeferredLog::kLimit + 50; ++i)
    deferred.Warning("line " + std::to_string(i));
  deferred.Write();
  // kLimit lines are kept, plus one warning that counts the 50 dropped; afterwards the queue takes
  // new lines again.
  EXPECT_EQ(log.Warnings(), static_cast<int>(DeferredLog::kLimit) + 1);
  EXPECT_EQ(log.LastText(), "50 more sound messages came while none were written");
  deferred.Warning("again");
  deferred.Write();
  EXPECT_EQ(log.LastText(), "again");
}

}  // namespace
