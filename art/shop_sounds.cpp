// SPDX-License-Identifier: MIT
// The shop's own sound: the buzz of a purchase that the balance cannot pay. It ends in silence
// inside its own length, as every sound does (the mix wraps around).
#include "art/art.h"
#include "art/synth.h"

namespace tronkel::art {

namespace {

constexpr double kPeak = 0.4;

// Two low buzzes, the second a step lower: "no".
std::vector<int16_t> errorCompra() {
  Mix m(0.42);
  m.tone(0, 0.11, 233, Wave::Square, 0.45, Envelope{0.003, 0.04, 0.7, 0.04}, 0.4);
  m.tone(0, 0.11, 117, Wave::Saw, 0.3, Envelope{0.003, 0.04, 0.7, 0.04});
  m.tone(0.16, 0.16, 196, Wave::Square, 0.45, Envelope{0.003, 0.05, 0.7, 0.06}, 0.4);
  m.tone(0.16, 0.16, 98, Wave::Saw, 0.3, Envelope{0.003, 0.05, 0.7, 0.06});
  return m.render(kPeak);
}

}  // namespace

void registerShopSounds(tk::Assets& a) { a.addSound({"snd_error_compra", false, errorCompra}); }

}  // namespace tronkel::art
