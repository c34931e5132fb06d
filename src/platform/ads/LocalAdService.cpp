/*
 * Simulates an advertising service without any network, logging the calls it receives and the
 * answers it gives. Initialize and Load queue an answer with a due frame, which Tick later hands
 * to Deliver. A show either queues its completion the same way or opens an AdOverlay whose
 * callbacks come back through Clicked and Closed. The mode picks which kind of call fails, and
 * showing_ counts the shows that have started and not yet ended.
 */
#include "platform/ads/LocalAdService.h"

#include <algorithm>

#include "platform/ads/AdOverlay.h"
#include "platform/core/EventLog.h"

namespace bw {

namespace {
using SV = std::string_view;

struct ModeName {
  SV name;
  AdMode mode;
};
constexpr ModeName kModes[] = {{"ok", AdMode::Ok},
                               {"fail-init", AdMode::FailInit},
                               {"fail-load", AdMode::FailLoad},
                               {"fail-show", AdMode::FailShow}};
}  // namespace

const char* AdErrorName(AdError error) {
  switch (error) {
    case AdError::InitFailed:
      return "INIT_FAILED";
    case AdError::LoadFailed:
      return "LOAD_FAILED";
    case AdError::ShowFailed:
      return "SHOW_FAILED";
  }
  // Reached only by a value outside the enum; the switch returns for each named error.
  return "UNKNOWN";
}

// The match is exact and case-sensitive. An unknown name returns false and leaves mode as it was.
bool ParseAdMode(std::string_view text, AdMode& mode) {
  for (const ModeName& m : kModes)
    if (m.name == text) {
      mode = m.mode;
      return true;
    }
  return false;
}

std::string_view AdModeName(AdMode mode) {
  for (const ModeName& m : kModes)
    if (m.mode == mode) return m.name;
  return "ok";
}

// nextId_ is not reset, so an overlay that outlives this call holds an id no later show gets by
// way of it, and its callbacks find no entry.
void LocalAdService::Reset() {
  pending_.clear();
  onScreen_.clear();
  showing_ = 0;
}

void LocalAdService::Initialize(std::string_view gameId, bool testMode, bool perPlacement,
                                Ref<AdListener> listener) {
  events_.Write("ad", {{"call", SV("initialize")},
                       {"game", gameId},
                       {"test", testMode},
                       {"perPlacement", perPlacement}});
  // Success or failure is settled at the time of the call, but the listener hears of it from a
  // later Tick, not from inside Initialize.
  Answer answer = mode_ == AdMode::FailInit ? Answer::InitFailed : Answer::InitComplete;
  pending_.push_back({events_.frame() + kAnswerDelayFrames, answer, {}, std::move(listener)});
}

void LocalAdService::Load(std::string_view placement, Ref<AdListener> listener) {
  events_.Write("ad", {{"call", SV("load")}, {"placement", placement}});
  Answer answer = mode_ == AdMode::FailLoad ? Answer::LoadFailed : Answer::LoadComplete;
  pending_.push_back(
      {events_.frame() + kAnswerDelayFrames, answer, std::string(placement), std::move(listener)});
}

void LocalAdService::Show(std::string_view placement, Ref<AdListener> listener) {
  events_.Write("ad", {{"call", SV("show")}, {"placement", placement}});
  // Unlike the other failures, this one is answered inside the call. Nothing is queued and
  // showing_ stays unchanged.
  if (mode_ == AdMode::FailShow) {
    const char* error = AdErrorName(AdError::ShowFailed);
    events_.Write("ad", {{"callback", SV("show_failed")},
                         {"placement", placement},
                         {"error", SV(error)},
                         {"message", SV(kFailureMessage)}});
    if (listener) listener->OnShowFailure(placement, AdError::ShowFailed, kFailureMessage);
    return;
  }
  events_.Write("ad", {{"callback", SV("show_start")}, {"placement", placement}});
  ++showing_;
  // The overlay needs a scene to live in; without one the show falls back to ending by itself
  // after kShowFrames.
  if (presentation_ == AdPresentation::Overlay && scene_) {
    const int id = nextId_++;
    AdOverlay& overlay = AdOverlay::Open(*scene_, placement,
                                         {[this, id] { Clicked(id); }, [this, id] { Closed(id); }});
    // The listener is copied here and in the branch below, not moved, because it is still needed
    // for OnShowStart.
    onScreen_.push_back({id, std::string(placement), listener, Ref<AdOverlay>(&overlay)});
  } else {
    pending_.push_back(
        {events_.frame() + kShowFrames, Answer::ShowComplete, std::string(placement), listener});
  }
  if (listener) listener->OnShowStart(placement);
}

LocalAdService::OnScreen* LocalAdService::Find(int id) {
  for (OnScreen& s : onScreen_)
    if (s.id == id) return &s;
  return nullptr;
}

// A click whose show has ended or whose listener is gone is neither logged nor passed on.
void LocalAdService::Clicked(int id) {
  OnScreen* shown = Find(id);
  if (!shown || !shown->listener) return;
  events_.Write("ad", {{"callback", SV("show_click")}, {"placement", SV(shown->placement)}});
  shown->listener->OnShowClick(shown->placement);
}

void LocalAdService::Closed(int id) {
  for (auto it = onScreen_.begin(); it != onScreen_.end(); ++it) {
    if (it->id != id) continue;
    // The entry is moved out and erased before the listener is called, because OnShowComplete may
    // start another show and change onScreen_. The loop returns right after, so the stale iterator
    // is not used again.
    OnScreen shown = std::move(*it);
    onScreen_.erase(it);
    // The count drops even when the listener is gone; only the log line and the answer depend on
    // it.
    --showing_;
    if (AdListener* l = shown.listener.get()) {
      events_.Write("ad", {{"callback", SV("show_complete")}, {"placement", SV(shown.placement)}});
      l->OnShowComplete(shown.placement, AdShowCompletion::Completed);
    }
    return;
  }
}

void LocalAdService::Tick(int64_t frame) {
  // An overlay torn down with its scene was never closed: that show is over, unanswered.
  showing_ -=
      static_cast<int>(std::erase_if(onScreen_, [](const OnScreen& s) { return !s.overlay; }));
  if (pending_.empty()) return;
  // Due answers are moved to their own list before delivery, since a listener may call Load or
  // Show and grow pending_ meanwhile. With answers due at frames 10, 12 and 15, Tick(12) delivers
  // the first two in queue order and keeps the third. Anything queued during delivery waits for a
  // later Tick.
  due_.clear();
  for (Pending& p : pending_)
    if (p.dueFrame <= frame) due_.push_back(std::move(p));
  // Moving an entry out leaves its frame number intact, so this test removes the same entries that
  // were just taken.
  std::erase_if(pending_, [frame](const Pending& p) { return p.dueFrame <= frame; });
  for (const Pending& p : due_) Deliver(p);
  due_.clear();
}

void LocalAdService::Deliver(const Pending& p) {
  // This comes before the listener check so that a show whose listener has gone still stops
  // counting as showing.
  if (p.answer == Answer::ShowComplete) --showing_;
  // An answer to a listener that is gone (its scene was left) is dropped, unseen.
  AdListener* l = p.listener.get();
  if (!l) return;
  const SV message = kFailureMessage;
  switch (p.answer) {
    case Answer::InitComplete:
      events_.Write("ad", {{"callback", SV("initialize_complete")}});
      l->OnInitializationComplete();
      break;
    case Answer::InitFailed:
      events_.Write("ad", {{"callback", SV("initialize_failed")},
                           {"error", SV(AdErrorName(AdError::InitFailed))},
                           {"message", message}});
      l->OnInitializationFailed(AdError::InitFailed, message);
      break;
    case Answer::LoadComplete:
      events_.Write("ad", {{"callback", SV("load_complete")}, {"placement", SV(p.placement)}});
      l->OnAdLoaded(p.placement);
      break;
    case Answer::LoadFailed:
      events_.Write("ad", {{"callback", SV("load_failed")},
                           {"placement", SV(p.placement)},
                           {"error", SV(AdErrorName(AdError::LoadFailed))},
                           {"message", message}});
      l->OnAdFailedToLoad(p.placement, AdError::LoadFailed, message);
      break;
    case Answer::ShowComplete:
      events_.Write("ad", {{"callback", SV("show_complete")}, {"placement", SV(p.placement)}});
      l->OnShowComplete(p.placement, AdShowCompletion::Completed);
      break;
  }
}

}  // namespace bw
