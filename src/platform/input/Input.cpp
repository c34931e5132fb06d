/*
 * Keeps a small table of values, one row for each pair of axis and source, and answers an axis by
 * summing its rows. SetAxisSource changes a row in place or appends one, and SetKey feeds the
 * keyboard through it. HeldState and Restore copy the rows out and back in order, because a float
 * sum can depend on the order; Restore writes past the tap, so a listener hears nothing of it.
 */
#include "platform/input/Input.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace bw {

namespace {
constexpr std::pair<std::string_view, Key> kKeyNames[] = {
    {"up", Key::Up},       {"down", Key::Down},     {"left", Key::Left}, {"right", Key::Right},
    {"space", Key::Space}, {"escape", Key::Escape}, {"r", Key::R},       {"enter", Key::Enter}};
}  // namespace

std::string_view KeyName(Key key) {
  for (auto& [n, k] : kKeyNames)
    if (k == key) return n;
  return {};
}

bool KeyFromName(std::string_view name, Key& key) {
  for (auto& [n, k] : kKeyNames)
    if (n == name) {
      key = k;
      return true;
    }
  return false;
}

float Input::Axis(std::string_view axis) const {
  float sum = 0;
  for (size_t i = 0; i < count_; ++i)
    if (sources_[i].axis == axis) sum += sources_[i].value;
  return std::clamp(sum, -1.0f, 1.0f);
}

namespace {
// The sources that only ever hold nothing or full lock (the keys, the pad's direction buttons).
constexpr std::string_view kOnOffSources[] = {"keys", "pad left", "pad right"};
}  // namespace

bool Input::IsOnOff(std::string_view source) {
  for (std::string_view s : kOnOffSources)
    if (s == source) return true;
  return false;
}

float Input::Axis(std::string_view axis, Part part) const {
  float sum = 0;
  for (size_t i = 0; i < count_; ++i)
    if (sources_[i].axis == axis && IsOnOff(sources_[i].source) == (part == Part::OnOff))
      sum += sources_[i].value;
  // Each part is clamped on its own, so the parts need not add up to the whole axis: "keys" at 1,
  // "pad right" at 1 and a stick at -1 give parts of 1 and -1, but a whole of 1.
  return std::clamp(sum, -1.0f, 1.0f);
}

void Input::SetAxisSource(std::string_view axis, std::string_view source, float value) {
  for (size_t i = 0; i < count_; ++i)
    if (sources_[i].axis == axis && sources_[i].source == source) {
      // Returns before a scope opens, so a source that repeats its value every frame is told only
      // when it changes.
      if (sources_[i].value == value) return;
      InputTap::Scope heard(tap_, {HeardInput::Kind::Axis, axis, source, value, false});
      sources_[i].value = value;
      return;
    }
  InputTap::Scope heard(tap_, {HeardInput::Kind::Axis, axis, source, value, false});
  if (count_ == kMaxSources) {
    Warn("input: too many axis sources; ignoring " + std::string(source));
    return;
  }
  sources_[count_++] = {std::string(axis), std::string(source), value};
}

void Input::ClearSources() {
  count_ = 0;
}

Input::State Input::HeldState() const {
  State state;
  for (size_t i = 0; i < count_; ++i)
    state.sources.push_back({sources_[i].axis, sources_[i].source, sources_[i].value});
  // The bit is the key's place in the enum: Left (2) and Space (4) held give 4 + 16 = 20.
  for (size_t k = 0; k < keys_.size(); ++k)
    if (keys_[k]) state.keys |= 1u << k;
  return state;
}

void Input::Restore(const State& state) {
  count_ = 0;
  for (const Held& h : state.sources)
    if (count_ < kMaxSources) sources_[count_++] = {h.axis, h.source, h.value};
  for (size_t k = 0; k < keys_.size(); ++k) keys_[k] = (state.keys >> k) & 1u;
}

void Input::SetKey(Key k, bool down) {
  keys_[static_cast<int>(k)] = down;
  auto held = [&](Key key) { return keys_[static_cast<int>(key)] ? 1.0f : 0.0f; };
  // Left and right held together cancel to 0.
  SetAxisSource("Horizontal", "keys", held(Key::Right) - held(Key::Left));
  SetAxisSource("Jump", "keys", held(Key::Space));
}

}  // namespace bw
