// SPDX-License-Identifier: MIT
// The sound backend on SDL2_mixer (the dummy driver in tests): pausing and resuming, the songs'
// files and the two volumes.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/sdl/mixer_audio.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<int16_t> tone() { return std::vector<int16_t>(tk::kSampleRate, 1000); }

TEST(MixerAudioTest, ResumeAllBringsBackEveryPausedSoundThosePausedOneByOneToo) {
  tk::Assets assets;
  tk::SoundId song = assets.addSound({"cancion_prueba", true, tone});
  tk::SoundId loop = assets.addSound({"bucle_prueba", false, tone});
  std::string error;
  auto audio = tk::sdl::MixerAudio::open(assets, error);
  if (!audio) GTEST_SKIP() << "no sound device: " << error;
  // SDL_mixer marks a paused channel with the time of the pause, and in the first millisecond
  // of the sound system that time is 0, which reads as not paused. A game pauses much later.
  SDL_Delay(5);
  audio->play(song, true);
  audio->play(loop, true);
  audio->pause(song);  // as play again leaves the song before a run
  EXPECT_TRUE(audio->isPaused(song));
  audio->pauseAll();
  EXPECT_TRUE(audio->isPaused(loop));
  audio->resumeAll();
  EXPECT_TRUE(audio->isPlaying(song));
  EXPECT_TRUE(audio->isPlaying(loop));
  audio->stopAll();
  EXPECT_FALSE(audio->isPlaying(song) || audio->isPaused(song));
}

// A page makes its sounds in a web worker: a looping sound played before its samples come is
// taken as playing (or paused) and starts when they come, unless stopped meanwhile; a sound
// played once before then is left out. Nothing is synthesised here.
TEST(MixerAudioTest, SoundsMadeElsewhereStartWhenTheyComeIfStillWanted) {
  tk::Assets assets;
  int synths = 0;
  auto counted = [&synths] {
    ++synths;
    return tone();
  };
  tk::SoundId song = assets.addSound({"cancion_lejana", true, counted});
  tk::SoundId paused = assets.addSound({"bucle_pausado", false, counted});
  tk::SoundId stopped = assets.addSound({"bucle_parado", false, counted});
  tk::SoundId once = assets.addSound({"efecto_lejano", false, counted});
  std::string error;
  auto audio = tk::sdl::MixerAudio::open(assets, error);
  if (!audio) GTEST_SKIP() << "no sound device: " << error;
  SDL_Delay(5);  // see above: a pause in the first millisecond reads as none
  std::vector<tk::SoundId> asked;
  audio->synthElsewhere([&](tk::SoundId s) {
    asked.push_back(s);
    return true;
  });
  audio->play(song, true);
  audio->play(paused, true);
  audio->pause(paused);
  audio->play(stopped, true);
  audio->stop(stopped);
  audio->play(once, false);
  EXPECT_TRUE(audio->isPlaying(song));
  EXPECT_TRUE(audio->isPaused(paused));
  EXPECT_FALSE(audio->isPlaying(stopped) || audio->isPaused(stopped));
  EXPECT_FALSE(audio->isPlaying(once));
  EXPECT_EQ(asked, (std::vector<tk::SoundId>{song, paused, stopped, once}));
  for (tk::SoundId s : {song, paused, stopped, once}) audio->adoptSamples(s, tone());
  EXPECT_TRUE(audio->isPlaying(song));
  EXPECT_TRUE(audio->isPaused(paused));
  EXPECT_FALSE(audio->isPlaying(stopped) || audio->isPaused(stopped));
  EXPECT_FALSE(audio->isPlaying(once)) << "a sound played once is not played late";
  audio->play(once, false);
  EXPECT_TRUE(audio->isPlaying(once)) << "once it is here it plays";
  audio->resume(paused);
  EXPECT_TRUE(audio->isPlaying(paused));
  EXPECT_EQ(synths, 0);
  EXPECT_EQ(asked.size(), 4u);
  audio->stopAll();
}

// Songs given a folder play from their file there: written once, read by later runs without
// being synthesised again, and made again when the file is damaged. A folder that cannot be
// made leaves the song in memory, still playing.
TEST(MixerAudioTest, SongsPlayFromTheirFileWrittenOnceAndMadeAgainWhenDamaged) {
  tronkel::test::TempDir dir;
  int synths = 0;
  tk::Assets assets;
  tk::SoundId song = assets.addSound({"cancion_disco", true, [&synths] {
                                        ++synths;
                                        return tone();
                                      }});
  const auto wav = dir.path() / "canciones" / "cancion_disco.wav";
  auto playOnce = [&](const std::filesystem::path& folder) {
    std::string error;
    auto audio = tk::sdl::MixerAudio::open(assets, error);
    if (!audio) return false;
    audio->streamSongsFrom(folder);
    SDL_Delay(5);  // past the first millisecond, as above
    audio->play(song, true);
    EXPECT_TRUE(audio->isPlaying(song));
    audio->pause(song);
    EXPECT_TRUE(audio->isPaused(song));
    EXPECT_FALSE(audio->isPlaying(song));
    audio->resumeAll();
    EXPECT_TRUE(audio->isPlaying(song));
    audio->stop(song);
    EXPECT_FALSE(audio->isPlaying(song) || audio->isPaused(song));
    return true;
  };
  if (!playOnce(dir.path() / "canciones")) GTEST_SKIP() << "no sound device";
  EXPECT_EQ(synths, 1);
  ASSERT_TRUE(std::filesystem::exists(wav));
  EXPECT_EQ(std::filesystem::file_size(wav), 44 + tone().size() * 2);
  playOnce(dir.path() / "canciones");
  EXPECT_EQ(synths, 1) << "read back from the file";
  std::filesystem::resize_file(wav, 1000);
  playOnce(dir.path() / "canciones");
  EXPECT_EQ(synths, 2) << "a damaged file is made again";
  EXPECT_EQ(std::filesystem::file_size(wav), 44 + tone().size() * 2);
  std::ofstream(dir.path() / "archivo") << "no es una carpeta";
  playOnce(dir.path() / "archivo" / "canciones");
  EXPECT_EQ(synths, 3) << "held in memory";
}

// The two volumes reach the mixer: the songs at the music's, every other sound at the effects',
// for sounds made before the change and after it, for a song played from its file and one held
// in memory; percentages off the range stay inside it.
TEST(MixerAudioTest, TheMusicAndTheEffectsVolumesReachTheMixer) {
  tronkel::test::TempDir dir;
  tk::Assets assets;
  tk::SoundId song = assets.addSound({"cancion_volumen", true, tone});
  tk::SoundId effect = assets.addSound({"efecto_volumen", false, tone});
  tk::SoundId later = assets.addSound({"efecto_despues", false, tone});
  std::string error;
  auto audio = tk::sdl::MixerAudio::open(assets, error);
  if (!audio) GTEST_SKIP() << "no sound device: " << error;
  audio->streamSongsFrom(dir.path() / "canciones");
  audio->play(effect, false);
  audio->play(song, true);
  EXPECT_EQ(audio->mixerVolume(effect), 128);  // 100 % until told otherwise
  EXPECT_EQ(audio->mixerVolume(song), 128);
  audio->setVolume(50, 25);
  EXPECT_EQ(audio->mixerVolume(song), 64);
  EXPECT_EQ(audio->mixerVolume(effect), 32);
  audio->play(later, false);
  EXPECT_EQ(audio->mixerVolume(later), 32) << "a sound made after the change";
  audio->setVolume(-20, 250);
  EXPECT_EQ(audio->mixerVolume(song), 0);
  EXPECT_EQ(audio->mixerVolume(effect), 128);
  audio.reset();

  // Without a folder for them, songs play from memory, still at the music's volume.
  auto inMemory = tk::sdl::MixerAudio::open(assets, error);
  ASSERT_NE(inMemory, nullptr) << error;
  inMemory->setVolume(30, 90);
  inMemory->play(song, true);
  inMemory->play(effect, false);
  EXPECT_EQ(inMemory->mixerVolume(song), 30 * 128 / 100);
  EXPECT_EQ(inMemory->mixerVolume(effect), 90 * 128 / 100);
}

}  // namespace
