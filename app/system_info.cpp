// SPDX-License-Identifier: MIT
// What every run shares: the line of a run that stops.
#include <cstdio>

#include "app/runs.h"
#include "platform/files.h"
#include "platform/game.h"
#include "platform/quote.h"
#include "platform/settings.h"
#include "platform/storage.h"

namespace tronkel {

bool checkSettingsFiles(const tk::Settings& settings, std::string& error) {
  if (settings.server_ca_file.empty()) return true;
  // Opened without blocking: a pipe named here would otherwise hold the start for ever.
  tk::ReadResult r = tk::readFileUpTo(settings.server_ca_file, tk::kMiB, /*followLinks=*/true,
                                      /*regularOnly=*/true);
  if (r.status == tk::ReadResult::Ok) return true;
  error = "cannot read the server_ca_file " + tk::printable(settings.server_ca_file) + ": " +
          (r.status == tk::ReadResult::Missing ? std::string("it does not exist") : r.error);
  return false;
}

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
