// SPDX-License-Identifier: MIT
// What every run shares: the line of a run that stops.
#include <cstdio>

#include "app/runs.h"
#include "platform/game.h"
#include "platform/storage.h"

namespace tronkel {

int reportRunError(const std::exception& e) {
  if (dynamic_cast<const tk::StorageError*>(&e)) {
    std::fprintf(stderr, "tronkel: %s\n", e.what());
    return 2;
  }
  bool fatal = dynamic_cast<const tk::FatalError*>(&e) != nullptr;
  std::fprintf(stderr, "tronkel: %s error: %s\n", fatal ? "fatal" : "internal", e.what());
  return 1;
}

}  // namespace tronkel
