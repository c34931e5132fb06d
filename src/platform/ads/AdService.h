// The advertising service as the game sees it: initialise, load and show a placement, and the
// eight answers it gives. The app owns the service; a scene reaches it through its services.
#pragma once

#include <memory>
#include <string_view>

#include "platform/scene/Ref.h"

namespace bw {

enum class AdError { InitFailed, LoadFailed, ShowFailed };
// The symbolic name of an error kind ("INIT_FAILED").
const char* AdErrorName(AdError error);

enum class AdShowCompletion { Completed, Skipped, Unknown };

// Receives the service's answers. A listener may be gone (its scene left) before an answer is
// due: the service holds it by its life token and drops answers to a dead listener.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual const std::shared_ptr<LifeToken>& LifeTokenPtr() const = 0;

  virtual void OnInitializationComplete() {}
  virtual void OnInitializationFailed(AdError, std::string_view /*message*/) {}
  virtual void OnAdLoaded(std::string_view /*placement*/) {}
  virtual void OnAdFailedToLoad(std::string_view /*placement*/, AdError,
                                std::string_view /*message*/) {}
  virtual void OnShowFailure(std::string_view /*placement*/, AdError,
                             std::string_view /*message*/) {}
  virtual void OnShowStart(std::string_view /*placement*/) {}
  virtual void OnShowClick(std::string_view /*placement*/) {}
  virtual void OnShowComplete(std::string_view /*placement*/, AdShowCompletion) {}
};

class AdService {
 public:
  virtual ~AdService() = default;
  virtual void Initialize(std::string_view gameId, bool testMode, bool perPlacement,
                          Ref<AdListener> listener) = 0;
  virtual void Load(std::string_view placement, Ref<AdListener> listener) = 0;
  virtual void Show(std::string_view placement, Ref<AdListener> listener) = 0;
};

}  // namespace bw
