// TEMPORARY in-memory stand-in; replaced by the SQLite store.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
namespace bw {
class EventLog;
class ProgressStore {
 public:
  static std::unique_ptr<ProgressStore> InMemory() { return std::make_unique<ProgressStore>(); }
  static std::unique_ptr<ProgressStore> Open(const std::string&, std::string&) {
    return InMemory();
  }
  static std::string DefaultPath() { return "progress.sqlite3"; }
  bool HasKey(std::string_view key) const { return values_.count(std::string(key)) > 0; }
  int32_t GetInt(std::string_view key, int32_t d = 0) const {
    auto it = values_.find(std::string(key));
    return it == values_.end() ? d : it->second;
  }
  void SetInt(std::string_view key, int32_t value);
  void Commit() {}
  void SetEvents(EventLog* e) { events_ = e; }

 private:
  std::map<std::string, int32_t> values_;
  EventLog* events_ = nullptr;
};
}  // namespace bw
