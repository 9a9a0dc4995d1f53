// SPDX-License-Identifier: MIT
#pragma once
// Sound through SDL2_mixer. Each sound's samples are synthesised the first time it plays.
#include <filesystem>
#include <memory>
#include <string>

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

 private:
  explicit MixerAudio(const tk::Assets& assets);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tk::sdl
