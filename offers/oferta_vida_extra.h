// SPDX-License-Identifier: MIT
#pragma once
// The extra-life offer every mode puts up when a run is lost and a rewarded video is ready: a
// countdown of five steps of 30 frames over a dimmed screen, the video shown while the finger is
// down on the offer (or on a new press of the keys' or a pad's action), and the video's events.
// Each mode says what a watched video restores and which result saving a decline runs; its close
// button says whether declining makes a sound.
#include "core/button.h"

namespace tronkel {

class OfertaVidaExtra : public tk::Entity {
  TK_KIND(OfertaVidaExtra, tk::Entity)

 public:
  void onCreate() override;
  void onAlarm(int index) override;
  void onHeld() override;
  // The keys' or a game pad's action pressed while the offer is up is a press on it.
  void onStep() override;
  void onDraw() override;
  void onAsync(const tk::AsyncEvent& event) override;

  int contador = 5;

 protected:
  // The frame the offer appeared on: only a press after it shows the video.
  int64_t aparecio = 0;
  // The run goes on: the mode brings back its player and wakes its controller. `amount` is the
  // reward amount of the watched event. Removing the offer and loading the next video are the
  // caller's (alVerVideo runs before either).
  virtual void alVerVideo(int amount) = 0;
  // The mode's result saving, which also leaves the screen once the handler returns.
  virtual void declinar() = 0;
};

// Declines the offer it stands beside.
class CerrarOferta : public Button {
  TK_KIND(CerrarOferta, Button)

 public:
  void onCreate() override;
  void onTap() override;

 protected:
  virtual void declinar() = 0;
  // Played (when sound is on) after the saving and before the screen changes; nullptr for none.
  virtual const char* sonidoCierre() const { return "snd_aceptar"; }
};

}  // namespace tronkel
