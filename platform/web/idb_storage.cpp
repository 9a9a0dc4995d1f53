// SPDX-License-Identifier: MIT
#include "platform/web/idb_storage.h"

#include <emscripten.h>

#include <utility>

namespace {

// The one slot that carries the callback from mount() to tronkel_idb_mounted().
std::function<void(bool)>& pendingMount() {
  static std::function<void(bool)> ready;
  return ready;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tronkel_idb_mounted(int ok) {
  // The slot is emptied before the call, so ready runs once at most and may itself start another
  // mount.
  auto ready = std::move(pendingMount());
  pendingMount() = nullptr;
  if (ready) ready(ok != 0);
}

// One copy into the database at a time: a change made while one runs asks for another after it,
// so the last change always reaches the database.
// clang-format off
EM_JS(void, tronkel_idb_mount, (const char* folder), {
  var dir = UTF8ToString(folder);
  var s = Module.tronkelStorage = {saved : 0, failed : 0, busy : false, again : false};
  s.flush = function() {
    if (s.busy) {
      // Three changes during one copy set this once, and a single further copy carries them all.
      s.again = true;
      return;
    }
    s.busy = true;
    // false copies from memory to the database; the mount below passes true for the other way.
    FS.syncfs(false, function(err) {
      s.busy = false;
      if (err) {
        s.failed++;
        console.warn("storage: cannot write to IndexedDB: " + err);
      } else {
        s.saved++;
      }
      if (s.again) {
        // Cleared before the new copy starts, or each copy would ask for another without end.
        s.again = false;
        s.flush();
      }
    });
  };
  try {
    // mkdir throws when the folder is already there, and the mount goes on all the same.
    FS.mkdir(dir);
  } catch (e) {
  }
  FS.mount(IDBFS, {}, dir);
  FS.syncfs(true, function(err) {
    if (err) console.warn("storage: cannot read IndexedDB: " + err);
    _tronkel_idb_mounted(err ? 0 : 1);
  });
});
// clang-format on

// clang-format off
EM_JS(void, tronkel_idb_flush, (), { Module.tronkelStorage.flush(); });
// clang-format on

namespace tk {

void IdbStorage::mount(const std::string& folder, std::function<void(bool ok)> ready) {
  // Stored before the mount starts, since its completion looks for the callback here.
  pendingMount() = std::move(ready);
  tronkel_idb_mount(folder.c_str());
}

IdbStorage::IdbStorage(std::string folder) : files_(std::move(folder), false) {}

bool IdbStorage::exists(const std::string& name) const { return files_.exists(name); }

std::optional<std::vector<uint8_t>> IdbStorage::read(const std::string& name) const {
  return files_.read(name);
}

bool IdbStorage::writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) {
  if (!files_.writeAtomic(name, bytes)) return false;
  // The flush uses the object that mount() creates, so mount() must come first. It returns before
  // the copy completes: true means written in memory, not yet durable.
  tronkel_idb_flush();
  return true;
}

bool IdbStorage::remove(const std::string& name) {
  if (!files_.remove(name)) return false;
  tronkel_idb_flush();
  return true;
}

std::string IdbStorage::pathOf(const std::string& name) const { return files_.pathOf(name); }

}  // namespace tk
