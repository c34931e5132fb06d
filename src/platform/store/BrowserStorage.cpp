#include "platform/store/BrowserStorage.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace bw {

void PersistCommittedSave() {
#ifdef __EMSCRIPTEN__
  // The page's script copies the folder to lasting storage, one copy at a time (web/pre.js).
  EM_ASM({
    if (Module.persistSave) Module.persistSave();
  });
#endif
}

bool SaveHeldByAnotherTab() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT({ return Module.saveHeldElsewhere ? 1 : 0; }) != 0;
#else
  return false;
#endif
}

const char* ProgressJournalMode() {
#ifdef __EMSCRIPTEN__
  return "DELETE";
#else
  return "WAL";
#endif
}

}  // namespace bw
