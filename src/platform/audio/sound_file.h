#pragma once

#include <sndfile.h>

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

// sf_open for any thread: libsndfile keeps the reason of a failed open in a
// single global, so opens are taken one at a time and the reason is copied
// into *error (when given) before the next can overwrite it.
SNDFILE* OpenSoundFile(const std::string& nativePath, SF_INFO* header, std::string* error);

// The file's length in frames of the 44100 Hz output, rounded to the nearest.
uint64_t OutputFrames(const SoundFileInfo& info);

// An output frame position as a frame of the file (rounded down).
int64_t OutputToSourceFrame(uint64_t outputFrame, int sampleRate);
