/*
 * Passes ad requests from a scene component to the scene's ad service, with itself as the listener
 * for the answers. OnCreate has to run first, because it chooses the placement that LoadAd and
 * ShowAd send. The service's callbacks only write log lines, so none of them starts a load, a show
 * or a retry.
 */
#include "ads/AdManager.h"

#include "platform/core/Log.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"

namespace bw {

void AdManager::Describe(ClassBuilder<AdManager>& c) {
  c.Field("_androidGameId", &AdManager::_androidGameId)
      .Field("_iOsGameId", &AdManager::_iOsGameId)
      .Field("_testMode", &AdManager::_testMode)
      .Field("_enablePerPlacementMode", &AdManager::_enablePerPlacementMode)
      .Field("_androidAdUnitId", &AdManager::_androidAdUnitId)
      .Field("_iOsAdUnitId", &AdManager::_iOsAdUnitId)
      .Op("InitializeAds", &AdManager::InitializeAds)
      .Op("LoadAd", &AdManager::LoadAd)
      .Op("ShowAd", &AdManager::ShowAd);
}
BW_REGISTER_COMPONENT(AdManager);

// Every platform other than IPhone gets the Android identifiers.
bool AdManager::OnIPhone() const {
  return scene().services().platform == RunningPlatform::IPhone;
}

// May be null, so callers test it before each request.
AdService* AdManager::service() const {
  return scene().services().ads;
}

// The placement is copied once here; changing either platform's field later does not alter
// _adUnitId.
void AdManager::OnCreate() {
  InitializeAds();
  _adUnitId = OnIPhone() ? _iOsAdUnitId : _androidAdUnitId;
}

// Chooses the game identifier again on each call and stores it even when there is no service.
void AdManager::InitializeAds() {
  _gameId = OnIPhone() ? _iOsGameId : _androidGameId;
  if (AdService* ads = service())
    ads->Initialize(_gameId, _testMode, _enablePerPlacementMode, Ref<AdListener>(this));
}

// The line is logged before the service is looked up, so it appears even when no request follows.
void AdManager::LoadAd() {
  LogLine("Loading Ad: " + _adUnitId);
  if (AdService* ads = service()) ads->Load(_adUnitId, Ref<AdListener>(this));
}

// Does not call LoadAd; loading is a separate request.
void AdManager::ShowAd() {
  LogLine("Showing Ad: " + _adUnitId);
  if (AdService* ads = service()) ads->Show(_adUnitId, Ref<AdListener>(this));
}

void AdManager::OnInitializationComplete() {
  LogLine("Nimbus Ads initialization complete.");
}

void AdManager::OnInitializationFailed(AdError error, std::string_view message) {
  std::string line = "Nimbus Ads Initialization Failed: ";
  // Built with append because message is a string_view, which operator+ does not join to a string.
  line.append(AdErrorName(error)).append(" - ").append(message);
  LogLine(line);
}

void AdManager::OnAdFailedToLoad(std::string_view placement, AdError error,
                                 std::string_view message) {
  std::string line = "Error loading Ad Unit: ";
  line.append(placement).append(" - ").append(AdErrorName(error)).append(" - ").append(message);
  LogLine(line);
}

void AdManager::OnShowFailure(std::string_view placement, AdError error, std::string_view message) {
  std::string line = "Error showing Ad Unit ";
  line.append(placement).append(": ").append(AdErrorName(error)).append(" - ").append(message);
  LogLine(line);
}

}  // namespace bw
