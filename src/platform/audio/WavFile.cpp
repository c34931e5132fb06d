/*
 * Loads 16-bit PCM WAV files into memory and streams sound out to them. ReadWav takes in the whole
 * file, then walks its chunks up to the first data chunk, which must follow a format chunk.
 * WavWriter puts down a header with zero sizes on Open, appends frames on Write, and on Close goes
 * back to fill in the header from the frame count. A failed write is remembered rather than
 * returned at once, so the caller learns of it from Close.
 */
#include "platform/audio/WavFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace bw {

namespace {

uint32_t U32(const unsigned char* p) {
  // The top byte is widened first: 0x80 or more shifted by 24 would not fit in an int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t U16(const unsigned char* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void PutU32(unsigned char* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// The 44-byte header of a PCM file with `dataBytes` of samples.
void MakeHeader(unsigned char* h, int sampleRate, int channels, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  PutU32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutU32(h + 16, 16);
  PutU16(h + 20, 1);  // PCM
  PutU16(h + 22, static_cast<uint16_t>(channels));
  PutU32(h + 24, static_cast<uint32_t>(sampleRate));
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  PutU32(h + 28, static_cast<uint32_t>(sampleRate * channels * 2));
  PutU16(h + 32, static_cast<uint16_t>(channels * 2));
  PutU16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  PutU32(h + 40, dataBytes);
}

}  // namespace

bool ReadWav(const std::string& path, PcmSound& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  auto fail = [&](const std::string& why) {
    error = path + ": " + why;
    return false;
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file");
  bool haveFormat = false;
  int bits = 0;
  uint32_t rate = 0;
  size_t pos = 12;
  while (pos + 8 <= bytes.size()) {
    const unsigned char* chunk = bytes.data() + pos;
    uint32_t size = U32(chunk + 4);
    size_t body = pos + 8;
    // Compared with what is left, not added to `body`, so a huge size cannot wrap; the loop
    // condition keeps `body` within the file.
    if (size > bytes.size() - body) return fail("a chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16) return fail("short format chunk");
      if (U16(chunk + 8) != 1) return fail("only PCM samples are supported");
      out.channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      // Capped to fit an int; the raw `rate` is kept for the range check and its message.
      out.sampleRate = static_cast<int>(std::min<uint32_t>(rate, kWavMostRate));
      bits = U16(chunk + 22);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) return fail("samples before the format chunk");
      if (bits != 16) return fail("only 16-bit samples are supported");
      if (out.channels < 1 || out.channels > 2) return fail("only mono or stereo is supported");
      // What the mixer steps through at 44.1 kHz a frame, and a clip it can start inside.
      if (rate < kWavLeastRate || rate > kWavMostRate)
        return fail("a sample rate of " + std::to_string(rate) + " Hz; the mixer plays " +
                    std::to_string(kWavLeastRate) + " to " + std::to_string(kWavMostRate));
      // Counts whole frames: 2 bytes of stereo are one sample but no frame.
      if (size / 2 / static_cast<uint32_t>(out.channels) == 0) return fail("no samples");
      out.samples.resize(size / 2);
      for (size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<int16_t>(U16(bytes.data() + body + 2 * i));
      return true;
    }
    // Chunks start on even offsets: a 5-byte body is followed by one pad byte, so the next header
    // is 14 bytes on.
    pos = body + size + (size & 1);
  }
  return fail("no samples");
}

bool WavWriter::Open(const std::string& path, int sampleRate, int channels) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) return false;
  failure_ = 0;
  full_ = false;
  sampleRate_ = sampleRate;
  channels_ = channels;
  frames_ = 0;
  unsigned char header[44];
  MakeHeader(header, sampleRate, channels, 0);
  Put(header, 1, sizeof header);
  return true;
}

void WavWriter::Put(const void* data, size_t size, size_t count) {
  // Keeps the first failure; EIO stands in when errno is 0, since 0 means no failure.
  if (std::fwrite(data, size, count, file_) != count && failure_ == 0)
    failure_ = errno != 0 ? errno : EIO;
}

void WavWriter::Write(const int16_t* samples, int64_t frames) {
  if (!file_ || frames <= 0) return;
  // Room in whole frames: a limit of 10 bytes holds 2 stereo frames, so a frame is never split.
  const int64_t room = mostDataBytes_ / (2 * channels_) - frames_;
  if (frames > room) {
    full_ = true;
    frames = room;
    if (frames <= 0) return;
  }
  // Little-endian on every machine we build for; write as is.
  Put(samples, sizeof(int16_t) * channels_, static_cast<size_t>(frames));
  frames_ += frames;
}

bool WavWriter::Close(std::string& error) {
  if (!file_) return true;
  unsigned char header[44];
  MakeHeader(header, sampleRate_, channels_, static_cast<uint32_t>(frames_ * channels_ * 2));
  // The new header has the same 44 bytes as the first, so the samples after it stay untouched.
  std::fseek(file_, 0, SEEK_SET);
  Put(header, 1, sizeof header);
  // Closing flushes buffered bytes, so a full disk may show only here.
  if (std::fclose(file_) != 0 && failure_ == 0) failure_ = errno != 0 ? errno : EIO;
  file_ = nullptr;
  if (failure_ != 0) {
    error = std::strerror(failure_);
    return false;
  }
  if (full_) {
    // Whole seconds, rounded down; the max avoids dividing by a zero rate.
    error = "a WAV file holds at most " + std::to_string(mostDataBytes_) +
            " bytes of sound; the sound after " +
            std::to_string(frames_ / std::max(sampleRate_, 1)) + " s was not written";
    return false;
  }
  return true;
}

}  // namespace bw
