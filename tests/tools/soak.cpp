// SPDX-License-Identifier: MIT
// An hour of game time (216,000 frames) of scripted play across the menu and its panels, runs
// with their offers and pauses, the after-game screen and the reward room, against a stand-in
// server that answers every request. The resident memory at frame 216,000 must be within 5 MiB
// of frame 50,000: nothing of the game, its backends or its records grows with time.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "app/session.h"
#include "tests/support/temp_dir.h"

// The sanitizers' count of heap bytes in use, where the soak runs under them.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

namespace {

using namespace tronkel;

constexpr int64_t kFrames = 216000;
constexpr int64_t kFirstMeasure = 50000;
constexpr double kAllowedGrowthMiB = 5;

double heapMiB() {
  if (!__sanitizer_get_current_allocated_bytes) return 0;
  return double(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
}

double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

class Player {
 public:
  explicit Player(Session& s) : s_(s), g_(s.game()) {}

  void beforeFrame() {
    if (g_.roomName() != room_) {
      room_ = g_.roomName();
      t_ = 0;
      ++visits_[room_];
      if (room_ == "rm_menu") ++cycle_;
    }
    if (liftNext_) {
      g_.input().fingerUp();
      liftNext_ = false;
    }
    if (s_.dialogs().open()) s_.dialogs().confirm("Soak " + std::to_string(cycle_ % 100));
    if (room_ == "rm_menu")
      menu();
    else if (room_ == "rm_juego")
      run();
    else if (room_ == "rm_replay")
      afterGame();
    else if (room_ == "rm_recompensa")
      rewardRoom();
    else if (room_ != "rm_inicio" && t_ == 30)
      g_.goTo("rm_menu");  // any other screen: back to the menu
    ++t_;
  }

  // The stand-in server answers whatever was asked during the frame.
  void answerServer() {
    for (auto& r : s_.http().requests()) {
      if (r.answered) continue;
      std::string reply = "1";
      if (r.url.find("EnviarDatos") != std::string::npos)
        reply = s_.globals().iduser == -1 ? "1_57\n" : "1_0";
      else if (r.url.find("RecibirDatos") != std::string::npos)
        reply = "1-57-U29haw==-1500|2-58-T3Nv-1200|3-59-TGluY2U=-900|";
      else if (r.url.find("Verificar") != std::string::npos)
        reply = cycle_ % 5 == 0 ? "0" : "1";
      s_.http().answer(r.handle, 0, reply);
    }
  }

  const std::map<std::string, int>& visits() const { return visits_; }

 private:
  bool tapOn(const std::string& kind) {
    tk::Entity* e = g_.firstByName(kind);
    if (!e) return false;
    tk::Box b = e->box();
    g_.input().fingerDown(b.centreX() - g_.viewX(), b.centreY() - g_.viewY());
    liftNext_ = true;
    return true;
  }
  void tapAt(double x, double y) {
    g_.input().fingerDown(x, y);
    liftNext_ = true;
  }

  void menu() {
    switch (cycle_ % 4) {
      case 0:  // the speed panel, a step up and down, closed
        if (t_ == 30) tapOn("configuracion");
        if (t_ == 40) tapOn("mas_vel");
        if (t_ == 50) tapOn("menos_vel");
        if (t_ == 60) tapOn("cerrar_conf");
        break;
      case 1:  // the share panel, opened and closed by a touch outside
        if (t_ == 30) tapOn("boton_compartir");
        if (t_ == 40) tapAt(100, 1000);
        break;
      case 2:  // the coin video, watched
        s_.ads().setWatch(true);
        if (t_ == 30) tapOn("boton_mill_puntos");
        break;
      default:
        if (t_ == 30) tapOn("boton_sonido");
        if (t_ == 40) tapOn("boton_sonido");
    }
    if (t_ == 200) tapOn("play");
  }

  void run() {
    const double t = double(t_);
    const int runs = visits_["rm_juego"];
    if (t_ == 10) g_.input().fingerDown(300, 540);
    if (t_ > 10 && t_ < 2400 && g_.input().down())
      g_.input().fingerMove(300 + 200 * std::sin(t / 97), 540 + 350 * std::sin(t / 40));
    // Every other run carries a score that reaches the reward room.
    if (t_ == 40 && runs % 2 == 0) s_.globals().punaje += 600;
    if (t_ == 600 && runs % 3 == 0) g_.input().keyRelease(tk::kKeyBack);  // pause ...
    if (t_ == 660 && runs % 3 == 0) g_.input().keyRelease(tk::kKeyBack);  // ... and resume
    if (t_ == 2400) g_.input().fingerUp();
    if (g_.firstByName("boton_vida_extra")) {
      if (offerSince_ < 0) offerSince_ = t_;
      int64_t since = t_ - offerSince_;
      if (since == 1) g_.input().fingerUp();
      s_.ads().setWatch(runs % 4 != 1);
      if (since == 20) {
        if (runs % 2)
          tapOn("boton_vida_extra");
        else
          tapOn("cerrar_dobles_puntos");
      }
    } else {
      offerSince_ = -1;
      if (t_ > 2400 && t_ % 200 == 0) tapAt(300, 540);  // keeps the character where it is hit
    }
    if (t_ > 8000) g_.goTo("rm_menu");  // a run that will not end
  }

  void afterGame() {
    const int n = visits_["rm_replay"];
    if (t_ == 90) tapOn(n % 2 ? "boton_si" : "boton_no");
    if (t_ == 240) tapOn(n % 3 == 0 ? "replay" : "cerrar");
    if (t_ > 2000) g_.goTo("rm_menu");
  }

  void rewardRoom() {
    if (t_ >= 60 && t_ < 300 && t_ % 20 == 0)
      tapOn("boton_recompensa_" + std::to_string((t_ / 20 + visits_["rm_recompensa"]) % 10));
    if (t_ == 320 && visits_["rm_recompensa"] % 4 == 0) tapOn("boton_recompensas_caja_azar");
    if (t_ == 600) tapOn("continuar_a_mejoras");
    if (t_ > 1500) g_.goTo("rm_replay");
  }

  Session& s_;
  tk::Game& g_;
  std::string room_;
  int64_t t_ = 0, offerSince_ = -1;
  int cycle_ = 0;
  bool liftNext_ = false;
  std::map<std::string, int> visits_;
};

}  // namespace

int main() {
  test::TempDir dir;
  SessionOptions o;
  o.dataDir = dir.str();
  o.sync = false;
  o.seed = 2024;
  Session s(o);
  fillSystemInfo(s.game().system());
  s.ads().setFill(true);
  s.start();
  Player player(s);
  double first = 0, last = 0, firstHeap = 0, lastHeap = 0;
  std::string samples;  // every 24,000 frames, to show the trend
  for (int64_t f = 1; f <= kFrames; ++f) {
    player.beforeFrame();
    s.game().frame();
    player.answerServer();
    if (f == kFirstMeasure) {
      first = residentMiB();
      firstHeap = heapMiB();
    }
    if (f == kFrames) {
      last = residentMiB();
      lastHeap = heapMiB();
    }
    if (f % 24000 == 0) {
      char sample[32];
      std::snprintf(sample, sizeof sample, " %.1f", residentMiB());
      samples += sample;
    }
  }
  const auto& v = player.visits();
  auto visits = [&](const char* room) {
    auto it = v.find(room);
    return it == v.end() ? 0 : it->second;
  };
  std::printf(
      "soak: %lld frames; resident memory %.1f MiB at frame %lld, %.1f MiB at frame %lld (%+.1f "
      "MiB); menu %d, runs %d, after-game %d, reward room %d visits\n",
      static_cast<long long>(kFrames), first, static_cast<long long>(kFirstMeasure), last,
      static_cast<long long>(kFrames), last - first, visits("rm_menu"), visits("rm_juego"),
      visits("rm_replay"), visits("rm_recompensa"));
  std::printf("soak: resident memory every 24,000 frames (MiB):%s\n", samples.c_str());
  if (__sanitizer_get_current_allocated_bytes)
    std::printf("soak: heap in use %.2f MiB at frame %lld, %.2f MiB at frame %lld\n", firstHeap,
                static_cast<long long>(kFirstMeasure), lastHeap, static_cast<long long>(kFrames));
  bool ok = std::fabs(last - first) <= kAllowedGrowthMiB;
  if (!ok) std::printf("soak: FAILED, the memory grew by more than %.0f MiB\n", kAllowedGrowthMiB);
  for (const char* room : {"rm_menu", "rm_juego", "rm_replay", "rm_recompensa"})
    if (visits(room) < 3) {
      std::printf("soak: FAILED, %s was visited %d times\n", room, visits(room));
      ok = false;
    }
  std::printf("soak: %d passed, %d failed\n", ok ? 1 : 0, ok ? 0 : 1);
  return ok ? 0 : 1;
}
