/*
 * Asks for the scene first and touches the time scale only once the load is accepted.
 */
#include "garage/SceneNavigation.h"

#include "platform/scene/Services.h"

namespace bw {

bool LoadSceneAtNormalSpeed(const Services& services, std::string_view name) {
  if (!services.scenes->LoadScene(name)) return false;
  services.time->timeScale = 1.0f;
  return true;
}

}  // namespace bw
