#include "app/options.h"

#include <charconv>

namespace tronkel {

namespace {

template <class T>
bool parseWhole(const std::string& s, T& v) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

std::string usage() {
  return "usage: tronkel [options]\n"
         "  --fullscreen            start in full screen\n"
         "  --data-dir DIR          keep the save file in DIR\n"
         "  --settings FILE         JSON file that overrides the build settings (repeatable:\n"
         "                          a later file's keys win)\n"
         "  --seed N                seed the random generator (a run repeats exactly)\n"
         "  --log FILE              write the debug log to FILE\n"
         "  --headless --frames N   run N frames without a window or sound\n"
         "  --input FILE            headless: input script, one event a line\n"
         "  --state FILE            headless: write the final state as JSON\n"
         "  --shot FRAME:FILE.png   headless: picture of that frame (repeatable)\n"
         "  --realtime              headless: 60 frames a second instead of flat out\n"
         "  --help, --version\n";
}

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!parseWhole(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, not " + v;
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      uint64_t s;
      if (!parseWhole(v, s)) {
        error = "--seed needs a whole number, not " + v;
        return false;
      }
      o.seed = s;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--settings") {
      if (!value(v)) return false;
      o.settingsFiles.push_back(v);
    } else if (a == "--input") {
      if (!value(o.inputFile)) return false;
    } else if (a == "--state") {
      if (!value(o.stateFile)) return false;
    } else if (a == "--log") {
      if (!value(o.logFile)) return false;
    } else if (a == "--shot") {
      if (!value(v)) return false;
      auto colon = v.find(':');
      Shot s;
      if (colon == std::string::npos || !parseWhole(v.substr(0, colon), s.frame) || s.frame < 1 ||
          colon + 1 >= v.size()) {
        error = "--shot needs FRAME:FILE.png, not " + v;
        return false;
      }
      s.file = v.substr(colon + 1);
      o.shots.push_back(s);
    } else {
      error = "unknown option " + a + " (see --help)";
      return false;
    }
  }
  if (o.help || o.version) return true;
  if (o.headless && o.frames < 0) {
    error = "--headless needs --frames N";
    return false;
  }
  const char* headlessOnly = o.frames >= 0          ? "--frames"
                             : !o.inputFile.empty() ? "--input"
                             : !o.stateFile.empty() ? "--state"
                             : !o.shots.empty()     ? "--shot"
                             : o.realtime           ? "--realtime"
                                                    : nullptr;
  if (!o.headless && headlessOnly) {
    error = std::string(headlessOnly) + " works with --headless only";
    return false;
  }
  return true;
}

}  // namespace tronkel
