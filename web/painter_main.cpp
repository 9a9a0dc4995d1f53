// SPDX-License-Identifier: MIT
// The page's painter, run in a web worker beside the game: the same art tables as the game's,
// painting a sprite frame or making a sound when the worker asks, so that the page's own thread
// (which draws, and answers the player) never paints. The worker hands the results over to the
// game, which takes them as if painted there; both build the tables alike, so their ids agree,
// and each result carries its name as well, which the game checks.
#include <emscripten.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "art/art.h"
#include "core/inicio_variables.h"
#include "platform/assets.h"

namespace {

const tk::Assets& assets() {
  static const tk::Assets& a = *[] {
    static tk::Assets made;
    tronkel::art::buildAssets(made);
    return &made;
  }();
  return a;
}

tk::Image picture;
std::vector<int16_t> samples;
std::string text;

}  // namespace

// What there is to make, in the order the game first needs it: the start-up screen's pictures,
// the songs (the menu plays one a second later), every sprite frame small enough to be kept
// (as a desktop paints them ahead), then the other sounds. Full-screen pictures are painted
// only when asked for: the game keeps them as textures, not as pictures.
// [{"sprite": id, "frame": f} or {"sound": id}, ...]
extern "C" EMSCRIPTEN_KEEPALIVE const char* tronkel_painter_plan() {
  const tk::Assets& a = assets();
  nlohmann::json plan = nlohmann::json::array();
  std::vector<bool> planned(size_t(a.spriteCount()), false);
  for (const char* name : tronkel::kPicturesInicio)
    if (tk::SpriteId id = a.findSprite(name); id != tk::kNoSprite) {
      planned[size_t(id)] = true;
      for (int f = 0; f < std::max(a.spriteDef(id).frames, 1); ++f)
        plan.push_back({{"sprite", id}, {"frame", f}});
    }
  for (tk::SoundId s = 0; s < a.soundCount(); ++s)
    if (a.soundDef(s).song) plan.push_back({{"sound", s}});
  for (tk::SpriteId id = 0; id < a.spriteCount(); ++id) {
    const tk::SpriteDef& d = a.spriteDef(id);
    if (planned[size_t(id)] || size_t(d.w) * size_t(d.h) * 4 >= tk::kBigPictureBytes) continue;
    for (int f = 0; f < std::max(d.frames, 1); ++f) plan.push_back({{"sprite", id}, {"frame", f}});
  }
  for (tk::SoundId s = 0; s < a.soundCount(); ++s)
    if (!a.soundDef(s).song) plan.push_back({{"sound", s}});
  text = plan.dump();
  return text.c_str();
}

// Paints one frame; its RGBA bytes (width x height x 4) stay at the address returned until the
// next call. nullptr for a sprite or frame that does not exist.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* tronkel_painter_paint(int id, int frame) {
  const tk::Assets& a = assets();
  if (id < 0 || id >= a.spriteCount()) return nullptr;
  const tk::SpriteDef& d = a.spriteDef(id);
  if (frame < 0 || frame >= std::max(d.frames, 1)) return nullptr;
  picture = tk::Image(d.w, d.h);
  if (d.paint) d.paint(picture, frame);
  return picture.rgba.data();
}

// Makes one sound's samples (mono, 44100 Hz); they stay at the address returned until the next
// call, tronkel_painter_samples() of them. nullptr for a sound that does not exist.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* tronkel_painter_sound(int id) {
  const tk::Assets& a = assets();
  if (id < 0 || id >= a.soundCount()) return nullptr;
  const tk::SoundDef& d = a.soundDef(id);
  samples = d.synth ? d.synth() : std::vector<int16_t>();
  return samples.data();
}
extern "C" EMSCRIPTEN_KEEPALIVE int tronkel_painter_samples() { return int(samples.size()); }

// The name and size of a sprite, and the name of a sound, for the game's check.
extern "C" EMSCRIPTEN_KEEPALIVE const char* tronkel_painter_sprite(int id) {
  const tk::Assets& a = assets();
  if (id < 0 || id >= a.spriteCount()) return "";
  const tk::SpriteDef& d = a.spriteDef(id);
  text = nlohmann::json{d.name, d.w, d.h}.dump();
  return text.c_str();
}
extern "C" EMSCRIPTEN_KEEPALIVE const char* tronkel_painter_sound_name(int id) {
  const tk::Assets& a = assets();
  if (id < 0 || id >= a.soundCount()) return "";
  text = a.soundDef(id).name;
  return text.c_str();
}

int main() { return 0; }
