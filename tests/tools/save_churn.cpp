// SPDX-License-Identifier: MIT
// Saves without end, as a game does, on the folder it is given: each save writes the number n
// and a text made from n, and n goes to stdout once the save is complete. The crash test kills
// it at random moments and checks that the file holds the last reported save or the one after.
#include <cstdio>
#include <string>

#include "core/globals.h"
#include "core/save_store.h"
#include "platform/file_storage.h"

int main(int argc, char** argv) {
  using namespace tronkel;
  if (argc != 2) {
    std::fprintf(stderr, "usage: tronkel_save_churn DIR\n");
    return 2;
  }
  tk::FolderLock lock;
  std::string error;
  if (lock.acquire(argv[1], std::string(kSaveFile) + ".lock", error) != tk::FolderLock::Locked) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  tk::Assets assets;
  tk::FileStorage storage(argv[1], /*sync=*/true);
  tk::Backends b;
  b.storage = &storage;
  tk::Game game(assets, tk::Settings::defaults(), b);
  game.setGlobals(std::make_unique<Globals>());
  if (openSaveFile(game) != 1) return 3;
  long n = long(quelm_ini_read_real(game, kSection, "vuelta", 0.0));
  quelm_ini_close(game);
  for (;;) {
    ++n;
    if (openSaveFile(game) != 1) return 3;
    quelm_ini_write_real(game, kSection, "vuelta", double(n));
    quelm_ini_write_string(game, kSection, "usuario", std::string(size_t(n % 15), 'x'));
    if (quelm_ini_close(game) != 1) return 4;
    std::printf("%ld\n", n);
    std::fflush(stdout);
  }
}
