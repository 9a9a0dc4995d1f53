// SPDX-License-Identifier: MIT
// The loopback score server of the tests, on its own: for looking at the online screens in a real
// window. It writes a settings file that points the game at it and serves until interrupted.
//
//   build/tests/tronkel_test_server /tmp/server.json &
//   build/tronkel --settings /tmp/server.json
//
// With --allow-origin ORIGIN it also lets a page of that origin (the browser build) read it.
#include <openssl/evp.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/score_server.h"

namespace {

volatile std::sig_atomic_t stopRequested = 0;
void onSignal(int) { stopRequested = 1; }

std::string base64(const std::string& text) {
  std::string out(4 * ((text.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
  out.resize(size_t(n));
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::string allowOrigin;
  int arg = 1;
  if (argc == 4 && std::string(argv[1]) == "--allow-origin") {
    allowOrigin = argv[2];
    arg = 3;
  }
  if (argc != arg + 1) {
    std::fprintf(stderr, "usage: tronkel_test_server [--allow-origin ORIGIN] SETTINGS_OUT.json\n");
    return 2;
  }
  const char* settingsOut = argv[arg];
  tronkel::test::ScoreServer server;
  server.setAllowOrigin(allowOrigin);
  // A player without an id gets 57, the id of the second row, so their row shows highlighted.
  server.setNextId(57);
  const char* names[] = {"Lince", "Cóndor Andino", "Ñandú",   "Oso",    "Vicuña",
                         "Puma",  "Alpaca",        "Colibrí", "Jaguar", "Tucán"};
  const int ids[] = {31, 57, 12, 8, 77, 5, 40, 19, 66, 3};
  std::string table;
  for (int i = 0; i < 10; ++i)
    table += std::to_string(i + 1) + "-" + std::to_string(ids[i]) + "-" + base64(names[i]) + "-" +
             std::to_string(2400 - i * 190) + "|";
  server.setTable(table);
  server.setHiddenTable(table);
  server.start();

  nlohmann::json settings = {{"server_url", server.baseUrl()},
                             {"server_ca_file", server.caFile()},
                             {"server_secret", server.secret()}};
  std::ofstream out(settingsOut);
  out << settings.dump(2) << "\n";
  if (!out) {
    std::fprintf(stderr, "tronkel_test_server: cannot write %s\n", settingsOut);
    return 2;
  }
  out.close();
  std::printf("serving %s; settings in %s\n", server.baseUrl().c_str(), settingsOut);
  std::fflush(stdout);

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  size_t seen = 0;
  while (!stopRequested) {
    usleep(100000);
    auto requests = server.requests();
    for (; seen < requests.size(); ++seen) std::printf("%s\n", requests[seen].path.c_str());
    std::fflush(stdout);
  }
  return 0;
}
