// SPDX-License-Identifier: MIT
#pragma once
// Sound through SDL2_mixer. Each sound's samples are synthesised the first time it plays.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"

namespace tk::sdl {

class MixerAudio : public tk::Audio {
 public:
  // nullptr with a one-line reason when there is no sound device.
  static std::unique_ptr<MixerAudio> open(const tk::Assets& assets, std::string& error);
  // Songs are then written to this folder once (as WAV files, each with the SHA-1 of its bytes
  // beside it) and played from there as SDL_mixer's music, a little at a time, instead of held
  // whole in memory. A file that is missing or damaged is made again; where the folder cannot
  // be used a song is held in memory as before.
  void streamSongsFrom(std::filesystem::path folder);
  // Sounds made away from the playing thread (a page's painter in a web worker): asked for a
  // sound not made yet, `ask` answers true when its samples will come later (adoptSamples). A
  // sound played before then is left out, but a looping one (a song) starts when it comes, if
  // it is still wanted.
  void synthElsewhere(std::function<bool(tk::SoundId)> ask);
  void adoptSamples(tk::SoundId s, const std::vector<int16_t>& samples);
  // Synthesises every sound and readies every song now (made and written when not on the disk
  // yet), rather than when each first plays: for a thread that opens the sound before the game
  // uses it, so that no frame waits for a sound's making.
  void prepareAll();
  ~MixerAudio() override;
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  void play(tk::SoundId s, bool loop) override;
  void stop(tk::SoundId s) override;
  void pause(tk::SoundId s) override;
  void resume(tk::SoundId s) override;
  bool isPlaying(tk::SoundId s) const override;
  bool isPaused(tk::SoundId s) const override;
  void pauseAll() override;
  void resumeAll() override;
  void stopAll() override;
  void setVolume(int musicPercent, int effectsPercent) override;
  // The mixer's loudness for the sound now, 0 to MIX_MAX_VOLUME (128): the music's for a song
  // played from its file, the sound's own otherwise. For tests and bug reports.
  int mixerVolume(tk::SoundId s) const;

 private:
  explicit MixerAudio(const tk::Assets& assets);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk::sdl
