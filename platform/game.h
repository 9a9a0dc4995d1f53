// SPDX-License-Identifier: MIT
#pragma once
// The runtime: rooms, the entity list, the frame order and room changes. It knows nothing of
// the game; the game hands it rooms and entity kinds.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/async.h"
#include "platform/entity.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/random.h"
#include "platform/settings.h"

namespace tk {

class Canvas;
class Audio;
class Storage;
class Http;
class Ads;
class Dialogs;
class Phone;

struct Room {
  std::string name;
  std::function<void(Game&)> place;  // creates the room's starting entities
  int width = kDisplayWidth;
  int height = kDisplayHeight;
  // Drawn first every frame, below every entity, and by no entity: nothing suspends it, so a
  // frozen screen still shows it.
  std::function<void(Game&)> backdrop = nullptr;
};

// The game's global values; the game derives its own record from this.
struct GlobalsBase {
  virtual ~GlobalsBase() = default;
  virtual void toJson(nlohmann::json& out) const = 0;
};

struct Backends {
  Canvas* canvas = nullptr;  // nullptr: nothing is drawn
  Audio* audio = nullptr;
  Storage* storage = nullptr;
  Http* http = nullptr;
  Ads* ads = nullptr;
  Dialogs* dialogs = nullptr;
  Phone* phone = nullptr;
};

// A fatal runtime error: the game stops.
struct FatalError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Facts of the machine, for the save file's device identifier.
struct SystemInfo {
  int osType = 0;
  int deviceType = 0;
  std::string language = "es";
  std::string region = "ES";
  std::string osVersion = "0";
  int displayWidth = kDisplayWidth;
  std::string build = "0";
  // The program may end itself, as a desktop program does; a page or a phone app may not.
  bool canQuit = false;
};

class Game {
 public:
  Game(const Assets& assets, Settings settings, Backends backends, uint64_t seed = 1);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // --- rooms ----------------------------------------------------------------------------
  void addRoom(Room room);
  bool hasRoom(const std::string& name) const { return rooms_.count(name) != 0; }
  std::vector<std::string> roomNames() const;
  void start(const std::string& room);  // enters the first room
  // Takes effect when the running handler returns; the rest of that frame is skipped.
  void goTo(const std::string& room);
  void restartRoom();
  const Room& room() const { return *room_; }
  const std::string& roomName() const { return room_->name; }

  // --- frames ---------------------------------------------------------------------------
  void frame();  // runs one frame, 60 a second
  // The player asked to quit: the loop that runs the frames ends after this one.
  void quit() { quitting_ = true; }
  bool quitting() const { return quitting_; }
  int64_t frameNumber() const { return frameNumber_; }

  // --- entities -------------------------------------------------------------------------
  template <class T, class... Args>
  T& create(double x, double y, int depth, Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& e = *owned;
    adopt(std::move(owned), x, y, depth);
    e.onCreate();
    return e;
  }

  // Queries see live, active entities only (a deactivated entity is out of the game).
  template <class T>
  bool exists() const {
    return first<T>() != nullptr;
  }
  template <class T>
  T* first() const {
    for (const auto& e : entities_)
      if (e->alive_ && e->active_ && e->template is<T>()) return static_cast<T*>(e.get());
    return nullptr;
  }
  template <class T>
  int count() const {
    int n = 0;
    for (const auto& e : entities_)
      if (e->alive_ && e->active_ && e->template is<T>()) ++n;
    return n;
  }
  template <class T, class F>
  void each(F&& fn) {
    size_t n = entities_.size();
    for (size_t i = 0; i < n; ++i) {
      Entity* e = entities_[i].get();
      if (e->alive_ && e->active_ && e->template is<T>()) fn(static_cast<T&>(*e));
    }
  }
  template <class T>
  void destroyAll() {
    each<T>([](T& e) { e.destroy(); });
  }
  Entity* find(int id) const;
  Entity* firstByName(const std::string& kindName) const;  // live and active
  const std::vector<std::unique_ptr<Entity>>& entities() const { return entities_; }
  // Is the point inside any active entity's box (with or without the given one)?
  bool anyAt(double x, double y, const Entity* except = nullptr) const;

  // Deactivation: a deactivated entity runs nothing, its alarms stand still, it touches nothing
  // and is not drawn.
  void deactivate(Entity& e) { e.active_ = false; }
  void activate(Entity& e) { e.active_ = true; }
  void deactivateAllExcept(std::initializer_list<const Entity*> keep);
  void activateAll();
  template <class T>
  void activateAll() {
    for (auto& e : entities_)
      if (e->alive_ && e->template is<T>()) e->active_ = true;
  }

  // --- view -----------------------------------------------------------------------------
  double viewX() const { return viewX_; }
  double viewY() const { return viewY_; }
  void setView(double vx, double vy) {
    viewX_ = vx;
    viewY_ = vy;
  }

  // --- particles ------------------------------------------------------------------------
  // A system with an owner stands still and is not drawn while its owner is deactivated (a
  // paused screen freezes its sparks with everything else).
  int createParticleSystem(int depth, const Entity* owner = nullptr);
  void destroyParticleSystem(int id);
  ParticleSystem* particleSystem(int id);

  // --- asynchronous replies ---------------------------------------------------------------
  // Safe to call from any thread; delivered between frames on the game thread.
  void post(AsyncEvent event);

  // --- services -------------------------------------------------------------------------
  Input& input() { return input_; }
  const Input& input() const { return input_; }
  Random& random() { return random_; }
  // Randomness outside the play (a save file's salt): drawing from it never shifts the play's
  // draws, whenever a save happens.
  Random& sideRandom() { return sideRandom_; }
  Log& log() { return log_; }
  const Settings& settings() const { return settings_; }
  const Assets& assets() const { return assets_; }
  Backends& backends() { return backends_; }
  Canvas& canvas();  // valid only while drawing
  Audio& audio() { return *backends_.audio; }
  Storage& storage() { return *backends_.storage; }
  Http& http() { return *backends_.http; }
  Ads& ads() { return *backends_.ads; }
  Dialogs& dialogs() { return *backends_.dialogs; }
  Phone& phone() { return *backends_.phone; }
  SystemInfo& system() { return system_; }

  void setGlobals(std::unique_ptr<GlobalsBase> g) { globals_ = std::move(g); }
  GlobalsBase* globalsBase() const { return globals_.get(); }

  // Runtime error messages: a non-fatal one is reported and the game goes on; a fatal one stops
  // the game (it throws FatalError out of frame()).
  void error(const std::string& message);
  [[noreturn]] void fatal(const std::string& message);
  const std::vector<std::string>& errors() const { return errors_; }

  // The state as one JSON object: frame, room, globals, entities, instances (messages are the
  // dialogs' and added by the caller).
  void dump(nlohmann::json& out) const;

 private:
  void adopt(std::unique_ptr<Entity> e, double x, double y, int depth);
  void enterRoom(const std::string& name);
  bool changePending() const { return pendingRoom_.has_value(); }
  bool settleRoomChange();  // performs a pending change; true when one happened
  void compact();
  bool runAlarms();
  bool runTouch();
  bool runEach(void (Entity::*handler)());
  void runMotion();
  bool runContacts();
  void draw();
  bool deliverAsync();
  bool deliverKeys();

  const Assets& assets_;
  Settings settings_;
  Backends backends_;
  Random random_;
  Random sideRandom_;
  Log log_;
  Input input_;
  SystemInfo system_;
  std::unique_ptr<GlobalsBase> globals_;

  std::map<std::string, Room> rooms_;
  const Room* room_ = nullptr;
  std::optional<std::string> pendingRoom_;
  std::vector<std::unique_ptr<Entity>> entities_;
  int nextId_ = 100000;
  int64_t frameNumber_ = 0;
  bool quitting_ = false;
  double viewX_ = 0, viewY_ = 0;
  struct DueAlarm {
    Entity* e;
    int alarm;
  };
  std::vector<DueAlarm> dueAlarms_;
  struct ContactItem {
    Box box;
    uint32_t index;  // into entities_
    uint16_t kind;   // kindIndex_
    bool touches;
  };
  // Who listens to whom, by kind number: kListens, kDeaf, or kAsk for a kind that decides pair
  // by pair. A row for every kind met so far; kinds are numbered as they are first adopted.
  enum : uint8_t { kDeaf = 0, kListens = 1, kAsk = 2 };
  uint16_t kindNumber(const KindInfo& kind);
  uint8_t hears(uint16_t listener, uint16_t other) const {
    return listenTable_[size_t(listener) * listenStride_ + other];
  }
  std::unordered_map<const KindInfo*, uint16_t> kindNumbers_;
  std::vector<const KindInfo*> kindsByNumber_;
  std::vector<uint8_t> listenTable_;
  size_t listenStride_ = 0;
  // Every entity's box as motion left it, by index into entities_; good for the contacts when
  // no handler ran in between.
  std::vector<Box> motionBoxes_;
  bool motionBoxesFresh_ = false;
  std::vector<ContactItem> contactItems_;
  std::vector<uint64_t> contactPairs_;  // entity indices, the lower one in the high half
  std::vector<uint64_t> contactSorted_;
  std::vector<uint32_t> contactBuckets_;
  void sortContactPairs();  // into creation order of both sides
  bool drawing_ = false;
  struct DrawItem {
    int depth;
    size_t order;
    Entity* entity;
    ParticleSystem* particles;
  };
  std::vector<DrawItem> drawItems_;

  struct OwnedSystem {
    std::unique_ptr<ParticleSystem> system;
    int owner = 0;  // entity id, 0 for none
  };
  bool systemFrozen(const OwnedSystem& s) const;
  std::map<int, OwnedSystem> particleSystems_;
  int nextParticleSystem_ = 1;

  std::mutex asyncMutex_;
  std::vector<AsyncEvent> asyncQueue_;
  // asyncQueue_ has events: most frames have none, and see so without taking the lock.
  std::atomic<bool> asyncWaiting_{false};
  std::vector<std::string> errors_;
};

}  // namespace tk
