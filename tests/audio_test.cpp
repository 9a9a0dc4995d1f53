// The sound backend on SDL2_mixer (the dummy driver in tests): pausing and resuming.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/sdl/mixer_audio.h"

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

}  // namespace
