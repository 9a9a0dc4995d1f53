// SPDX-License-Identifier: MIT
#include "platform/game.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/ads.h"
#include "platform/canvas.h"

namespace tk {

// Both generators start from the one seed, so the same seed repeats both; the xor keeps their two
// starting values apart.
Game::Game(const Assets& assets, Settings settings, Backends backends, uint64_t seed)
    : assets_(assets),
      settings_(std::move(settings)),
      backends_(backends),
      random_(seed),
      sideRandom_(seed ^ 0x5a17'5a17'5a17'5a17ULL) {}

Game::~Game() = default;

void Game::addRoom(Room room) {
  // Copied out first, because room is moved from on the next line. A room added under a known name
  // replaces the earlier one.
  std::string name = room.name;
  rooms_[name] = std::move(room);
}

std::vector<std::string> Game::roomNames() const {
  std::vector<std::string> names;
  for (const auto& [name, room] : rooms_) names.push_back(name);
  return names;
}

// Enters the room directly, with no onRoomEnd, then settles any change that the room's place
// function asked for.
void Game::start(const std::string& room) {
  enterRoom(room);
  settleRoomChange();
}

// Only notes the wish; settleRoomChange carries it out after the asking handler has returned, so
// that handler's entity is not freed under it. A second call before then replaces the first. An
// unknown name fails here, at the caller.
void Game::goTo(const std::string& room) {
  if (!rooms_.count(room)) fatal("no room named " + room);
  pendingRoom_ = room;
}

// Needs a room to have been entered, since room_ is dereferenced.
void Game::restartRoom() { pendingRoom_ = room_->name; }

void Game::enterRoom(const std::string& name) {
  auto it = rooms_.find(name);
  if (it == rooms_.end()) fatal("no room named " + name);
  room_ = &it->second;
  // Reset before place runs, so that place can set a view of its own.
  viewX_ = viewY_ = 0;
  if (room_->place) room_->place(*this);
}

// Ends the old room, frees its entities and places the new one; true when a change took place.
// After true, a caller must not touch entity pointers it held before. The loop repeats when place
// asks for yet another room, and the limit of 64 keeps two rooms that send to each other from
// hanging the frame.
bool Game::settleRoomChange() {
  bool changed = false;
  for (int guard = 0; pendingRoom_ && guard < 64; ++guard) {
    std::string next = *pendingRoom_;
    pendingRoom_.reset();
    changed = true;
    // Counted up front, so an entity created by a room-end handler gets no onRoomEnd itself.
    size_t n = entities_.size();
    for (size_t i = 0; i < n; ++i) {
      Entity* e = entities_[i].get();
      if (e->alive_ && e->active_) e->onRoomEnd();
    }
    pendingRoom_.reset();  // a room-end handler cannot redirect a change already under way
    entities_.clear();
    particleSystems_.clear();
    // A press begun in the old room must not become a tap in the new one.
    input_.pressedOn.clear();
    enterRoom(next);
  }
  return changed;
}

void Game::adopt(std::unique_ptr<Entity> e, double x, double y, int depth) {
  e->game_ = this;
  e->kind_ = &e->kind();
  e->kindIndex_ = kindNumber(*e->kind_);
  // Rising ids together with appending at the end keep the list sorted by id, which the binary
  // search in find depends on.
  e->id_ = nextId_++;
  e->x = e->xstart = x;
  e->y = e->ystart = y;
  e->depth = depth;
  entities_.push_back(std::move(e));
}

// Gives each kind a small dense number on first sight and fills in who listens to whom. A kind is
// known by its address, so a KindInfo must stay where it is. Row a, column b of listenTable_ tells
// how kind a treats kind b.
uint16_t Game::kindNumber(const KindInfo& kind) {
  auto [it, fresh] = kindNumbers_.try_emplace(&kind, uint16_t(kindsByNumber_.size()));
  if (!fresh) return it->second;
  if (kindsByNumber_.size() == 0xffff) fatal("too many entity kinds");
  kindsByNumber_.push_back(&kind);
  const size_t n = kindsByNumber_.size();
  if (n > listenStride_) {
    // Room for twice as many kinds: the table is rebuilt a handful of times in a run.
    size_t stride = std::max<size_t>(64, listenStride_ * 2);
    // When kind 65 arrives at a stride of 64, the new stride is 128. The old answers are read
    // through hears before the swap; the new kind, number n - 1, is left out here and filled in
    // below.
    std::vector<uint8_t> table(stride * stride, kDeaf);
    for (size_t a = 0; a + 1 < n; ++a)
      for (size_t b = 0; b + 1 < n; ++b) table[a * stride + b] = hears(uint16_t(a), uint16_t(b));
    listenTable_.swap(table);
    listenStride_ = stride;
  }
  // kAsk leaves the decision to the entity, which runContacts then asks through listensTo for each
  // pair. Otherwise the answer is worked out once per pair of kinds and kept, so it must not
  // depend on anything that changes during a run.
  auto rule = [](const KindInfo& l, const KindInfo& o) -> uint8_t {
    if (!l.listens) return kAsk;
    return l.hears(o) ? kListens : kDeaf;
  };
  // The new kind needs both a row (whom it hears) and a column (who hears it), its own kind
  // included.
  const size_t k = n - 1;
  for (size_t o = 0; o < n; ++o) {
    listenTable_[k * listenStride_ + o] = rule(kind, *kindsByNumber_[o]);
    listenTable_[o * listenStride_ + k] = rule(*kindsByNumber_[o], kind);
  }
  return it->second;
}

Entity* Game::find(int id) const {
  // Entities stay in creation order, so their ids rise along the list.
  auto it = std::lower_bound(entities_.begin(), entities_.end(), id,
                             [](const std::unique_ptr<Entity>& e, int v) { return e->id_ < v; });
  // With ids 3, 5 and 9, a search for 6 lands on 9, hence the test for equality. A destroyed
  // entity stays in the list until compact, so alive_ is tested too; an inactive one is still
  // found.
  return it != entities_.end() && (*it)->id_ == id && (*it)->alive_ ? it->get() : nullptr;
}

Entity* Game::firstByName(const std::string& kindName) const {
  for (const auto& e : entities_)
    if (e->alive_ && e->active_ && kindName == e->kindName()) return e.get();
  return nullptr;
}

bool Game::anyAt(double x, double y, const Entity* except) const {
  for (const auto& e : entities_)
    if (e.get() != except && e->alive_ && e->active_ && e->containsPoint(x, y)) return true;
  return false;
}

// The entities in keep are left as they are, not switched on.
void Game::deactivateAllExcept(std::initializer_list<const Entity*> keep) {
  for (auto& e : entities_)
    if (std::find(keep.begin(), keep.end(), e.get()) == keep.end()) e->active_ = false;
}

void Game::activateAll() {
  for (auto& e : entities_) e->active_ = true;
}

int Game::createParticleSystem(int depth, const Entity* owner) {
  int id = nextParticleSystem_++;
  // The owner is kept by id rather than by pointer, so the system can outlive it; 0 stands for no
  // owner.
  particleSystems_[id] = {std::make_unique<ParticleSystem>(depth), owner ? owner->id() : 0};
  return id;
}
// Frozen only while the owner exists and is inactive. Once the owner is destroyed, find gives null
// and the particles run on.
bool Game::systemFrozen(const OwnedSystem& s) const {
  if (!s.owner) return false;
  const Entity* o = find(s.owner);
  return o && !o->active_;
}
void Game::destroyParticleSystem(int id) { particleSystems_.erase(id); }
ParticleSystem* Game::particleSystem(int id) {
  auto it = particleSystems_.find(id);
  return it == particleSystems_.end() ? nullptr : it->second.system.get();
}

void Game::post(AsyncEvent event) {
  // The queue and its flag change together under the lock, so deliverAsync cannot clear the flag
  // over an event it has not taken.
  std::lock_guard lock(asyncMutex_);
  asyncQueue_.push_back(std::move(event));
  asyncWaiting_.store(true, std::memory_order_release);
}

// The canvas can be had only while draw has drawing_ set, which is between beginFrame and
// endFrame.
Canvas& Game::canvas() {
  if (!drawing_ || !backends_.canvas) fatal("drawing outside the draw handler");
  return *backends_.canvas;
}

void Game::error(const std::string& message) {
  errors_.push_back(message);
  log_.line(message);
  std::fprintf(stderr, "tronkel: %s\n", message.c_str());
}

// Never returns: callers such as enterRoom use their iterator right afterwards without another
// check. error, by contrast, records the message and goes on.
void Game::fatal(const std::string& message) {
  errors_.push_back(message);
  throw FatalError(message);
}

// --- the frame --------------------------------------------------------------------------

void Game::frame() {
  ++frameNumber_;
  if (backends_.ads) backends_.ads->tick();
  // Before beginFrame, so a view reset by a room change here is the one the input gets. Such a
  // change does not skip the rest of the frame.
  deliverAsync();
  input_.beginFrame(viewX_, viewY_);
  // Set once a room change has been settled in this frame: the phases that remain are then left
  // out and the new room is only drawn. Alarms, touch, keys and steps run in that order, each only
  // if none before it changed the room.
  bool skipped = true;
  if (runAlarms())
    input_.carryOverFinger();  // the new room gets this frame's touch and keys
  else if (runTouch())
    input_.carryOverKeys();
  else
    skipped = deliverKeys() || runEach(&Entity::onStep);
  if (!skipped) {
    runMotion();
    // settleRoomChange comes first because runMotion returns with a change still pending, and
    // contacts must not run on the old room.
    skipped = settleRoomChange() || runContacts() || runEach(&Entity::onEndStep);
  }
  draw();
  // Last, because the raw pointers gathered in dueAlarms_ and drawItems_ must outlive the handlers
  // that destroy entities.
  compact();
}

bool Game::deliverAsync() {
  // A look without the lock keeps the usual empty frame cheap; an event posted just after it waits
  // for the next frame.
  if (!asyncWaiting_.load(std::memory_order_acquire)) return false;
  std::vector<AsyncEvent> events;
  {
    std::lock_guard lock(asyncMutex_);
    // Taking the whole queue lets go of the lock before handlers run, so a handler may call post
    // itself; that event comes next frame.
    events.swap(asyncQueue_);
    asyncWaiting_.store(false, std::memory_order_relaxed);
  }
  bool changed = false;
  for (const AsyncEvent& ev : events) {
    size_t n = entities_.size();
    for (size_t i = 0; i < n; ++i) {
      Entity* e = entities_[i].get();
      if (!e->alive_ || !e->active_) continue;
      e->onAsync(ev);
      // The old entities are gone, so this event stops here and the new room's entities do not see
      // it, but the events after it do reach them.
      if (changePending()) {
        settleRoomChange();
        changed = true;
        break;
      }
    }
  }
  return changed;
}

bool Game::runAlarms() {
  // Every running timer counts down first, then those that reached zero fire in order. A timer
  // set by an alarm handler therefore starts counting on the next frame, whichever entity or
  // alarm number it belongs to, and fires exactly n frames later.
  std::vector<DueAlarm>& due = dueAlarms_;
  due.clear();
  for (const auto& e : entities_) {
    if (!e->alive_ || !e->active_) continue;
    // Most entities have no timer running: one vectorised look says so.
    bool running = false;
    for (int a = 0; a < kAlarms; ++a) running |= e->alarm[a] > 0;
    if (!running) continue;
    for (int a = 0; a < kAlarms; ++a) {
      if (e->alarm[a] <= 0) continue;
      // An alarm set to 3 by a step handler in frame 10 is counted down in frames 11, 12 and 13
      // and fires in 13. Set by onAsync, which runs earlier in the frame, it counts in frame 10
      // already and fires in 12.
      if (--e->alarm[a] == 0) {
        // Stopped before onAlarm runs, so the handler can set the same alarm again without losing
        // it.
        e->alarm[a] = -1;
        due.push_back({e.get(), a});
      }
    }
  }
  for (const DueAlarm& d : due) {
    // Entities are freed only at the end of the frame, so the pointer is still good; one that
    // was destroyed or deactivated by an earlier alarm of this frame no longer fires.
    if (!d.e->alive_ || !d.e->active_) continue;
    d.e->onAlarm(d.alarm);
    // The change freed the entities the remaining due alarms point to, so they must not be looked
    // at.
    if (changePending()) return settleRoomChange();
  }
  return false;
}

bool Game::runTouch() {
  Input& in = input_;
  double px = in.x(), py = in.y();
  if (in.pressed()) {
    in.pressFrame = frameNumber_;
    // Noted before any press handler runs, so a handler that moves entities does not alter where
    // the press began.
    in.pressedOn.clear();
    for (const auto& e : entities_)
      if (e->alive_ && e->active_ && e->containsPoint(px, py)) in.pressedOn.push_back(e->id_);
  }
  // A tap is a short press with little movement: with pressFrame 100, a release in frame 100 +
  // kTapFrames still counts and one frame later does not.
  bool tapTime =
      in.released() && frameNumber_ - in.pressFrame <= kTapFrames && in.maxMove < kTapMove;
  // Offers one kind of event to the entities in creation order; those created meanwhile are not
  // included. call returns false when it ran no handler, which skips the check for a room change.
  // True means the room changed and runTouch must stop.
  auto pass = [&](bool when, auto&& call) {
    if (!when) return false;
    size_t n = entities_.size();
    for (size_t i = 0; i < n; ++i) {
      Entity* e = entities_[i].get();
      if (!e->alive_ || !e->active_) continue;
      if (!call(*e)) continue;
      if (changePending()) return settleRoomChange();
    }
    return false;
  };
  auto onEntity = [&](void (Entity::*h)()) {
    // h is copied because it is a parameter of onEntity and gone when the lambda is returned; px
    // and py live on in runTouch.
    return [&, h](Entity& e) {
      if (!e.containsPoint(px, py)) return false;
      (e.*h)();
      return true;
    };
  };
  if (pass(in.pressed(), onEntity(&Entity::onPress))) return true;
  if (pass(in.down(), onEntity(&Entity::onHeld))) return true;
  if (pass(in.released(), onEntity(&Entity::onRelease))) return true;
  if (pass(tapTime, [&](Entity& e) {
        if (!e.containsPoint(px, py)) return false;
        // A tap must end on an entity that was also under the finger at the press; sliding onto a
        // neighbour does not tap it.
        if (std::find(in.pressedOn.begin(), in.pressedOn.end(), e.id_) == in.pressedOn.end())
          return false;
        e.onTap();
        return true;
      }))
    return true;
  // The global handlers come after those of the entities under the finger, and go to active
  // entities wherever the finger is.
  if (pass(in.pressed(), [](Entity& e) {
        e.onGlobalPress();
        return true;
      }))
    return true;
  if (pass(in.released(), [](Entity& e) {
        e.onGlobalRelease();
        return true;
      }))
    return true;
  return false;
}

bool Game::deliverKeys() {
  for (int code : input_.keysReleased()) {
    size_t n = entities_.size();
    for (size_t i = 0; i < n; ++i) {
      Entity* e = entities_[i].get();
      if (!e->alive_ || !e->active_) continue;
      e->onKeyRelease(code);
      // A room change also drops the released keys not yet delivered.
      if (changePending()) return settleRoomChange();
    }
  }
  return false;
}

bool Game::runEach(void (Entity::*handler)()) {
  // Entities created by a handler wait for the next pass, since the count is taken before the
  // first call.
  size_t n = entities_.size();
  for (size_t i = 0; i < n; ++i) {
    Entity* e = entities_[i].get();
    if (!e->alive_ || !e->active_) continue;
    (e->*handler)();
    if (changePending()) return settleRoomChange();
  }
  return false;
}

void Game::runMotion() {
  const double w = room_->width, h = room_->height;
  size_t n = entities_.size();
  // Slot i belongs to entities_[i]. Slots of skipped entities may hold old boxes, so only those of
  // living, active entities may be read.
  motionBoxes_.resize(n);
  motionBoxesFresh_ = true;
  for (size_t i = 0; i < n; ++i) {
    Entity* e = entities_[i].get();
    if (!e->alive_ || !e->active_) continue;
    if (e->frameSpeed != 0 && e->sprite != kNoSprite) {
      int frames = assets_.spriteDef(e->sprite).frames;
      // The frame wraps in both directions and keeps its fraction: with 4 frames, 4.5 becomes 0.5
      // and -0.5 becomes 3.5.
      e->frame += e->frameSpeed;
      if (frames > 0 && (e->frame >= frames || e->frame < 0))
        e->frame -= frames * std::floor(e->frame / frames);
    }
    // An entity on a path follows it alone; its speed and direction do not move it as well.
    if (e->path_) {
      e->advancePath();
    } else if (e->speed != 0) {
      // The sine and cosine are kept until the direction changes, so straight flight costs no
      // trigonometry.
      if (e->direction != e->movedDirection_) {
        e->movedDirection_ = e->direction;
        e->movedCos_ = lengthdirX(1, e->direction);
        e->movedSin_ = -lengthdirY(1, e->direction);
      }
      // The same products as lengthdirX and lengthdirY make.
      e->x += e->speed * e->movedCos_;
      e->y += -e->speed * e->movedSin_;
    }
    // Friction pulls the speed towards zero and never past it: 0.3 with friction 0.5 gives 0, and
    // -2 gives -1.5. It comes after the move, so this frame still used the old speed.
    if (e->friction != 0 && e->speed != 0)
      e->speed = e->speed > 0 ? std::max(0.0, e->speed - e->friction)
                              : std::min(0.0, e->speed + e->friction);
    Box b = e->box();
    motionBoxes_[i] = b;
    // Outside means wholly past an edge; a box that just touches it, with right equal to 0, is
    // still inside.
    bool outside = b.right < 0 || b.left > w || b.bottom < 0 || b.top > h;
    // outside_ makes onLeaveRoom fire once per exit; it is cleared when the box is back in the
    // room.
    if (outside && !e->outside_) {
      e->outside_ = true;
      motionBoxesFresh_ = false;  // the handler may move anything
      e->onLeaveRoom();
      if (changePending()) return;  // settled by the caller
    } else if (!outside) {
      e->outside_ = false;
    }
  }
  for (auto& [id, ps] : particleSystems_)
    if (!systemFrozen(ps)) ps.system->update();
}

bool Game::runContacts() {
  // The buffers live on from frame to frame: a busy frame allocates nothing here.
  std::vector<ContactItem>& items = contactItems_;
  std::vector<uint64_t>& pairs = contactPairs_;
  items.clear();
  pairs.clear();
  // Motion has worked out the boxes already, unless a handler ran since.
  const bool fresh = motionBoxesFresh_ && motionBoxes_.size() == entities_.size();
  motionBoxesFresh_ = false;
  for (size_t i = 0; i < entities_.size(); ++i) {
    Entity* e = entities_[i].get();
    // Boxes from runMotion are reused only if no handler ran and the list has the same length;
    // otherwise each is worked out anew.
    if (e->alive_ && e->active_ && e->hasShape())
      items.push_back({fresh ? motionBoxes_[i] : e->box(), uint32_t(i), e->kindIndex_, e->touches});
  }
  // Sweep along x: only boxes whose x ranges meet are compared.
  std::sort(items.begin(), items.end(), [](const ContactItem& a, const ContactItem& b) {
    // The index breaks ties, so equal left edges sort the same way on each run.
    return a.box.left != b.box.left ? a.box.left < b.box.left : a.index < b.index;
  });
  const size_t n = items.size();
  for (size_t i = 0; i < n; ++i) {
    const ContactItem& a = items[i];
    // The boxes are sorted by left edge, so the first one beginning past a.box.right ends the
    // search: for a box from 10 to 20, a left of 20 is still compared and 21 stops the loop.
    for (size_t j = i + 1; j < n && items[j].box.left <= a.box.right; ++j) {
      const ContactItem& b = items[j];
      if (!a.touches && !b.touches) continue;
      // Pairs where neither side hears the other are left out by the table alone.
      if ((!a.touches || hears(a.kind, b.kind) == kDeaf) &&
          (!b.touches || hears(b.kind, a.kind) == kDeaf))
        continue;
      if (!a.box.overlaps(b.box)) continue;
      // The lower index in the high half: sorted keys run in creation order of both sides.
      uint32_t lo = std::min(a.index, b.index), hi = std::max(a.index, b.index);
      // Entities 7 and 2 give the key 2 << 32 | 7, which sorts before any pair whose lower index
      // is 3.
      pairs.push_back(uint64_t(lo) << 32 | hi);
    }
  }
  // Handlers run in creation order, whatever order the sweep found the pairs in.
  sortContactPairs();
  for (uint64_t key : pairs) {
    Entity* a = entities_[key >> 32].get();
    Entity* b = entities_[key & 0xffff'ffffU].get();
    // The pairs were collected before any handler ran, so an earlier contact may have destroyed or
    // deactivated either side.
    if (!a->alive_ || !b->alive_ || !a->active_ || !b->active_) continue;
    auto listens = [this](const Entity& l, const Entity& o) {
      if (!l.touches) return false;
      uint8_t rule = hears(l.kindIndex_, o.kindIndex_);
      return rule == kListens || (rule == kAsk && l.listensTo(o));
    };
    // Both answers are taken before either handler runs, so what a does in onContact cannot change
    // whether b listens.
    bool la = listens(*a, *b);
    bool lb = listens(*b, *a);
    // Both sides of a contact run, even when the first side destroyed its own entity.
    if (la) {
      a->onContact(*b);
      if (changePending()) return settleRoomChange();
    }
    // Only b has to be alive still; a may be destroyed by now but stays readable until compact.
    if (lb && b->alive_ && b->active_) {
      b->onContact(*a);
      if (changePending()) return settleRoomChange();
    }
  }
  return false;
}

void Game::sortContactPairs() {
  std::vector<uint64_t>& pairs = contactPairs_;
  if (pairs.size() < 16) {
    std::sort(pairs.begin(), pairs.end());
    return;
  }
  // Into buckets by the lower index (one counting pass, no comparisons), then each bucket, a
  // few pairs at most, in order of the higher index.
  std::vector<uint32_t>& start = contactBuckets_;
  start.assign(entities_.size() + 1, 0);
  // Counting one place higher makes the running sums the start of each bucket. With three entities
  // and lower indexes 0, 0 and 2, the counts 0, 2, 0, 1 sum to 0, 2, 2, 3, so bucket 2 begins at
  // position 2.
  for (uint64_t key : pairs) ++start[(key >> 32) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<uint64_t>& sorted = contactSorted_;
  sorted.resize(pairs.size());
  // Each placed key moves its bucket's start on by one; in the example start ends as 2, 2, 3, 3.
  for (uint64_t key : pairs) sorted[start[key >> 32]++] = key;
  // start[i] now ends bucket i.
  for (size_t b = 0, from = 0; b + 1 < start.size(); from = start[b++])
    if (start[b] - from > 1) std::sort(sorted.begin() + from, sorted.begin() + start[b]);
  // A swap rather than a copy: both buffers keep their memory for later frames.
  pairs.swap(sorted);
}

void Game::draw() {
  if (!backends_.canvas) return;
  std::vector<DrawItem>& items = drawItems_;  // lives on: a frame allocates nothing here
  items.clear();
  for (size_t i = 0; i < entities_.size(); ++i) {
    Entity* e = entities_[i].get();
    if (e->alive_ && e->active_ && e->visible) items.push_back({e->depth, i, e, nullptr});
  }
  // Particle systems get orders after the last entity, so at equal depth they are drawn over
  // entities.
  for (auto& [id, ps] : particleSystems_)
    if (!systemFrozen(ps))
      items.push_back(
          {ps.system->depth(), entities_.size() + size_t(id), nullptr, ps.system.get()});
  // Higher depth first, so lower depths end on top; no two items share an order.
  std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.depth != b.depth ? a.depth > b.depth : a.order < b.order;
  });
  Canvas& c = *backends_.canvas;
  c.beginFrame(viewX_, viewY_);
  drawing_ = true;
  if (room_ && room_->backdrop) room_->backdrop(*this);
  // A clip left set by one handler must not cut off what the next one draws.
  if (c.clip()) c.clearClip();
  for (const DrawItem& it : items) {
    if (it.entity) {
      // An earlier onDraw may have destroyed this entity after the list was made.
      if (it.entity->alive_) it.entity->onDraw();
      if (c.clip()) c.clearClip();
    } else {
      it.particles->draw(c);
    }
  }
  drawing_ = false;
  c.endFrame();
}

void Game::compact() {
  // The survivors keep their order, so ids still rise along the list as find needs.
  std::erase_if(entities_, [](const std::unique_ptr<Entity>& e) { return !e->alive_; });
}

void Game::dump(nlohmann::json& out) const {
  out["frame"] = frameNumber_;
  out["room"] = room_ ? room_->name : std::string();
  nlohmann::json globals = nlohmann::json::object();
  if (globals_) globals_->toJson(globals);
  out["globals"] = globals;
  nlohmann::json counts = nlohmann::json::object();
  nlohmann::json instances = nlohmann::json::array();
  for (const auto& e : entities_) {
    // Inactive entities are counted and listed too, marked by their active field; destroyed ones
    // not yet freed are left out.
    if (!e->alive_) continue;
    counts[e->kindName()] = counts.value(e->kindName(), 0) + 1;
    instances.push_back({{"kind", e->kindName()},
                         {"x", e->x},
                         {"y", e->y},
                         {"depth", e->depth},
                         {"active", e->active_}});
  }
  out["entities"] = counts;
  out["instances"] = instances;
}

}  // namespace tk
