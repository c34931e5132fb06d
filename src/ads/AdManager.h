// The interstitial ad controller of a race scene: asks the ad service to initialise when it is
// created, picks the game identifier and placement for the platform, and shows the placement when
// a race ends. It logs each request and each failure the service reports, and nothing else.
#pragma once

#include <string>

#include "platform/ads/AdService.h"
#include "platform/scene/Described.h"

namespace bw {

class AdManager final : public Component, public AdListener {
 public:
  static void Describe(ClassBuilder<AdManager>& c);

  void InitializeAds();
  void LoadAd();
  void ShowAd();

  void OnCreate() override;

  const std::shared_ptr<LifeToken>& LifeTokenPtr() const override {
    return Component::LifeTokenPtr();
  }
  void OnInitializationComplete() override;
  void OnInitializationFailed(AdError error, std::string_view message) override;
  void OnAdFailedToLoad(std::string_view placement, AdError error,
                        std::string_view message) override;
  void OnShowFailure(std::string_view placement, AdError error, std::string_view message) override;

  const std::string& gameId() const { return _gameId; }
  const std::string& adUnitId() const { return _adUnitId; }

 private:
  bool OnIPhone() const;
  AdService* service() const;

  std::string _androidGameId;
  std::string _iOsGameId;
  bool _testMode = true;
  bool _enablePerPlacementMode = true;
  std::string _gameId;
  std::string _androidAdUnitId = "Interstitial_Android";
  std::string _iOsAdUnitId = "Interstitial_iOS";
  std::string _adUnitId;
};

}  // namespace bw
