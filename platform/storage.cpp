// SPDX-License-Identifier: MIT
#include "platform/storage.h"

namespace tk {

ReadResult Storage::readUpTo(const std::string& name, size_t maxBytes) const {
  ReadResult r;
  if (auto bytes = read(name)) {
    r.status = bytes->size() > maxBytes ? ReadResult::TooBig : ReadResult::Ok;
    // A file of exactly maxBytes still passes; one byte more leaves the status alone to tell why.
    if (r.status == ReadResult::Ok) r.bytes = std::move(*bytes);
  } else if (exists(name)) {
    // read() returns nothing for missing and unreadable files alike, so exists() tells them apart.
    r.status = ReadResult::Failed;
    r.error = "it cannot be read";
  }
  return r;
}

bool Storage::rename(const std::string&, const std::string&) { return false; }

std::vector<std::string> Storage::list() const { return {}; }

}  // namespace tk
