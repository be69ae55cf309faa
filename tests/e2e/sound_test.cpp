// A game loads a sound from data/sounds, plays, stops and frees it, with
// SDL's disk audio driver standing in for a sound card.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

#include "e2e_harness.h"

using namespace e2e;

namespace {

// Half a second of a 441 Hz sine at amplitude 0.5, 16-bit mono 44100 Hz.
void WriteTone(const std::filesystem::path& file) {
  const uint32_t rate = 44100, frames = rate / 2;
  std::ofstream out(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out << "RIFF";
  u32(36 + frames * 2);
  out << "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out << "data";
  u32(frames * 2);
  for (uint32_t i = 0; i < frames; ++i)
    u16(static_cast<uint16_t>(static_cast<int16_t>(16384 * std::sin(2 * M_PI * 441 * i / rate))));
}

}  // namespace

TEST(Sound, AGamePlaysStopsAndFreesASoundThroughTheAudioDevice) {
  GameRun run(TestGame("sound"));
  std::filesystem::create_directories(run.GameDir() / "data" / "sounds");
  WriteTone(run.GameDir() / "data" / "sounds" / "tone.wav");
  const std::filesystem::path output = run.Work() / "audio.raw";

  const RunResult result = run.Run(RunOptions({"-w"}, 170)
                                       .Environment("SDL_AUDIODRIVER=disk")
                                       .Environment("SDL_DISKAUDIOFILE=" + output.string())
                                       .Environment("SDL_DISKAUDIODELAY=0"));
  ASSERT_FALSE(result.timedOut);
  EXPECT_EQ(result.exitCode, 0);  // SDL's disk driver announces itself on stderr
  EXPECT_EQ(ReadLines(run.DataFolder("E2ESound") / "sound.txt"),
            (std::vector<std::string>{"init true", "load true 500", "freed"}));

  // The device writes 32-bit float stereo: the tone is there at its own level.
  std::ifstream in(output, std::ios::binary);
  std::vector<float> samples;
  float sample = 0;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) samples.push_back(sample);
  ASSERT_FALSE(samples.empty());
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_NEAR(peak, 0.5f, 0.05f);
}
