/*
 * Builds each event as one JSON line in a reused buffer, then feeds it to a running digest, the
 * file, or both. Write drives the sequence of Begin, one Put per field and End, and the named
 * event methods are thin calls to it. Write errors are remembered rather than reported at once,
 * and Close returns the first of them.
 */
#include "platform/core/EventLog.h"

#include <cerrno>
#include <cstring>

namespace bw {

EventLog::~EventLog() {
  if (file_) std::fclose(file_);
}

bool EventLog::Open(const std::string& path) {
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "w");
  failure_ = 0;
  line_.reserve(256);
  return file_ != nullptr;
}

void AppendJsonString(std::string& out, std::string_view text) {
  static const char* hex = "0123456789abcdef";
  out += '"';
  for (unsigned char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          out += "\\u00";
          out += hex[c >> 4];
          out += hex[c & 15];
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

void EventLog::Begin(std::string_view type) {
  char buf[96];
  std::snprintf(buf, sizeof buf,
                "{\"frame\":%lld,\"time\":%.4f,\"type\":", static_cast<long long>(frame_),
                static_cast<double>(frame_) * frameDelta_);
  line_.assign(buf);
  // The type is appended separately, so its length is not limited by buf.
  AppendJsonString(line_, type);
}

void EventLog::Put(std::string_view key, const Value& value) {
  line_ += ',';
  AppendJsonString(line_, key);
  line_ += ':';
  if (auto* i = std::get_if<int64_t>(&value)) {
    line_ += std::to_string(*i);
  } else if (auto* b = std::get_if<bool>(&value)) {
    line_ += *b ? "true" : "false";
  } else {
    AppendJsonString(line_, std::get<std::string_view>(value));
  }
}

void EventLog::End() {
  line_ += "}\n";
  if (digesting_) {
    // One FNV-1a step per byte, closing newline included; the product wraps modulo 2^64. This runs
    // before the file test below, so muted lines still count.
    for (unsigned char c : line_) digest_ = (digest_ ^ c) * 1099511628211ull;
    ++digestedLines_;
  }
  if (!file_ || muted_) return;
  if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) NoteFailure();
}

void EventLog::Write(std::string_view type, std::initializer_list<Field> fields) {
  // Skips the formatting when neither the digest nor the file would take the line.
  if (!digesting_ && (!file_ || muted_)) return;
  Begin(type);
  for (const Field& f : fields) Put(f.key, f.value);
  End();
}

void EventLog::Scene(std::string_view name, int index) {
  Write("scene", {{"name", name}, {"index", int64_t{index}}});
}
void EventLog::Log(std::string_view text) {
  Write("log", {{"text", text}});
}
void EventLog::Active(std::string_view object, bool value) {
  Write("active", {{"object", object}, {"value", value}});
}
void EventLog::Text(std::string_view object, std::string_view value) {
  Write("text", {{"object", object}, {"value", value}});
}
void EventLog::Interactable(std::string_view object, bool value) {
  Write("interactable", {{"object", object}, {"value", value}});
}
void EventLog::Store(std::string_view key, int64_t value) {
  Write("store", {{"key", key}, {"value", value}});
}

void EventLog::Flush() {
  if (file_ && std::fflush(file_) != 0) NoteFailure();
}

void EventLog::NoteFailure() {
  // Zero means no failure, so an unset errno is stored as EIO. Later failures do not replace the
  // first.
  if (failure_ == 0) failure_ = errno != 0 ? errno : EIO;
}

bool EventLog::Close(std::string& error) {
  if (!file_) return true;
  Flush();
  if (std::fclose(file_) != 0) NoteFailure();
  // The stream is gone even when fclose fails, so the pointer is cleared either way and the
  // destructor does not close it again.
  file_ = nullptr;
  if (failure_ == 0) return true;
  error = std::strerror(failure_);
  return false;
}

}  // namespace bw
