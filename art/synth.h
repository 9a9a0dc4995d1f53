// SPDX-License-Identifier: MIT
#pragma once
// Sound made in code: notes with envelopes mixed into a float buffer that wraps around, so a
// song's last notes ring on into its first bar and the loop has no seam.
#include <cstdint>
#include <string>
#include <vector>

namespace tronkel::art {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct Envelope {
  double attack = 0.005;  // seconds to full level
  double decay = 0.08;    // seconds from full level down to sustain
  double sustain = 0.6;   // level held until the note ends
  double release = 0.06;  // seconds from the note's end to silence
};

class Mix {
 public:
  explicit Mix(double seconds);
  size_t size() const { return buf_.size(); }

  // A note from `start` for `dur` seconds; the release rings on after it.
  void tone(double start, double dur, double freq, Wave wave, double volume,
            const Envelope& env = {}, double duty = 0.5);
  // A pitch that slides from f0 to f1 (a kick drum, a blip).
  void sweep(double start, double dur, double f0, double f1, Wave wave, double volume,
             const Envelope& env = {});
  // Percussion.
  void kick(double start, double volume);
  void snare(double start, double volume);
  void hat(double start, double volume);

  // Scaled so that the loudest sample is `peak` of full scale.
  std::vector<int16_t> render(double peak) const;

 private:
  void voice(double start, double dur, double f0, double f1, Wave wave, double volume,
             const Envelope& env, double duty);
  void add(size_t i, double v) { buf_[i % buf_.size()] += float(v); }
  std::vector<float> buf_;
  uint32_t noise_ = 0x12345678u;
};

double midiToHz(double midi);

// A song written as bars of chords and a melody over a scale.
struct SongSheet {
  double bpm = 120;
  int root = 60;            // midi note of the key
  std::vector<int> scale;   // semitones of the scale's degrees 1..n
  std::vector<int> chords;  // one chord root (a scale degree) per bar
  std::string melody;       // tokens per eighth: degree, "." holds, "-" rests
  Wave lead = Wave::Square;
  double leadDuty = 0.5;
  Wave bass = Wave::Triangle;
  std::string kick, snare, hat;  // 16 steps a bar, 'x' hits, repeated every bar
  bool arpeggio = true;          // a soft arpeggio of each bar's chord
  Wave arpWave = Wave::Triangle;
  bool pad = false;  // held chords under everything
  double swing = 0;  // delay of every second sixteenth, in sixteenths
};

// Renders a sheet into one seamless loop of its bars.
std::vector<int16_t> renderSong(const SongSheet& s, double peak);

}  // namespace tronkel::art
