// SPDX-License-Identifier: MIT
// The main mode's sounds: hits, the character's death, the pickups and the power effects.
// Every sound ends in silence inside its own length: the mix wraps around, so a release that
// ran past the end would ring again at the start.
#include "art/art.h"
#include "art/synth.h"

namespace tronkel::art {

namespace {

// Loud enough to hear over the music, quiet enough to leave headroom when several overlap.
constexpr double kPeak = 0.4;

// A shot landing: a short thump with a click of noise on top.
std::vector<int16_t> golpe() {
  Mix m(0.12);
  m.sweep(0, 0.06, 320, 90, Wave::Sine, 0.9, Envelope{0.001, 0.04, 0.3, 0.03});
  m.sweep(0, 0.03, 700, 300, Wave::Square, 0.18, Envelope{0.001, 0.02, 0.3, 0.02});
  m.tone(0, 0.02, 1000, Wave::Noise, 0.5, Envelope{0.001, 0.015, 0.2, 0.015});
  return m.render(kPeak);
}

// The character's death: a falling four-note phrase over a long sliding tone.
std::vector<int16_t> muertePersonaje() {
  Mix m(0.95);
  const double notes[] = {76, 72, 67, 60};
  for (int i = 0; i < 4; ++i)
    m.tone(i * 0.13, i == 3 ? 0.28 : 0.1, midiToHz(notes[i]), Wave::Square, 0.35,
           Envelope{0.004, 0.05, 0.5, 0.08}, 0.3);
  m.sweep(0, 0.7, 520, 70, Wave::Triangle, 0.6, Envelope{0.01, 0.2, 0.6, 0.15});
  m.tone(0, 0.12, 1000, Wave::Noise, 0.25, Envelope{0.002, 0.08, 0.2, 0.04});
  return m.render(kPeak);
}

// The triple shot: a quick rising arpeggio with a bright top note.
std::vector<int16_t> poderBalaTriple() {
  Mix m(0.42);
  const double notes[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i)
    m.tone(i * 0.045, i == 4 ? 0.14 : 0.04, midiToHz(notes[i]), Wave::Square, 0.4,
           Envelope{0.002, 0.03, 0.6, 0.04}, 0.25);
  m.tone(0.18, 0.14, midiToHz(96), Wave::Sine, 0.25, Envelope{0.002, 0.06, 0.4, 0.06});
  return m.render(kPeak);
}

// A boom: a deep falling thump, a growl under it and a burst of noise.
std::vector<int16_t> poderBomba() {
  Mix m(0.8);
  m.sweep(0, 0.5, 140, 32, Wave::Sine, 1.0, Envelope{0.002, 0.2, 0.5, 0.2});
  m.sweep(0, 0.35, 90, 30, Wave::Triangle, 0.6, Envelope{0.002, 0.15, 0.4, 0.15});
  m.sweep(0, 0.12, 220, 60, Wave::Square, 0.12, Envelope{0.001, 0.08, 0.3, 0.05});
  m.tone(0, 0.25, 1000, Wave::Noise, 0.45, Envelope{0.001, 0.12, 0.25, 0.2});
  return m.render(kPeak);
}

// The shield wave: an airy whoosh that swells and fades, with a rising shimmer.
std::vector<int16_t> muerteConEscudo() {
  Mix m(0.55);
  m.tone(0, 0.3, 1000, Wave::Noise, 0.35, Envelope{0.12, 0.12, 0.5, 0.18});
  m.sweep(0, 0.35, 220, 880, Wave::Sine, 0.5, Envelope{0.08, 0.15, 0.5, 0.15});
  m.sweep(0.02, 0.33, 330, 1320, Wave::Triangle, 0.2, Envelope{0.1, 0.12, 0.4, 0.15});
  return m.render(kPeak);
}

// The escort striking: an electric zap.
std::vector<int16_t> conqueConPoderAdmi() {
  Mix m(0.18);
  m.sweep(0, 0.11, 1800, 220, Wave::Saw, 0.45, Envelope{0.001, 0.05, 0.5, 0.04});
  m.sweep(0, 0.08, 2600, 600, Wave::Square, 0.15, Envelope{0.001, 0.03, 0.4, 0.03});
  m.tone(0, 0.05, 1000, Wave::Noise, 0.25, Envelope{0.001, 0.03, 0.3, 0.02});
  return m.render(kPeak);
}

}  // namespace

void registerMainModeSounds(tk::Assets& a) {
  a.addSound({"snd_golpe", false, golpe});
  a.addSound({"snd_muerte_personaje", false, muertePersonaje});
  a.addSound({"snd_poder_bala_triple", false, poderBalaTriple});
  a.addSound({"snd_poder_bomba", false, poderBomba});
  a.addSound({"snd_muerte_con_escudo", false, muerteConEscudo});
  a.addSound({"snd_conque_con_poder_admi", false, conqueConPoderAdmi});
}

}  // namespace tronkel::art
