// SPDX-License-Identifier: MIT
// Painting and synthesis run per pixel and per sample over whole screens and songs; even a
// debug build keeps them optimised so that start-up and shots stay quick.
#if defined(__GNUC__) && !defined(__clang__) && !defined(__OPTIMIZE__)
#pragma GCC optimize("O2")
#endif
#include "art/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "platform/assets.h"

namespace tronkel::art {

namespace {
constexpr double kRate = tk::kSampleRate;

// A note climbs from 0 to 1, falls to sustain and holds. From dur on, the release fades whatever
// level the note had reached there, so one cut short during attack or decay ends without a jump.
double level(const Envelope& e, double t, double dur) {
  auto held = [&](double u) {
    // The strict comparisons skip an attack or decay of zero length, so neither is ever a divisor.
    if (u < e.attack) return u / e.attack;
    if (u < e.attack + e.decay) return 1 - (1 - e.sustain) * (u - e.attack) / e.decay;
    return e.sustain;
  };
  if (t < dur) return held(t);
  double r = e.release > 0 ? 1 - (t - dur) / e.release : 0;
  return r > 0 ? held(dur) * r : 0;
}
}  // namespace

// Equal temperament around A4: note 69 gives 440 Hz, and 81, twelve semitones up, gives 880.
double midiToHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// At least one sample is kept, because add() takes its index modulo the buffer's size.
Mix::Mix(double seconds) : buf_(std::max<size_t>(1, size_t(std::lround(seconds * kRate))), 0.f) {}

void Mix::tone(double start, double dur, double freq, Wave wave, double volume, const Envelope& env,
               double duty) {
  voice(start, dur, freq, freq, wave, volume, env, duty);
}

void Mix::sweep(double start, double dur, double f0, double f1, Wave wave, double volume,
                const Envelope& env) {
  voice(start, dur, f0, f1, wave, volume, env, 0.5);
}

void Mix::voice(double start, double dur, double f0, double f1, Wave wave, double volume,
                const Envelope& env, double duty) {
  size_t first = size_t(std::lround(start * kRate));
  // The loop runs past dur to leave room for the release tail.
  size_t n = size_t((dur + env.release) * kRate);
  double phase = 0, last = 0;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / kRate;
    // The pitch moves by equal ratios in equal times: a slide from 140 to 42 Hz passes about 77 Hz
    // halfway. It stays at f1 during the release. f0 is a divisor, so even noise, which ignores
    // pitch, needs a nonzero value.
    double f = f0 * std::pow(f1 / f0, std::min(1.0, t / std::max(dur, 1e-6)));
    // Summing the phase step by step keeps the wave continuous while the frequency changes.
    phase += f / kRate;
    double p = phase - std::floor(phase), v = 0;
    switch (wave) {
      case Wave::Sine:
        v = std::sin(2 * std::numbers::pi * p);
        break;
      case Wave::Square:
        v = p < duty ? 1 : -1;
        break;
      case Wave::Triangle:
        v = 4 * std::abs(p - 0.5) - 1;
        break;
      case Wave::Saw:
        v = 2 * p - 1;
        break;
      case Wave::Noise: {
        // The unsigned overflow is intended. The state carries over between voices, so successive
        // hits differ, yet a new Mix repeats the same sequence.
        noise_ = noise_ * 1664525u + 1013904223u;
        double r = (noise_ >> 8) / double(1u << 24) * 2 - 1;
        // A first difference takes the rumble out: hats and snares should hiss.
        v = (r - last) * 0.5;
        last = r;
        break;
      }
    }
    add(first + i, v * volume * level(env, t, dur));
  }
}

// With sustain at 0 and a decay as long as the note, the drum dies away by itself.
void Mix::kick(double start, double volume) {
  sweep(start, 0.11, 140, 42, Wave::Sine, volume, Envelope{0.002, 0.11, 0.0, 0.02});
}

void Mix::snare(double start, double volume) {
  sweep(start, 0.12, 1, 1, Wave::Noise, volume, Envelope{0.001, 0.12, 0.0, 0.01});
  tone(start, 0.05, 190, Wave::Triangle, volume * 0.6, Envelope{0.001, 0.05, 0.0, 0.02});
}

void Mix::hat(double start, double volume) {
  sweep(start, 0.03, 1, 1, Wave::Noise, volume, Envelope{0.001, 0.03, 0.0, 0.005});
}

std::vector<int16_t> Mix::render(double peak) const {
  float top = 0;
  for (float v : buf_) top = std::max(top, std::abs(v));
  // Volumes matter only relative to each other, since the loudest sample sets the scale. A silent
  // buffer gets 0 instead of a division by zero. A peak above 1 would not fit in int16_t.
  double k = top > 0 ? peak * 32767.0 / top : 0;
  std::vector<int16_t> out(buf_.size());
  for (size_t i = 0; i < buf_.size(); ++i) out[i] = int16_t(std::lround(buf_[i] * k));
  return out;
}

namespace {
// Degrees count from 1 and may leave the scale on either side; the octave is rounded down. With
// seven notes, degree 8 is the first note an octave up, and degree 0 is the seventh an octave
// down. The scale must not be empty.
int degreeToMidi(const SongSheet& s, int degree, int base) {
  int n = int(s.scale.size());
  int idx = degree - 1;
  int octave = idx >= 0 ? idx / n : -((-idx + n - 1) / n);
  return base + s.scale[size_t(idx - octave * n)] + 12 * octave;
}
}  // namespace

std::vector<int16_t> renderSong(const SongSheet& s, double peak) {
  const double beat = 60.0 / s.bpm, eighth = beat / 2, sixteenth = beat / 4, bar = beat * 4;
  const int bars = int(s.chords.size());
  Mix mix(bars * bar);
  auto stepTime = [&](int barIndex, int step) {
    // Swing delays odd steps only: at 0.3, step 3 starts 3.3 sixteenths into the bar. Melody and
    // bass use even steps and stay on the beat.
    return barIndex * bar + (step + (step % 2 ? s.swing : 0)) * sixteenth;
  };

  // Melody, an octave above the key.
  std::vector<std::string> tokens;
  std::istringstream in(s.melody);
  for (std::string t; in >> t;) tokens.push_back(t);
  for (size_t i = 0; i < tokens.size(); ++i) {
    // Holds were already counted into the note before them; one that follows a rest stays silent.
    if (tokens[i] == "." || tokens[i] == "-") continue;
    size_t len = 1;
    while (i + len < tokens.size() && tokens[i + len] == ".") ++len;
    int midi = degreeToMidi(s, std::stoi(tokens[i]), s.root + 12);
    // Eight tokens fill a bar, so token 13 falls in bar 1 at step 10.
    double start = stepTime(int(i / 8), int(i % 8) * 2);
    mix.tone(start, len * eighth * 0.92, midiToHz(midi), s.lead, 0.22,
             Envelope{0.006, 0.1, 0.55, 0.08}, s.leadDuty);
  }

  for (int b = 0; b < bars; ++b) {
    int chord = s.chords[size_t(b)];
    // Chord tones are counted in scale degrees, so the scale decides whether a third is major or
    // minor.
    int r = degreeToMidi(s, chord, s.root - 12), third = degreeToMidi(s, chord + 2, s.root),
        fifth = degreeToMidi(s, chord + 4, s.root - 12);
    // Bass on the eighths: root, root, fifth, root, octave, root, fifth, root.
    const int bassLine[8] = {r, r, fifth, r, r + 12, r, fifth, r};
    for (int e = 0; e < 8; ++e)
      mix.tone(stepTime(b, e * 2), eighth * 0.8, midiToHz(bassLine[e]), s.bass, 0.34,
               Envelope{0.004, 0.06, 0.7, 0.04});
    if (s.arpeggio) {
      const int arp[4] = {r + 12, third, fifth + 12, r + 24};
      for (int st = 0; st < 16; ++st)
        mix.tone(stepTime(b, st), sixteenth * 0.7, midiToHz(arp[st % 4] + 12), s.arpWave, 0.08,
                 Envelope{0.003, 0.05, 0.4, 0.03});
    }
    if (s.pad) {
      for (int m : {r + 12, third, fifth + 12})
        mix.tone(b * bar, bar * 0.9, midiToHz(m), Wave::Sine, 0.07, Envelope{0.25, 0.3, 0.8, 0.25});
    }
    for (int st = 0; st < 16; ++st) {
      double t = stepTime(b, st);
      // The size check lets a pattern be short or empty; its remaining steps are silent.
      if (st < int(s.kick.size()) && s.kick[size_t(st)] == 'x') mix.kick(t, 0.7);
      if (st < int(s.snare.size()) && s.snare[size_t(st)] == 'x') mix.snare(t, 0.32);
      if (st < int(s.hat.size()) && s.hat[size_t(st)] == 'x') mix.hat(t, 0.14);
    }
  }
  return mix.render(peak);
}

}  // namespace tronkel::art
