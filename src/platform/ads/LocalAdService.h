// The local stand-in for an advertising network. Initialise and load complete one frame after the
// request; a show starts at once. Headless it completes 120 frames later, so runs are repeatable;
// in a window it puts a test interstitial over the scene (AdOverlay) and completes when the player
// closes it. Asked to, it fails initialise, load or show with "requested failure",
// so every answer the game handles can be seen. Every call and answer goes to the events file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/AdService.h"

namespace bw {

class AdOverlay;
class EventLog;
class Scene;

enum class AdMode { Ok, FailInit, FailLoad, FailShow };
enum class AdPresentation { Headless, Overlay };
// "ok", "fail-init", "fail-load", "fail-show"; false for anything else.
bool ParseAdMode(std::string_view text, AdMode& mode);
std::string_view AdModeName(AdMode mode);

class LocalAdService final : public AdService {
 public:
  static constexpr int64_t kAnswerDelayFrames = 1;
  static constexpr int64_t kShowFrames = 120;
  static constexpr const char* kFailureMessage = "requested failure";

  // Frames are the events file's: `events` stamps every line and gives the current frame.
  explicit LocalAdService(EventLog& events) : events_(events) {}

  void SetMode(AdMode mode) { mode_ = mode; }
  AdMode mode() const { return mode_; }
  void SetPresentation(AdPresentation p) { presentation_ = p; }
  AdPresentation presentation() const { return presentation_; }
  // Drops every answer still due and every interstitial on screen (a replay starts from none).
  void Reset();
  // The scene an overlay goes on top of; the app sets it whenever a scene starts or ends.
  void SetScene(Scene* scene) { scene_ = scene; }

  void Initialize(std::string_view gameId, bool testMode, bool perPlacement,
                  Ref<AdListener> listener) override;
  void Load(std::string_view placement, Ref<AdListener> listener) override;
  void Show(std::string_view placement, Ref<AdListener> listener) override;

  // Delivers the answers due by `frame`; the app calls it at the start of every frame.
  void Tick(int64_t frame);
  bool showing() const { return showing_ > 0; }

 private:
  enum class Answer { InitComplete, InitFailed, LoadComplete, LoadFailed, ShowComplete };
  struct Pending {
    int64_t dueFrame;
    Answer answer;
    std::string placement;
    Ref<AdListener> listener;
  };
  struct OnScreen {
    int id;
    std::string placement;
    Ref<AdListener> listener;
    Ref<AdOverlay> overlay;
  };
  void Deliver(const Pending& p);
  OnScreen* Find(int id);
  void Clicked(int id);
  void Closed(int id);

  EventLog& events_;
  AdMode mode_ = AdMode::Ok;
  AdPresentation presentation_ = AdPresentation::Headless;
  Scene* scene_ = nullptr;
  int nextId_ = 0;
  std::vector<OnScreen> onScreen_;
  int showing_ = 0;
  std::vector<Pending> pending_;
  std::vector<Pending> due_;  // scratch, keeps its capacity between frames
};

}  // namespace bw
