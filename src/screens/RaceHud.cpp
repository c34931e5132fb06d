/*
 * Turns the state of the race into labels, sounds and a minimap, frame by frame. OnSceneStart
 * looks up the level's objects by type and name, prepares the progress tracker and the map's
 * scale, and words the goal. OnFrame then handles the countdown, the time left, the cars and the
 * end panels, comparing with values kept from earlier frames to notice changes. Something the
 * level lacks leaves an empty reference, and its readout is skipped.
 */
#include "screens/RaceHud.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ai/CarAI.h"
#include "platform/audio/SoundSource.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/store/ProgressStore.h"
#include "race/PassTrigger.h"
#include "race/RaceClock.h"
#include "race/RaceEnd.h"
#include "race/RaceFinish.h"
#include "race/RaceTimeLimit.h"
#include "race/ScoreManager.h"
#include "race/TimedLevelFinish.h"
#include "screens/MenuCards.h"
#include "track/TrackBuilder.h"

namespace bw {

namespace {

constexpr Vec3 kWhite{1, 1, 1}, kAmber{1, 0.72f, 0.1f}, kRed{1, 0.22f, 0.18f};
constexpr Vec3 kPlayerDot{1, 0.85f, 0.1f}, kOpponentDot{0.95f, 0.3f, 0.3f};

void Play(const Ref<SoundSource>& s) {
  if (s) s->Play();
}

// Works through alpha alone, so the label's object stays as active as it was.
void Show(const Ref<Label>& label, bool on) {
  if (label) label->alpha = on ? 1.0f : 0.0f;
}

// What goes away under an end panel: the race's readouts and the countdown's box (the ghost's
// gap at the finish stays).
constexpr const char* kHeadUpDisplay[] = {
    "MinuteText",     "SecondText",   "MilliText",       "RaceTimeCaption",
    "CheckPointText", "TimeLeftText", "TimeLeftCaption", "BonusText",
    "PositionText",   "Minimap",      "CountPanel",      "CountDownText",
    "GoText",         "GoalText",     "WrongWayText",    "SpeedText"};
// Every car carries its own speed readout.
constexpr const char* kCarSpeedText = "CarSpeedText";
constexpr const char* kFinalTimeParts[] = {"MinuteText", "SecondText", "MilliText"};

// "1:05" for a limit of 1 minute 5 seconds.
constexpr int kCataloguePlaces = 8;

std::string Limit(int minutes, int seconds) {
  char text[24];
  std::snprintf(text, sizeof text, "%d:%02d", minutes, seconds);
  return text;
}

template <class T>
int CountInScene(const Scene& scene) {
  int n = 0;
  // The cast also accepts derived classes, and active state is not checked; only destroyed
  // components are left out.
  for (Component* c : scene.components())
    if (!c->destroyed() && dynamic_cast<T*>(c)) ++n;
  return n;
}

}  // namespace

void RaceHud::Describe(ClassBuilder<RaceHud>& c) {
  c.Field("positionText", &RaceHud::positionText)
      .Field("wrongWayText", &RaceHud::wrongWayText)
      .Field("goalText", &RaceHud::goalText)
      .Field("goText", &RaceHud::goText)
      .Field("bonusText", &RaceHud::bonusText)
      .Field("timeLeftCaption", &RaceHud::timeLeftCaption)
      .Field("timeWarning", &RaceHud::timeWarning)
      .Field("minimap", &RaceHud::minimap)
      .Field("beep", &RaceHud::beep)
      .Field("goBeep", &RaceHud::goBeep)
      .Field("winSting", &RaceHud::winSting)
      .Field("loseSting", &RaceHud::loseSting)
      .Field("goSeconds", &RaceHud::goSeconds)
      .Field("bonusSeconds", &RaceHud::bonusSeconds)
      .Field("wrongWaySeconds", &RaceHud::wrongWaySeconds)
      .Field("amberBelow", &RaceHud::amberBelow)
      .Field("redBelow", &RaceHud::redBelow);
}
BW_REGISTER_COMPONENT(RaceHud);

void RaceHud::OnSceneStart() {
  Scene& s = scene();
  bank_.Reset(s.FindFirst<ScoreManager>(true));
  clock_.Reset(s.FindFirst<TimeController>(true));
  timed_.Reset(s.FindFirst<TimedLevelFinish>(true));
  auto labelNamed = [&](const char* name) -> Label* {
    SceneObject* o = s.Find(name);
    return o ? o->Find<Label>() : nullptr;
  };
  countDown_.Reset(labelNamed("CountDownText"));
  checkPoints_.Reset(labelNamed("CheckPointText"));
  timeLeft_.Reset(labelNamed("TimeLeftText"));
  winEarned_.Reset(labelNamed("WinEarnedText"));
  loseEarned_.Reset(labelNamed("LoseEarnedText"));
  winPanel_.Reset(s.Find("WinPanel"));
  losePanel_.Reset(s.Find("LosePanel"));
  countPanel_.Reset(s.Find("CountPanel"));
  winTime_ = MakeFinalTimeLabel(winPanel_.get());
  loseTime_ = MakeFinalTimeLabel(losePanel_.get());
  track_ = s.FindFirst<TrackBuilder>(true);
  // Without a track shape there is no tracker, and FollowCars returns at once: no position, no
  // wrong-way warning and no map dots.
  if (track_ && track_->shape()) progress_ = std::make_unique<RaceProgress>(*track_->shape());
  Show(goText, false);
  Show(bonusText, false);
  Show(wrongWayText, false);
  DescribeRace();
  if (minimap && track_ && track_->shape()) {
    // The loop fitted into the map's square, north up.
    const auto& samples = track_->shape()->samples();
    // The box starts inside out, so the first sample sets all four sides.
    float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
    for (const TrackSample& t : samples) {
      x0 = std::min(x0, t.position.x), x1 = std::max(x1, t.position.x);
      z0 = std::min(z0, t.position.z), z1 = std::max(z1, t.position.z);
    }
    mapOrigin_ = {x0, 0, z0};
    // One extent serves both axes, which keeps the track's proportions. The floor of 1 prevents a
    // division by zero when the samples all share one point.
    mapExtent_ = std::max({x1 - x0, z1 - z0, 1.0f});
    // Centres the shorter side. A loop 200 wide and 100 deep has an extent of 200 and pads of 0
    // and 0.25, so it fills 0 to 1 across and 0.25 to 0.75 upwards.
    mapPad_ = {0.5f * (1 - (x1 - x0) / mapExtent_), 0, 0.5f * (1 - (z1 - z0) / mapExtent_)};
    minimap->line.clear();
    // Takes every third sample and stores it as a flat u, v pair.
    for (size_t i = 0; i < samples.size(); i += 3) {
      float u, v;
      MapPoint(samples[i].position, u, v);
      minimap->line.push_back(u);
      minimap->line.push_back(v);
    }
  }
}

// A missing panel gives an empty reference, which ShowFinalTime takes as a sign to leave the
// rules' own time labels showing.
Ref<Label> RaceHud::MakeFinalTimeLabel(SceneObject* panel) {
  if (!panel) return {};
  // Where the rules' minute, second and tenths labels sit, after the panel's "Time" caption.
  SceneObject& o = scene().CreateObject(panel->name() + "FinalTime", &panel->transform());
  Widget& w = o.Add<Widget>();
  w.anchorX = 0.5f;
  w.anchorY = 0.5f;
  w.x = 20;
  w.y = 80;
  w.width = 300;
  w.height = 56;
  Label& label = o.Add<Label>();
  label.fontSize = 42;
  label.bold = true;
  label.alignment = TextAlign::Left;
  label.logged = false;
  return Ref<Label>(&label);
}

// Points inside the box measured in OnSceneStart land between 0 and 1; a car beyond that box can
// fall outside the range, as nothing is clamped here.
void RaceHud::MapPoint(Vec3 p, float& u, float& v) const {
  // The world is left-handed with y up: +x is east, +z north, drawn to the right and up.
  u = mapPad_.x + (p.x - mapOrigin_.x) / mapExtent_;
  v = mapPad_.z + (p.z - mapOrigin_.z) / mapExtent_;
}

void RaceHud::DescribeRace() {
  Scene& s = scene();
  // What the count counts, and its total.
  int total = 0;
  const char* what = "Checkpoint ";
  const char* countKey = "hud.count.checkpoint";
  // The kind of race follows from which rules component the scene has, with the timed finish asked
  // first. If none is found, the total stays 0 and the goal text is left alone.
  if (timed_) {
    total = CountInScene<TimedCheckPointCounter>(s) + CountInScene<TimedCheckPoint>(s);
    const std::string start =
        std::to_string(int(timed_->TheCheckPointTimer * timed_->TimeBetweenTimer + 0.5f));
    // Ticks become seconds, and the added half rounds to the nearest whole one: 9 ticks of 0.75 s
    // are 6.75 s, shown as 7.
    const std::string bonus =
        std::to_string(int(timed_->CheckPointTimeUpdate * timed_->TimeBetweenTimer + 0.5f));
    if (goalText) goalText->SetMessage("hud.goal.timed", {{"start", start}, {"bonus", bonus}});
    if (timeLeftCaption) timeLeftCaption->SetMessage("hud.timeLeft", {});
  } else if (auto* limit = s.FindFirst<CheckPointLevelManager>(true)) {
    // CheckPointMet is read once at scene start and used as the total to reach.
    total = bank_ ? bank_->CheckPointMet : 0;
    const std::string count = std::to_string(total);
    const std::string within = Limit(limit->LevelFinishTimer, limit->SecLevelFinishTimer);
    if (goalText)
      goalText->SetMessage("hud.goal.checkpoints", {{"count", count}, {"limit", within}});
  } else if (auto* lap = s.FindFirst<LevelManager>(true)) {
    total = CountInScene<LapPointCounter>(s);
    what = "Lap point ";
    countKey = "hud.count.lapPoint";
    const std::string within = Limit(lap->LevelFinishTimer, lap->SecLevelFinishTimer);
    if (goalText) goalText->SetMessage("hud.goal.lap", {{"limit", within}});
  }
  if (checkPoints_) {
    // The count is the rules' own text; what it counts is the catalogue's.
    checkPoints_->prefix = what;
    checkPoints_->prefix.pop_back();  // the count brings its own leading blank
    checkPoints_->suffix = "/" + std::to_string(total);
    checkPoints_->key = countKey;
    checkPoints_->args.assign(1, "total=" + std::to_string(total));
  }
}

void RaceHud::OnFrame() {
  const float dt = scene().time().deltaTime();
  // The starting values are taken in the first frame. The coins form the base for the amount
  // earned, and without the ticks the full starting time would look like an extension, since
  // lastTicks_ begins at 0.
  if (!started_) {
    started_ = true;
    coinsAtStart_ = ScoreManager::Coins;
    if (timed_) lastTicks_ = timed_->TheCheckPointTimer;
  }
  flash_ += scene().time().deltaTime();
  UpdateCountdown(dt);
  UpdateTimeLeft(dt);
  FollowCars();
  UpdateEnd();
}

void RaceHud::UpdateCountdown(float dt) {
  // A beep for each count the countdown shows, a higher one and "GO!" when the clock starts.
  if (countDown_) {
    // An inactive label counts as empty text. The count's disappearance is therefore a change
    // without a beep, and the next count beeps even if it shows the same digit.
    const std::string& shown = countDown_->object().IsActive() ? countDown_->text() : "";
    // The box comes with its digit, not before it.
    if (countPanel_)
      if (Widget* box = countPanel_->Find<Widget>()) box->shown = !shown.empty();
    if (shown != lastCount_) {
      if (!shown.empty()) Play(beep);
      lastCount_ = shown;
    }
  }
  bool running = clock_ && clock_->lapActive;
  // Reacts to the step from stopped to running, so the sound plays once for each start of the
  // clock and not in every frame.
  if (running && !clockWasRunning_) {
    goLeft_ = goSeconds;
    Play(goBeep);
    if (goalText) Show(goalText, false);
  }
  clockWasRunning_ = running;
  if (goLeft_ > 0) goLeft_ -= dt;
  Show(goText, goLeft_ > 0);
}

void RaceHud::UpdateTimeLeft(float dt) {
  if (!timed_ || !timeLeft_) return;
  int32_t ticks = timed_->TheCheckPointTimer;
  // Red is tested first because its limit lies within the amber range. With the default limits, 11
  // ticks show white, 10 amber and 5 red.
  timeLeft_->color = ticks <= redBelow ? kRed : ticks <= amberBelow ? kAmber : kWhite;
  if (timeWarning) {
    const bool ended =
        (winPanel_ && winPanel_->IsActive()) || (losePanel_ && losePanel_->IsActive());
    // The badge needs a running clock, some time left and no end panel, so it goes dark at zero
    // ticks.
    const bool warn = ticks <= redBelow && ticks > 0 && !ended && clock_ && clock_->lapActive;
    // The message is rewritten only when the tick count changes, while the flashing below runs
    // every frame.
    if (warn && ticks != warnedTicks_) {
      char seconds[16];
      std::snprintf(seconds, sizeof seconds, "%d", int(ticks * timed_->TimeBetweenTimer + 0.5f));
      timeWarning->SetMessage("hud.warning", {{"seconds", seconds}});
      warnedTicks_ = ticks;
    }
    // Flashes twice a second, with its backing.
    float shown = warn && std::fmod(flash_, 0.5f) < 0.35f ? 1.0f : 0.0f;
    // Lit for the first 0.35 s of each half second. The backing's alphas are scaled by the same
    // value, so label and backing go out together.
    timeWarning->alpha = shown;
    if (Image* backing = timeWarning->object().Find<Image>()) {
      backing->alpha = 0.85f * shown;
      backing->borderAlpha = 0.9f * shown;
    }
  }
  // A rise since the last frame is taken as an extension. Going from 8 to 18 ticks of 0.5 s
  // announces 5 seconds.
  if (ticks > lastTicks_ && bonusText) {
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%d",
                  int((ticks - lastTicks_) * timed_->TimeBetweenTimer + 0.5f));
    bonusText->SetMessage("hud.bonus", {{"seconds", seconds}});
    bonusLeft_ = bonusSeconds;
  }
  // Updated even without a bonus label, and only after the comparison above.
  lastTicks_ = ticks;
  if (bonusLeft_ > 0) bonusLeft_ -= dt;
  // The extension flashes: on and off four times a second.
  if (bonusText) bonusText->alpha = bonusLeft_ > 0 && std::fmod(bonusLeft_, 0.25f) > 0.08f ? 1 : 0;
}

void RaceHud::FollowCars() {
  if (!progress_) return;
  Scene& s = scene();
  // An empty first reference also lands here, so losing the player's car rebuilds the whole list
  // and restarts the progress.
  if (cars_.empty() || !cars_[0]) {
    // The player's car is enabled in the level's first frame: look until it is there.
    cars_.clear();
    for (Component* c : s.components()) {
      // The player is an active body tagged "Player" whose object has no CarAI, which tells it
      // from an opponent with the same tag.
      auto* body = dynamic_cast<RigidBody*>(c);
      if (body && !c->destroyed() && c->IsActive() && body->object().tag() == "Player" &&
          !body->object().Find<CarAI>())
        cars_.emplace_back(body);
    }
    // Opponents are added only after the player is found, which keeps index 0 for the player.
    // PlayerPlace, the wrong-way check and the map colours rely on that.
    if (cars_.empty()) return;
    for (Component* c : s.components())
      if (auto* ai = dynamic_cast<CarAI*>(c); ai && !c->destroyed())
        if (auto* body = ai->object().Find<RigidBody>()) cars_.emplace_back(body);
    // Tracker entries and map dots follow the size of cars_, so both are set up again whenever the
    // list is rebuilt.
    progress_->Reset(cars_.size());
    if (minimap) minimap->dots.assign(cars_.size(), MapView::Dot{0, 0, kOpponentDot, 10});
  }
  // Runs before the place is read, so the place reflects this frame's positions. An inactive car
  // is not updated and keeps its last progress.
  for (size_t i = 0; i < cars_.size(); ++i)
    if (cars_[i] && cars_[i]->IsActive())
      progress_->Update(i, cars_[i]->object().transform().position());

  int place = progress_->PlayerPlace();
  if (positionText && place != lastPlace_) {
    char ordinal[16];
    scratch_.assign(Ordinal(place, ordinal));
    scratch_ += " / ";
    scratch_ += std::to_string(cars_.size());
    positionText->SetText(scratch_);
    // The catalogue has the places a level's field can take.
    if (place >= 1 && place <= kCataloguePlaces) {
      char key[24];
      std::snprintf(key, sizeof key, "hud.position.%d", place);
      positionText->SetMessage(key, {{"cars", std::to_string(cars_.size())}});
    } else {
      // Otherwise the label would keep the message key of the place shown before.
      positionText->key.clear();
    }
    lastPlace_ = place;
  }

  // Wrong way: moving against the line's direction for a while.
  Vec3 v = cars_[0]->velocity(), f = progress_->ForwardAt(0);
  // The dot product over the ground plane is negative when the car moves against the line; height
  // plays no part.
  float along = v.x * f.x + v.z * f.z;
  // Slow rolling back is tolerated: a value of -1 resets the time to zero, while -5 adds the
  // frame's duration. One frame above the limit starts the wait over.
  wrongWayTime_ = along < -2.0f ? wrongWayTime_ + scene().time().deltaTime() : 0;
  if (wrongWayText)
    wrongWayText->alpha = wrongWayTime_ >= wrongWaySeconds && std::fmod(flash_, 0.6f) < 0.4f;

  if (minimap) {
    // The player's dot last, so it draws over the others.
    for (size_t i = 0; i < cars_.size(); ++i) {
      // The player's index 0 goes to the last slot and the others move down by one. With four
      // cars, 0, 1, 2 and 3 use slots 3, 0, 1 and 2.
      MapView::Dot& d = minimap->dots[i == 0 ? cars_.size() - 1 : i - 1];
      // The dot of a car that is gone stays where it was last drawn.
      if (cars_[i]) MapPoint(cars_[i]->object().transform().position(), d.x, d.y);
      d.color = i == 0 ? kPlayerDot : kOpponentDot;
      d.size = i == 0 ? 16.0f : 11.0f;
      d.diamond = i == 0;
    }
  }
}

void RaceHud::KeepBestTime(double seconds) {
  Scene& s = scene();
  // Rounds down to tenths. The small addition protects values such as 36.7, whose product with ten
  // may fall just under 367 in binary and lose a tenth.
  double tenths = std::floor(seconds * 10 + 1e-6);
  ProgressStore* store = s.services().store;
  // A time of zero is not stored, as no later time could beat it.
  if (!store || tenths <= 0) return;
  const std::string key = BestTimeKey(s.name());
  // Capped before the cast, because a larger double would not fit in 32 bits.
  auto best = static_cast<int32_t>(std::min(tenths, 2.0e9));
  // Lower is better; the first win is stored in any case, and an equal time writes nothing.
  if (!store->HasKey(key) || best < store->GetInt(key)) store->SetInt(key, best);
}

void RaceHud::ShowFinalTime(const char* panel, const Ref<Label>& shown) {
  Scene& s = scene();
  for (const char* name : kHeadUpDisplay)
    if (SceneObject* o = s.Find(name)) SetShown(*o, false);
  // All cars use the same name for this readout, so the whole object list is walked instead of
  // looking up a single one.
  for (SceneObject* o : s.objects())
    if (!o->destroyed() && o->name() == kCarSpeedText) SetShown(*o, false);
  double seconds = 0;
  if (!ShownFinalTime(s, panel, seconds)) return;
  // Comes before the label check, so a win is stored even when the panel has no label to show it.
  if (std::string(panel) == "Win") KeepBestTime(seconds);
  if (!shown) return;
  std::string part;
  for (const char* name : kFinalTimeParts)
    if (SceneObject* o = s.Find(part.assign(panel).append(name))) SetShown(*o, false);
  // Whole tenths, as a race clock shows them: 36.79 s is 0:36.7.
  auto tenths = static_cast<long long>(std::floor(seconds * 10 + 1e-6));
  char text[32];
  // For 65.49 s there are 654 tenths: 654 / 600 gives 1 minute, 65 % 60 gives 5 seconds and 4 is
  // left, which reads 1:05.4.
  std::snprintf(text, sizeof text, "%lld:%02lld.%lld", tenths / 600, tenths / 10 % 60, tenths % 10);
  shown->SetText(text);
}

void RaceHud::ShowFinishingPlace() {
  SceneObject* title = scene().Find("WinTitleText");
  Label* label = title ? title->Find<Label>() : nullptr;
  if (!label || !progress_ || cars_.empty()) return;
  // The win panel's title says where the player came in: "1st of 4".
  char ordinal[16];
  // FollowCars has already run in this frame, so the place is up to date when the panel opens.
  scratch_.assign(Ordinal(progress_->PlayerPlace(), ordinal));
  scratch_ += " of ";
  scratch_ += std::to_string(cars_.size());
  label->SetText(scratch_);
}

void RaceHud::UpdateEnd() {
  bool won = winPanel_ && winPanel_->IsActive(), lost = losePanel_ && losePanel_->IsActive();
  if (!(won || lost)) return;
  // Sting, final time and place are handled once, in the first frame with an open panel. If both
  // panels are active, the win takes precedence.
  if (!endShown_) {
    endShown_ = true;
    Play(won ? winSting : loseSting);
    Show(wrongWayText, false);
    ShowFinalTime(won ? "Win" : "Lose", won ? winTime_ : loseTime_);
    if (won) ShowFinishingPlace();
  }
  // The balance labels follow the bank every frame; the earned amount follows the balance.
  char text[24];
  std::snprintf(text, sizeof text, "+%d", int(ScoreManager::Coins - coinsAtStart_));
  if (won && winEarned_) winEarned_->SetText(text);
  if (lost && loseEarned_) loseEarned_->SetText(text);
}

}  // namespace bw
