// SPDX-License-Identifier: MIT
#pragma once
// The base of every entity kind. Handlers are virtual with empty defaults; a kind overrides the
// ones its rules name.
#include <array>
#include <limits>

#include "platform/assets.h"
#include "platform/async.h"
#include "platform/path.h"
#include "platform/types.h"

namespace tk {

class Game;

// A kind and its family chain (a shot kind's parent is the shot family, and so on).
struct KindInfo {
  const char* name;
  const KindInfo* parent;
  // The kinds and families its contact handler hears, as a list ending in nullptr; nullptr when
  // the kind is asked pair by pair (listensTo). A function, because kinds that hear each other
  // name each other, and the list is read only once both are whole.
  const KindInfo* const* (*listens)() = nullptr;
  // Does this kind's list name the other kind or one of its families?
  bool hears(const KindInfo& other) const;
};

// A kind names what it listens to with TK_LISTENS; without it, its own family's list holds.
template <class T>
constexpr auto listensOf() -> const KindInfo* const* (*)() {
  if constexpr (requires { T::listenKinds(); })
    return &T::listenKinds;
  else
    return nullptr;
}

template <class... Kinds>
const KindInfo* const* kindList() {
  static const KindInfo* const list[] = {&Kinds::kindInfo()..., nullptr};
  return list;
}

// Declares a kind: its name string kName, its KindInfo and its family.
#define TK_KIND(Name, Base)                                                                \
 public:                                                                                   \
  static constexpr const char* kName = #Name;                                              \
  static const ::tk::KindInfo& kindInfo() {                                                \
    static const ::tk::KindInfo tkInfo{#Name, &Base::kindInfo(), ::tk::listensOf<Name>()}; \
    return tkInfo;                                                                         \
  }                                                                                        \
  const ::tk::KindInfo& kind() const override { return kindInfo(); }                       \
                                                                                           \
 private:

// Declares, in a kind's public part, the kinds and families whose touch runs its onContact: the
// runtime then reads a table instead of asking every pair. The list is given in the kind's
// source file with TK_LISTENS_TO, where the listened kinds are known.
#define TK_LISTENS static const ::tk::KindInfo* const* listenKinds();
#define TK_LISTENS_TO(Name, ...) \
  const ::tk::KindInfo* const* Name::listenKinds() { return ::tk::kindList<__VA_ARGS__>(); }

inline constexpr int kAlarms = 12;

class Entity {
 public:
  static constexpr const char* kName = "entity";
  static const KindInfo& kindInfo() {
    static const KindInfo info{"entity", nullptr};
    return info;
  }
  virtual const KindInfo& kind() const { return kindInfo(); }
  const char* kindName() const { return kind().name; }

  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;
  virtual ~Entity() = default;

  bool isKind(const KindInfo& k) const {
    // The kind is known once the game adopts the entity; before that (in a constructor) it is
    // asked for.
    for (const KindInfo* p = kind_ ? kind_ : &kind(); p; p = p->parent)
      if (p == &k) return true;
    return false;
  }
  template <class T>
  bool is() const {
    return isKind(T::kindInfo());
  }

  // --- handlers -------------------------------------------------------------------------
  virtual void onCreate() {}
  virtual void onDestroy() {}
  virtual void onStep() {}
  virtual void onEndStep() {}
  virtual void onAlarm(int /*index*/) {}
  virtual void onPress() {}    // the finger went down on this entity
  virtual void onHeld() {}     // every frame the finger is down on this entity
  virtual void onRelease() {}  // the finger came up on this entity
  virtual void onTap() {}      // a tap on this entity (the one tap rule of the input)
  virtual void onGlobalPress() {}
  virtual void onGlobalRelease() {}
  // Contacts: the runtime calls onContact for every touching pair whose other side is of a kind
  // this kind listens to (TK_LISTENS), or, for a kind that names none, where listensTo is true.
  // Kinds that have contact handlers set `touches` so that the broad phase considers them.
  virtual bool listensTo(const Entity& /*other*/) const { return false; }
  virtual void onContact(Entity& /*other*/) {}
  virtual void onLeaveRoom() {}  // its box went wholly outside the room
  virtual void onRoomEnd() {}
  virtual void onDraw() { drawSelf(); }
  virtual void onAsync(const AsyncEvent& /*event*/) {}
  virtual void onKeyRelease(int /*code*/) {}

  // --- state ----------------------------------------------------------------------------
  int id() const { return id_; }
  Game& game() const { return *game_; }
  bool alive() const { return alive_; }
  bool active() const { return active_; }

  double x = 0, y = 0;
  double xstart = 0, ystart = 0;
  int depth = 0;
  SpriteId sprite = kNoSprite;
  SpriteId mask = kNoSprite;  // contact shape; the sprite when kNoSprite
  double frame = 0;
  double frameSpeed = 0;  // frames advanced per frame; pictures here mostly hold still
  double xscale = 1, yscale = 1;
  double alpha = 1;
  double angle = 0;
  Color blend = kWhite;
  bool visible = true;
  bool touches = false;  // has contact handlers
  bool solid = false;    // an obstacle that stepToward goes around

  double speed = 0;
  double direction = 0;
  double friction = 0;
  std::array<int, kAlarms> alarm{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

  // --- helpers --------------------------------------------------------------------------
  void destroy();
  void drawSelf();
  bool hasShape() const { return (mask != kNoSprite ? mask : sprite) != kNoSprite; }
  // The contact box: the shape's box times the scale around the origin (a point without shape).
  Box box() const {
    SpriteId shape = mask != kNoSprite ? mask : sprite;
    if (shape == kNoSprite) return Box{x, y, x, y};
    if (shape != boxShape_) localBoxOf(shape);
    double x1 = x + boxLocal_.left * xscale, x2 = x + boxLocal_.right * xscale;
    double y1 = y + boxLocal_.top * yscale, y2 = y + boxLocal_.bottom * yscale;
    // As std::min and std::max choose, without <algorithm> in every kind's header.
    return Box{x2 < x1 ? x2 : x1, y2 < y1 ? y2 : y1, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
  }
  bool containsPoint(double px, double py) const { return hasShape() && box().contains(px, py); }
  void setSpeedDirection(double s, double dir) {
    speed = s;
    direction = dir;
  }
  // Straight toward (tx, ty) by at most step; exactly onto the point when it is nearer.
  void stepToward(double tx, double ty, double step);
  // The same, going around solid entities in the way.
  void stepTowardAvoiding(double tx, double ty, double step);
  double distanceToBox(const Entity& other) const;

  // Paths: follow a path at speed units a frame. Relative paths start at the entity's place.
  void pathStart(const Path* path, double speed, PathEnd end, bool absolute);
  void pathEnd() { path_ = nullptr; }
  bool onPath() const { return path_ != nullptr; }
  double pathPosition() const { return pathPos_; }

 private:
  // Lands on the target when it is within one step; false when it is farther.
  bool arriveWithin(double tx, double ty, double step);
  void localBoxOf(SpriteId shape) const;
  friend class Game;
  void advancePath();

  Game* game_ = nullptr;
  const KindInfo* kind_ = nullptr;  // set on adoption, when the entity is whole
  int id_ = 0;
  uint16_t kindIndex_ = 0;  // the game's number for kind_, into its table of who listens
  // The shape's box around its origin, unscaled, as last looked up.
  mutable SpriteId boxShape_ = kNoSprite;
  mutable Box boxLocal_{};
  bool alive_ = true;
  bool active_ = true;
  bool outside_ = false;
  // The direction last moved in and its cosine and sine: most things fly straight for many
  // frames, and the runtime need not work the same turn out again each frame.
  double movedDirection_ = std::numeric_limits<double>::quiet_NaN(), movedCos_ = 1, movedSin_ = 0;

  const Path* path_ = nullptr;
  double pathPos_ = 0, pathSpeed_ = 0, pathOx_ = 0, pathOy_ = 0;
  PathEnd pathEndAction_ = PathEnd::Stop;
};

}  // namespace tk
