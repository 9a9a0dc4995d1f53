#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tk::sdl {

namespace {
constexpr int kChannels = 32;

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// Our samples wrapped as a WAV file in memory, so that SDL_mixer converts them to whatever
// format the device was opened with.
Mix_Chunk* makeChunk(const std::vector<int16_t>& samples) {
  if (samples.empty()) return nullptr;
  uint32_t bytes = uint32_t(samples.size() * 2);
  std::vector<uint8_t> wav;
  wav.reserve(44 + bytes);
  for (char c : std::string("RIFF")) wav.push_back(uint8_t(c));
  put32(wav, 36 + bytes);
  for (char c : std::string("WAVEfmt ")) wav.push_back(uint8_t(c));
  put32(wav, 16);
  put16(wav, 1);  // PCM
  put16(wav, 1);  // mono
  put32(wav, tk::kSampleRate);
  put32(wav, tk::kSampleRate * 2);
  put16(wav, 2);
  put16(wav, 16);
  for (char c : std::string("data")) wav.push_back(uint8_t(c));
  put32(wav, bytes);
  for (int16_t s : samples) put16(wav, uint16_t(s));
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
}
}  // namespace

struct MixerAudio::Impl {
  explicit Impl(const tk::Assets& a) : assets(a) {}
  const tk::Assets& assets;
  bool audioStarted = false, mixerOpen = false;
  std::vector<Mix_Chunk*> chunks;  // by SoundId, made on first play
  std::vector<bool> tried;         // a sound that failed to load is not retried
  std::unordered_map<tk::SoundId, std::vector<int>> channels;

  ~Impl() {
    if (mixerOpen) {
      Mix_HaltChannel(-1);
      for (Mix_Chunk* c : chunks)
        if (c) Mix_FreeChunk(c);
      Mix_CloseAudio();
    }
    if (audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool valid(tk::SoundId s) const { return s >= 0 && size_t(s) < chunks.size(); }

  Mix_Chunk* chunk(tk::SoundId s) {
    if (!valid(s)) return nullptr;
    if (!tried[size_t(s)]) {
      tried[size_t(s)] = true;
      const tk::SoundDef& def = assets.soundDef(s);
      if (def.synth) chunks[size_t(s)] = makeChunk(def.synth());
    }
    return chunks[size_t(s)];
  }

  // The channels still sounding (or paused) with this sound; the others are forgotten.
  std::vector<int>& live(tk::SoundId s) {
    std::vector<int>& list = channels[s];
    Mix_Chunk* c = valid(s) ? chunks[size_t(s)] : nullptr;
    std::erase_if(list, [c](int ch) { return !c || !Mix_Playing(ch) || Mix_GetChunk(ch) != c; });
    return list;
  }
};

MixerAudio::MixerAudio(const tk::Assets& assets) : impl_(new Impl(assets)) {}
MixerAudio::~MixerAudio() = default;

std::unique_ptr<MixerAudio> MixerAudio::open(const tk::Assets& assets, std::string& error) {
  std::unique_ptr<MixerAudio> a(new MixerAudio(assets));
  Impl& m = *a->impl_;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = std::string("no sound device: ") + SDL_GetError();
    return nullptr;
  }
  m.audioStarted = true;
  // Mono, as every sound is: the sounds are then held once and not copied to two channels.
  if (Mix_OpenAudio(tk::kSampleRate, AUDIO_S16SYS, 1, 1024) != 0) {
    error = std::string("no sound device: ") + Mix_GetError();
    return nullptr;
  }
  m.mixerOpen = true;
  Mix_AllocateChannels(kChannels);
  m.chunks.assign(size_t(assets.soundCount()), nullptr);
  m.tried.assign(size_t(assets.soundCount()), false);
  return a;
}

void MixerAudio::play(tk::SoundId s, bool loop) {
  Mix_Chunk* c = impl_->chunk(s);
  if (!c) return;
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) {
    // Every channel busy: make room rather than drop the sound.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
    ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  }
  if (ch >= 0) impl_->live(s).push_back(ch);
}

void MixerAudio::stop(tk::SoundId s) {
  for (int ch : impl_->live(s)) Mix_HaltChannel(ch);
  impl_->channels.erase(s);
}

void MixerAudio::pause(tk::SoundId s) {
  for (int ch : impl_->live(s)) Mix_Pause(ch);
}

void MixerAudio::resume(tk::SoundId s) {
  for (int ch : impl_->live(s)) Mix_Resume(ch);
}

bool MixerAudio::isPlaying(tk::SoundId s) const {
  for (int ch : impl_->live(s))
    if (!Mix_Paused(ch)) return true;
  return false;
}

bool MixerAudio::isPaused(tk::SoundId s) const {
  for (int ch : impl_->live(s))
    if (Mix_Paused(ch)) return true;
  return false;
}

void MixerAudio::pauseAll() { Mix_Pause(-1); }

// Every paused channel, whoever paused it.
void MixerAudio::resumeAll() { Mix_Resume(-1); }

void MixerAudio::stopAll() {
  Mix_HaltChannel(-1);
  impl_->channels.clear();
}

}  // namespace tk::sdl
