// SPDX-License-Identifier: MIT
// The score server's HTTPS engine on its own, answering every request with the same short text:
// the yardstick scripts/bench-server holds tronkel-server against.
//
//   bare_https_server CERT KEY READY_FILE [PER_ADDRESS_CAP]
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "server/http_engine.h"

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: bare_https_server CERT KEY READY_FILE [PER_ADDRESS_CAP]\n");
    return 2;
  }
  signal(SIGPIPE, SIG_IGN);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  tronkel::server::EngineSettings s;
  s.certFile = argv[1];
  s.keyFile = argv[2];
  s.maxConnectionsPerAddress = argc > 4 ? std::stoul(argv[4]) : 0;
  s.idle = std::chrono::seconds(60);  // as the server is run in the benchmark
  tronkel::server::HttpEngine engine(
      s, [](tronkel::server::HttpRequest&&, tronkel::server::HttpEngine::Reply reply) {
        reply({200, "text/plain; charset=utf-8", "1_0", {}, false});
      });
  std::string error;
  bool certificate = false;
  if (!engine.bind(error, certificate)) {
    std::fprintf(stderr, "bare_https_server: %s\n", error.c_str());
    return 2;
  }
  std::ofstream(argv[3]) << "127.0.0.1:" << engine.port() << "\n";
  std::thread stopper([&] {
    int signal = 0;
    sigwait(&stop, &signal);
    while (!engine.running()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    engine.stop();
  });
  engine.run();
  stopper.join();
  return 0;
}
