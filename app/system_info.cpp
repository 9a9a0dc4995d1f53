// What every run shares: the device facts of the save file and the line of a run that stops.
#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/runs.h"
#include "platform/canvas.h"

namespace tronkel {

void fillSystemInfo(tk::SystemInfo& info) {
  info.osType = 6;  // a desktop Linux; the browser build says the same
  info.deviceType = 0;
  if (const char* lang = std::getenv("LANG"); lang && std::strlen(lang) >= 2) {
    std::string l = lang;
    info.language = l.substr(0, 2);
    if (l.size() >= 5 && l[2] == '_') info.region = l.substr(3, 2);
  }
  utsname u{};
  if (uname(&u) == 0) info.osVersion = u.release;
  info.displayWidth = tk::kDisplayWidth;
  info.build = TRONKEL_VERSION;
}

int reportRunError(const std::exception& e) {
  bool fatal = dynamic_cast<const tk::FatalError*>(&e) != nullptr;
  std::fprintf(stderr, "tronkel: %s error: %s\n", fatal ? "fatal" : "internal", e.what());
  return 1;
}

}  // namespace tronkel
