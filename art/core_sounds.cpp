// SPDX-License-Identifier: MIT
#include "art/art.h"
#include "art/synth.h"

namespace tronkel::art {

namespace {

// Loud enough to hear over the music, quiet enough to leave headroom when several overlap.
constexpr double kPeak = 0.4;

// Semitones above the root, seven to an octave; the octave itself, 12, is left out. The song
// functions copy these vectors, so they must run after this file's static initialisation.
const std::vector<int> kMajor{0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor{0, 2, 3, 5, 7, 8, 10};

// A short square blip, then a sine a fifth higher (1320 / 880 = 1.5). The second starts at 0.028,
// just after the first's 0.025 length. Its start, length and last envelope value add up to 0.088,
// inside the 0.09 given to Mix.
std::vector<int16_t> aceptar() {
  Mix m(0.09);
  m.tone(0, 0.025, 880, Wave::Square, 0.5, Envelope{0.002, 0.02, 0.4, 0.015}, 0.25);
  m.tone(0.028, 0.03, 1320, Wave::Sine, 0.8, Envelope{0.002, 0.03, 0.3, 0.03});
  return m.render(kPeak);
}

// A purchase: a coin's two bright pings over a short low thump.
std::vector<int16_t> comprar() {
  Mix m(0.38);
  m.sweep(0, 0.06, 220, 110, Wave::Sine, 0.5, Envelope{0.002, 0.05, 0.2, 0.03});
  m.tone(0.02, 0.07, 1568, Wave::Square, 0.35, Envelope{0.002, 0.04, 0.5, 0.05}, 0.25);
  // Starts at 0.09, exactly where the first ping's length runs out (0.02 + 0.07), and sounds a
  // fourth above it.
  m.tone(0.09, 0.2, 2093, Wave::Square, 0.4, Envelope{0.002, 0.06, 0.45, 0.08}, 0.25);
  // Twice 2093, so this quiet sine sits an octave over the second ping and brightens it.
  m.tone(0.09, 0.22, 4186, Wave::Sine, 0.15, Envelope{0.002, 0.1, 0.2, 0.06});
  return m.render(kPeak);
}

// A reward: a rising major arpeggio that ends on a held chord.
std::vector<int16_t> recompensa() {
  Mix m(0.75);
  const double notes[] = {72, 76, 79, 84};
  // Notes start 0.07 apart but last 0.09, so each overlaps the next by 0.02; the fourth starts at
  // 0.21 and holds for 0.35.
  for (int i = 0; i < 4; ++i)
    m.tone(i * 0.07, i == 3 ? 0.35 : 0.09, midiToHz(notes[i]), Wave::Square, 0.4,
           Envelope{0.003, 0.05, 0.55, 0.08}, 0.3);
  // The chord enters at 0.28, one more 0.07 step after the top note's start, and sounds beneath
  // it.
  for (double n : {72.0, 76.0, 79.0})
    m.tone(0.28, 0.32, midiToHz(n), Wave::Triangle, 0.3, Envelope{0.01, 0.1, 0.6, 0.12});
  return m.render(kPeak);
}

// A bright, bouncy tune for the menus.
SongSheet song1() {
  SongSheet s;
  s.bpm = 128;
  s.root = 60;
  s.scale = kMajor;
  // One chord for each group of eight melody steps: eight here, six in song2. Keep the two in step
  // when editing, and the drum patterns at sixteen characters.
  s.chords = {1, 5, 6, 4, 1, 5, 4, 5};
  s.melody =
      "5 . 3 . 5 6 5 3  2 . 0 . 2 3 2 .  3 . 1 . 3 5 6 5  4 . . 3 4 6 8 . "
      "8 . 7 . 5 . 3 .  2 . 5 . 7 . 5 .  6 . 4 . 6 8 6 4  5 . . . 2 . - -";
  s.lead = Wave::Square;
  s.leadDuty = 0.25;
  s.kick = "x...x...x...x...";
  s.snare = "....x.......x...";
  s.hat = "x.x.x.x.x.x.x.x.";
  return s;
}

// Minor and a little driven.
SongSheet song2() {
  SongSheet s;
  s.bpm = 112;
  s.root = 57;
  s.scale = kMinor;
  s.chords = {1, 6, 3, 7, 4, 5};
  s.melody =
      "1 . 3 . 5 . 3 1  6 . 5 . 3 . 1 .  3 . 5 . 7 . 5 3  "
      "2 . 4 . 7 . 5 4  4 . 6 . 8 . 6 4  5 . 7 . 5 . - -";
  s.lead = Wave::Triangle;
  s.arpWave = Wave::Square;
  s.kick = "x.....x...x.....";
  s.snare = "....x.......x...";
  s.hat = "x.x.x.x.x.x.x.xx";
  return s;
}

// Fast chiptune runs.
SongSheet song3() {
  SongSheet s;
  s.bpm = 150;
  s.root = 62;
  s.scale = kMajor;
  s.chords = {1, 4, 5, 1, 6, 4, 2, 5};
  s.melody =
      "1 3 5 8 5 3 1 3  4 6 8 6 4 . 6 .  5 7 9 7 5 . 2 .  8 . 5 . 3 . 1 . "
      "6 8 10 8 6 . 3 .  4 6 8 . 6 . 4 .  2 4 6 . 4 . 2 .  5 . 7 . 5 . - -";
  s.lead = Wave::Square;
  s.leadDuty = 0.25;
  // The only sheet that sets the bass wave; the others keep SongSheet's default.
  s.bass = Wave::Square;
  s.kick = "x...x...x...x.x.";
  s.snare = "....x.......x...";
  s.hat = "xxxxxxxxxxxxxxxx";
  return s;
}

// Calm, with held chords.
SongSheet song4() {
  SongSheet s;
  s.bpm = 84;
  s.root = 65;
  s.scale = kMajor;
  s.chords = {1, 6, 4, 5};
  s.melody = "5 . . 3 1 . 3 .  6 . . 5 3 . . .  4 . 6 . 8 . 6 .  5 . . . 2 . - -";
  s.lead = Wave::Sine;
  s.arpWave = Wave::Sine;
  s.pad = true;
  s.kick = "x.......x.......";
  s.snare = "........x.......";
  s.hat = "..x...x...x...x.";
  return s;
}

}  // namespace

void registerCoreSounds(tk::Assets& a) {
  a.addSound({"snd_aceptar", false, aceptar});
  a.addSound({"snd_comprar", false, comprar});
  a.addSound({"snd_recompensa", false, recompensa});
  // The songs need a lambda because renderSong takes a sheet and a peak; the effects above already
  // take no arguments. The sheet is built afresh on each call.
  a.addSound({"cancionfondo1", true, [] { return renderSong(song1(), kPeak); }});
  a.addSound({"cancionfondo2", true, [] { return renderSong(song2(), kPeak); }});
  a.addSound({"cancionfondo3", true, [] { return renderSong(song3(), kPeak); }});
  a.addSound({"cancionfondo4", true, [] { return renderSong(song4(), kPeak); }});
}

}  // namespace tronkel::art
