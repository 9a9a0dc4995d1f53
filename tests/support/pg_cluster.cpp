// SPDX-License-Identifier: MIT
#include "tests/support/pg_cluster.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace tronkel::test {

namespace {

namespace fs = std::filesystem;

// The newest server binaries that Debian's postgresql installed.
std::string findBinaries() {
  std::vector<fs::path> found;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec))
    if (fs::exists(e.path() / "bin" / "initdb") && fs::exists(e.path() / "bin" / "pg_ctl"))
      found.push_back(e.path() / "bin");
  if (found.empty()) return "";
  // Compared as numbers: as text, "9" would sort after "15".
  std::sort(found.begin(), found.end(), [](const fs::path& a, const fs::path& b) {
    return std::stoi(a.parent_path().filename()) < std::stoi(b.parent_path().filename());
  });
  return found.back().string();
}

// Binding to port 0 lets the system pick a free port, which getsockname() then reads. The socket
// is closed so that the server can take the port. Returns 0 if either call fails.
int freePort() {
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  int port = 0;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
    port = ntohs(a.sin_port);
  ::close(s);
  return port;
}

// The folder names are the temporary folder's own, without blanks or quotes; the command line
// that goes through runuser is put in single quotes whole.
std::string inQuotes(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

// Each step that fails sets unavailable_ and returns with started_ still false, so the destructor
// does not try to stop a server that never ran.
PgCluster::PgCluster(bool durable) {
  bin_ = findBinaries();
  if (bin_.empty()) {
    unavailable_ = "no initdb and pg_ctl under /usr/lib/postgresql (install postgresql)";
    return;
  }
  if (::geteuid() == 0) {
    passwd* pw = ::getpwnam("postgres");
    if (!pw) {
      unavailable_ = "running as root and there is no postgres user to run the cluster as";
      return;
    }
    user_ = "postgres";
    std::error_code ec;
    fs::permissions(dir_.path(), fs::perms::owner_all, ec);
    // initdb will run as postgres and has to create the data folder inside this one.
    if (::chown(dir_.str().c_str(), pw->pw_uid, pw->pw_gid) != 0) {
      unavailable_ = "cannot hand the cluster's folder to the postgres user";
      return;
    }
  }
  data_ = (dir_.path() / "data").string();
  port_ = freePort();
  // With trust, the tronkel user connects without a password, which is why the address from
  // newDatabase() holds none.
  if (!run(bin_ + "/initdb -D " + inQuotes(data_) +
           " -A trust -U tronkel -E UTF8 --locale=C --no-sync >" +
           inQuotes(dir_.str() + "/initdb.log") + " 2>&1")) {
    unavailable_ = "initdb failed (see its log in the cluster folder)";
    return;
  }
  // -k puts the Unix socket in the temporary folder, so the server needs no right to write to the
  // system's own socket folder.
  std::string options = "-c listen_addresses=127.0.0.1 -p " + std::to_string(port_) + " -k " +
                        dir_.str() + " -c max_connections=200" +
                        (durable ? "" : " -c fsync=off -c synchronous_commit=off");
  // -w waits up to 30 seconds until the server takes connections, so newDatabase() can connect
  // right after the constructor.
  if (!run(bin_ + "/pg_ctl -D " + inQuotes(data_) + " -o " + inQuotes(options) + " -l " +
           inQuotes(dir_.str() + "/server.log") + " -w -t 30 start >/dev/null 2>&1")) {
    unavailable_ = "pg_ctl could not start the cluster";
    return;
  }
  started_ = true;
}

PgCluster::~PgCluster() {
  // An immediate stop skips the final checkpoint, as the data is thrown away. dir_ is destroyed
  // only after this body, so the folder is still there while the server stops.
  if (started_)
    run(bin_ + "/pg_ctl -D " + inQuotes(data_) + " -m immediate -w stop >/dev/null 2>&1");
}

bool PgCluster::restart() {
  // pg_ctl starts the server again with the options of the last start, so the port and the
  // addresses already handed out stay valid.
  return started_ &&
         run(bin_ + "/pg_ctl -D " + inQuotes(data_) + " -m fast -w -t 30 restart >/dev/null 2>&1");
}

bool PgCluster::run(const std::string& command) {
  // The inner shell makes the redirections run as that user too. A command must hold no single
  // quote, which would end the quoting early.
  std::string line =
      user_.empty() ? command : "runuser -u " + user_ + " -- sh -c '" + command + "'";
  return std::system(line.c_str()) == 0;
}

std::string PgCluster::newDatabase() {
  std::string base = "postgresql://tronkel@127.0.0.1:" + std::to_string(port_) + "/";
  // The counter gives scores1, scores2 and so on, so tests that share a cluster do not share data.
  std::string name = "scores" + std::to_string(++databases_);
  // CREATE DATABASE needs a connection to an existing database, and initdb always makes the one
  // named postgres.
  PGconn* c = PQconnectdb((base + "postgres").c_str());
  if (PQstatus(c) == CONNECTION_OK) PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
  PQfinish(c);
  return base + name;
}

}  // namespace tronkel::test
