// SPDX-License-Identifier: MIT
// One close of the full save table: the cost every change of a saved value pays.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <optional>

#include "core/save_store.h"
#include "platform/file_storage.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace tronkel;

// Every key the game keeps, as a long-played save would hold them.
IniTable fullTable() {
  IniTable t;
  auto put = [&](const std::string& key, IniValue v) { t[std::string(kSection) + "_" + key] = v; };
  put("usuario", std::string("ÑandúLince12345"));
  put("personaje", 17.0);
  put("id", 48213.0);
  put("juegocalificado", 1.0);
  put("puntaje", 18450.0);
  put("puntajeoculto", 3120.0);
  put("puntajetotal", 1234567.0);
  for (int n = 2; n <= kTotalPersonajes; ++n) put("personaje" + std::to_string(n), 1.0);
  put("juegooculto", 1.0);
  put("balaactual", 3.0);
  for (int n = 2; n <= 5; ++n) put("bala" + std::to_string(n), 1.0);
  put("cancionactual", 2.0);
  for (int n = 2; n <= 4; ++n) put("cancion" + std::to_string(n), 1.0);
  put("puntajeonline", 9800.0);
  put("idjuegooculto", 5521.0);
  put("puntajeonlineoculto", 2900.0);
  put("puntajezorvo", 640.0);
  put("codigo1", 1.0);
  put("codigo2", 1.0);
  put("codigo3", 0.0);
  put("codigofondomenu", 1.0);
  put("codigofondojuego", 2.0);
  put("tuto", 1.0);
  put("velocidad", 14.0);
  return t;
}

// Keeps the file in memory: what is left is the encoding, the digest and the cipher.
class MemoryStorage : public tk::Storage {
 public:
  bool exists(const std::string& name) const override { return files_.count(name) > 0; }
  std::optional<std::vector<uint8_t>> read(const std::string& name) const override {
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  bool writeAtomic(const std::string& name, const std::vector<uint8_t>& bytes) override {
    files_[name] = bytes;
    return true;
  }
  bool remove(const std::string& name) override { return files_.erase(name) > 0; }
  std::string pathOf(const std::string& name) const override { return name; }

 private:
  std::map<std::string, std::vector<uint8_t>> files_;
};

void closeFullTable(benchmark::State& state, tk::Storage& storage) {
  tk::Assets assets;
  tk::Backends backends;
  backends.storage = &storage;
  tk::Game game(assets, tk::Settings::defaults(), backends);
  game.setGlobals(std::make_unique<Globals>());
  const IniRecord record{kSaveFile, game.settings().cipher_key, fullTable(), {}};
  for (auto _ : state) {
    state.PauseTiming();
    globals(game).quelm_ini = record;
    state.ResumeTiming();
    if (quelm_ini_close(game) != 1) state.SkipWithError("the save was not written");
  }
  state.counters["bytes"] = static_cast<double>(storage.read(kSaveFile)->size());
}

// The file goes to the system's temporary folder ($TMPDIR), as a real save goes to the disk.
void closeToDisk(benchmark::State& state, bool sync) {
  tronkel::test::TempDir dir;
  tk::FileStorage storage(dir.str(), sync);
  closeFullTable(state, storage);
}

void BM_CloseFullTableInMemory(benchmark::State& state) {
  MemoryStorage storage;
  closeFullTable(state, storage);
}
void BM_CloseFullTable(benchmark::State& state) { closeToDisk(state, false); }
void BM_CloseFullTableSynced(benchmark::State& state) { closeToDisk(state, true); }

BENCHMARK(BM_CloseFullTableInMemory)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseFullTable)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CloseFullTableSynced)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
