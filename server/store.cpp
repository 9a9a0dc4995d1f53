// SPDX-License-Identifier: MIT
#include "server/store.h"

#include "server/postgres_store.h"
#include "server/sqlite_store.h"

namespace tronkel::server {

std::unique_ptr<Store> openStore(const std::string& db) {
  if (db.rfind("sqlite:", 0) == 0) return openSqliteStore(db.substr(7));
  if (db.rfind("postgresql://", 0) == 0 || db.rfind("postgres://", 0) == 0)
    return openPostgresStore(db);
  throw StoreError("db must be sqlite:PATH or postgresql://...");
}

}  // namespace tronkel::server
