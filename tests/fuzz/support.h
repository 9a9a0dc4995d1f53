// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: one headless game per process, on a scratch folder, and the
// input as a text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/session.h"

namespace tronkel::fuzz {

// The game, started once in the given room (later calls return the same game).
Session& session(const std::string& room);

inline std::string text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Stops the target loudly when a property of the code under test does not hold.
void require(bool ok, const char* what);

}  // namespace tronkel::fuzz
