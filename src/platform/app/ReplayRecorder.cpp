/*
 * Collects a race while the game runs and writes it out when the race ends. SceneStarting
 * snapshots the state a replay must restore, FrameStarting adds each frame's time step and samples
 * the frame before it, and Heard stores input under the current frame number. EndRace takes the
 * last sample, lets Complete fill in the totals and passes the result to Keep, which handles the
 * files. The racing_ and paused_ flags gate these callbacks, so calls outside a race or during a
 * pause change nothing.
 */
#include "platform/app/ReplayRecorder.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/Game.h"
#include "platform/core/Log.h"

#ifndef BEASTWAY_BUILD_ID
// Used when the build defines no id of its own; all such builds share one fingerprint.
#define BEASTWAY_BUILD_ID "unknown"
#endif

namespace bw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kRacePrefix = "race-";
constexpr const char* kBestPrefix = "best-";

// The kind's value is the index, so the names must stay in the order of the enum.
const char* KindName(HeardInput::Kind kind) {
  static constexpr const char* kNames[] = {"press", "release", "click", "axis",
                                           "key",   "pad",     "window"};
  return kNames[static_cast<size_t>(kind)];
}

// The sequence number of a kept race's file name ("race-000042.json"), or -1.
int64_t SequenceOf(const std::string& name) {
  const std::string prefix = kRacePrefix;
  // The 6 is one digit plus the five characters of ".json", the least that can follow the prefix.
  // For "race-000042.json" the middle part is "000042", which gives 42. A name ending in ".part"
  // fails the next test.
  if (name.rfind(prefix, 0) != 0 || name.size() < prefix.size() + 6) return -1;
  if (name.substr(name.size() - 5) != ".json") return -1;
  std::string digits = name.substr(prefix.size(), name.size() - prefix.size() - 5);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return -1;
  return std::stoll(digits);
}

// A replay is written beside its name as NAME.part and renamed over it; a process killed in
// between leaves the part behind. One some seconds old is no write still going on (a replay's
// write takes milliseconds), so the next write into the folder removes it.
void RemoveDeadParts(const std::string& folder) {
  constexpr auto kDeadAfter = std::chrono::seconds(10);
  const auto now = fs::file_time_type::clock::now();
  std::error_code ec;
  for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const bool ours = name.rfind(kRacePrefix, 0) == 0 || name.rfind(kBestPrefix, 0) == 0;
    if (!ours || it->path().extension() != ".part" || !it->is_regular_file(ec)) continue;
    // Kept apart from ec, which controls the loop, so one file whose time cannot be read is
    // skipped without ending the walk.
    std::error_code timeError;
    const auto written = fs::last_write_time(it->path(), timeError);
    if (timeError || now - written < kDeadAfter) continue;
    if (fs::remove(it->path(), timeError))
      Warn("removed " + it->path().string() + ", a replay whose writing was cut off");
  }
}

}  // namespace

std::string BuildFingerprint() {
  return BEASTWAY_BUILD_ID;
}

std::string ContentFingerprint(const std::string& contentDir) {
  // The scene and template files, by path and bytes: what a race is made of.
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(contentDir, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  // Directory order is unspecified and the hash depends on order, so the list is sorted first.
  std::sort(files.begin(), files.end());
  // This is the 64-bit FNV-1a hash: start from the offset basis, then xor in each byte and
  // multiply by the prime.
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](std::string_view bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  };
  for (const fs::path& f : files) {
    // The path goes in relative to the folder and with forward slashes, so the same content gives
    // the same fingerprint wherever it is installed.
    add(fs::relative(f, contentDir, ec).generic_string());
    std::ifstream in(f, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    add(text.str());
  }
  return DigestText(h);
}

ReplayRecorder::ReplayRecorder(ReplayHooks hooks, std::string folder, std::string contentDir)
    : hooks_(std::move(hooks)), folder_(std::move(folder)), contentDir_(std::move(contentDir)) {}

void ReplayRecorder::SceneStarting(Game& game) {
  if (paused_) return;
  // Reading all content files is slow, so the result is kept for later races; content changed
  // during the run is not noticed.
  if (content_.empty()) content_ = ContentFingerprint(contentDir_);
  Replay& r = race_;
  r = Replay{};
  r.build = BuildFingerprint();
  r.content = content_;
  r.scene = game.scene()->name();
  // The frame counter still shows the frame before the race. At 100 the race starts with frame
  // 101.
  r.firstFrame = game.time().frame + 1;
  r.seed = game.random().seed();
  r.draws = game.random().draws();
  r.physicsOwed = game.physicsOwed();
  r.ads = std::string(AdModeName(game.ads().mode()));
  r.adOverlay = game.ads().presentation() == AdPresentation::Overlay;
  r.platform = game.services().platform == RunningPlatform::IPhone ? "iphone" : "other";
  for (const auto& [name, value] : hooks_.classValues) r.classValues.emplace_back(name, *value);
  r.save = game.store().AllValues();
  r.held = game.input().HeldState();
  // Space is set aside now so that the vectors seldom have to grow while frames run.
  r.deltas.reserve(1 << 14);
  r.deltaEnds.reserve(1 << 14);
  r.deltaSeconds.reserve(1 << 14);
  r.digests.reserve(1 << 10);
  r.poses.reserve(1 << 12);
  heard_.clear();
  heard_.reserve(1 << 14);
  sceneTime_ = 0;
  nextPose_ = 0;
  lapPoints_ = 0;
  game.events().SetDigesting(true);
  game.events().ResetDigest();
  game.input().tap().SetListener(this);
  racing_ = true;
}

void ReplayRecorder::Sample(Game& game) {
  Scene* scene = game.scene();
  if (!scene) return;
  // The scene time is a sum of rounded steps and may fall a hair short of a sample time; the small
  // margin lets it count as reached.
  if (sceneTime_ + 1e-9 >= nextPose_) {
    // Starts from the last pose, so if the hook leaves it untouched the sample repeats and the
    // list stays evenly spaced in time. Were kPoseSeconds 0.1, a jump from 0.1 to 0.35 seconds
    // would add the samples for 0.2 and 0.3, both with the same pose.
    ReplayPose pose = race_.poses.empty() ? ReplayPose{} : race_.poses.back();
    if (hooks_.playerPose) hooks_.playerPose(*scene, pose);
    // Samples at every kPoseSeconds of the scene's time: a slow frame may owe several.
    while (sceneTime_ + 1e-9 >= nextPose_) {
      race_.poses.push_back(pose);
      nextPose_ += Replay::kPoseSeconds;
    }
  }
  if (hooks_.lapPointsPassed) {
    int passed = hooks_.lapPointsPassed(*scene);
    // Lap points passed within one frame all get that frame's time.
    for (; lapPoints_ < passed; ++lapPoints_) race_.lapPointTimes.push_back(sceneTime_);
  }
}

void ReplayRecorder::FrameStarting(Game& game) {
  if (!racing_ || paused_) return;
  // Before the first frame this is 0: with firstFrame 101 the counter is at 100. When it reaches
  // 160, 60 frames are done, and the digest taken now covers exactly those.
  int64_t done = game.time().frame - race_.firstFrame + 1;  // frames of the race run so far
  if (done > 0) {
    if (done % Replay::kDigestEvery == 0) race_.digests.push_back(game.events().digest());
    Sample(game);
  }
  race_.AddFrame(game.time().frameDelta);
  sceneTime_ += game.time().scaledDelta();
}

void ReplayRecorder::Heard(const HeardInput& in) {
  if (!racing_ || paused_) return;
  // The frame is the game's: FrameStarting has counted it in.
  int64_t frame = race_.firstFrame + race_.FrameCount() - 1;
  heard_.push_back(
      {frame, in.kind, std::string(in.target), std::string(in.source), in.value, in.down});
}

// Writes into the given replay and leaves the recorder alone, which lets Snapshot complete a copy
// while the race goes on.
void ReplayRecorder::Complete(Game& game, Replay& r) const {
  r.frames = r.FrameCount();
  r.digest = game.events().digest();
  r.eventLines = game.events().digestedLines();
  r.input = nlohmann::json::array();
  for (const Heard_& h : heard_) {
    nlohmann::json e;
    e["frame"] = h.frame;
    switch (h.kind) {
      case HeardInput::Kind::Axis:
        e["axis"] = h.target;
        e["value"] = h.value;
        e["source"] = h.source;
        break;
      case HeardInput::Kind::Key:
      case HeardInput::Kind::Pad:
        e[KindName(h.kind)] = h.target;
        e["down"] = h.down;
        break;
      case HeardInput::Kind::WindowHidden:
        e["window"] = "hidden";
        break;
      default:
        // Press, release and click need just a target, stored under the kind's name.
        e[KindName(h.kind)] = h.target;
        break;
    }
    r.input.push_back(std::move(e));
  }
  if (Scene* scene = game.scene(); scene && hooks_.judge)
    hooks_.judge(*scene, r.won, r.raceSeconds);
}

std::optional<Replay> ReplayRecorder::Snapshot(Game& game) const {
  if (!racing_) return std::nullopt;
  Replay r = race_;
  Complete(game, r);
  return r;
}

void ReplayRecorder::EndRace(Game& game) {
  if (!racing_ || paused_) return;
  // Cleared before any early return, so a scene's end followed by Finish keeps the race only once.
  racing_ = false;
  Scene* scene = game.scene();
  if (!scene || race_.FrameCount() == 0 || (hooks_.isRace && !hooks_.isRace(*scene))) return;
  // FrameStarting samples a frame only when the next one begins, so the last frame is sampled
  // here.
  Sample(game);
  Complete(game, race_);
  Keep(race_);
}

void ReplayRecorder::SceneEnding(Game& game) {
  EndRace(game);
}

void ReplayRecorder::Finish(Game& game) {
  EndRace(game);
  game.input().tap().SetListener(nullptr);
}

std::string ReplayRecorder::BestPath(const std::string& scene) const {
  if (folder_.empty()) return {};
  fs::path p = fs::path(folder_) / (kBestPrefix + scene + ".json");
  std::error_code ec;
  return fs::is_regular_file(p, ec) ? p.string() : std::string();
}

void ReplayRecorder::Keep(const Replay& replay) {
  if (folder_.empty()) return;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  RemoveDeadParts(folder_);
  std::vector<std::pair<int64_t, fs::path>> kept;
  for (auto it = fs::directory_iterator(folder_, ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (int64_t n = SequenceOf(it->path().filename().string()); n >= 0)
      kept.emplace_back(n, it->path());
  std::sort(kept.begin(), kept.end());
  // The folder decides the number only for the first file of a run, one above the highest found;
  // after that the recorder counts on by itself.
  if (sequence_ < 0) sequence_ = kept.empty() ? 1 : kept.back().first + 1;
  char name[40];
  std::snprintf(name, sizeof name, "%s%06lld.json", kRacePrefix,
                static_cast<long long>(sequence_++));
  std::string path = (fs::path(folder_) / name).string();
  std::string error;
  if (!SaveReplay(path, replay, error)) {
    Warn("replay not kept: " + error);
    return;
  }
  lastSaved_ = path;
  // Added after the sort, so the new file is last, as the newest, and its 0 is never compared.
  // With 21 files and kKeepLast 20, the loop below removes only the first, the oldest.
  kept.emplace_back(0, path);
  // The newest kKeepLast stay.
  for (size_t i = 0; i + kKeepLast < kept.size(); ++i) fs::remove(kept[i].second, ec);
  // The best of the level: its fastest win.
  if (!replay.won) return;
  fs::path best = fs::path(folder_) / (kBestPrefix + replay.scene + ".json");
  Replay old;
  // An old best stays when it is a win at least as fast, so a tie changes nothing. One that cannot
  // be loaded is replaced.
  if (fs::exists(best, ec) && LoadReplay(best.string(), old, error) && old.won &&
      old.raceSeconds <= replay.raceSeconds)
    return;
  if (!SaveReplay(best.string(), replay, error)) Warn("best replay not kept: " + error);
}

}  // namespace bw
