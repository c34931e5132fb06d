/*
 * Loads the coin balance from the store at scene start, before the first frame's save could
 * overwrite it, then passes the current balance to the label and the store.
 */
#include "race/FinalScore.h"

#include "platform/core/Format.h"
#include "platform/scene/ClassRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Widgets.h"
#include "race/ScoreManager.h"

namespace bw {

void FinalScore::Describe(ClassBuilder<FinalScore>& c) {
  c.Field("MainScoreUI", &FinalScore::MainScoreUI).Required();
}
BW_REGISTER_COMPONENT(FinalScore);

void FinalScore::OnSceneStart() {
  LoadCoins(scene().services().store);
}

void FinalScore::OnFrame() {
  if (MainScoreUI) MainScoreUI->SetText(FormatBlankNumber(ScoreManager::Coins));
  SaveCoins(scene().services().store);
}

}  // namespace bw
