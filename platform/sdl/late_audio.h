// SPDX-License-Identifier: MIT
#pragma once
// Sound whose device is opened on a thread of its own while the game already runs: opening a
// device, and giving up on one that does not answer, can take a tenth of a second, which the
// first frame need not wait for. Until the device is there, one-shot sounds are dropped and the
// looping ones (the songs) are remembered, to start the moment it is.
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/audio.h"

namespace tk::sdl {

class LateAudio : public tk::Audio {
 public:
  // `open` runs on a thread of its own and gives the real sound, or nullptr without a device.
  explicit LateAudio(std::function<std::unique_ptr<tk::Audio>()> open);
  // Waits for the opening to end: the device must not outlive SDL.
  ~LateAudio() override;
  LateAudio(const LateAudio&) = delete;
  LateAudio& operator=(const LateAudio&) = delete;

  void play(tk::SoundId s, bool loop) override;
  void stop(tk::SoundId s) override;
  void pause(tk::SoundId s) override;
  void resume(tk::SoundId s) override;
  bool isPlaying(tk::SoundId s) const override;
  bool isPaused(tk::SoundId s) const override;
  void pauseAll() override;
  void resumeAll() override;
  void stopAll() override;
  // Kept until the device is there, and set on it then.
  void setVolume(int musicPercent, int effectsPercent) override;

  // The real sound once it is open (nullptr before, and for good without a device).
  tk::Audio* real() const;

 private:
  mutable std::future<std::unique_ptr<tk::Audio>> opening_;
  mutable std::unique_ptr<tk::Audio> real_;
  // Until then: the looping sounds asked for and not stopped, and whether each is paused.
  mutable std::map<tk::SoundId, bool> looping_;
  std::optional<std::pair<int, int>> volume_;
};

}  // namespace tk::sdl
