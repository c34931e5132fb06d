/*
 * Turns a Replay into one line of JSON and back, and answers which time step or pose a race has at
 * a given point. WriteReplayText and ParseReplayText are a pair: a key added to one has to be
 * handled in the other, and kFormat tells apart files whose layout differs. SaveReplay and
 * LoadReplay wrap them with file access. Digests travel as hex strings, and time steps as runs of
 * equal frames, which FrameCount and DeltaAt unroll.
 */
#include "platform/app/ReplayFile.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/FilePaths.h"
#include "platform/scene/JsonText.h"

namespace bw {

namespace {

using nlohmann::json;

// Accepts 1 to 16 lower-case hex digits, as many as 64 bits hold, so the shift cannot lose a
// digit. "1f" gives 1, then 1 * 16 + 15 = 31. On false v may hold a partial value.
bool FromHex(const json& j, uint64_t& v) {
  if (!j.is_string()) return false;
  const std::string& s = j.get_ref<const std::string&>();
  if (s.empty() || s.size() > 16) return false;
  v = 0;
  for (char c : s) {
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

// Blends two rotations linearly and scales the result back to unit length. q and -q are the same
// rotation, so b is negated when the dot product is negative. A blend of length zero cannot be
// scaled, and then a is returned.
Quat Nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  float s = dot < 0 ? -1.0f : 1.0f;  // the short way round
  Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
         a.w + (s * b.w - a.w) * t};
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : a;
}

}  // namespace

std::string DigestText(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

int64_t Replay::FrameCount() const {
  int64_t n = 0;
  for (const auto& d : deltas) n += d.second;
  return n;
}

// Walks the runs, taking each run's length off frame. With runs of 3 and 2 frames, frame 3 passes
// the first, becomes 0 and falls in the second. Past the end the last step is repeated, and with
// no runs it is 1/60 second.
double Replay::DeltaAt(int64_t frame) const {
  for (const auto& [delta, count] : deltas) {
    if (frame < count) return delta;
    frame -= count;
  }
  return deltas.empty() ? 1.0 / 60.0 : deltas.back().first;
}

// Sample i belongs to the time i * kPoseSeconds. For 0.25 seconds, at is 2.5, so the pose lies
// halfway between samples 2 and 3. Both neighbours are needed, so the last sample's own time
// already gives false.
bool Replay::PoseAt(double seconds, ReplayPose& pose) const {
  if (poses.empty() || seconds < 0) return false;
  double at = seconds / kPoseSeconds;
  size_t i = static_cast<size_t>(at);
  if (i + 1 >= poses.size()) return false;
  float t = static_cast<float>(at - static_cast<double>(i));
  const ReplayPose &a = poses[i], &b = poses[i + 1];
  pose.position = a.position + (b.position - a.position) * t;
  pose.rotation = Nlerp(a.rotation, b.rotation, t);
  return true;
}

std::string WriteReplayText(const Replay& r) {
  json j;
  j["replay"] = Replay::kFormat;
  j["build"] = r.build;
  j["content"] = r.content;
  j["scene"] = r.scene;
  j["firstFrame"] = r.firstFrame;
  j["seed"] = r.seed;
  j["draws"] = r.draws;
  j["physicsOwed"] = r.physicsOwed;
  j["ads"] = r.ads;
  j["adOverlay"] = r.adOverlay;
  j["platform"] = r.platform;
  // Made an object explicitly: a default json value is null, and an empty list would be written as
  // null instead of {}.
  json values = json::object();
  for (const auto& [k, v] : r.classValues) values[k] = v;
  j["classValues"] = values;
  json save = json::object();
  for (const auto& [k, v] : r.save) save[k] = v;
  j["save"] = save;
  json sources = json::array();
  for (const Input::Held& h : r.held.sources) sources.push_back({h.axis, h.source, h.value});
  j["held"] = {{"sources", sources}, {"keys", r.held.keys}};
  json deltas = json::array();
  for (const auto& [d, n] : r.deltas) deltas.push_back({d, n});
  j["deltas"] = deltas;
  j["input"] = r.input;
  j["frames"] = r.frames;
  json digests = json::array();
  for (uint64_t d : r.digests) digests.push_back(DigestText(d));
  j["digests"] = digests;
  j["digest"] = DigestText(r.digest);
  j["eventLines"] = r.eventLines;
  j["won"] = r.won;
  j["raceSeconds"] = r.raceSeconds;
  j["lapPointTimes"] = r.lapPointTimes;
  json poses = json::array();
  for (const ReplayPose& p : r.poses)
    poses.push_back({p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                     p.rotation.z, p.rotation.w});
  j["poses"] = poses;
  return j.dump() + "\n";
}

// r is filled as the values are read, so after a false it may be partly changed; LoadReplay hands
// it on the same way.
bool ParseReplayText(const std::string& text, Replay& r, std::string& error) {
  json j;
  if (!ParseJsonText(text, j, error)) return false;
  auto fail = [&](const std::string& why) {
    error = why;
    return false;
  };
  if (!j.is_object() || !j.contains("replay")) return fail("not a replay file");
  // Checked before the other keys, so a file of another format gets this message rather than one
  // about a missing value.
  if (!j["replay"].is_number_integer() || j["replay"].get<int>() != Replay::kFormat)
    return fail("a replay of another format (" + j["replay"].dump() + "; this build reads " +
                std::to_string(Replay::kFormat) + ")");
  // at and get throw on a missing key or a wrong type, and the catch below turns that into an
  // error text.
  try {
    r.build = j.at("build").get<std::string>();
    r.content = j.at("content").get<std::string>();
    r.scene = j.at("scene").get<std::string>();
    r.firstFrame = j.at("firstFrame").get<int64_t>();
    r.seed = j.at("seed").get<uint64_t>();
    r.draws = j.at("draws").get<uint64_t>();
    r.physicsOwed = j.at("physicsOwed").get<double>();
    r.ads = j.at("ads").get<std::string>();
    r.adOverlay = j.at("adOverlay").get<bool>();
    r.platform = j.at("platform").get<std::string>();
    r.classValues.clear();
    for (auto& [k, v] : j.at("classValues").items())
      r.classValues.emplace_back(k, v.get<int32_t>());
    r.save.clear();
    for (auto& [k, v] : j.at("save").items()) r.save.emplace_back(k, v.get<int32_t>());
    const json& held = j.at("held");
    r.held.sources.clear();
    for (const json& s : held.at("sources"))
      r.held.sources.push_back(
          {s.at(0).get<std::string>(), s.at(1).get<std::string>(), s.at(2).get<float>()});
    r.held.keys = held.at("keys").get<uint32_t>();
    r.deltas.clear();
    for (const json& d : j.at("deltas")) {
      double delta = d.at(0).get<double>();
      int64_t count = d.at(1).get<int64_t>();
      if (!(delta > 0 && delta <= 1) || count < 1)
        return fail("deltas: " + d.dump() + " is not [seconds from 0 to 1, frames from 1]");
      r.deltas.emplace_back(delta, count);
    }
    r.input = j.at("input");
    if (!r.input.is_array()) return fail("input is not a list of events");
    r.frames = j.at("frames").get<int64_t>();
    // ReplayPlayer stops by frames but takes each step's length from the deltas, so the two must
    // agree.
    if (r.frames != r.FrameCount())
      return fail("frames " + std::to_string(r.frames) + " but the deltas cover " +
                  std::to_string(r.FrameCount()));
    r.digests.clear();
    for (const json& d : j.at("digests")) {
      uint64_t v;
      if (!FromHex(d, v)) return fail("digests: " + d.dump() + " is not a hex digest");
      r.digests.push_back(v);
    }
    if (!FromHex(j.at("digest"), r.digest)) return fail("digest is not a hex digest");
    r.eventLines = j.at("eventLines").get<int64_t>();
    // value supplies a default where at would throw, so a file without the result keys still
    // loads.
    r.won = j.value("won", false);
    r.raceSeconds = j.value("raceSeconds", 0.0);
    r.lapPointTimes = j.value("lapPointTimes", std::vector<double>{});
    r.poses.clear();
    for (const json& p : j.value("poses", json::array())) {
      auto f = [&](int i) { return p.at(i).get<float>(); };
      r.poses.push_back({{f(0), f(1), f(2)}, {f(3), f(4), f(5), f(6)}});
    }
  } catch (const json::exception& e) {
    return fail(std::string("missing or wrong value: ") + e.what());
  }
  if (r.firstFrame < 1) return fail("firstFrame is a frame number from 1");
  return true;
}

bool SaveReplay(const std::string& path, const Replay& replay, std::string& error) {
  // Written aside and renamed over, so a replay is whole or not there.
  std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << WriteReplayText(replay);
    out.close();
    // Tested after close, because buffered bytes may fail to reach the disk only then.
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temp, ignored);
      error = path + ": cannot be written";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = path + ": cannot be written";
    return false;
  }
  return true;
}

bool LoadReplay(const std::string& path, Replay& replay, std::string& error) {
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  if (!ParseReplayText(text, replay, error)) {
    // A parse error knows nothing of the path, so it is added here; the message from ReadFileText
    // is passed on as it is.
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace bw
