// SPDX-License-Identifier: MIT
#include "server/service.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <chrono>
#include <unordered_map>

#include "protocol/score_protocol.h"
#include "server/form.h"

namespace tronkel::server {

namespace {

using Form = std::map<std::string, std::string>;

// Every refusal says the same "0_", whatever went wrong; the status tells a client apart.
const Answer kBadRequest{400, "0_"};
const Answer kWrongSecret{403, "0_"};
const Answer kTooLong{413, "0_"};
const Answer kNotAForm{415, "0_"};
const Answer kUnavailable{503, "0_"};
const Answer kBanned{403, "0_"};

// An absent field gives nullopt and a present but empty one gives "", so callers can tell the two
// apart.
std::optional<std::string> field(const Form& form, const char* name) {
  auto it = form.find(name);
  if (it == form.end()) return std::nullopt;
  return it->second;
}

// -1 stands for a player without an id; ids are handed out below 2^53.
std::optional<int64_t> idField(const Form& form) {
  auto text = field(form, "id");
  if (!text) return std::nullopt;
  // A missing id and a malformed one both end as nullopt; submit looks at form.count first to tell
  // them apart.
  return parseInteger(*text, -1, kIdLimit - 1);
}

// Takes off one slash at most, so "//x" becomes "/x" and matches no known path.
std::string withoutSlash(const std::string& path) {
  return !path.empty() && path[0] == '/' ? path.substr(1) : path;
}

}  // namespace

int64_t ScoreService::systemClock() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

ScoreService::ScoreService(Store& store, std::string secret, int seasonDays, Clock clock, Log log)
    : store_(store),
      secret_(std::move(secret)),
      calendar_(seasonDays),
      clock_(std::move(clock)),
      log_(std::move(log)) {}

bool ScoreService::knownPath(const std::string& path) {
  std::string p = withoutSlash(path);
  for (const char* known : {protocol::kSubmit, protocol::kSubmitHidden, protocol::kFetch,
                            protocol::kFetchHidden, protocol::kSeasonCheck})
    if (p == known) return true;
  return false;
}

int64_t ScoreService::seasonAt(int64_t micros) const {
  // Division rounds toward zero, so a negative remainder takes off one more second: -1 microsecond
  // belongs to second -1, not to second 0.
  return calendar_.startOf(micros / 1000000 - (micros % 1000000 < 0));
}

Answer ScoreService::handle(const std::string& path, const std::string& contentType,
                            const std::string& body) {
  std::string p = withoutSlash(path);
  if (!knownPath(p)) return {404, "0_"};
  // The size is checked before parsing, so the work done on a body is bounded by kMaxBody.
  if (body.size() > kMaxBody) return kTooLong;
  if (!isFormContentType(contentType)) return kNotAForm;
  std::optional<Form> form = parseForm(body);
  if (!form) return kBadRequest;
  try {
    if (p == protocol::kSubmit) return submit(Board::Main, *form);
    if (p == protocol::kSubmitHidden) return submit(Board::Hidden, *form);
    if (p == protocol::kFetch) return fetch(Board::Main, *form);
    if (p == protocol::kFetchHidden) return fetch(Board::Hidden, *form);
    // knownPath let only five paths through and four are handled above, so this one is the season
    // check.
    return seasonCheck(*form);
  } catch (const StoreError& e) {
    // Only a StoreError is turned into a 503; other exceptions pass on to the caller.
    ++storeErrors_;
    if (log_) log_(std::string("the database failed: ") + e.what());
    return kUnavailable;
  }
}

// A store that answers false and one that throws both count as an error, but only the throw has a
// message to log.
bool ScoreService::healthy() {
  try {
    if (store_.healthy()) return true;
    ++storeErrors_;
    return false;
  } catch (const StoreError& e) {
    ++storeErrors_;
    if (log_) log_(std::string("the database failed: ") + e.what());
    return false;
  }
}

std::string ScoreService::metricsText() {
  // The counter is read before the store is asked for its figures, so a failure below shows only
  // in the next text. The two gauges are then left out, and the counter is still reported.
  std::string text =
      "# HELP tronkel_store_errors_total Store calls that failed.\n"
      "# TYPE tronkel_store_errors_total counter\n"
      "tronkel_store_errors_total " +
      std::to_string(storeErrors_.load()) + "\n";
  try {
    StoreFigures f = store_.figures();
    text +=
        "# HELP tronkel_players Players that have an id.\n# TYPE tronkel_players gauge\n"
        "tronkel_players " +
        std::to_string(f.players) +
        "\n# HELP tronkel_seasons Seasons with at least one row.\n"
        "# TYPE tronkel_seasons gauge\ntronkel_seasons " +
        std::to_string(f.seasons) + "\n";
  } catch (const StoreError& e) {
    ++storeErrors_;
    if (log_) log_(std::string("the database failed: ") + e.what());
  }
  return text;
}

int64_t ScoreService::publicNumber(int64_t id) const {
  // The same few players fill the top of every fetch: each worker remembers the numbers it made
  // lately, and the digest is looked up once, not at every use (a lock shared by every thread).
  thread_local std::unordered_map<int64_t, int64_t> made;
  thread_local std::string madeWith;
  const std::string& key = store_.publicKey();
  // The numbers depend on the key, so a cache made with another key is dropped whole. The size is
  // tested before the insert, so the map holds at most 4097 entries; past that it starts again
  // from empty.
  if (madeWith != key || made.size() > 4096) {
    made.clear();
    madeWith = key;
  }
  if (auto it = made.find(id); it != made.end()) return it->second;
  // Fetched once for the whole process, at the first call, and shared by all threads from then on.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  std::string message = std::to_string(id);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  HMAC(sha256, key.data(), int(key.size()), reinterpret_cast<const unsigned char*>(message.data()),
       message.size(), digest, &n);
  uint64_t v = 0;
  // The first eight digest bytes are read with the highest first, then cut to their low bits by
  // the mask below, which works only while kIdLimit is a power of two.
  for (int i = 0; i < 8; ++i) v = (v << 8) | digest[i];
  return made[id] = int64_t(v & uint64_t(kIdLimit - 1));
}

Answer ScoreService::submit(Board board, const Form& form) {
  // The secret is compared before the other fields are looked at, so a wrong one gets 403 even
  // when the rest is malformed.
  if (!sameSecret(field(form, "secret_key").value_or(""), secret_)) return kWrongSecret;
  std::optional<int64_t> id;
  // An absent id stays nullopt and is accepted, while one that is present must parse. The
  // assignment inside the condition keeps the parsed value for the store call.
  if (form.count("id") && !(id = idField(form))) return kBadRequest;
  auto name = decodeName(field(form, "NombreUsuario").value_or(""));
  auto score = parseInteger(field(form, "puntaje").value_or(""), 0, kMaxScore);
  if (!name || !score) return kBadRequest;
  // One reading of the clock serves both the season and the time of the row, so a score sent at
  // the turn of a season cannot carry a time from the other side of it.
  int64_t now = clock_();
  std::optional<int64_t> created = store_.submit(board, id, *name, *score, seasonAt(now), now);
  if (!created) return kBanned;
  return {200, "1_" + std::to_string(*created)};
}

Answer ScoreService::fetch(Board board, const Form& form) {
  if (!sameSecret(field(form, "secret_key").value_or(""), secret_)) return kWrongSecret;
  // Unlike in submit, the id is required here; a player without one sends -1.
  auto id = idField(form);
  auto lines = parseInteger(field(form, "no_lines").value_or(""), 1, kMaxLines);
  if (!id || !lines) return kBadRequest;
  std::string text;
  // Only the asker's own row carries a real id; the others carry their public numbers, which
  // are of no use as ids.
  for (const TableRow& r : store_.table(board, seasonAt(clock_()), int(*lines), *id))
    text += protocol::tableRow(std::to_string(r.rank) + ".",
                               *id > 0 && r.id == *id ? r.id : publicNumber(r.id), r.name, r.score);
  // A season without rows is still a 200, answered with the protocol's own text for an empty
  // table.
  return {200, text.empty() ? protocol::kEmptyTable : text};
}

Answer ScoreService::seasonCheck(const Form& form) {
  auto id = idField(form);
  if (!id) return kBadRequest;
  // An id below 1 belongs to no player, so "1" is given without asking the store.
  if (*id < 1) return {200, "1"};
  std::optional<int64_t> last = store_.lastSeason(*id);
  // "0" is said only when the player's last season started before the current one. A player with
  // no season on record gets "1", as does one whose last season is the current one.
  return {200, last && *last < seasonAt(clock_()) ? "0" : "1"};
}

}  // namespace tronkel::server
