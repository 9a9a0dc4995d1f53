// SPDX-License-Identifier: MIT
// The runtime on its own: small kinds made for the test, a game without the game's rooms.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/game.h"
#include "platform/headless/recording_canvas.h"

namespace {

using tk::Entity;
using tk::Game;

// The log shared by all entities of a test, in the order in which their handlers ran. An entry is
// the entity's tag followed by the event, such as "f:alarm3@160", so one list can tell both who
// was called and when.
struct Trace {
  std::vector<std::string> events;
  void add(std::string e) { events.push_back(std::move(e)); }
  // Compares whole entries: "step" does not match "b:step", so the tag must be part of what is
  // asked for.
  bool has(const std::string& e) const {
    return std::find(events.begin(), events.end(), e) != events.end();
  }
};

// A 100 x 100 square with its origin in the middle.
class cuadro : public Entity {
  // Names the kind and its parent. Queries such as count<familia>() and tests such as
  // is<familia>() take in the children too, so a wrong parent here would change which entities
  // they find.
  TK_KIND(cuadro, Entity)

 public:
  // Without a trace the entity lives and is drawn as usual but logs nothing, which suits tests
  // that look at positions, counts or draws. The trace must outlive the entity.
  explicit cuadro(Trace* t = nullptr, std::string tag = "") : t_(t), tag_(std::move(tag)) {}
  // The box used for touches and contacts comes from this sprite: 50 to each side of the position.
  // Children that override onCreate() call this one first, or they would have no box.
  void onCreate() override { sprite = game().assets().sprite("spr_cuadro"); }
  void onStep() override { log("step"); }
  // The frame number is written into the entry, so a test can tell an alarm on its due frame from
  // one that came a frame early or late.
  void onAlarm(int i) override { log("alarm" + std::to_string(i) + "@" + frame()); }
  void onPress() override { log("press"); }
  void onRelease() override { log("release"); }
  void onTap() override { log("tap"); }
  void onGlobalPress() override { log("gpress"); }
  void onGlobalRelease() override { log("grelease"); }
  void onLeaveRoom() override { log("leave"); }
  void onRoomEnd() override { log("roomend"); }
  void onDestroy() override { log("destroy"); }
  void onKeyRelease(int code) override { log("key" + std::to_string(code)); }
  void onAsync(const tk::AsyncEvent& e) override { log("async" + std::to_string(e.id)); }

 protected:
  void log(const std::string& what) {
    if (t_) t_->add(tag_ + what);
  }
  std::string frame() const { return std::to_string(game().frameNumber()); }
  Trace* t_;
  std::string tag_;
};

// A family with two kinds, and a kind that touches the family.
class familia : public cuadro {
  TK_KIND(familia, cuadro)
 public:
  using cuadro::cuadro;
};
class miembro_a : public familia {
  TK_KIND(miembro_a, familia)
 public:
  using familia::familia;
};
class miembro_b : public familia {
  TK_KIND(miembro_b, familia)
 public:
  using familia::familia;
};
class tocador : public cuadro {
  TK_KIND(tocador, cuadro)
 public:
  using cuadro::cuadro;
  void onCreate() override {
    cuadro::onCreate();
    // Contacts are run for a kind only when it asks for them; a plain cuadro or miembro_b can be
    // touched but hears nothing itself.
    touches = true;
  }
  // Asked for a pair of entities, this answers for the whole family, so tocado and miembro_b are
  // both heard.
  bool listensTo(const Entity& o) const override { return o.is<familia>(); }
  void onContact(Entity& o) override {
    log(std::string("contact:") + o.kindName());
    // The entry is written before the entity goes, and the partner's side of the same contact must
    // still run afterwards.
    if (destroySelf) destroy();
  }
  bool destroySelf = false;
};
class tocado : public miembro_a {
  TK_KIND(tocado, miembro_a)
 public:
  using miembro_a::miembro_a;
  void onCreate() override {
    miembro_a::onCreate();
    touches = true;
  }
  // tocador_lista is a separate kind and no child of tocador, so a tocado touched by one stays
  // silent.
  bool listensTo(const Entity& o) const override { return o.is<tocador>(); }
  void onContact(Entity&) override { log("hit"); }
};

// The same two sides naming the kinds they hear instead of being asked pair by pair, and a kind
// of the first family that names nothing of its own.
class tocador_lista : public cuadro {
  TK_KIND(tocador_lista, cuadro)
 public:
  // Says that this kind's listening is given by the TK_LISTENS_TO lines below and not by a
  // listensTo() of its own.
  TK_LISTENS
  using cuadro::cuadro;
  void onCreate() override {
    cuadro::onCreate();
    touches = true;
  }
  void onContact(Entity& o) override { log(std::string("contact:") + o.kindName()); }
};
class tocador_hijo : public tocador_lista {
  // Declares no listening of its own, so what it hears must come down from tocador_lista.
  TK_KIND(tocador_hijo, tocador_lista)
 public:
  using tocador_lista::tocador_lista;
};
class tocado_lista : public miembro_a {
  TK_KIND(tocado_lista, miembro_a)
 public:
  TK_LISTENS
  using miembro_a::miembro_a;
  void onCreate() override {
    miembro_a::onCreate();
    touches = true;
  }
  void onContact(Entity&) override { log("hit"); }
};
// The listener comes first and the kind it hears second. Hearing goes one way, so a contact that
// runs on both sides needs a line for each, and children are covered on both ends: tocador_hijo
// hears tocado_lista through these two families.
TK_LISTENS_TO(tocador_lista, familia)
TK_LISTENS_TO(tocado_lista, tocador_lista)

// Many kinds that only fill the game's numbering of kinds.
template <int N>
class numerado : public cuadro {
  // Each N makes a separate class and so takes a number of its own among the kinds.
  TK_KIND(numerado, cuadro)
 public:
  using cuadro::cuadro;
};

class mover : public cuadro {
  TK_KIND(mover, cuadro)
 public:
  using cuadro::cuadro;
  void onStep() override {
    log("step");
    // The move is asked for in the middle of the step, to show what happens to the rest of this
    // handler and to the entities whose turn comes later.
    game().goTo("rm_b");
    log("after goTo");  // the handler runs to its end
  }
};
// Alarm 0 sets its own alarm 1 and a partner's alarm 0 to 30; alarm 1 of `salida` leaves the room.
class encadenador : public cuadro {
  TK_KIND(encadenador, cuadro)
 public:
  using cuadro::cuadro;
  void onAlarm(int i) override {
    // Logs first, so the entry exists even for an alarm that goes on to change the room.
    cuadro::onAlarm(i);
    if (i == 0 && partner) {
      alarm[1] = 30;
      partner->alarm[0] = 30;
      // Cleared after one use, so a later alarm 0 would only be logged and would not set the
      // timers again.
      partner = nullptr;
    }
    // Leaving the room hangs on alarm 2, apart from the chain of timers started by alarm 0.
    if (i == 2) game().goTo("rm_b");
  }
  Entity* partner = nullptr;
};
class pintor : public Entity {
  TK_KIND(pintor, Entity)
 public:
  void onDraw() override {
    auto& c = game().canvas();
    c.setColor(tk::kBlack);
    c.setHAlign(tk::HAlign::Right);
    c.drawText(10, 10, "uno\ndos");
    // The bar and the outlined text bring their own colours. They come after setColor() on
    // purpose: neither may change the colour and alignment left for the next drawer.
    c.drawHealthBar(0, 0, 250, 30, 40, tk::kBlack, {255, 0, 0}, {0, 128, 0}, 1, true, false);
    c.drawTextOutlined(5, 5, "+200", tk::kWhite, 4);
  }
};
class lector : public Entity {
  TK_KIND(lector, Entity)
 public:
  // Sets no colour or alignment, so its text shows whatever the entity drawn before it left on the
  // canvas.
  void onDraw() override { game().canvas().drawText(0, 0, "sigue"); }
};
// A game with two empty rooms, one square sprite, one font and a fixed seed. Tests put entities in
// directly with create(), or fill placeA and placeB when the entities must appear as a room is
// built.
class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest() {
    tk::SpriteDef d;
    d.name = "spr_cuadro";
    d.w = d.h = 100;
    d.ox = d.oy = 50;
    assets.addSprite(d);
    tk::FontDef f{"ftn_prueba", "DejaVuSans.ttf", 20};
    assets.addFont(f);
    tk::Backends b;
    // Only the canvas is given, so these tests must keep to parts of the game that need no other
    // backend.
    b.canvas = &canvas;
    game = std::make_unique<Game>(assets, tk::Settings::defaults(), b, 7);
    game->addRoom({"rm_a", [this](Game& g) {
                     // Looked up each time the room is built, so a test may set it after the
                     // fixture is made. The check matters because calling an empty std::function
                     // throws.
                     if (placeA) placeA(g);
                   }});
    game->addRoom({"rm_b", [this](Game& g) {
                     if (placeB) placeB(g);
                   }});
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) game->frame();
  }

  // The order of the members matters: the canvas holds on to the assets and the game uses both,
  // and members are destroyed from the last to the first, so the game goes before what it uses.
  tk::Assets assets;
  tk::RecordingCanvas canvas{assets};
  std::unique_ptr<Game> game;
  std::function<void(Game&)> placeA, placeB;
  Trace t;
};

TEST_F(RuntimeTest, AlarmFiresOnItsFrameAndStandsStillWhileDeactivated) {
  game->start("rm_a");
  auto& e = game->create<cuadro>(0, 0, 0, &t);
  // Set on frame 0 with 30, it must fire on frame 30, neither a frame sooner nor later.
  e.alarm[0] = 30;
  frames(29);
  EXPECT_FALSE(t.has("alarm0@29"));
  frames(1);
  EXPECT_TRUE(t.has("alarm0@30"));

  auto& f = game->create<cuadro>(0, 0, 0, &t, "f:");
  // Set on frame 30, it has 20 left after ten frames. The hundred frames of standing still bring
  // the game to 140, so the alarm is due on 160 instead of 60.
  f.alarm[3] = 30;
  frames(10);
  game->deactivate(f);
  frames(100);  // stands still: 20 frames are left
  EXPECT_EQ(f.alarm[3], 20);
  EXPECT_FALSE(game->exists<cuadro>() && game->count<cuadro>() == 2);  // out of the queries
  game->activate(f);
  frames(19);
  EXPECT_FALSE(t.has("f:alarm3@159"));
  frames(1);
  EXPECT_TRUE(t.has("f:alarm3@160"));
}

TEST_F(RuntimeTest, TimersSetByAnAlarmCountFromTheNextFrame) {
  game->start("rm_a");
  auto& a = game->create<encadenador>(0, 0, 0, &t, "a:");
  // Its place after `a` matters: if timers were counted down entity by entity as alarms fire, this
  // one would lose a frame at once and fire on 30.
  auto& later = game->create<cuadro>(0, 0, 0, &t, "later:");  // after a in the list
  a.partner = &later;
  a.alarm[0] = 1;
  frames(1);
  ASSERT_TRUE(t.has("a:alarm0@1"));
  frames(29);
  EXPECT_FALSE(t.has("a:alarm1@30"));
  EXPECT_FALSE(t.has("later:alarm0@30"));
  // Set to 30 during frame 1, both alarms fire on 31. That holds for the entity's own higher alarm
  // and for an entity that comes later in the list.
  frames(1);
  EXPECT_TRUE(t.has("a:alarm1@31"));
  EXPECT_TRUE(t.has("later:alarm0@31"));
}

TEST_F(RuntimeTest, APressOnTheFrameOfARoomChangeReachesTheNewRoom) {
  placeB = [this](Game& g) { g.create<cuadro>(500, 500, 0, &t, "b:"); };
  game->start("rm_a");
  auto& a = game->create<encadenador>(0, 0, 0, &t, "a:");
  a.alarm[2] = 1;
  // Both inputs are queued while rm_a is live, but the entity that hears them does not exist until
  // the alarm has moved the game to rm_b.
  game->input().fingerDown(500, 500);
  game->input().keyRelease(8);
  frames(1);  // the alarm moves to rm_b before the touches run
  ASSERT_EQ(game->roomName(), "rm_b");
  game->input().fingerUp();
  frames(2);
  EXPECT_TRUE(t.has("b:press"));
  EXPECT_TRUE(t.has("b:gpress"));
  EXPECT_TRUE(t.has("b:key8"));
  EXPECT_TRUE(t.has("b:tap"));
}

TEST_F(RuntimeTest, TapVersusDragAndHeldTooLong) {
  game->start("rm_a");
  game->create<cuadro>(500, 500, 0, &t);
  struct Case {
    const char* name;
    double moveTo;  // x reached while the finger is down
    int holdFrames;
    // What counts is the farthest the finger has strayed, not where it lifts: every case ends back
    // at 500, yet 30 away spoils the tap and 19 does not. On time, 30 frames still make a tap and
    // 31 do not.
    bool tap;
  } cases[] = {
      {"still", 500, 1, true},           {"small wobble", 519, 5, true},
      {"drag", 530, 5, false},           {"exactly thirty frames", 500, 30, true},
      {"held too long", 500, 31, false},
  };
  for (const auto& c : cases) {
    t.events.clear();
    game->input().fingerDown(500, 500);
    frames(1);
    game->input().fingerMove(c.moveTo, 500);
    game->input().fingerMove(500, 500);  // back on the entity before the lift
    // One frame has already passed with the finger down, so the hold adds up to holdFrames; for 1
    // this runs no frame at all.
    frames(c.holdFrames - 1);
    game->input().fingerUp();
    frames(1);
    EXPECT_TRUE(t.has("press")) << c.name;
    // A drag or a long hold costs only the tap; the press and the release are still heard.
    EXPECT_TRUE(t.has("release")) << c.name;
    EXPECT_EQ(t.has("tap"), c.tap) << c.name;
  }
  // Down on the entity, up beside it: no tap, no release on it, but the global release.
  t.events.clear();
  game->input().fingerDown(500, 500);
  frames(1);
  game->input().fingerUp();
  game->input().fingerMove(800, 800);
  game->input().fingerUp();
  frames(2);
  EXPECT_FALSE(t.has("tap"));
  EXPECT_TRUE(t.has("grelease"));
}

TEST_F(RuntimeTest, PressAndLiftArrivingTogetherStillGiveAFrameDown) {
  game->start("rm_a");
  game->create<cuadro>(500, 500, 0, &t);
  game->input().fingerDown(500, 500);
  game->input().fingerUp();
  frames(1);
  // The lift that came in with the press is kept back for the next frame, so code that looks at
  // down() once a frame cannot miss a quick touch.
  EXPECT_TRUE(game->input().down());
  frames(1);
  EXPECT_FALSE(game->input().down());
  EXPECT_TRUE(t.has("tap"));
}

TEST_F(RuntimeTest, RoomChangeInsideAHandlerSkipsTheRestOfTheFrame) {
  placeA = [this](Game& g) {
    g.create<mover>(0, 0, 0, &t, "m:");
    // Made after the mover, so its step would come later in the same frame; that is the step the
    // room change must cut off.
    g.create<cuadro>(0, 0, 0, &t, "other:");
  };
  placeB = [this](Game& g) { g.create<cuadro>(0, 0, 0, &t, "b:"); };
  game->start("rm_a");
  frames(1);
  EXPECT_EQ(game->roomName(), "rm_b");
  EXPECT_TRUE(t.has("m:after goTo"));
  EXPECT_FALSE(t.has("other:step"));  // skipped: the frame ended with the move
  EXPECT_TRUE(t.has("other:roomend"));
  EXPECT_FALSE(t.has("other:destroy"));  // dropped, not destroyed
  EXPECT_FALSE(t.has("b:step"));
  frames(1);
  EXPECT_TRUE(t.has("b:step"));

  // Restarting the live room builds it anew.
  t.events.clear();
  // The old square hears its room end and a new one takes its place; the count of 1 shows that the
  // two do not live side by side.
  game->restartRoom();
  frames(1);
  EXPECT_TRUE(t.has("b:roomend"));
  EXPECT_EQ(game->count<cuadro>(), 1);
}

TEST_F(RuntimeTest, ContactsRunBothSidesByFamilyAndSkipDeactivated) {
  game->start("rm_a");
  // The boxes are 100 wide, so squares 50 apart overlap: 50 to 150 against 100 to 200.
  auto& a = game->create<tocador>(100, 100, 0, &t, "t1:");
  // The id is taken now because the entity is freed within the frame, after which the reference
  // `a` must not be used.
  const int aId = a.id();
  a.destroySelf = true;  // like a shot: its own side destroys it; the partner's side still runs
  game->create<tocado>(150, 100, 0, &t, "v1:");
  auto& b = game->create<tocador>(1000, 100, 0, &t, "t2:");
  game->create<miembro_b>(1050, 100, 0, &t, "m2:");
  game->create<miembro_b>(1500, 900, 0, &t, "far:");
  // Lies over the second tocador, so only being deactivated keeps this pair from making a contact.
  auto& off = game->create<miembro_b>(1000, 120, 0, &t, "off:");
  game->deactivate(off);
  frames(1);
  EXPECT_TRUE(t.has("t1:contact:tocado"));
  EXPECT_TRUE(t.has("v1:hit"));
  EXPECT_EQ(game->find(aId), nullptr);  // gone, and freed at the end of the frame
  EXPECT_TRUE(t.has("t2:contact:miembro_b"));
  // Exactly one entry: miembro_b does not listen, and the pair must not be run again from its
  // side.
  EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "t2:contact:miembro_b"), 1);
  EXPECT_EQ(game->count<familia>(), 3);  // tocado, m2, far (off is deactivated)
  EXPECT_TRUE(b.alive());
}

TEST_F(RuntimeTest, ManyEntitiesFindTheSameContactsAsABruteForceCheck) {
  game->start("rm_a");
  Trace hits;
  std::vector<Entity*> ts, fs;
  for (int i = 0; i < 200; ++i) {
    double x = game->random().real(0, 1900), y = game->random().real(0, 1000);
    // Only the tocador half logs and listens, so each touching pair must leave exactly one contact
    // entry.
    if (i % 2)
      ts.push_back(&game->create<tocador>(x, y, 0, &hits, std::to_string(i) + ":"));
    else
      fs.push_back(&game->create<miembro_b>(x, y, 0));
  }
  // Counted before the frame, while the positions are the ones just given; nothing here has a
  // speed, so the game sees the same boxes.
  size_t expected = 0;
  for (auto* a : ts)
    for (auto* b : fs) expected += a->box().overlaps(b->box());
  frames(1);
  size_t seen = std::count_if(hits.events.begin(), hits.events.end(),
                              [](const std::string& e) { return e.find("contact") != e.npos; });
  EXPECT_EQ(seen, expected);
  // Equal counts of zero would prove nothing, so some pairs must really touch.
  EXPECT_GT(expected, 0u);
}

TEST_F(RuntimeTest, CrowdedContactsRunInCreationOrderOfBothSides) {
  game->start("rm_a");
  Trace hits;
  std::vector<Entity*> all;
  for (int i = 0; i < 120; ++i) {
    // The area is small for 120 squares, which makes sure that many pairs overlap and that one
    // entity is often in several contacts.
    double x = game->random().real(0, 600), y = game->random().real(0, 400);
    std::string tag = std::to_string(i) + ":";
    if (i % 2)
      all.push_back(&game->create<tocador>(x, y, 0, &hits, tag));
    else
      all.push_back(&game->create<tocado>(x, y, 0, &hits, tag));
  }
  // By hand: every touching pair, the earlier entity first, the later one's side after it.
  std::vector<std::string> expected;
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      // Equal parity means the same kind, and neither tocador nor tocado hears its own.
      if (!all[i]->box().overlaps(all[j]->box()) || i % 2 == j % 2) continue;
      // If 3 and 8 touch, the list gets "3:contact:tocado" and then "8:hit".
      auto side = [](size_t k) { return std::to_string(k) + (k % 2 ? ":contact:tocado" : ":hit"); };
      expected.push_back(side(i));
      expected.push_back(side(j));
    }
  frames(1);
  std::vector<std::string> seen;
  for (const std::string& e : hits.events)
    if (e.find("step") == e.npos) seen.push_back(e);
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(seen, expected);
}

// Kinds that name what they hear, their children, and kinds that are asked, in one crowd: every
// touching pair runs the sides that hear the other, the earlier entity first.
TEST_F(RuntimeTest, NamedListeningRunsInCreationOrderBesideAskedKinds) {
  game->start("rm_a");
  Trace hits;
  std::vector<Entity*> all;
  for (int i = 0; i < 160; ++i) {
    double x = game->random().real(0, 600), y = game->random().real(0, 400);
    std::string tag = std::to_string(i) + ":";
    // Four kinds take turns, so a number's remainder by 4 tells its kind in the checks below: 0
    // and 2 name what they hear, itself or through the parent, 1 does so from the other side, and
    // 3 is asked.
    switch (i % 4) {
      case 0:
        all.push_back(&game->create<tocador_lista>(x, y, 0, &hits, tag));
        break;
      case 1:
        all.push_back(&game->create<tocado_lista>(x, y, 0, &hits, tag));
        break;
      case 2:
        all.push_back(&game->create<tocador_hijo>(x, y, 0, &hits, tag));
        break;
      default:
        all.push_back(&game->create<tocado>(x, y, 0, &hits, tag));
    }
  }
  // By hand: the named lists hear families; tocado asks for tocador, which is not in the crowd.
  auto hears = [&](size_t a, size_t b) {
    if (a % 4 == 0 || a % 4 == 2) return b % 4 == 1 || b % 4 == 3;  // familia
    if (a % 4 == 1) return b % 4 == 0 || b % 4 == 2;                // tocador_lista and its child
    return false;
  };
  auto side = [&](size_t a, size_t b) {
    return std::to_string(a) +
           (a % 4 == 1 || a % 4 == 3 ? ":hit" : std::string(":contact:") + all[b]->kindName());
  };
  std::vector<std::string> expected;
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      if (!all[i]->box().overlaps(all[j]->box())) continue;
      // Each direction is checked by itself. For 1 and 2 both sides run, "1:hit" and then
      // "2:contact:tocado_lista"; for 2 and 3 only "2:contact:tocado" does, since tocado does not
      // hear tocador_hijo.
      if (hears(i, j)) expected.push_back(side(i, j));
      if (hears(j, i)) expected.push_back(side(j, i));
    }
  frames(1);
  std::vector<std::string> seen;
  for (const std::string& e : hits.events)
    if (e.find("step") == e.npos) seen.push_back(e);
  EXPECT_GT(expected.size(), 100u);
  EXPECT_EQ(seen, expected);
}

// The table of who hears whom grows as kinds are met: pairs of kinds numbered before and after
// it grew still find each other, and a kind met late hears one met early.
TEST_F(RuntimeTest, NamedListeningHoldsAsManyKindsAreMet) {
  game->start("rm_a");
  game->create<tocador_lista>(100, 100, 0, &t, "early:");
  game->create<tocado_lista>(150, 100, 0, &t, "early-hit:");
  // Makes one entity of each of 150 kinds by unfolding the sequence 0 to 149. They stand in a
  // column at x 1800, far from the others, and overlap only among themselves, where nobody
  // listens.
  [&]<int... N>(std::integer_sequence<int, N...>) {
    (game->create<numerado<N>>(1800, 1000 - 4 * N, 0), ...);
  }
  (std::make_integer_sequence<int, 150>{});
  // First met after the 150 others, this kind must still hear through its parent, which was met
  // before them.
  game->create<tocador_hijo>(600, 600, 0, &t, "late:");
  game->create<tocado>(650, 600, 0, &t, "asked:");
  game->create<tocado_lista>(900, 600, 0, &t, "late-hit:");
  game->create<tocador_lista>(950, 600, 0, &t, "mixed:");
  frames(1);
  for (const char* e : {"early:contact:tocado_lista", "early-hit:hit", "late:contact:tocado",
                        "late-hit:hit", "mixed:contact:tocado_lista"})
    EXPECT_TRUE(t.has(e)) << e;
  EXPECT_FALSE(t.has("asked:hit"));  // tocado hears only tocador itself
  // The five entries asked for above must be the only ones besides the steps; a sixth would mean
  // that some kind hears what it should not.
  EXPECT_EQ(std::count_if(t.events.begin(), t.events.end(),
                          [](const std::string& e) { return e.find("step") == e.npos; }),
            5);
}

TEST_F(RuntimeTest, DrawingGoesHigherDepthFirstAndSkipsDeactivated) {
  game->start("rm_a");
  // The x values serve as labels that can be read back from the recorded draws: depth 10, then 0,
  // then -5 gives 2, 4, 1, with 3 left out.
  game->create<cuadro>(1, 0, -5);
  game->create<cuadro>(2, 0, 10);
  auto& hidden = game->create<cuadro>(3, 0, 0);
  game->create<cuadro>(4, 0, 0);
  game->deactivate(hidden);
  frames(1);
  std::vector<double> xs;
  for (const auto& op : canvas.ops()) xs.push_back(op.x);
  EXPECT_EQ(xs, (std::vector<double>{2, 4, 1}));
}

TEST_F(RuntimeTest, MotionFrictionAndLeavingTheRoomOnce) {
  game->start("rm_a");
  auto& e = game->create<cuadro>(1750, 500, 0, &t);
  // At 100 a frame x goes to 1850, 1950 and 2050, and the left edge, 50 behind, to 1800, 1900 and
  // 2000. The room's right side lies between the last two.
  e.setSpeedDirection(100, 0);
  frames(1);
  EXPECT_DOUBLE_EQ(e.x, 1850);
  frames(1);  // its box still overlaps the room (left edge 1900)
  EXPECT_FALSE(t.has("leave"));
  frames(1);  // left edge at 2050: wholly outside
  EXPECT_TRUE(t.has("leave"));
  frames(3);
  // The square stays outside on the later frames, so the handler must answer to the crossing and
  // not to being out.
  EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "leave"), 1);

  auto& p = game->create<cuadro>(500, 500, 0);
  p.setSpeedDirection(5, 90);  // up the screen
  // Speed 5 loses 0.25 a frame and so reaches 0 after 20 frames; direction 90 makes y smaller, as
  // the last check shows.
  p.friction = 0.25;
  int lived = 0;
  while (p.speed > 0 && lived < 100) {
    frames(1);
    ++lived;
  }
  EXPECT_EQ(lived, 20);
  EXPECT_LT(p.y, 500);
}

TEST_F(RuntimeTest, PathsRelativeRestartAndReverse) {
  game->start("rm_a");
  // Entities are given a pointer to the path, so it must live as long as they follow it.
  tk::Path path({{0, 0}, {100, 0}});
  auto& r = game->create<cuadro>(500, 500, 0);
  // With false the points are taken from where the entity stands, so (0, 0) means (500, 500).
  // After 12 frames it has gone 120 along a path of 100, and the 20 left over count from the start
  // again.
  r.pathStart(&path, 10, tk::PathEnd::Restart, false);
  frames(5);
  EXPECT_DOUBLE_EQ(r.x, 550);
  EXPECT_DOUBLE_EQ(r.y, 500);
  frames(7);  // past the end: starts over from the beginning
  EXPECT_NEAR(r.x, 520, 1e-6);
  EXPECT_DOUBLE_EQ(r.y, 500);

  auto& b = game->create<cuadro>(0, 0, 0);
  // With true the points are room positions. Four frames of 25 reach the end at 100, and two more
  // lead back to 50.
  b.pathStart(&path, 25, tk::PathEnd::Reverse, true);
  frames(4);
  EXPECT_NEAR(b.x, 100, 1e-9);
  frames(2);  // and back
  EXPECT_NEAR(b.x, 50, 1e-9);
}

TEST_F(RuntimeTest, ParticlesFadeFromThreeQuartersAndDie) {
  game->start("rm_a");
  int ps = game->createParticleSystem(-10);
  auto type = std::make_shared<tk::ParticleType>();
  type->sprite = assets.sprite("spr_cuadro");
  type->lifeMin = type->lifeMax = 10;
  type->sizeMin = 0.5;
  type->sizeMax = 1;
  game->particleSystem(ps)->emit(type, 300, 300, 4, game->random());
  frames(1);
  ASSERT_EQ(canvas.ops().size(), 4u);
  for (const auto& op : canvas.ops()) {
    // On its first frame a particle of life 10 is already at age 1, so it has lost a tenth of the
    // starting 0.75 and is drawn at 0.675.
    EXPECT_NEAR(op.alpha, 0.75 * 0.9, 1e-9);
    EXPECT_GE(op.xscale, 0.5);
    EXPECT_LE(op.xscale, 1.0);
  }
  frames(9);
  EXPECT_EQ(game->particleSystem(ps)->count(), 0u);
}

// Bursts of several lives, emitted frame after frame: each frame draws exactly the living, in
// order of birth, each at its own age and size, whoever died before or after it; a type whose
// growth changes grows its particles by the new amount from then on.
TEST_F(RuntimeTest, ParticlesOfManyLivesKeepTheirOrderAndAge) {
  game->start("rm_a");
  int ps = game->createParticleSystem(-10);
  struct Kind {
    int life;
    double incr;
  };
  // The lives are mixed on purpose, so that deaths fall in the middle of the list and not just at
  // its front. A life of 0 is counted as 1 by the model: it dies on its first frame without being
  // drawn.
  const Kind kinds[] = {{2, 0}, {6, -0.1}, {0, 0}, {4, 0.05}};
  std::vector<std::shared_ptr<tk::ParticleType>> types;
  for (const Kind& k : kinds) {
    auto type = std::make_shared<tk::ParticleType>();
    type->sprite = assets.sprite("spr_cuadro");
    type->lifeMin = type->lifeMax = k.life;
    type->sizeIncr = k.incr;
    types.push_back(type);
  }
  struct Alive {
    double x, size;
    int life, age;
    size_t kind;
  };
  std::vector<Alive> model;
  for (int f = 0; f < 16; ++f) {
    // The types are shared with the game's particles, so this must also change those already alive
    // and not just those emitted from here on.
    if (f == 5) types[3]->sizeIncr = -0.2;
    for (size_t k = 0; k < types.size(); ++k) {
      if (f >= 8 && k != 1) continue;  // then only the long ones, until all are gone
      // The last long particle is born on frame 9 and is gone by frame 14, so 16 frames are enough
      // to see the system empty.
      if (f >= 10) break;
      double x = 100 * double(k) + f;
      game->particleSystem(ps)->emit(types[k], x, 300, 1, game->random());
      model.push_back({x, 1, kinds[k].life, 0, k});
    }
    std::vector<Alive> next;
    for (Alive a : model) {
      // Ages first, then removes, then grows, as a frame of the game must: a particle of life 2 is
      // drawn once, at age 1 and half its starting alpha.
      if (++a.age >= std::max(a.life, 1)) continue;
      // A shrinking particle stops at size 0 and does not turn negative, which would draw it
      // mirrored.
      a.size = std::max(0.0, a.size + types[a.kind]->sizeIncr);
      next.push_back(a);
    }
    model = next;
    frames(1);
    ASSERT_EQ(game->particleSystem(ps)->count(), model.size()) << "frame " << f;
    ASSERT_EQ(canvas.ops().size(), model.size()) << "frame " << f;
    for (size_t i = 0; i < model.size(); ++i) {
      const auto& op = canvas.ops()[i];
      EXPECT_EQ(op.x, model[i].x) << "frame " << f << " particle " << i;
      EXPECT_EQ(op.xscale, model[i].size);
      EXPECT_NEAR(op.alpha, 0.75 - 0.75 * double(model[i].age) / model[i].life, 1e-12);
    }
  }
  EXPECT_TRUE(model.empty());
}

TEST_F(RuntimeTest, ViewTurnsDisplayPointsIntoRoomPoints) {
  // The room is taller than the display, so the square at y 2000 can be touched only once the view
  // has moved down.
  game->addRoom({"rm_alta", [this](Game& g) { g.create<cuadro>(500, 2000, 0, &t); }, 1920, 3000});
  game->start("rm_alta");
  game->setView(0, 1500);
  game->input().fingerDown(500, 500);  // display point: room (500, 2000)
  frames(1);
  EXPECT_DOUBLE_EQ(game->input().y(), 2000);
  EXPECT_TRUE(t.has("press"));
}

TEST_F(RuntimeTest, AsyncRepliesAndKeysReachActiveEntities) {
  game->start("rm_a");
  game->create<cuadro>(0, 0, 0, &t, "on:");
  auto& off = game->create<cuadro>(0, 0, 0, &t, "off:");
  game->deactivate(off);
  // Reply and key are queued and handed out on the next frame; the entity that is deactivated by
  // then gets neither.
  game->post(tk::AsyncEvent::http(42, 0, "1_5"));
  game->input().keyRelease(tk::kKeyBack);
  frames(1);
  EXPECT_TRUE(t.has("on:async42"));
  EXPECT_TRUE(t.has("on:key8"));
  EXPECT_FALSE(t.has("off:async42"));
  EXPECT_FALSE(t.has("off:key8"));
}

TEST_F(RuntimeTest, DestroyRunsItsHandlerOnceAndQueriesForgetIt) {
  game->start("rm_a");
  auto& e = game->create<miembro_a>(0, 0, 0, &t);
  int id = e.id();
  e.destroy();
  // The second call is still allowed, because a destroyed entity keeps its memory until the end of
  // the frame; it must not run the handler again.
  e.destroy();
  EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "destroy"), 1);
  EXPECT_FALSE(game->exists<familia>());
  // The queries forget the entity at once, with no frame between; the list itself is emptied only
  // by the frame that follows.
  EXPECT_EQ(game->find(id), nullptr);
  frames(1);
  EXPECT_TRUE(game->entities().empty());
}

TEST_F(RuntimeTest, DeactivateAllButSomeAndBack) {
  game->start("rm_a");
  auto& keep = game->create<cuadro>(0, 0, 0);
  game->create<miembro_a>(0, 0, 0);
  game->create<miembro_b>(0, 0, 0);
  game->deactivateAllExcept({&keep});
  EXPECT_EQ(game->count<cuadro>(), 1);
  // Wakes one kind alone: miembro_b is still asleep, so the family of two counts 1.
  game->activateAll<miembro_a>();
  EXPECT_EQ(game->count<familia>(), 1);
  game->activateAll();
  EXPECT_EQ(game->count<cuadro>(), 3);
  nlohmann::json j;
  game->dump(j);
  EXPECT_EQ(j["room"], "rm_a");
  EXPECT_EQ(j["entities"]["miembro_b"], 1);
  EXPECT_EQ(j["instances"].size(), 3u);
}

TEST_F(RuntimeTest, HealthBarOutlinedTextAndSharedTextSettingsAreRecorded) {
  game->start("rm_a");
  // Depth 5 is drawn before depth 0, so the painter's settings are in place when the reader writes
  // its text.
  game->create<pintor>(0, 0, 5);
  game->create<lector>(0, 0, 0);
  frames(1);
  const tk::DrawOp* later = canvas.findText("sigue");
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->color, tk::kBlack);  // as the last drawer left it
  EXPECT_EQ(later->halign, tk::HAlign::Right);
  EXPECT_EQ(tk::splitLines("uno\ndos").size(), 2u);
  // Halfway between 255 and 0 is 127.5, which must round up to 128.
  EXPECT_EQ(tk::mixColor({255, 0, 0}, {0, 128, 0}, 0.5), (tk::Color{128, 64, 0}));
}

}  // namespace
