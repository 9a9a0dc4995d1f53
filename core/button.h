// SPDX-License-Identifier: MIT
#pragma once
// The button conventions every screen shares: a button shrinks (or grows) while the finger is
// held on it, returns to its resting size when the finger lifts, and acts on a tap. A panel over
// the screen blocks it through blocked(), which each button answers for the panels of its screen.
// Acting plays the button's sound (snd_aceptar unless it says otherwise) when sound is on.
#include "core/sound.h"
#include "platform/entity.h"

namespace tronkel {

class Button : public tk::Entity {
  TK_KIND(Button, tk::Entity)

 public:
  explicit Button(double pressedScale = 0.9, double restingScale = 1.0)
      : pressed_(pressedScale), resting_(restingScale) {}

  void onCreate() override { setScale(resting_); }
  void onPress() override {
    if (!blocked()) setScale(pressed_);
  }
  void onGlobalRelease() override { setScale(resting_); }
  void onTap() override {
    if (blocked()) return;
    if (const char* sound = actSound()) playIfSoundOn(game(), sound);
    act();
  }

 protected:
  virtual bool blocked() const { return false; }
  virtual void act() {}
  // The sound of acting: a purchase plays snd_comprar, a reward snd_recompensa; nullptr for none.
  virtual const char* actSound() const { return "snd_aceptar"; }
  void setScale(double s) {
    // Mirrored buttons keep their mirror.
    xscale = xscale < 0 ? -s : s;
    yscale = s;
  }
  double pressedScale() const { return pressed_; }
  double restingScale() const { return resting_; }

 private:
  double pressed_, resting_;
};

}  // namespace tronkel
