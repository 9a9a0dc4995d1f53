// SPDX-License-Identifier: MIT
#include "platform/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/input.h"
#include "platform/quote.h"

namespace tk {

namespace {

// Turns script text into a list of events in frame order. The parser takes one line at a time: the
// frame, then the event word, then the arguments, which lambdas check while sharing one event
// under construction and one error text. The first bad line ends the parse with false, and events
// appended before it stay in the output unsorted. Only a full pass reaches the final sort. The
// number helpers accept a word only when the whole of it was used up.
template <class T>
bool parseInt(const std::string& s, T& v) {
  // An overflow or an empty word comes back in ec; trailing characters show in p, so "12x" fails
  // because p stops at the x.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  return ec == std::errc() && p == s.data() + s.size();
}

bool parseNumber(const std::string& s, double& v) {
  if (s.empty()) return false;
  char* end = nullptr;
  v = std::strtod(s.c_str(), &end);
  // The finite test turns away "inf", "nan" and overflows such as "1e999", all of which strtod
  // itself accepts to the last character.
  return end == s.c_str() + s.size() && std::isfinite(v);
}

// The control a key of the runs stands for, or -1.
int controlOfKey(const std::string& name) {
  // Space and enter give the same control, and the match is case-sensitive.
  static const std::pair<const char*, Control> keys[] = {
      {"left", Control::Left}, {"right", Control::Right},  {"up", Control::Up},
      {"down", Control::Down}, {"space", Control::Action}, {"enter", Control::Action}};
  for (const auto& [n, c] : keys)
    if (name == n) return int(c);
  return -1;
}

// Leaves kind untouched when the word is neither, so a caller may pass the event's own field.
bool upOrDown(const std::string& word, ScriptEvent::Kind& kind) {
  if (word != "down" && word != "up") return false;
  kind = word == "down" ? ScriptEvent::ControlDown : ScriptEvent::ControlUp;
  return true;
}

}  // namespace

// Appends to out without clearing it, and the sort at the end covers whatever it already held.
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // getline removes only the "\n"; with CRLF endings the "\r" would otherwise end up in a dialog
    // text.
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string line = raw;
    // A comment runs to the end of the line, except inside a dialog text (names may hold "#").
    std::istringstream words(line);
    std::string frameWord, word;
    // Blank lines are skipped but still counted, so messages keep the true line number. A
    // successful read is never empty, which makes index 0 valid.
    if (!(words >> frameWord) || frameWord[0] == '#') continue;
    // Returns false in every case, so callers can report and leave in one statement.
    auto bad = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why + ": " + printable(raw);
      return false;
    };
    ScriptEvent ev;
    ev.line = lineNo;
    if (!parseInt(frameWord, ev.frame) || ev.frame < 0) {
      // The parse fails alike for overflow and for garbage; this picks the message.
      // "99999999999999999999" is all digits and does not fit, while "-1" and "1.5" are not whole
      // numbers from 0 up.
      bool digits = frameWord.find_first_not_of("0123456789") == std::string::npos;
      return bad(digits ? "the frame does not fit the frame counter"
                        : "the frame must be a whole number, 0 or more");
    }
    // tap and tapon lift on the next frame, which must fit too.
    auto liftNext = [&] {
      // Tested before the addition, because signed overflow is undefined.
      if (ev.frame == std::numeric_limits<int64_t>::max())
        return bad("the frame does not fit the frame counter");
      // Reuses the event already pushed by value: the press keeps its frame, and the lift carries
      // the same line, point and text.
      ev.kind = ScriptEvent::Up;
      ev.frame += 1;
      out.push_back(ev);
      return true;
    };
    if (!(words >> word)) return bad("no event after the frame");
    if (word == "dialog") {
      // The rest of the line after one blank, as it is (possibly empty).
      std::string rest;
      // Reads on from just after the word, before any splitting, so inner blanks survive: "5
      // dialog  a # b" gives " a # b".
      std::getline(words, rest);
      if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
      ev.kind = ScriptEvent::Dialog;
      ev.text = rest;
      out.push_back(ev);
      continue;
    }
    std::vector<std::string> args;
    for (std::string a; words >> a;) {
      // Only a word that begins with "#" starts a comment; "a#b" stays an argument.
      if (a[0] == '#') break;
      args.push_back(a);
    }
    auto want = [&](size_t n) {
      return args.size() == n
                 ? true
                 : bad(word + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    };
    auto point = [&](ScriptEvent::Kind k) {
      if (!want(2)) return false;
      if (!parseNumber(args[0], ev.x) || !parseNumber(args[1], ev.y))
        return bad("X and Y must be numbers");
      ev.kind = k;
      return true;
    };
    if (word == "down" || word == "move") {
      if (!point(word == "down" ? ScriptEvent::Down : ScriptEvent::Move)) return false;
      out.push_back(ev);
    } else if (word == "tap") {
      if (!point(ScriptEvent::Down)) return false;
      out.push_back(ev);
      if (!liftNext()) return false;
    } else if (word == "up") {
      if (!want(0)) return false;
      ev.kind = ScriptEvent::Up;
      out.push_back(ev);
    } else if (word == "downon" || word == "tapon") {
      if (!want(1)) return false;
      ev.kind = ScriptEvent::DownOn;
      ev.text = args[0];
      out.push_back(ev);
      if (word == "tapon" && !liftNext()) return false;
    } else if (word == "key" && args.size() == 2) {
      // The argument count tells the two forms of key apart: two mean a named control, any other
      // count falls to the numeric form below and its count check.
      int control = controlOfKey(args[0]);
      if (control < 0) return bad("key NAME is one of left, right, up, down, space, enter");
      if (!upOrDown(args[1], ev.kind)) return bad("key NAME takes down or up");
      ev.code = control;
      out.push_back(ev);
    } else if (word == "key") {
      if (!want(1)) return false;
      if (!parseInt(args[0], ev.code) || ev.code < 0) return bad("CODE must be a key code");
      ev.kind = ScriptEvent::Key;
      out.push_back(ev);
    } else if (word == "pad") {
      if (!args.empty() && args[0] == "stick") {
        if (args.size() != 3) return bad("pad stick takes X and Y");
        if (!parseNumber(args[1], ev.x) || !parseNumber(args[2], ev.y) || std::abs(ev.x) > 1 ||
            std::abs(ev.y) > 1)
          return bad("X and Y of the stick must be numbers from -1 to 1");
        ev.kind = ScriptEvent::Stick;
      } else if (!args.empty() && args[0] == "a") {
        // The count is tested first, so args[1] is read only when it exists.
        if (args.size() != 2 || !upOrDown(args[1], ev.kind)) return bad("pad a takes down or up");
        ev.code = int(Control::Action);
      } else if (args.size() == 1 && args[0] == "start") {
        ev.kind = ScriptEvent::Key;
        // Yields the same event as "key 8".
        ev.code = kKeyBack;
      } else {
        return bad("pad takes stick X Y, a down, a up or start");
      }
      out.push_back(ev);
    } else if (word == "dialog-cancel") {
      if (!want(0)) return false;
      ev.kind = ScriptEvent::DialogCancel;
      out.push_back(ev);
    } else if (word == "ads") {
      if (!want(1)) return false;
      if (args[0] == "ready")
        ev.kind = ScriptEvent::AdsReady;
      else if (args[0] == "none")
        ev.kind = ScriptEvent::AdsNone;
      else
        return bad("ads takes ready or none");
      out.push_back(ev);
    } else if (word == "video") {
      if (!want(1)) return false;
      if (args[0] == "watch")
        ev.kind = ScriptEvent::VideoWatch;
      else if (args[0] == "close")
        ev.kind = ScriptEvent::VideoClose;
      else
        return bad("video takes watch or close");
      out.push_back(ev);
    } else if (word == "dump") {
      if (!want(0)) return false;
      ev.kind = ScriptEvent::Dump;
      out.push_back(ev);
    } else {
      return bad("unknown event " + printable(word));
    }
  }
  // Lines may come in any frame order. Stability keeps script order within a frame: after "5 tap 1
  // 1", a later line "6 down 2 2" still follows the tap's lift on frame 6.
  std::stable_sort(out.begin(), out.end(),
                   [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace tk
