// SPDX-License-Identifier: MIT
// The save loader on any bytes, and on any text enciphered with its right digest (so that the
// JSON reading is reached). Whatever it opens, a close and a reopen give the same table.
#include <map>

#include "core/save_store.h"
#include "platform/crypto.h"
#include "tests/fuzz/support.h"

namespace {

class MemoryStorage : public tk::Storage {
 public:
  bool exists(const std::string& name) const override { return files.count(name) > 0; }
  std::optional<std::vector<uint8_t>> read(const std::string& name) const override {
    auto it = files.find(name);
    if (it == files.end()) return std::nullopt;
    return it->second;
  }
  bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) override {
    files[name] = bytes;
    return true;
  }
  bool remove(const std::string& name) override { return files.erase(name) > 0; }
  bool rename(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    if (it == files.end()) return false;
    files[to] = it->second;
    files.erase(it);
    return true;
  }
  std::vector<std::string> list() const override {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
  }
  std::string pathOf(const std::string& name) const override { return name; }
  std::map<std::string, std::vector<uint8_t>> files;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tronkel;
  static tk::Assets assets;
  static MemoryStorage storage;
  static std::unique_ptr<tk::Game> game = [] {
    tk::Backends b;
    b.storage = &storage;
    auto g = std::make_unique<tk::Game>(assets, tk::Settings::defaults(), b);
    g->setGlobals(std::make_unique<Globals>());
    return g;
  }();
  tk::Game& g = *game;
  storage.files.clear();
  const std::string key = g.settings().cipher_key;
  std::vector<uint8_t> bytes;
  if (size > 0 && data[0] % 2 == 1) {
    // The rest as T, one byte per character, with its digest, enciphered as a save is.
    std::vector<uint32_t> codes(data + 1, data + size);
    std::string digest = tk::sha1Hex(listToString(codes));
    codes.insert(codes.end(), digest.begin(), digest.end());
    for (uint32_t c : rc4(codes, stringToList(key))) bytes.push_back(uint8_t(c));
  } else {
    bytes.assign(data, data + size);
  }
  storage.files[kSaveFile] = bytes;
  int status = openSaveFile(g);
  fuzz::require(status == 1 || status == -1 || status == -2, "open gives 1, -1 or -2");
  IniTable table = globals(g).quelm_ini->data;
  quelm_ini_read_real(g, kSection, "puntajetotal", 0.0);
  quelm_ini_read_string(g, kSection, "usuario", std::string());
  fuzz::require(quelm_ini_close(g) == 1, "a close writes");
  fuzz::require(openSaveFile(g) == 1, "what a close wrote opens again");
  fuzz::require(globals(g).quelm_ini->data == table, "the reopened table is the same");
  quelm_ini_close(g);
  g.log().clear();
  return 0;
}
