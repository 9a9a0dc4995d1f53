// SPDX-License-Identifier: MIT
#pragma once
// A throw-away PostgreSQL cluster in a temporary folder, started with Debian's initdb and pg_ctl
// for the tests and benchmarks of the score server. As root it runs the cluster as the postgres
// system user, since PostgreSQL will not run as root.
#include <string>

#include "tests/support/temp_dir.h"

namespace tronkel::test {

class PgCluster {
 public:
  // durable false turns off fsync: faster, and nothing here outlives the test.
  explicit PgCluster(bool durable = false);
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // Empty when the cluster runs; otherwise why it could not (the tests then skip, saying so).
  const std::string& unavailable() const { return unavailable_; }
  // A new empty database and its address for the server's db setting.
  std::string newDatabase();
  // Stops the cluster and starts it again: every connection made before is broken.
  bool restart();

 private:
  bool run(const std::string& command);
  TempDir dir_;
  std::string bin_, data_, user_;
  int port_ = 0;
  int databases_ = 0;
  bool started_ = false;
  std::string unavailable_;
};

}  // namespace tronkel::test
