// SPDX-License-Identifier: MIT
#pragma once
// What the game says of itself: its version, its licence and what it is made with. The
// information screen shows it and `tronkel --version` prints it.
#include <string>

namespace tronkel {

inline constexpr const char* kLicencia = "Software libre bajo la licencia MIT";

// "Versión 0.1.0".
std::string lineaVersion(const std::string& version);
// The libraries and fonts this build is made with.
const char* hechoCon();

}  // namespace tronkel
