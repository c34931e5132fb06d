/*
 * Turns a JSON document into a Replay by checking each field's type and range before storing it.
 * All drives the work: it checks the format and the required fields first, then hands each value
 * and its JSON path to a small typed helper. Every helper returns false through Fail, which writes
 * the place and the reason into the caller's error string, and the chains of || stop at that first
 * failure. The Replay is filled as reading goes on, so after a failure it may hold a mix of new
 * and old values.
 */
#include "platform/app/ReplayReader.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/ads/LocalAdService.h"
#include "platform/app/InputScript.h"
#include "platform/scene/JsonText.h"

namespace bw {

namespace {

using Json = nlohmann::json;

// The field's name in a message: its path without the leading slash ("deltas/3/1").
std::string FieldName(const Json::json_pointer& at) {
  // The path of the document itself is the empty string, which has no slash to cut off.
  const std::string s = at.to_string();
  return s.empty() ? std::string("the file") : s.substr(1);
}

// A value in a message, cut short: a wrong value may be a whole list.
std::string Shown(const Json& v) {
  std::string s = v.dump();
  // 57 characters and three dots make exactly 60, so a shortened value is no longer than the
  // longest one shown whole.
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

}  // namespace

// Returns false in every case, so that a check can report and leave with a single "return
// Fail(...)". The place comes from looking the path up in the document's text, so `at` has to be
// the path of the value at fault.
bool ReplayReader::Fail(const Path& at, const std::string& why) {
  error_ = PlaceOf(text_, at) + ": " + FieldName(at) + ": " + why;
  return false;
}

// The pointer leads into the document itself, so it is valid only while the document lives and is
// not changed.
const Json* ReplayReader::Member(const Json& object, const Path& at, const char* key) {
  auto it = object.find(key);
  if (it != object.end()) return &*it;
  Fail(at, std::string("has no \"") + key + "\"");
  return nullptr;
}

bool ReplayReader::Whole(const Json& v, const Path& at, int64_t min, int64_t max, int64_t& out) {
  const std::string range =
      "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  // The JSON library keeps non-negative parsed integers as unsigned. They are compared as unsigned
  // because 18446744073709551615 read as int64_t would become -1 and could pass a range that
  // allows negatives. The tests on the signs of min and max come first, since casting a negative
  // bound to uint64_t would make it huge.
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    const bool below = min > 0 && u < static_cast<uint64_t>(min);
    if (below || max < 0 || u > static_cast<uint64_t>(max))
      return Fail(at, Shown(v) + " is not " + range);
    out = static_cast<int64_t>(u);
    return true;
  }
  // What is left here is a negative integer or no integer at all. A number written with a
  // fraction, even 3.0, is stored as floating point and refused.
  if (!v.is_number_integer()) return Fail(at, Shown(v) + " is not " + range);
  const int64_t i = v.get<int64_t>();
  if (i < min || i > max) return Fail(at, Shown(v) + " is not " + range);
  out = i;
  return true;
}

bool ReplayReader::Unsigned(const Json& v, const Path& at, uint64_t max, uint64_t& out) {
  // A signed number counts only when it is 0. The type is settled before get<uint64_t>, which
  // would turn -1 into the largest value and throw on a text.
  const bool whole = v.is_number_unsigned() || (v.is_number_integer() && v.get<int64_t>() == 0);
  if (!whole || v.get<uint64_t>() > max)
    return Fail(at, Shown(v) + " is not a whole number from 0 to " + std::to_string(max));
  out = v.get<uint64_t>();
  return true;
}

// Both bounds are part of the range, and integers are accepted as well. The comparison is written
// so that a NaN fails it; a caller that must exclude a bound checks that itself, as Deltas does
// for 0.
bool ReplayReader::Number(const Json& v, const Path& at, double min, double max, double& out) {
  if (v.is_number()) {
    const double d = v.get<double>();
    if (d >= min && d <= max) {
      out = d;
      return true;
    }
  }
  char range[96];
  std::snprintf(range, sizeof range, "a number from %g to %g", min, max);
  return Fail(at, Shown(v) + " is not " + range);
}

bool ReplayReader::Float(const Json& v, const Path& at, float& out) {
  double d = 0;
  // Bounding the double first keeps the cast below defined: a double beyond float's range has no
  // float to convert to. Precision may still be lost, range may not.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (!Number(v, at, -kMax, kMax, d)) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReplayReader::Text(const Json& v, const Path& at, std::string& out) {
  if (!v.is_string()) return Fail(at, Shown(v) + " is not a text");
  out = v.get<std::string>();
  return true;
}

bool ReplayReader::Flag(const Json& v, const Path& at, bool& out) {
  if (!v.is_boolean()) return Fail(at, Shown(v) + " is not true or false");
  out = v.get<bool>();
  return true;
}

// Only lower-case digits are accepted. Each one shifts the value by 4 bits, so 16 digits fill the
// 64 bits and no digit is pushed out. For "1f" the value goes from 1 to 1 * 16 + 15 = 31.
bool ReplayReader::Hex(const Json& v, const Path& at, uint64_t& out) {
  const std::string* s = v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
  if (!s || s->empty() || s->size() > 16)
    return Fail(at, Shown(v) + " is not a digest (up to 16 hex digits)");
  out = 0;
  for (char c : *s) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return Fail(at, Shown(v) + " is not a digest (up to 16 hex digits)");
    out = out << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

bool ReplayReader::Kind(const Json& v, const Path& at, bool object) {
  if (object ? v.is_object() : v.is_array()) return true;
  return Fail(at, Shown(v) + (object ? " is not an object" : " is not a list"));
}

// Reads an object of name and number pairs. The limits passed to Whole are those of int32_t, which
// is what makes the narrowing cast below lossless.
bool ReplayReader::Named(const Json& object, const Path& at,
                         std::vector<std::pair<std::string, int32_t>>& out) {
  if (!Kind(object, at, true)) return false;
  out.clear();
  out.reserve(object.size());
  for (auto& [key, value] : object.items()) {
    int64_t v = 0;
    if (!Whole(value, at / key, std::numeric_limits<int32_t>::min(),
               std::numeric_limits<int32_t>::max(), v))
      return false;
    out.emplace_back(key, static_cast<int32_t>(v));
  }
  return true;
}

bool ReplayReader::Held(const Json& held, const Path& at, Input::State& out) {
  if (!Kind(held, at, true)) return false;
  const Json* sources = Member(held, at, "sources");
  const Json* keys = Member(held, at, "keys");
  // Both members are looked up before either is used, because Member gives null for a missing one.
  if (!sources || !keys || !Kind(*sources, at / "sources", false)) return false;
  out.sources.clear();
  for (size_t i = 0; i < sources->size(); ++i) {
    const Json& s = (*sources)[i];
    const Path here = at / "sources" / i;
    if (!s.is_array() || s.size() != 3)
      return Fail(here, Shown(s) + " is not [axis, source, value]");
    Input::Held h;
    if (!Text(s[0], here / 0, h.axis) || !Text(s[1], here / 1, h.source) ||
        !Float(s[2], here / 2, h.value))
      return false;
    out.sources.push_back(std::move(h));
  }
  // One bit a key the game knows.
  constexpr uint64_t kAllKeys = (1u << static_cast<unsigned>(Key::Count)) - 1;
  // The largest allowed mask has every known key's bit set, so any number up to it holds known
  // bits only. With 5 keys the limit would be 31, and 32, the bit of a sixth key, is refused.
  uint64_t bits = 0;
  if (!Unsigned(*keys, at / "keys", kAllKeys, bits)) return false;
  out.keys = static_cast<uint32_t>(bits);
  return true;
}

// Reads runs of equal time steps: [0.02, 3] stands for three frames of 0.02 seconds each.
bool ReplayReader::Deltas(const Json& list, const Path& at, Replay& r) {
  if (!Kind(list, at, false)) return false;
  r.deltas.clear();
  r.deltas.reserve(list.size());
  int64_t frames = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& d = list[i];
    const Path here = at / i;
    if (!d.is_array() || d.size() != 2) return Fail(here, Shown(d) + " is not [seconds, frames]");
    double delta = 0;
    int64_t count = 0;
    if (!Number(d[0], here / 0, 0, 1, delta)) return false;
    // Number lets 0 through because its lower bound is inclusive, so zero is refused here.
    if (!(delta > 0)) return Fail(here / 0, "a frame's time step is more than 0 seconds");
    // The upper limit is what earlier runs have left of kMaxFrames, so the total cannot pass it
    // and the sum cannot overflow. Were the maximum 100 with 90 frames read, this run could have
    // at most 10; with nothing left, the range is empty and any further run is refused.
    if (!Whole(d[1], here / 1, 1, Replay::kMaxFrames - frames, count)) return false;
    frames += count;
    r.deltas.emplace_back(delta, count);
  }
  // Works on the finished list, so it comes after the last run has been added.
  r.IndexDeltas();
  return true;
}

bool ReplayReader::InputEvents(const Json& list, const Path& at) {
  if (!Kind(list, at, false)) return false;
  // A trial parse whose result is thrown away: the replay keeps the raw JSON, and
  // ReplayPlayer::Start parses it again for playing.
  InputScript script;
  std::string why;
  if (script.ParseEvents(list, "input", why)) return true;
  // The first event that is wrong on its own gets the place.
  for (size_t i = 0; i < list.size(); ++i)
    if (!script.ParseEvents(Json::array({list[i]}), "input", why)) {
      // Each event was parsed as a list of one, so the parser calls it event 1 whatever its real
      // index. That prefix is cut off, as the path already gives the right index.
      const std::string prefix = "input: event 1 ";
      return Fail(at / i, why.rfind(prefix, 0) == 0 ? why.substr(prefix.size()) : why);
    }
  // Each event is fine alone and only the list as a whole is refused, so the message points at the
  // list.
  return Fail(at, why);
}

bool ReplayReader::Poses(const Json& list, const Path& at, std::vector<ReplayPose>& out) {
  if (!Kind(list, at, false)) return false;
  out.clear();
  out.reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& p = list[i];
    const Path here = at / i;
    if (!p.is_array() || p.size() != 7)
      return Fail(here, Shown(p) + " is not [x, y, z, qx, qy, qz, qw]");
    float f[7];
    for (size_t k = 0; k < 7; ++k)
      if (!Float(p[k], here / k, f[k])) return false;
    // The first three numbers fill the position and the last four the rotation, in the order the
    // message above gives.
    out.push_back({{f[0], f[1], f[2]}, {f[3], f[4], f[5], f[6]}});
  }
  return true;
}

bool ReplayReader::All(const Json& j, Replay& r) {
  const Path top;
  if (!j.is_object() || !j.contains("replay")) return Fail(top, "not a replay file");
  // Compared before other fields are looked for, so a replay of another format is reported as such
  // and not as one with a missing field.
  if (!j["replay"].is_number_integer() || j["replay"].get<int64_t>() != Replay::kFormat)
    return Fail(top / "replay", "a replay of another format (" + Shown(j["replay"]) +
                                    "; this build reads " + std::to_string(Replay::kFormat) + ")");
  // The fields in the order they are written.
  static constexpr const char* kFields[] = {
      "build", "content",   "scene",    "firstFrame",  "seed",      "draws", "physicsOwed",
      "ads",   "adOverlay", "platform", "classValues", "save",      "held",  "deltas",
      "input", "frames",    "digests",  "digest",      "eventLines"};
  // With every name known to be present, the lookups by j["..."] below are valid; on a const
  // document, looking up an absent key that way is undefined.
  for (const char* key : kFields)
    if (!Member(j, top, key)) return false;
  auto at = [&](const char* key) { return top / key; };
  int64_t firstFrame = 0, frames = 0, eventLines = 0;
  // The limit of half the int64_t range on firstFrame leaves room to add frame counts to it, as
  // ReplayPlayer::Verdict does.
  if (!Text(j["build"], at("build"), r.build) || !Text(j["content"], at("content"), r.content) ||
      !Text(j["scene"], at("scene"), r.scene) ||
      !Whole(j["firstFrame"], at("firstFrame"), 1, std::numeric_limits<int64_t>::max() / 2,
             firstFrame) ||
      !Unsigned(j["seed"], at("seed"), std::numeric_limits<uint64_t>::max(), r.seed) ||
      !Unsigned(j["draws"], at("draws"), Replay::kMaxDraws, r.draws) ||
      !Number(j["physicsOwed"], at("physicsOwed"), 0, 1, r.physicsOwed) ||
      !Text(j["ads"], at("ads"), r.ads) || !Flag(j["adOverlay"], at("adOverlay"), r.adOverlay) ||
      !Text(j["platform"], at("platform"), r.platform))
    return false;
  if (r.scene.empty()) return Fail(at("scene"), "names no scene");
  // Parsed only to check the word. The replay keeps the text, and ReplayPlayer::Start turns it
  // into a mode again.
  AdMode mode;
  if (!ParseAdMode(r.ads, mode)) return Fail(at("ads"), "\"" + r.ads + "\" is no ad answer");
  if (r.platform != "other" && r.platform != "iphone")
    return Fail(at("platform"), "\"" + r.platform + "\" is not \"other\" or \"iphone\"");
  r.firstFrame = firstFrame;
  if (!Named(j["classValues"], at("classValues"), r.classValues) ||
      !Named(j["save"], at("save"), r.save) || !Held(j["held"], at("held"), r.held) ||
      !Deltas(j["deltas"], at("deltas"), r) || !InputEvents(j["input"], at("input")))
    return false;
  // Copied only after InputEvents has accepted it.
  r.input = j["input"];
  // The count is redundant with the deltas and has to agree with them, so Deltas must have run
  // before this. Zero passes with an empty list, and a player of such a replay is finished before
  // its first step.
  if (!Whole(j["frames"], at("frames"), 0, Replay::kMaxFrames, frames)) return false;
  if (frames != r.FrameCount())
    return Fail(at("frames"),
                std::to_string(frames) + " but the deltas cover " + std::to_string(r.FrameCount()));
  r.frames = frames;
  const Json& digests = j["digests"];
  if (!Kind(digests, at("digests"), false)) return false;
  // One a kDigestEvery frames: more could never be looked at.
  if (static_cast<int64_t>(digests.size()) > frames / Replay::kDigestEvery + 1)
    return Fail(at("digests"), std::to_string(digests.size()) + " digests for " +
                                   std::to_string(frames) + " frames (one every " +
                                   std::to_string(Replay::kDigestEvery) + ")");
  r.digests.clear();
  r.digests.reserve(digests.size());
  for (size_t i = 0; i < digests.size(); ++i) {
    uint64_t v = 0;
    if (!Hex(digests[i], at("digests") / i, v)) return false;
    r.digests.push_back(v);
  }
  if (!Hex(j["digest"], at("digest"), r.digest) ||
      !Whole(j["eventLines"], at("eventLines"), 0, std::numeric_limits<int64_t>::max(), eventLines))
    return false;
  r.eventLines = eventLines;
  // What the game made of it: absent in a replay that only plays.
  r.won = false;
  // The optional fields are reset first, so values already in the caller's Replay do not survive
  // when the document lacks them.
  r.raceSeconds = 0;
  r.lapPointTimes.clear();
  r.poses.clear();
  constexpr double kLongest = 1e9;
  if (j.contains("won") && !Flag(j["won"], at("won"), r.won)) return false;
  if (j.contains("raceSeconds") &&
      !Number(j["raceSeconds"], at("raceSeconds"), 0, kLongest, r.raceSeconds))
    return false;
  if (j.contains("lapPointTimes")) {
    const Json& times = j["lapPointTimes"];
    if (!Kind(times, at("lapPointTimes"), false)) return false;
    // The times are checked one by one for range, but their order is not checked.
    for (size_t i = 0; i < times.size(); ++i) {
      double t = 0;
      if (!Number(times[i], at("lapPointTimes") / i, 0, kLongest, t)) return false;
      r.lapPointTimes.push_back(t);
    }
  }
  if (j.contains("poses") && !Poses(j["poses"], at("poses"), r.poses)) return false;
  return true;
}

}  // namespace bw
