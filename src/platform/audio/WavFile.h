// 16-bit PCM WAV files: clips are read from them and headless runs write the mix into one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace bw {

struct PcmSound {
  int sampleRate = 0;
  int channels = 0;
  std::vector<int16_t> samples;  // interleaved

  int64_t frames() const {
    return channels > 0 ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  double seconds() const { return sampleRate > 0 ? static_cast<double>(frames()) / sampleRate : 0; }
};

// The sample rates the mixer plays a clip at.
inline constexpr uint32_t kWavLeastRate = 8000, kWavMostRate = 192000;

// Reads a 16-bit PCM WAV file (mono or stereo, at least one frame, at a rate the mixer plays).
// False with a message in `error` otherwise.
bool ReadWav(const std::string& path, PcmSound& out, std::string& error);

// The most sample bytes a WAV file holds: its sizes are 32-bit, the whole file's counting the
// 36 bytes of header after it (about 4 GB: 6 h 45 min of 16-bit stereo at 44.1 kHz).
inline constexpr int64_t kWavMostDataBytes = 0xFFFFFFFFll - 36;

// Streams 16-bit PCM into a WAV file; the header's sizes are completed on Close (or destruction).
// Sound beyond what the file can hold is not written, and Close says so.
class WavWriter {
 public:
  WavWriter() = default;
  explicit WavWriter(int64_t mostDataBytes) : mostDataBytes_(mostDataBytes) {}
  ~WavWriter() { Close(); }
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool Open(const std::string& path, int sampleRate, int channels);
  void Write(const int16_t* samples, int64_t frames);
  // False, with the reason in `error`, when any write of the file failed (a full disk) or the
  // sound outgrew the file.
  bool Close(std::string& error);
  void Close() {
    std::string ignored;
    Close(ignored);
  }
  bool isOpen() const { return file_ != nullptr; }
  int64_t framesWritten() const { return frames_; }

 private:
  void Put(const void* data, size_t size, size_t count);

  std::FILE* file_ = nullptr;
  int64_t mostDataBytes_ = kWavMostDataBytes;
  int failure_ = 0;    // errno of the first failed write
  bool full_ = false;  // sound was left out: the file could hold no more
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
};

}  // namespace bw
