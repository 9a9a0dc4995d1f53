// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "server/store.h"

namespace tronkel::server {

// A PostgreSQL database that several server processes may share: a pool of connections, each
// submission one transaction, the tables created or upgraded under a lock by whichever process
// comes first.
std::unique_ptr<Store> openPostgresStore(const std::string& address, const StoreOptions& options);

}  // namespace tronkel::server
