// The events file: one JSON object per line for each thing that happened, stamped with the frame.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace bw {

class EventLog {
 public:
  using Value = std::variant<int64_t, bool, std::string_view>;
  struct Field {
    std::string_view key;
    Value value;
  };

  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Starts writing to a file; false when it cannot be created.
  bool Open(const std::string& path);
  bool enabled() const { return file_ != nullptr; }
  // While digesting, every line is also summed into a digest, with or without a file: a replay
  // compares its race's lines with the recorded race's this way.
  void SetDigesting(bool on) { digesting_ = on; }
  bool digesting() const { return digesting_; }
  void ResetDigest() {
    digest_ = kDigestStart;
    digestedLines_ = 0;
  }
  void RestoreDigest(uint64_t digest, int64_t lines) {
    digest_ = digest;
    digestedLines_ = lines;
  }
  uint64_t digest() const { return digest_; }
  int64_t digestedLines() const { return digestedLines_; }
  // While muted nothing reaches the file (a replay watched inside the game); the digest goes on.
  void SetMuted(bool muted) { muted_ = muted; }
  bool muted() const { return muted_; }

  // The stamp of the lines that follow: frame number and its time (frame x the unscaled delta).
  void SetFrame(int64_t frame, double frameDelta) {
    frame_ = frame;
    frameDelta_ = frameDelta;
  }
  int64_t frame() const { return frame_; }

  void Scene(std::string_view name, int index);
  void Log(std::string_view text);
  void Active(std::string_view object, bool value);
  void Text(std::string_view object, std::string_view value);
  void Interactable(std::string_view object, bool value);
  void Store(std::string_view key, int64_t value);
  // Any other line: the fields after frame, time and type, in order.
  void Write(std::string_view type, std::initializer_list<Field> fields);
  void Flush();
  // Flushes and closes the file: false, with the system's reason in `error`, when any line of the
  // run failed to reach it (a full disk).
  bool Close(std::string& error);

 private:
  void Begin(std::string_view type);
  void Put(std::string_view key, const Value& value);
  void End();

  void NoteFailure();

  static constexpr uint64_t kDigestStart = 14695981039346656037ull;  // FNV-1a's offset basis

  std::FILE* file_ = nullptr;
  bool digesting_ = false;
  bool muted_ = false;
  uint64_t digest_ = kDigestStart;
  int64_t digestedLines_ = 0;
  int failure_ = 0;  // errno of the first failed write
  std::string line_;
  int64_t frame_ = 0;
  double frameDelta_ = 1.0 / 60.0;
};

// Appends `text` as a JSON string literal, quotes included.
void AppendJsonString(std::string& out, std::string_view text);

}  // namespace bw
