// SPDX-License-Identifier: MIT
#include "platform/sdl/late_audio.h"

#include <chrono>

namespace tk::sdl {

// Takes sound calls while another thread opens the device. The calls go through real(), which
// checks without blocking whether the opening has ended and, the first time it has, takes the
// result, sets the kept volume and starts the loops remembered in looping_. Taking the result
// makes opening_ invalid, so without a device nothing is remembered from then on and the calls
// have no effect.
LateAudio::LateAudio(std::function<std::unique_ptr<tk::Audio>()> open)
    : opening_(std::async(std::launch::async, std::move(open))) {}

LateAudio::~LateAudio() {
  if (opening_.valid()) opening_.wait();
}

tk::Audio* LateAudio::real() const {
  if (opening_.valid() && opening_.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
    try {
      real_ = opening_.get();
    } catch (...) {
      real_.reset();  // no device after all: silence
    }
    if (real_ && volume_) real_->setVolume(volume_->first, volume_->second);
    // What plays on started before the device was there.
    if (real_)
      for (auto [s, paused] : looping_) {
        // A paused loop is started too, so that a later resume finds something to resume.
        real_->play(s, true);
        if (paused) real_->pause(s);
      }
    looping_.clear();
  }
  return real_.get();
}

void LateAudio::play(tk::SoundId s, bool loop) {
  if (tk::Audio* a = real())
    a->play(s, loop);
  else if (loop && opening_.valid())
    looping_[s] = false;
}

void LateAudio::stop(tk::SoundId s) {
  // If the opening ends in this very call, real() first starts the remembered loop and stop then
  // ends it.
  if (tk::Audio* a = real()) a->stop(s);
  looping_.erase(s);
}

void LateAudio::pause(tk::SoundId s) {
  if (tk::Audio* a = real()) a->pause(s);
  if (auto it = looping_.find(s); it != looping_.end()) it->second = true;
}

void LateAudio::resume(tk::SoundId s) {
  if (tk::Audio* a = real()) a->resume(s);
  if (auto it = looping_.find(s); it != looping_.end()) it->second = false;
}

bool LateAudio::isPlaying(tk::SoundId s) const {
  if (tk::Audio* a = real()) return a->isPlaying(s);
  auto it = looping_.find(s);
  return it != looping_.end() && !it->second;
}

bool LateAudio::isPaused(tk::SoundId s) const {
  if (tk::Audio* a = real()) return a->isPaused(s);
  auto it = looping_.find(s);
  return it != looping_.end() && it->second;
}

void LateAudio::pauseAll() {
  if (tk::Audio* a = real()) a->pauseAll();
  for (auto& [s, paused] : looping_) paused = true;
}

void LateAudio::resumeAll() {
  if (tk::Audio* a = real()) a->resumeAll();
  for (auto& [s, paused] : looping_) paused = false;
}

void LateAudio::setVolume(int musicPercent, int effectsPercent) {
  // Stored before real() is called, which may pass it on to a device that has just opened.
  volume_ = {musicPercent, effectsPercent};
  if (tk::Audio* a = real()) a->setVolume(musicPercent, effectsPercent);
}

void LateAudio::stopAll() {
  if (tk::Audio* a = real()) a->stopAll();
  looping_.clear();
}

}  // namespace tk::sdl
