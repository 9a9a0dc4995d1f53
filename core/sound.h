// SPDX-License-Identifier: MIT
#pragma once
#include <string>

#include "platform/game.h"

namespace tronkel {

// Plays a sound once when sound is on (`sonido` is 1).
void playIfSoundOn(tk::Game& g, const std::string& sound);
// Plays a sound once whatever `sonido` says (the shop's error beep).
void playAlways(tk::Game& g, const std::string& sound);
// The background song `cancionfondo` as a sound name: cancionfondo1 ... cancionfondo4.
std::string songName(int cancionfondo);

}  // namespace tronkel
