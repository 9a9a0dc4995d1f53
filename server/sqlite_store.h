// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "server/store.h"

namespace tronkel::server {

// One SQLite file in write-ahead mode, every commit on disk before it is answered. One writer
// at a time; readers work beside it on connections of their own.
std::unique_ptr<Store> openSqliteStore(const std::string& path, const StoreOptions& options);

}  // namespace tronkel::server
