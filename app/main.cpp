// SPDX-License-Identifier: MIT
#include <cstdio>
#include <string>

#include "app/options.h"
#include "app/runs.h"
#include "core/creditos.h"

// Parses the command line and turns it into an exit status: 2 for a bad option, 0 after printing
// help or version, otherwise whatever the headless or window run returns.
int main(int argc, char** argv) {
  tronkel::Options o;
  std::string error;
  if (!tronkel::parseOptions(argc, argv, o, error)) {
    std::fprintf(stderr, "tronkel: %s\n", error.c_str());
    return 2;
  }
  if (o.help) {
    std::fputs(tronkel::usage().c_str(), stdout);
    return 0;
  }
  if (o.version) {
    std::printf("tronkel %s\n%s\n%s\n", TRONKEL_VERSION, tronkel::kLicencia, tronkel::hechoCon());
    return 0;
  }
  return o.headless ? tronkel::runHeadless(o) : tronkel::runWindow(o);
}
