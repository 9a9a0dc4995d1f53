// SPDX-License-Identifier: MIT
#pragma once
// The finger and the keys. Backends push events in display units at any time; the game applies
// them at the start of each frame, one change of the finger (down or up) a frame, so a press and
// a lift that arrive together still give a frame with the finger down.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/i18n.h"

namespace tk {

// The tap rule: down and up on the same entity within this many frames, moving less than this.
inline constexpr int kTapFrames = 30;
inline constexpr double kTapMove = 20.0;

// Key code of the phone's Back key (Backspace and Escape on a desktop, a game pad's Start).
inline constexpr int kKeyBack = 8;

// The keys and a game pad's buttons that stand in for the finger in a run: four directions
// (arrows, WASD, the pad's cross) and the action (Space, Enter, the pad's A).
enum class Control { Left, Right, Up, Down, Action };

class Input {
 public:
  // From backends, display units.
  void fingerDown(double x, double y);
  void fingerMove(double x, double y);
  void fingerUp();
  void keyRelease(int code);
  // A control held down or let go. Two keys on one control (an arrow and its letter) are
  // counted, so the control is held until both are up.
  void controlDown(Control c);
  void controlUp(Control c);
  // The pad's left stick, each axis -1 to 1, 0 inside the dead zone.
  void stick(double x, double y);
  // Every control let go and the stick at rest: a dialog or an advert took the keys.
  void releaseControls();

  // Applied by the game at the start of a frame; viewX/viewY turn display into room units.
  void beginFrame(double viewX, double viewY);
  // The frame was cut short by a room change before its touches (or keys) were handed out:
  // what it took from the queue goes back, so the next frame, in the new room, sees it.
  void carryOverFinger();
  void carryOverKeys();

  bool down() const { return down_; }
  bool pressed() const { return pressed_; }    // went down this frame
  bool released() const { return released_; }  // came up this frame
  // The finger's point in room units (the last point while the finger is up).
  double x() const { return dispX_ + viewX_; }
  double y() const { return dispY_ + viewY_; }
  double displayX() const { return dispX_; }
  double displayY() const { return dispY_; }
  const std::vector<int>& keysReleased() const { return keys_; }

  // Where the directions point this frame, each axis -1 to 1: the keys and the stick together.
  double steerX() const;
  double steerY() const;
  bool steering() const { return steerX() != 0 || steerY() != 0; }
  bool actionDown() const { return held_[size_t(Control::Action)] > 0; }
  bool actionPressed() const { return actionPressed_; }  // went down this frame

  // What the player calls the Back key on this machine, for on-screen hints; the backend that
  // delivers it sets it.
  std::string backKeyName = N_("Atrás");

  // Did the finger that is (or was last) down go down after the given frame? A finger held since
  // before something appeared must not act on it.
  bool pressedAfter(int64_t frame) const { return pressFrame > frame; }

  // The finger that is down now makes no tap when it lifts, whatever it does from here on: a
  // touch that stopped something moving, or one that the view carried away under the finger.
  void noTap() { maxMove = kTapMove * 1e9; }

  // The tap rule's book-keeping, filled by the game.
  int64_t pressFrame = 0;
  double pressX = 0, pressY = 0, maxMove = 0;
  std::vector<int> pressedOn;  // ids of the entities under the press point

 private:
  enum class Kind { Down, Move, Up, Key, ControlDown, ControlUp, Stick, ReleaseControls };
  struct Event {
    Kind kind;
    double x = 0, y = 0;
    int code = 0;
  };
  static constexpr size_t kControls = 5;
  std::deque<Event> queue_;
  std::vector<Event> taken_;  // what this frame took from the queue, in order
  struct Before {
    bool down = false;
    double dispX = 0, dispY = 0, pressX = 0, pressY = 0, maxMove = 0;
    int held[kControls] = {};
    double stickX = 0, stickY = 0;
  } before_;
  bool down_ = false, pressed_ = false, released_ = false;
  double dispX_ = 0, dispY_ = 0, viewX_ = 0, viewY_ = 0;
  std::vector<int> keys_;
  int held_[kControls] = {};
  double stickX_ = 0, stickY_ = 0;
  bool actionPressed_ = false;
};

}  // namespace tk
