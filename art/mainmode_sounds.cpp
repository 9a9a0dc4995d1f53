// The main mode's sounds: hits, the character's death, the pickups and the power effects.
#include "art/art.h"
#include "art/synth.h"

namespace tronkel::art {

namespace {

constexpr double kPeak = 0.4;

std::vector<int16_t> blip(double f0, double f1, double seconds, Wave w) {
  Mix m(seconds);
  m.sweep(0, seconds * 0.8, f0, f1, w, 0.6);
  return m.render(kPeak);
}

}  // namespace

void registerMainModeSounds(tk::Assets& a) {
  a.addSound({"snd_golpe", false, [] { return blip(400, 120, 0.08, Wave::Square); }});
  a.addSound({"snd_muerte_personaje", false, [] { return blip(600, 60, 0.6, Wave::Saw); }});
  a.addSound({"snd_poder_bala_triple", false, [] { return blip(300, 1200, 0.3, Wave::Square); }});
  a.addSound({"snd_poder_bomba", false, [] { return blip(200, 40, 0.5, Wave::Noise); }});
  a.addSound({"snd_muerte_con_escudo", false, [] { return blip(800, 200, 0.4, Wave::Sine); }});
  a.addSound(
      {"snd_conque_con_poder_admi", false, [] { return blip(900, 450, 0.15, Wave::Triangle); }});
}

}  // namespace tronkel::art
