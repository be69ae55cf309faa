#pragma once

#include <cstdint>
#include <string>

// What a sound file's header says, read with libsndfile without decoding.
struct SoundFileInfo {
  bool ok = false;
  std::string error;  // why the file was refused, when not ok
  int sampleRate = 0;
  int channels = 0;
  int64_t frames = 0;  // in the file's own rate
};

SoundFileInfo ReadSoundFileInfo(const std::string& nativePath);

// The file's length in frames of the 44100 Hz output, rounded to the nearest.
uint64_t OutputFrames(const SoundFileInfo& info);

// An output frame position as a frame of the file (rounded down).
int64_t OutputToSourceFrame(uint64_t outputFrame, int sampleRate);
