#include "platform/store/ProgressStore.h"

#include "platform/core/EventLog.h"
namespace bw {
void ProgressStore::SetInt(std::string_view key, int32_t value) {
  auto [it, inserted] = values_.try_emplace(std::string(key), value);
  if (!inserted && it->second == value) return;
  it->second = value;
  if (events_) events_->Store(key, value);
}
}  // namespace bw
