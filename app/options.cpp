// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <charconv>

#include "platform/quote.h"

namespace tronkel {

namespace {

// Turns the command line into an Options value, or into one line of error text. One pass reads the
// arguments in order, and whole numbers go through a strict parser that refuses leftover text.
// Checks that involve several options wait until the pass is over, since an option may come before
// the one it depends on. After a failure the options hold whatever was read up to that point. The
// help text is a separate literal, so a new option has to be added there by hand.
template <class T>
bool parseWhole(const std::string& s, T& v) {
  // from_chars ignores the locale, skips no leading space and takes no plus sign; on overflow it
  // reports an error and leaves v as it was.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end pointer must reach the end of the text: "12x" stops at the x and is refused, with v
  // already set to 12.
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// Neighbouring literals join into one string at compile time, so each line carries its own
// newline; without it two lines would run together.
std::string usage() {
  // The manual page is made from this text at build time, so it is the one place to document
  // an option.
  return "Usage: tronkel [OPTION]...\n"
         "Tronkel, an arcade game in Spanish: steer with the mouse or a finger while your\n"
         "character fires, collect power-ups, beat the boss and spend the coins in the shop.\n"
         "\n"
         "Options:\n"
         "  --fullscreen            start in full screen (F11 or Alt+Enter switches)\n"
         "  --window                start in a window (without either, as last left)\n"
         "  --data-dir DIR          keep the save file in DIR\n"
         "  --settings FILE         JSON file of settings, read after the desktop's own\n"
         "                          (repeatable: a later file's keys win)\n"
         "  --seed N                seed the random generator (a run repeats exactly)\n"
         "  --log FILE              write the debug log to FILE\n"
         "  --headless --frames N   run N frames without a window or sound\n"
         "  --input FILE            headless: input script, one event a line\n"
         "  --state FILE            headless: write the final state as JSON\n"
         "  --shot FRAME:FILE.png   headless: picture of that frame (repeatable)\n"
         "  --realtime              headless: 60 frames a second instead of flat out\n"
         "  -h, --help              print this help and exit\n"
         "  --version               print the version, the licence and what the game\n"
         "                          is made with, and exit\n"
         "\n"
         "Headless runs:\n"
         "  Frames are numbered from 1, the first frame of the start-up screen. The input\n"
         "  script has one event a line, FRAME WORD ARGS, applied before that frame runs; #\n"
         "  starts a comment. Words: down X Y, move X Y, up, tap X Y, downon KIND, tapon KIND,\n"
         "  key CODE (8 is Back), key left|right|up|down|space|enter down|up,\n"
         "  pad stick X Y, pad a down|up, pad start, dialog TEXT, dialog-cancel,\n"
         "  ads ready|none, video watch|close, dump. Points are in units of the 1920x1080 layout.\n"
         "  dump prints, and --state writes, one JSON object: frame, room, globals, entities,\n"
         "  instances and messages. The same seed and script give the same run.\n"
         "\n"
         "Cómo se juega:\n"
         "  The mouse (left button) or a touch screen is the finger: press, hold, drag and\n"
         "  lift; your character walks toward it while it fires. In a run the arrow keys or\n"
         "  WASD, or a game pad's left stick, move that point instead, and Space, Enter or the\n"
         "  pad's A is the touch (it fires in the hidden mode). Escape or Backspace (a pad's\n"
         "  Start) is the phone's Back key: it pauses and resumes a run and closes panels; on\n"
         "  the menu it asks whether to quit. In the name box,\n"
         "  Enter confirms and Escape cancels. F11 or Alt+Enter switches between a window and\n"
         "  full screen at any moment; the choice is kept for the next start.\n"
         "\n"
         "Exit status:\n"
         "  0  a normal end (the window closed, Sí to quit, or the headless frames ran)\n"
         "  1  an internal error, with one line on stderr\n"
         "  2  a bad option, an unreadable or bad file (settings, input script), a bad\n"
         "     script line, a save file that cannot be read, or a game already open on the\n"
         "     same data folder, or no display that answers (\"No hay pantalla\"); one\n"
         "     line on stderr names it\n"
         "\n"
         "Files:\n"
         "  Save: control.ini in $XDG_DATA_HOME/tronkel (else ~/.local/share/tronkel), or in\n"
         "  the folder given with --data-dir; control.ini.lock there keeps it to one game,\n"
         "  window.json there remembers full screen or window.\n"
         "  Log: only with --log FILE.\n"
         "  Cache: $XDG_CACHE_HOME/tronkel (else ~/.cache/tronkel) keeps painted pictures\n"
         "  (packed) and songs so that the next start is quick, under 40 MB in all (the\n"
         "  least recently used pictures go first); it may be deleted at any time.\n"
         "  Settings, read in this order, a later value winning: the built-in defaults,\n"
         "  every *.json in $XDG_CONFIG_DIRS/tronkel/settings.d/ in name order\n"
         "  (/etc/xdg/tronkel/settings.d/ by default), $XDG_CONFIG_HOME/tronkel/settings.json\n"
         "  (~/.config/tronkel/settings.json), then each --settings FILE. Each is a JSON\n"
         "  object; a bad one stops the game with exit status 2.\n"
         "\n"
         "Environment:\n"
         "  The game speaks the locale's language (LC_ALL, LC_MESSAGES, LANG, and the\n"
         "  LANGUAGE list): English for English, else Spanish. The settings' \"language\"\n"
         "  (auto, es, en) and the switch ES / EN of the settings panel, kept in the save,\n"
         "  choose instead. Translations: share/locale/LANG/LC_MESSAGES/tronkel.mo.\n";
}

// Options that are not given keep the values o came with. When an option with a single value is
// repeated the last one wins, while --settings and --shot add to their lists.
bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument as the value and moves i past it, so the loop does not read it as an
    // option. The value is taken as it stands, even with leading dashes: in --log --seed the log
    // file is named --seed.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        error = "option " + tk::printable(a) + " needs a value";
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
    } else if (a == "--window") {
      // An explicit false, not a reset: an empty fullscreen means neither option was given. With
      // both on the line, the later one decides.
      o.fullscreen = false;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      // Zero is a valid count; negative numbers are refused because -1 in o.frames stands for "not
      // given" in the checks after the loop.
      if (!parseWhole(v, o.frames) || o.frames < 0) {
        error = "--frames needs a whole number of frames, not " + tk::printable(v);
        return false;
      }
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // Unsigned, so the parser takes no minus sign: -1 is refused, and so is anything above
      // 18446744073709551615.
      uint64_t s = 0;
      if (!parseWhole(v, s)) {
        error = "--seed needs a whole number, not " + tk::printable(v);
        return false;
      }
      // Storing a number, even 0, marks the seed as given.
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
      // The first colon splits, so the file name may hold more of them: 12:a:b.png is frame 12 and
      // file a:b.png.
      auto colon = v.find(':');
      Shot s;
      // The missing colon is tested first, as the later tests compute with its position. Frames
      // count from 1, so 0:a.png fails; in "5:" the position after the colon is 2, the length of
      // the text, so the empty file name fails too.
      if (colon == std::string::npos || !parseWhole(v.substr(0, colon), s.frame) || s.frame < 1 ||
          colon + 1 >= v.size()) {
        error = "--shot needs FRAME:FILE.png, not " + tk::printable(v);
        return false;
      }
      s.file = v.substr(colon + 1);
      o.shots.push_back(s);
    } else {
      error = "unknown option " + tk::printable(a) + " (see --help)";
      return false;
    }
  }
  // Help and version skip the checks below, so --headless --help works without --frames. A bad
  // option has already failed in the loop, even one after --help.
  if (o.help || o.version) return true;
  if (o.headless && o.frames < 0) {
    error = "--headless needs --frames N";
    return false;
  }
  // Picks the first one given in this fixed order, not in the order typed: --shot 5:a.png --frames
  // 10 names --frames. Null means none was given.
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
