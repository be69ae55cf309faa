// Costs of the sound path: opening a long Ogg Vorbis file, and decoding plus
// mixing 16 playing streams, driven directly (no device) so CPU time can be
// set against the length of the audio produced.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "ports/sound_system.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;
constexpr int kStreams = 16;
constexpr int kDeviceFrames = 1024;

// Three minutes of stereo "music" (chords with a little noise), encoded once
// and kept in /tmp for later runs.
const std::string& LongOgg() {
  static const std::string path = [] {
    const std::string file = "/tmp/qv_sound_bench_3min.ogg";
    SF_INFO existing{};
    if (SNDFILE* f = sf_open(file.c_str(), SFM_READ, &existing)) {
      sf_close(f);
      if (existing.frames == int64_t{kRate} * kSeconds) return file;
    }
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) {
      std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), sf_strerror(nullptr));
      std::exit(1);
    }
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.02f, 0.02f);
    std::vector<float> block(2 * 4096);
    for (int64_t start = 0; start < int64_t{kRate} * kSeconds; start += 4096) {
      for (int i = 0; i < 4096; ++i) {
        const double t = static_cast<double>(start + i) / kRate;
        const double chord = 110.0 * (1 + (static_cast<int>(t) % 4));
        const float tone = static_cast<float>(0.2 * std::sin(2 * M_PI * chord * t) +
                                              0.1 * std::sin(2 * M_PI * chord * 1.5 * t));
        block[2 * i] = tone + noise(random);
        block[2 * i + 1] = tone + noise(random);
      }
      sf_writef_float(out, block.data(), 4096);
    }
    sf_close(out);
    return file;
  }();
  return path;
}

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

size_t ResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

// StreamCreateFile's work: the header (for Vorbis, the first pages and the
// last one for the length) and the converter; nothing is decoded.
void BM_OpenThreeMinuteOgg(benchmark::State& state) {
  const std::string& path = LongOgg();
  Mixer mixer;
  for (auto _ : state) {
    const uint32_t handle = mixer.Open(path);
    if (handle == 0) state.SkipWithError("open failed");
    state.PauseTiming();
    mixer.Free(handle);
    mixer.Refill();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenThreeMinuteOgg)->Unit(benchmark::kMillisecond);

// 16 streams of the Ogg file playing at once, each at its own place, for
// ten seconds of output per iteration: decoder and mixer on one thread. The
// counters give each side's CPU time as a share of one core in real time.
void BM_MixSixteenStreams(benchmark::State& state) {
  const std::string& path = LongOgg();
  const size_t heapBefore = HeapInUse();
  const size_t residentBefore = ResidentBytes();
  Mixer mixer;
  std::vector<uint32_t> handles;
  for (int i = 0; i < kStreams; ++i) {
    handles.push_back(mixer.Open(path));
    mixer.Seek(handles.back(), static_cast<uint64_t>(i) * 7 * kRate);
    mixer.SetVolume(handles.back(), 0.1f);
    mixer.Play(handles.back(), false);
  }
  std::vector<float> out(2 * kDeviceFrames);
  size_t heapPeak = 0;
  size_t residentPeak = 0;
  double decodeSeconds = 0;
  double mixSeconds = 0;
  double audioSeconds = 0;
  constexpr int kBuffersPerIteration = 10 * kRate / kDeviceFrames;
  for (auto _ : state) {
    for (int b = 0; b < kBuffersPerIteration; ++b) {
      const double t0 = ThreadCpuSeconds();
      mixer.Refill();
      const double t1 = ThreadCpuSeconds();
      mixer.Mix(out.data(), kDeviceFrames);
      const double t2 = ThreadCpuSeconds();
      decodeSeconds += t1 - t0;
      mixSeconds += t2 - t1;
      benchmark::DoNotOptimize(out.data());
    }
    audioSeconds += static_cast<double>(kBuffersPerIteration) * kDeviceFrames / kRate;
    state.PauseTiming();
    heapPeak = std::max(heapPeak, HeapInUse());
    residentPeak = std::max(residentPeak, ResidentBytes());
    for (uint32_t handle : handles) {
      if (!mixer.IsPlaying(handle)) mixer.Play(handle, true);
    }
    state.ResumeTiming();
  }
  state.counters["decode_core_share"] = decodeSeconds / audioSeconds;
  state.counters["mix_core_share"] = mixSeconds / audioSeconds;
  state.counters["total_core_share"] = (decodeSeconds + mixSeconds) / audioSeconds;
  state.counters["heap_bytes_16_streams"] = static_cast<double>(heapPeak - heapBefore);
  state.counters["rss_bytes_16_streams"] =
      static_cast<double>(residentPeak > residentBefore ? residentPeak - residentBefore : 0);
}
BENCHMARK(BM_MixSixteenStreams)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
