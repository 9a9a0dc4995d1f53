// SPDX-License-Identifier: MIT
#pragma once
#include "platform/assets.h"

namespace tk {

// Sound as the game uses it: each sound is played, looped, paused and stopped by its id.
class Audio {
 public:
  virtual ~Audio() = default;
  virtual void play(SoundId s, bool loop = false) = 0;
  virtual void stop(SoundId s) = 0;
  virtual void pause(SoundId s) = 0;
  virtual void resume(SoundId s) = 0;
  virtual bool isPlaying(SoundId s) const = 0;  // playing and not paused
  // Paused by pause() or pauseAll() and not yet resumed or stopped.
  virtual bool isPaused(SoundId s) const = 0;
  // Pauses every playing sound; resumeAll resumes every paused sound, those paused one by one
  // before included.
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  virtual void stopAll() = 0;
  // How loud the songs (the music) and every other sound (the effects) play, 0 to 100 %, from
  // now on, those already playing too.
  virtual void setVolume(int musicPercent, int effectsPercent) = 0;
};

}  // namespace tk
