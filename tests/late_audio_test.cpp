// SPDX-License-Identifier: MIT
// Sound whose device opens on a thread of its own: what the game asks for before it is there.
#include "platform/sdl/late_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/backends.h"

namespace {

// The device's opening, held back until the test lets it finish.
struct HeldOpening {
  std::promise<void> go;
  tk::NullAudio* device = nullptr;  // the real sound, once made
  std::function<std::unique_ptr<tk::Audio>()> opener(bool hasDevice) {
    return [this, hasDevice, ready = go.get_future().share()]() -> std::unique_ptr<tk::Audio> {
      ready.wait();
      if (!hasDevice) return nullptr;
      auto a = std::make_unique<tk::NullAudio>();
      device = a.get();
      return a;
    };
  }
};

std::vector<std::string> opsOf(const tk::NullAudio& a) {
  std::vector<std::string> out;
  for (const auto& c : a.calls())
    out.push_back(c.op + " " + std::to_string(c.sound) + (c.loop ? " loop" : ""));
  return out;
}

TEST(LateAudio, WhatLoopsBeforeTheDeviceIsThereStartsOnItAndOneShotsAreDropped) {
  HeldOpening opening;
  tk::sdl::LateAudio audio(opening.opener(true));
  audio.play(1, true);   // the menu's song
  audio.play(2, false);  // a click: gone
  audio.play(3, true);
  audio.pause(3);
  audio.play(4, true);
  audio.stop(4);
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_FALSE(audio.isPlaying(2));
  EXPECT_TRUE(audio.isPaused(3));
  EXPECT_FALSE(audio.isPlaying(4) || audio.isPaused(4));
  EXPECT_EQ(audio.real(), nullptr);

  opening.go.set_value();
  while (!audio.real()) std::this_thread::yield();
  ASSERT_NE(opening.device, nullptr);
  EXPECT_EQ(opsOf(*opening.device),
            (std::vector<std::string>{"play 1 loop", "play 3 loop", "pause 3"}));
  EXPECT_TRUE(audio.isPlaying(1));
  EXPECT_TRUE(audio.isPaused(3));
  audio.play(2, false);  // from now on straight to the device
  audio.stopAll();
  EXPECT_EQ(opsOf(*opening.device).back(), "stop_all -1");
  EXPECT_FALSE(audio.isPlaying(1));
}

// The saved volumes are set at start, before the device is there: they reach it when it is.
TEST(LateAudio, AVolumeSetBeforeTheDeviceIsThereIsSetOnIt) {
  HeldOpening opening;
  tk::sdl::LateAudio audio(opening.opener(true));
  audio.setVolume(40, 70);
  audio.setVolume(30, 60);
  opening.go.set_value();
  while (!audio.real()) std::this_thread::yield();
  ASSERT_NE(opening.device, nullptr);
  EXPECT_EQ(opening.device->musicVolume(), 30);
  EXPECT_EQ(opening.device->effectsVolume(), 60);
  audio.setVolume(100, 0);
  EXPECT_EQ(opening.device->effectsVolume(), 0);
}

TEST(LateAudio, WithoutADeviceEverythingStaysSilent) {
  HeldOpening opening;
  tk::sdl::LateAudio audio(opening.opener(false));
  audio.play(1, true);
  EXPECT_TRUE(audio.isPlaying(1)) << "remembered while the device may still come";
  opening.go.set_value();
  // Once the opening has given up, nothing plays any more.
  for (int i = 0; i < 1000000 && audio.isPlaying(1); ++i) std::this_thread::yield();
  EXPECT_FALSE(audio.isPlaying(1));
  audio.play(1, true);
  EXPECT_FALSE(audio.isPlaying(1));
  EXPECT_EQ(audio.real(), nullptr);
}

TEST(LateAudio, GoingAwayWaitsForTheOpeningToEnd) {
  HeldOpening opening;
  std::future<void> done;
  {
    tk::sdl::LateAudio audio(opening.opener(true));
    done = std::async(std::launch::async, [&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      opening.go.set_value();
    });
  }  // would leave the opener running on a destroyed object otherwise
  EXPECT_NE(opening.device, nullptr);
  done.wait();
}

}  // namespace
