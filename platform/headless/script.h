// SPDX-License-Identifier: MIT
#pragma once
// The input script of a headless run: one event a line, "FRAME WORD ARGS", "#" starts a comment.
// The events of frame F apply before frame F runs.
#include <cstdint>
#include <string>
#include <vector>

namespace tk {

struct ScriptEvent {
  enum Kind {
    Down,
    Move,
    Up,
    DownOn,  // the centre of the first live entity of a kind
    Key,
    ControlDown,  // code: a tk::Control
    ControlUp,
    Stick,  // x, y: the pad's left stick
    Dialog,
    DialogCancel,
    AdsReady,
    AdsNone,
    VideoWatch,
    VideoClose,
    Dump
  } kind = Dump;
  int64_t frame = 0;  // 0: applied before start-up
  int line = 0;       // line of the script, for messages
  double x = 0, y = 0;
  int code = 0;
  std::string text;  // the kind of downon/tapon, the dialog text
};

// Parses a script. tap and tapon become a press on F and a lift on F + 1. "key NAME down|up"
// holds or lets go a key of the runs (left, right, up, down, space, enter); "pad stick X Y"
// tilts a game pad's left stick (-1 to 1), "pad a down|up" holds its A, "pad start" is Back.
// Returns false with a one-line message naming the line (quoted, cut short) when a line is bad.
inline constexpr size_t kMaxScriptBytes = size_t(16) << 20;
bool parseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);

}  // namespace tk
