#include "platform/app/SystemLocale.h"

#include <SDL.h>

namespace bw {

std::string SystemLocale() {
  // The system's first choice: the desktop's locale variables, the browser's language.
  std::string locale;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) {
      locale = locales[0].language;
      if (locales[0].country) locale += std::string("-") + locales[0].country;
    }
    SDL_free(locales);
  }
  return locale;
}

}  // namespace bw
