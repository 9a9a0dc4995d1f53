// SPDX-License-Identifier: MIT
#include "offers/publicidad.h"

#include "platform/ads.h"
#include "platform/game.h"

namespace tronkel {

// Starts the advertising service, asks for a new rewarded video after a failed load or a finished
// offer, and logs what a video does. Each call to the service first checks that there is one, so
// the game also runs without it.
void cargarPublicidad::onCreate() {
  tk::Game& g = game();
  const tk::Settings& s = g.settings();
  if (g.backends().ads) {
    g.ads().init(s.ad_interstitial_id, s.ad_app_id);
    g.ads().loadInterstitial();
    g.ads().loadRewarded(s.ad_rewarded_id);
  }
  // Outside the check, so the random numbers are reseeded with or without advertising.
  g.random().reseed();
}

void leer_video_bonificado::onCreate() { rewarded_id = game().settings().ad_rewarded_id; }

void leer_video_bonificado::onAsync(const tk::AsyncEvent& event) {
  if (event.kind != tk::AsyncKind::Ads || event.type != "load_failed") return;
  tk::Game& g = game();
  g.log().line("No se cargo el video, error Code: " + std::to_string(event.code));
  // Asks again at once, with no delay or limit of its own; spacing the attempts is left to the
  // backend.
  if (g.backends().ads) g.ads().loadRewarded(rewarded_id);
}

void cargarVideoGeneral(tk::Game& g) {
  if (g.backends().ads) g.ads().loadRewarded(g.settings().ad_rewarded_id);
}

bool escribirEventoVideo(tk::Game& g, const tk::AsyncEvent& event) {
  if (event.kind != tk::AsyncKind::Ads) return false;
  const char* line = nullptr;
  if (event.type == "opened")
    line = "El video de recompensas se abrio";
  else if (event.type == "started")
    line = "El video de recomensas comenzo";
  else if (event.type == "watched")
    line = "El video de recompensas se ha visto";
  else if (event.type == "closed")
    line = "El video de recompensas se cerro";
  if (line) g.log().line(line);
  // Events such as `loaded` and `load_failed` give false too, so an offer that returns on false
  // ignores them.
  return line != nullptr;
}

}  // namespace tronkel
