/*
 * Keeps a recorded race in memory and moves it to and from disk as JSON. Time steps are stored as
 * runs of equal deltas, with two parallel lookups (where each run ends, and the seconds before it)
 * that the time queries search by bisection. The lookups are not written out, so after filling the
 * deltas directly IndexDeltas must run before any query. Saving and loading apply the same size
 * limit.
 */
#include "platform/app/ReplayFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/ReplayReader.h"
#include "platform/core/FilePaths.h"
#include "platform/scene/JsonText.h"

namespace bw {

namespace {

using nlohmann::json;

Quat Nlerp(Quat a, Quat b, float t) {
  float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // A quaternion and its negation are the same rotation, so b is negated when the dot product is
  // negative.
  float s = dot < 0 ? -1.0f : 1.0f;  // the short way round
  Quat q{a.x + (s * b.x - a.x) * t, a.y + (s * b.y - a.y) * t, a.z + (s * b.z - a.z) * t,
         a.w + (s * b.w - a.w) * t};
  float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  // A blend of zero length cannot be normalised, so the first rotation stands in.
  return n > 0 ? Quat{q.x / n, q.y / n, q.z / n, q.w / n} : a;
}

}  // namespace

std::string DigestText(uint64_t v) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

// Steps of 0.016, 0.016 and 0.02 give deltas (0.016, 2) and (0.02, 1), deltaEnds 2 and 3, and
// deltaSeconds 0 and 0.032. Only exactly equal steps share a run.
void Replay::AddFrame(double delta) {
  if (!deltas.empty() && deltas.back().first == delta) {
    ++deltas.back().second;
    ++deltaEnds.back();
    return;
  }
  // Must come before the new run is appended: back() here is still the previous run, whose length
  // is added to its own start.
  deltaSeconds.push_back(deltas.empty()
                             ? 0.0
                             : deltaSeconds.back() +
                                   deltas.back().first * static_cast<double>(deltas.back().second));
  deltaEnds.push_back(FrameCount() + 1);
  deltas.emplace_back(delta, 1);
}

void Replay::IndexDeltas() {
  deltaEnds.clear();
  deltaSeconds.clear();
  int64_t end = 0;
  double seconds = 0;
  for (const auto& [delta, count] : deltas) {
    deltaSeconds.push_back(seconds);
    end += count;
    seconds += delta * static_cast<double>(count);
    deltaEnds.push_back(end);
  }
}

int64_t Replay::FrameCount() const {
  return deltaEnds.empty() ? 0 : deltaEnds.back();
}

double Replay::DeltaAt(int64_t frame) const {
  if (deltas.empty()) return 1.0 / 60.0;
  // Finds the first run ending after the frame, since ends are exclusive: with ends 2 and 3, frame
  // 1 is in the first run and frame 2 in the second. Frames past the end take the last step.
  auto it = std::upper_bound(deltaEnds.begin(), deltaEnds.end(), frame);
  return it == deltaEnds.end() ? deltas.back().first : deltas[it - deltaEnds.begin()].first;
}

double Replay::SecondsBefore(int64_t frame) const {
  if (deltas.empty() || frame <= 0) return 0;
  auto it = std::upper_bound(deltaEnds.begin(), deltaEnds.end(), frame);
  // Past the last run the time stays at the whole race's total, however large the frame is.
  if (it == deltaEnds.end()) {
    const auto& [delta, count] = deltas.back();
    return deltaSeconds.back() + delta * static_cast<double>(count);
  }
  const size_t run = static_cast<size_t>(it - deltaEnds.begin());
  const int64_t runStart = deltaEnds[run] - deltas[run].second;
  // With the runs 2 x 0.016 and 1 x 0.02, frame 1 gives 0 + 0.016 x 1 = 0.016.
  return deltaSeconds[run] + deltas[run].first * static_cast<double>(frame - runStart);
}

bool Replay::PoseAt(double seconds, ReplayPose& pose) const {
  // Written as a negated comparison so that NaN is refused too; blending needs two samples.
  if (poses.size() < 2 || !(seconds >= 0)) return false;
  double at = seconds / kPoseSeconds;
  if (!(at < static_cast<double>(poses.size() - 1))) return false;  // and before the cast
  size_t i = static_cast<size_t>(at);
  if (i + 1 >= poses.size()) return false;
  // At 0.25 seconds, at is 2.5, so the pose lies halfway between samples 2 and 3.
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

bool ParseReplayText(const std::string& text, Replay& r, std::string& error) {
  json j;
  if (!ParseJsonText(text, j, error)) return false;
  // The reader also gets the source text, not just the parsed values. Errors from here carry no
  // file name; LoadReplay puts the path in front.
  ReplayReader read(text, error);
  return read.All(j, r);
}

bool SaveReplay(const std::string& path, const Replay& replay, std::string& error) {
  // Written aside and renamed over, so a replay is whole or not there.
  std::string temp = path + ".part";
  const std::string text = WriteReplayText(replay);
  // Checked before anything is written, so an existing replay at this path survives a refusal.
  if (text.size() > Replay::kMaxBytes) {
    error = path + ": not kept: the race's replay would take " + std::to_string(text.size()) +
            " bytes, more than a replay may hold (" + std::to_string(Replay::kMaxBytes) + ")";
    return false;
  }
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the
    // stream's state before the rename.
    out.close();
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
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  // When the size cannot be had, file_size returns the largest possible value, so ec is tested
  // first and the read below is left to report the failure.
  if (!ec && size > Replay::kMaxBytes) {
    error = path + ": " + std::to_string(size) + " bytes, more than a replay may hold (" +
            std::to_string(Replay::kMaxBytes) + ")";
    return false;
  }
  std::string text;
  if (!ReadFileText(path, text, error)) return false;
  if (!ParseReplayText(text, replay, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace bw
