#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/audio/WavFile.h"
#include "support/TestGame.h"

namespace bw {
namespace {

TEST(WavFile, WrittenFileReadsBackWithItsSizesInTheHeader) {
  test::TempDir dir;
  std::string path = dir.File("roundtrip.wav");
  const int16_t samples[] = {0, 1, -1, 32767, -32768, 1234};
  {
    WavWriter w;
    ASSERT_TRUE(w.Open(path, 44100, 2));
    w.Write(samples, 2);
    w.Write(samples + 4, 1);
  }
  PcmSound pcm;
  std::string error;
  ASSERT_TRUE(ReadWav(path, pcm, error)) << error;
  EXPECT_EQ(pcm.sampleRate, 44100);
  EXPECT_EQ(pcm.channels, 2);
  EXPECT_EQ(pcm.frames(), 3);
  EXPECT_EQ(pcm.samples, std::vector<int16_t>(std::begin(samples), std::end(samples)));
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 12u);
}

// Sound beyond what the file can hold is left out, whole frames at a time, and Close says so; the
// header still tells the truth about what is there.
TEST(WavFile, SoundBeyondTheFileIsLeftOutAndReported) {
  std::string path = (std::filesystem::temp_directory_path() / "bw_wav_full.wav").string();
  const int16_t samples[] = {1, 2, 3, 4, 5, 6};
  WavWriter w(18);  // room for four stereo frames, and half of one more
  ASSERT_TRUE(w.Open(path, 44100, 2));
  w.Write(samples, 3);
  w.Write(samples, 3);
  std::string error;
  EXPECT_FALSE(w.Close(error));
  EXPECT_NE(error.find("a WAV file holds at most 18 bytes of sound"), std::string::npos) << error;
  PcmSound pcm;
  ASSERT_TRUE(ReadWav(path, pcm, error)) << error;
  EXPECT_EQ(pcm.samples, (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 1, 2}));
  EXPECT_EQ(std::filesystem::file_size(path), 44u + 16u);
  std::filesystem::remove(path);
}

TEST(WavFile, RejectsWhatItCannotPlay) {
  test::TempDir dir;
  std::string path = dir.File("bad.wav");
  struct Case {
    const char* bytes;
    size_t size;
  };
  const Case cases[] = {
      {"not a wav file at all", 21},
      {"RIFF\x04\0\0\0WAVE", 12},                      // no samples
      {"RIFF\x20\0\0\0WAVEdata\xff\xff\0\0\1\2", 22},  // chunk runs past the end
  };
  for (const Case& c : cases) {
    std::ofstream(path, std::ios::binary).write(c.bytes, static_cast<std::streamsize>(c.size));
    PcmSound pcm;
    std::string error;
    EXPECT_FALSE(ReadWav(path, pcm, error));
    EXPECT_NE(error.find(path), std::string::npos);
  }
  PcmSound pcm;
  std::string error;
  EXPECT_FALSE(ReadWav(path + ".missing", pcm, error));
}

}  // namespace
}  // namespace bw
