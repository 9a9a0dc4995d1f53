// SPDX-License-Identifier: MIT
#include "platform/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/crypto.h"
#include "platform/file_storage.h"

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

// Our samples wrapped as a WAV file, so that SDL_mixer converts them to whatever format the
// device was opened with.
std::vector<uint8_t> wavOf(const std::vector<int16_t>& samples) {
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
  return wav;
}

Mix_Chunk* makeChunk(const std::vector<int16_t>& samples) {
  if (samples.empty()) return nullptr;
  std::vector<uint8_t> wav = wavOf(samples);
  return Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
}

std::string_view bytesOf(const std::vector<uint8_t>& v) {
  return {reinterpret_cast<const char*>(v.data()), v.size()};
}
}  // namespace

struct MixerAudio::Impl {
  explicit Impl(const tk::Assets& a) : assets(a) {}
  const tk::Assets& assets;
  bool audioStarted = false, mixerOpen = false;
  std::vector<Mix_Chunk*> chunks;  // by SoundId, made on first play
  std::vector<bool> tried;         // a sound that failed to load is not retried
  std::unordered_map<tk::SoundId, std::vector<int>> channels;
  std::unique_ptr<tk::FileStorage> songFiles;  // none: songs are held in memory
  std::vector<Mix_Music*> songs;               // by SoundId, loaded on first play
  std::vector<bool> songTried;
  tk::SoundId song = -1;  // the one playing (or paused) as the music
  int musicVolume = MIX_MAX_VOLUME, effectsVolume = MIX_MAX_VOLUME;

  // A song held in memory plays as a sound, at the music's loudness all the same.
  int volumeFor(tk::SoundId s) const {
    return assets.soundDef(s).song ? musicVolume : effectsVolume;
  }
  std::function<bool(tk::SoundId)> elsewhere;  // see synthElsewhere
  // Looping sounds played while still being made elsewhere: started when they come, and
  // paused then if they were paused meanwhile.
  struct Waiting {
    bool paused = false;
  };
  std::unordered_map<tk::SoundId, Waiting> waiting;

  ~Impl() {
    if (mixerOpen) {
      Mix_HaltChannel(-1);
      Mix_HaltMusic();
      for (Mix_Chunk* c : chunks)
        if (c) Mix_FreeChunk(c);
      for (Mix_Music* m : songs)
        if (m) Mix_FreeMusic(m);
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
      if (def.synth && elsewhere && elsewhere(s)) {
        tried[size_t(s)] = false;  // it comes later
        return nullptr;
      }
      if (def.synth) chunks[size_t(s)] = makeChunk(def.synth());
      if (Mix_Chunk* c = chunks[size_t(s)]) Mix_VolumeChunk(c, volumeFor(s));
    }
    return chunks[size_t(s)];
  }

  // The song as music streamed from its file; nullptr when it is held in memory instead.
  Mix_Music* music(tk::SoundId s) {
    if (!valid(s) || !songFiles || !assets.soundDef(s).song) return nullptr;
    if (!songTried[size_t(s)]) {
      songTried[size_t(s)] = true;
      const tk::SoundDef& def = assets.soundDef(s);
      // The file, and beside it the SHA-1 of its bytes.
      const std::string wav = def.name + ".wav", digest = wav + ".sha1";
      auto bytes = songFiles->read(wav);
      auto sum = songFiles->read(digest);
      bool ready = bytes && sum && !bytes->empty() && sha1Hex({bytesOf(*bytes)}) == bytesOf(*sum);
      if (!ready && def.synth) {
        std::vector<int16_t> samples = def.synth();
        std::vector<uint8_t> made = samples.empty() ? std::vector<uint8_t>() : wavOf(samples);
        std::string d = sha1Hex({bytesOf(made)});
        ready = !made.empty() && songFiles->writeAtomic(wav, made) &&
                songFiles->writeAtomic(digest, std::vector<uint8_t>(d.begin(), d.end()));
      }
      if (ready) songs[size_t(s)] = Mix_LoadMUS(songFiles->pathOf(wav).c_str());
    }
    return songs[size_t(s)];
  }

  bool isSong(tk::SoundId s) const { return s >= 0 && s == song; }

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
  m.songs.assign(size_t(assets.soundCount()), nullptr);
  m.songTried.assign(size_t(assets.soundCount()), false);
  return a;
}

void MixerAudio::streamSongsFrom(std::filesystem::path folder) {
  auto files = std::make_unique<tk::FileStorage>(folder.string(), /*sync=*/false);
  std::string error;
  if (files->prepare(error)) impl_->songFiles = std::move(files);
}

void MixerAudio::prepareAll() {
  for (tk::SoundId s = 0; s < impl_->assets.soundCount(); ++s)
    if (!impl_->music(s)) impl_->chunk(s);
}

void MixerAudio::play(tk::SoundId s, bool loop) {
  if (Mix_Music* m = impl_->music(s)) {
    // One song at a time is the music: a new one takes the place of the last.
    if (Mix_PlayMusic(m, loop ? -1 : 1) == 0) impl_->song = s;
    return;
  }
  Mix_Chunk* c = impl_->chunk(s);
  if (!c) {
    if (loop && impl_->valid(s) && !impl_->tried[size_t(s)]) impl_->waiting[s] = {};
    return;
  }
  impl_->waiting.erase(s);
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (ch < 0) {
    // Every channel busy: make room rather than drop the sound.
    Mix_AllocateChannels(Mix_AllocateChannels(-1) + 16);
    ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  }
  if (ch >= 0) impl_->live(s).push_back(ch);
}

void MixerAudio::synthElsewhere(std::function<bool(tk::SoundId)> ask) {
  impl_->elsewhere = std::move(ask);
}

void MixerAudio::adoptSamples(tk::SoundId s, const std::vector<int16_t>& samples) {
  if (!impl_->valid(s) || impl_->tried[size_t(s)]) return;
  impl_->tried[size_t(s)] = true;
  impl_->chunks[size_t(s)] = makeChunk(samples);
  if (Mix_Chunk* c = impl_->chunks[size_t(s)]) Mix_VolumeChunk(c, impl_->volumeFor(s));
  auto w = impl_->waiting.find(s);
  if (w == impl_->waiting.end()) return;
  bool paused = w->second.paused;
  impl_->waiting.erase(w);
  play(s, true);
  if (paused) pause(s);
}

void MixerAudio::stop(tk::SoundId s) {
  impl_->waiting.erase(s);
  if (impl_->isSong(s)) {
    Mix_HaltMusic();
    impl_->song = -1;
  }
  for (int ch : impl_->live(s)) Mix_HaltChannel(ch);
  impl_->channels.erase(s);
}

void MixerAudio::pause(tk::SoundId s) {
  if (auto w = impl_->waiting.find(s); w != impl_->waiting.end()) w->second.paused = true;
  if (impl_->isSong(s)) Mix_PauseMusic();
  for (int ch : impl_->live(s)) Mix_Pause(ch);
}

void MixerAudio::resume(tk::SoundId s) {
  if (auto w = impl_->waiting.find(s); w != impl_->waiting.end()) w->second.paused = false;
  if (impl_->isSong(s)) Mix_ResumeMusic();
  for (int ch : impl_->live(s)) Mix_Resume(ch);
}

bool MixerAudio::isPlaying(tk::SoundId s) const {
  if (auto w = impl_->waiting.find(s); w != impl_->waiting.end()) return !w->second.paused;
  if (impl_->isSong(s) && Mix_PlayingMusic() && !Mix_PausedMusic()) return true;
  for (int ch : impl_->live(s))
    if (!Mix_Paused(ch)) return true;
  return false;
}

bool MixerAudio::isPaused(tk::SoundId s) const {
  if (auto w = impl_->waiting.find(s); w != impl_->waiting.end()) return w->second.paused;
  if (impl_->isSong(s) && Mix_PlayingMusic() && Mix_PausedMusic()) return true;
  for (int ch : impl_->live(s))
    if (Mix_Paused(ch)) return true;
  return false;
}

void MixerAudio::pauseAll() {
  for (auto& [s, w] : impl_->waiting) w.paused = true;
  Mix_Pause(-1);
  Mix_PauseMusic();
}

// Every paused channel, whoever paused it.
void MixerAudio::resumeAll() {
  for (auto& [s, w] : impl_->waiting) w.paused = false;
  Mix_Resume(-1);
  Mix_ResumeMusic();
}

void MixerAudio::setVolume(int musicPercent, int effectsPercent) {
  Impl& m = *impl_;
  auto level = [](int percent) { return std::clamp(percent, 0, 100) * MIX_MAX_VOLUME / 100; };
  m.musicVolume = level(musicPercent);
  m.effectsVolume = level(effectsPercent);
  Mix_VolumeMusic(m.musicVolume);
  for (size_t s = 0; s < m.chunks.size(); ++s)
    if (m.chunks[s]) Mix_VolumeChunk(m.chunks[s], m.volumeFor(tk::SoundId(s)));
}

int MixerAudio::mixerVolume(tk::SoundId s) const {
  const Impl& m = *impl_;
  if (!m.valid(s)) return 0;
  if (m.songs[size_t(s)]) return Mix_VolumeMusic(-1);
  if (Mix_Chunk* c = m.chunks[size_t(s)]) return Mix_VolumeChunk(c, -1);
  return m.volumeFor(s);  // not made yet: what it will get
}

void MixerAudio::stopAll() {
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  impl_->song = -1;
  impl_->channels.clear();
  impl_->waiting.clear();
}

}  // namespace tk::sdl
