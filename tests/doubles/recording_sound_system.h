#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "ports/sound_system.h"

// A sound system for tests: it plays nothing and records every call as a
// readable line ("Init", "StreamCreateFile(/game/data/sounds/a.wav) -> 1",
// "ChannelSetVolume(1, 0.5)", "ChannelPlay(1, 1)", "ChannelStop(1)",
// "ChannelSetPosition(1, 0)", "StreamFree(7)", "Pause", "Start"). Streams get
// the handles 1, 2, 3, ... in order; their length in bytes comes from
// `lengths` by native path (one second when the path is not listed).
class RecordingSoundSystem : public SoundSystem {
 public:
  bool initResult = true;
  bool failStreams = false;
  std::map<std::string, uint64_t> lengths;
  std::vector<std::string> calls;

  // Lines that start with the prefix.
  size_t Count(const std::string& prefix) const {
    size_t n = 0;
    for (const std::string& call : calls) n += call.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }

  bool Init() override {
    calls.push_back("Init");
    return initResult;
  }
  Handle StreamCreateFile(const std::string& nativePath) override {
    const Handle handle = failStreams ? 0 : ++lastHandle_;
    calls.push_back("StreamCreateFile(" + nativePath + ") -> " + std::to_string(handle));
    if (handle != 0) {
      auto it = lengths.find(nativePath);
      streamBytes_[handle] =
          it != lengths.end() ? it->second : uint64_t{kOutputRate} * kBytesPerFrame;
    }
    return handle;
  }
  uint64_t ChannelGetLength(Handle handle) override {
    auto it = streamBytes_.find(handle);
    return it == streamBytes_.end() ? 0 : it->second;
  }
  double ChannelBytes2Seconds(Handle handle, uint64_t bytes) override {
    if (streamBytes_.count(handle) == 0) return 0;
    return static_cast<double>(bytes) / (kOutputRate * kBytesPerFrame);
  }
  bool ChannelSetVolume(Handle handle, float volume) override {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(volume));
    calls.push_back("ChannelSetVolume(" + std::to_string(handle) + ", " + text + ")");
    return streamBytes_.count(handle) != 0;
  }
  bool ChannelPlay(Handle handle, bool restart) override {
    calls.push_back("ChannelPlay(" + std::to_string(handle) + ", " + (restart ? "1" : "0") + ")");
    return streamBytes_.count(handle) != 0;
  }
  bool ChannelStop(Handle handle) override {
    calls.push_back("ChannelStop(" + std::to_string(handle) + ")");
    return streamBytes_.count(handle) != 0;
  }
  bool ChannelSetPosition(Handle handle, uint64_t bytes) override {
    calls.push_back("ChannelSetPosition(" + std::to_string(handle) + ", " + std::to_string(bytes) +
                    ")");
    return streamBytes_.count(handle) != 0;
  }
  bool StreamFree(Handle handle) override {
    calls.push_back("StreamFree(" + std::to_string(handle) + ")");
    return streamBytes_.erase(handle) != 0;
  }
  void Pause() override { calls.push_back("Pause"); }
  void Start() override { calls.push_back("Start"); }

 private:
  Handle lastHandle_ = 0;
  std::map<Handle, uint64_t> streamBytes_;
};
