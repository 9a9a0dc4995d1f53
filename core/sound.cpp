// SPDX-License-Identifier: MIT
#include "core/sound.h"

#include "core/globals.h"
#include "platform/audio.h"

namespace tronkel {

// Both ways of playing a sound meet here, the switch being checked before; without an audio
// backend even the asset lookup is skipped.
void playAlways(tk::Game& g, const std::string& sound) {
  if (g.backends().audio) g.audio().play(g.assets().sound(sound));
}

void playIfSoundOn(tk::Game& g, const std::string& sound) {
  if (globals(g).sonido == 1) playAlways(g, sound);
}

std::string songName(int cancionfondo) { return "cancionfondo" + std::to_string(cancionfondo); }

}  // namespace tronkel
