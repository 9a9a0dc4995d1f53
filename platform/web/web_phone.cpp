// SPDX-License-Identifier: MIT
#include "platform/web/web_phone.h"

#include <emscripten.h>

#include "platform/sim/browser.h"

// clang-format off
EM_JS(int, tronkel_has_web_share, (), { return typeof navigator.share === "function" ? 1 : 0; });
// clang-format on

// The sheet may be dismissed or refused (it needs a touch just before); neither is the game's
// concern.
// clang-format off
EM_JS(void, tronkel_web_share, (const char* text, const char* title), {
  navigator.share({title : UTF8ToString(title), text : UTF8ToString(text)}).catch(function(e) {
    console.info("share: " + e.name);
  });
});
// clang-format on

// A new tab, with no way back to the game's page from it.
// clang-format off
EM_JS(void, tronkel_open_tab, (const char* url), {
  window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
});
// clang-format on

namespace tk {

bool WebPhone::canShare(const std::string& package, const std::string& mimeType) {
  if (mimeType == "text/plain" && tronkel_has_web_share()) return true;
  return DesktopPhone::canShare(package, mimeType);
}

void WebPhone::share(const std::string& package, const std::string& text,
                     const std::string& chooserTitle) {
  if (tronkel_has_web_share())
    tronkel_web_share(text.c_str(), chooserTitle.c_str());
  else
    DesktopPhone::share(package, text, chooserTitle);
}

void openInBrowser(const std::string& url) { tronkel_open_tab(url.c_str()); }

}  // namespace tk
