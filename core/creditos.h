// SPDX-License-Identifier: MIT
#pragma once
// What the game says of itself: its version, its licence and what it is made with. The
// information screen shows it and `tronkel --version` prints it.
#include <string>

#include "platform/i18n.h"

namespace tronkel {

inline constexpr const char* kLicencia = N_("Software libre bajo la licencia MIT");

// "Versión 0.1.0", in the language in use.
std::string lineaVersion(const std::string& version);
// The libraries and fonts this build is made with, as a message id (translated with tr()).
const char* hechoCon();

}  // namespace tronkel
