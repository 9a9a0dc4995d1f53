// SPDX-License-Identifier: MIT
// The shop's three pages driven headless: purchases and selections against the save file, the
// not-enough-coins message, the hidden-mode unlock, the songs, the arrows and the drag scroller.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "mainmode/personaje.h"
#include "shop/articulo_tienda.h"
#include "shop/coll_vertical.h"
#include "shop/items.h"
#include "shop/mensaje_compra.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

constexpr const char* kPersonajes = "rm_tienda_pesonajes";
constexpr const char* kBalas = "rm_tienda_balas";
constexpr const char* kCanciones = "rm_tienda_canciones";

class ShopTest : public GameTest {
 protected:
  // Starts the game on a save holding these keys and walks from the menu into a shop page.
  void enter(const std::string& room, const std::map<std::string, IniValue>& save = {}) {
    if (!save.empty()) writeSave(save);
    boot();
    ASSERT_TRUE(runUntilRoom("rm_menu"));
    if (room == kPersonajes) {
      ASSERT_TRUE(tapOn("crear_tienda"));
      frames(1);
    } else {
      game().goTo(room);
      frames(1);
    }
    ASSERT_EQ(game().roomName(), room);
    session->audio().clear();
    game().log().clear();
  }
  // Drops the game and its save folder's files, for the next case of a table.
  void startAfresh() {
    session.reset();
    for (const auto& f : std::filesystem::directory_iterator(dir.path()))
      std::filesystem::remove_all(f.path());
  }
  tk::Entity& entity(const std::string& kind) {
    tk::Entity* e = game().firstByName(kind);
    EXPECT_NE(e, nullptr) << kind;
    return *e;
  }
  ArticuloTienda& tile(const std::string& kind) {
    return static_cast<ArticuloTienda&>(entity(kind));
  }
  // A tap on a tile where it stands on the display (the view is moved to it first if needed).
  void tapTile(const std::string& kind) {
    tk::Entity& e = entity(kind);
    if (e.y - game().viewY() > tk::kDisplayHeight - 100 || e.y - game().viewY() < 100)
      game().setView(0, std::clamp(e.y - 540, 0.0, game().room().height - 1080.0));
    ASSERT_TRUE(tapOn(kind));
  }
  int plays(const std::string& sound) {
    return session->audio().playCount(game().assets().sound(sound));
  }
  double saved(const std::string& key) { return savedNumber(key).value_or(-1); }
  bool message() { return game().exists<mensaje_compra>(); }
  // Runs until the message has gone on its own.
  void waitOutMessage() {
    for (int i = 0; i < mensaje_compra::kDuracion + 1 && message(); ++i) frames(1);
    ASSERT_FALSE(message());
  }
  // The store is closed again and nothing misused it.
  void expectStoreClosed() {
    EXPECT_FALSE(G().quelm_ini.has_value());
    EXPECT_TRUE(game().errors().empty());
  }
  double viewTop() { return game().viewY(); }
  double maxTop() { return game().room().height - tk::kDisplayHeight; }
  const SmoothView& scroller() { return game().first<coll_vertical>()->vista(); }
  // Drags the finger from one display y to another in steps, keeping it down.
  void dragTo(double x, double fromY, double toY, int steps) {
    for (int i = 1; i <= steps; ++i) {
      move(x, fromY + (toY - fromY) * i / steps);
      frames(1);
    }
  }
  std::vector<std::string> soundCalls() {
    std::vector<std::string> out;
    for (const auto& c : session->audio().calls())
      out.push_back(c.op + " " + game().assets().soundDef(c.sound).name + (c.loop ? " loop" : ""));
    return out;
  }
};

// --- purchases ----------------------------------------------------------------------------------

struct Article {
  const char* room;
  const char* kind;
  const char* key;  // ownership key
  int64_t price;
  const char* selectionKey;
  int selection;
};
const Article kArticles[] = {
    {kPersonajes, "item2", "personaje2", 9000, "personaje", 1},
    {kPersonajes, "item13", "personaje13", 15000, "personaje", 12},
    {kPersonajes, "item31", "personaje31", 15000, "personaje", 30},
    {kPersonajes, "item40", "personaje40", 9000, "personaje", 39},
    {kBalas, "boton_bala2", "bala2", 10000, "balaactual", 1},
    {kBalas, "boton_bala5", "bala5", 10000, "balaactual", 4},
    {kCanciones, "cancion2", "cancion2", 12000, "cancionactual", 1},
    {kCanciones, "cancion4", "cancion4", 12000, "cancionactual", 3},
};

int selectionOf(Globals& g, const std::string& key) {
  if (key == "personaje") return g.personajeactual;
  if (key == "balaactual") return g.balaactual;
  return g.cancionactual;
}

TEST_F(ShopTest, AnEqualBalanceBuysAndLeavesNothing) {
  for (const Article& a : kArticles) {
    SCOPED_TRACE(a.kind);
    enter(a.room, {{"puntajetotal", double(a.price)}});
    // The saved balance is charged, not the one shown.
    G().dinerototal = a.price * 5;
    tapTile(a.kind);
    EXPECT_EQ(saved("puntajetotal"), 0);
    EXPECT_EQ(saved(a.key), 1);
    EXPECT_EQ(saved(a.selectionKey), a.selection);
    EXPECT_EQ(G().dinerototal, 0);
    EXPECT_EQ(tile(a.kind).poseido(), 1);
    EXPECT_EQ(selectionOf(G(), a.selectionKey), a.selection);
    EXPECT_EQ(plays("snd_comprar"), 1);
    EXPECT_EQ(plays("snd_error_compra"), 0);
    EXPECT_FALSE(message());
    expectStoreClosed();
    // At once on screen: the marker is on it and the overlay is gone at the next draw.
    frames(1);
    auto markers =
        session->canvas().spritesNamed(tile(a.kind).is<ItemPersonaje>() ? "spr_seleccion_personaje"
                                       : std::string(a.room) == kBalas  ? "spr_seleccion_arma"
                                                                       : "spr_seleccion_canciones");
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0]->x, tile(a.kind).x);
    for (const tk::DrawOp* op : session->canvas().spritesNamed("spr_item_comprar"))
      EXPECT_FALSE(op->x == tile(a.kind).x && std::abs(op->y - tile(a.kind).y) < 1);
    startAfresh();
  }
}

TEST_F(ShopTest, OneCoinShortShowsTheMessageAndWritesNothing) {
  for (const Article& a : kArticles) {
    SCOPED_TRACE(a.kind);
    enter(a.room, {{"puntajetotal", double(a.price - 1)}});
    const int before = selectionOf(G(), a.selectionKey);
    tapTile(a.kind);
    EXPECT_TRUE(message());
    EXPECT_EQ(plays("snd_error_compra"), 1);
    EXPECT_EQ(plays("snd_comprar"), 0);
    EXPECT_EQ(saved("puntajetotal"), double(a.price - 1));
    EXPECT_FALSE(savedNumber(a.key).has_value());
    EXPECT_FALSE(savedNumber(a.selectionKey).has_value());
    EXPECT_EQ(G().dinerototal, a.price - 1);
    EXPECT_EQ(tile(a.kind).poseido(), 0);
    EXPECT_EQ(selectionOf(G(), a.selectionKey), before);
    expectStoreClosed();
    startAfresh();
  }
}

TEST_F(ShopTest, TheSavedBalanceDecidesNotTheShownOne) {
  enter(kPersonajes, {{"puntajetotal", 9000.0}});
  G().dinerototal = 0;  // what the labels show does not matter
  tapTile("item2");
  EXPECT_EQ(saved("personaje2"), 1);
  EXPECT_EQ(G().dinerototal, 0);
  G().dinerototal = 1000000;
  tapTile("item3");
  EXPECT_TRUE(message());
  EXPECT_FALSE(savedNumber("personaje3").has_value());
}

// Every item's tag and its charge agree, and the dear ones are the seven the shop names.
TEST_F(ShopTest, EveryItemChargesWhatItsTagSays) {
  enter(kPersonajes, {{"puntajetotal", 1000000.0}});
  int64_t balance = 1000000;
  std::vector<int> dear;
  frames(1);
  for (int n = 1; n <= kTotalPersonajes; ++n) {
    std::string kind = "item" + std::to_string(n);
    ArticuloTienda& t = tile(kind);
    EXPECT_EQ(t.indice(), n - 1);
    EXPECT_EQ(int(t.frame), n - 1) << kind;
    // The tag stands 110 above the tile; item 1 has none.
    const tk::DrawOp* tag = nullptr;
    for (const tk::DrawOp* op : session->canvas().texts())
      if (op->x == t.x && std::abs(op->y - (t.y - 110)) < 1) tag = op;
    if (n == 1) {
      EXPECT_EQ(tag, nullptr);
      continue;
    }
    ASSERT_NE(tag, nullptr) << kind;
    std::string digits;
    for (char ch : tag->text)
      if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
    const int64_t shown = std::stoll(digits);
    tapTile(kind);
    frames(1);
    EXPECT_EQ(balance - int64_t(saved("puntajetotal")), shown) << kind;
    balance = int64_t(saved("puntajetotal"));
    EXPECT_EQ(saved("personaje" + std::to_string(n)), 1) << kind;
    EXPECT_EQ(G().personajeactual, n - 1);
    if (shown == 15000)
      dear.push_back(n);
    else
      EXPECT_EQ(shown, 9000) << kind;
  }
  EXPECT_EQ(dear, (std::vector<int>{13, 14, 15, 16, 17, 18, 31}));
  EXPECT_EQ(G().dinerototal, balance);
  EXPECT_EQ(textoPrecio(15000), "$15,000");
  EXPECT_EQ(textoPrecio(1234567), "$1,234,567");
}

TEST_F(ShopTest, AnOwnedTileSelectsWithoutCharge) {
  for (int sonido : {1, 0}) {
    SCOPED_TRACE(sonido);
    enter(kPersonajes, {{"puntajetotal", 500.0}, {"personaje5", 1.0}, {"personaje", 0.0}});
    G().sonido = sonido;
    tapTile("item5");
    EXPECT_EQ(saved("personaje"), 4);
    EXPECT_EQ(G().personajeactual, 4);
    EXPECT_EQ(saved("puntajetotal"), 500);
    EXPECT_EQ(G().dinerototal, 500);
    EXPECT_EQ(plays("snd_aceptar"), sonido);
    EXPECT_EQ(plays("snd_comprar"), 0);
    // The free first character, the same way.
    tapTile("item1");
    EXPECT_EQ(saved("personaje"), 0);
    EXPECT_EQ(G().personajeactual, 0);
    EXPECT_EQ(plays("snd_aceptar"), 2 * sonido);
    expectStoreClosed();
    startAfresh();
  }
}

TEST_F(ShopTest, FreeBulletAndSongSelectAtOnce) {
  enter(kBalas, {{"balaactual", 3.0}, {"bala4", 1.0}});
  tapTile("boton_bala1");
  EXPECT_EQ(saved("balaactual"), 0);
  EXPECT_EQ(G().balaactual, 0);
  EXPECT_EQ(plays("snd_aceptar"), 1);
  game().goTo(kCanciones);
  frames(1);
  globals(game()).cancionactual = 2;
  globals(game()).cancionfondo = 3;
  tapTile("cancion1");
  EXPECT_EQ(saved("cancionactual"), 0);
  EXPECT_EQ(G().cancionfondo, 1);
  auto calls = soundCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "stop cancionfondo3"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "play cancionfondo1 loop"), calls.end());
}

// --- the hidden-mode unlock ---------------------------------------------------------------------

std::map<std::string, IniValue> ownedUpTo(int last, double balance) {
  std::map<std::string, IniValue> keys{{"puntajetotal", balance}};
  for (int n = 2; n <= last; ++n) keys["personaje" + std::to_string(n)] = 1.0;
  return keys;
}

TEST_F(ShopTest, TheLastCharacterUnlocksTheHiddenModeAtOnce) {
  enter(kPersonajes, ownedUpTo(39, 9000));
  ASSERT_EQ(G().juegooculto, 0);
  tapTile("item40");
  EXPECT_EQ(G().juegooculto, 1);
  EXPECT_EQ(saved("juegooculto"), 1);
  // The walk names each character it finds bought, and nothing else.
  std::vector<std::string> expected;
  for (int n = 2; n <= 40; ++n)
    expected.push_back("personaje " + std::to_string(n) + " se ha comprado");
  const auto& lines = game().log().lines();
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()), expected);
}

// Only a flag of exactly 1 counts as bought: one of 2 stops the walk there.
TEST_F(ShopTest, TheUnlockWalkCountsOnlyFlagsOfExactlyOne) {
  auto keys = ownedUpTo(39, 9000);
  keys["personaje20"] = 2.0;
  enter(kPersonajes, keys);
  tapTile("item40");
  EXPECT_EQ(saved("personaje40"), 1);
  EXPECT_EQ(G().juegooculto, 0);
  EXPECT_FALSE(savedNumber("juegooculto").has_value());
  EXPECT_FALSE(game().log().contains("personaje 20 se ha comprado"));
  EXPECT_TRUE(game().log().contains("personaje 19 se ha comprado"));
}

TEST_F(ShopTest, NoOtherPurchaseTouchesTheHiddenMode) {
  // The walk stops at the first character still missing.
  enter(kPersonajes, ownedUpTo(38, 9000));
  tapTile("item39");
  EXPECT_EQ(G().juegooculto, 0);
  EXPECT_FALSE(savedNumber("juegooculto").has_value());
  ASSERT_EQ(game().log().lines().size(), 38u);  // an empty log has no back() to read
  EXPECT_EQ(game().log().lines().back(), "personaje 39 se ha comprado");
  // A re-selection of an owned character never walks.
  game().log().clear();
  tapTile("item39");
  EXPECT_TRUE(game().log().lines().empty());
  // Nor do bullets and songs, even with every character owned but one.
  startAfresh();
  enter(kBalas, ownedUpTo(39, 50000));
  tapTile("boton_bala3");
  game().goTo(kCanciones);
  frames(1);
  tapTile("cancion3");
  EXPECT_EQ(saved("bala3"), 1);
  EXPECT_EQ(saved("cancion3"), 1);
  EXPECT_EQ(G().juegooculto, 0);
  EXPECT_FALSE(savedNumber("juegooculto").has_value());
  EXPECT_TRUE(game().log().lines().empty());
}

// --- the message --------------------------------------------------------------------------------

TEST_F(ShopTest, TheMessageBlocksPricedTilesOnly) {
  enter(kPersonajes, {{"personaje", 4.0}, {"personaje5", 1.0}});
  tapTile("item2");
  ASSERT_TRUE(message());
  // Coins arrive meanwhile; a priced tile under the message still does nothing, owned or not.
  writeSave({{"puntajetotal", 50000.0}});
  mensaje_compra& m = *game().first<mensaje_compra>();
  ASSERT_TRUE(m.containsPoint(tile("item4").x, tile("item4").y));
  tapTile("item4");
  tapTile("item5");
  EXPECT_TRUE(message());
  EXPECT_FALSE(savedNumber("personaje4").has_value());
  EXPECT_EQ(G().personajeactual, 4);
  EXPECT_EQ(plays("snd_aceptar"), 0);
  // The free tile answers, here with the message over it.
  m.x = tile("item1").x;
  tapTile("item1");
  EXPECT_TRUE(message());
  EXPECT_EQ(G().personajeactual, 0);
  EXPECT_EQ(plays("snd_aceptar"), 1);
  // Once it has gone, the same priced tile buys.
  waitOutMessage();
  tapTile("item4");
  EXPECT_EQ(saved("personaje4"), 1);
  // An arrow answers under the message too.
  writeSave({{"puntajetotal", 0.0}});
  tapTile("item3");
  ASSERT_TRUE(message());
  game().first<mensaje_compra>()->x = entity("derecha_canciones").x;
  ASSERT_TRUE(tapOn("derecha_canciones"));
  frames(1);
  EXPECT_EQ(game().roomName(), kCanciones);
}

TEST_F(ShopTest, TheMessageClosesOnItsTimerOrOnAFingerOutside) {
  enter(kBalas);
  G().sonido = 0;  // its beep sounds all the same
  tapTile("boton_bala2");
  ASSERT_TRUE(message());
  EXPECT_EQ(plays("snd_error_compra"), 1);
  EXPECT_EQ(game().first<mensaje_compra>()->depth, -5);
  // It was made on the release frame; it lasts 60 frames from then.
  frames(60 - 1);
  EXPECT_TRUE(message());
  frames(1);
  EXPECT_FALSE(message());

  // A finger held inside its box leaves it open until the timer.
  tapTile("boton_bala3");
  ASSERT_TRUE(message());
  down(960, 540);
  frames(30);
  EXPECT_TRUE(message());
  up();
  frames(60 - 30 - 2);
  EXPECT_TRUE(message());
  frames(2);
  EXPECT_FALSE(message());

  // A finger down outside closes it in that very frame.
  tapTile("boton_bala4");
  ASSERT_TRUE(message());
  down(960, 100);
  frames(1);
  EXPECT_FALSE(message());
  up();
  frames(1);

  // A finger held inside that slides out of the box closes it too.
  tapTile("boton_bala5");
  ASSERT_TRUE(message());
  down(960, 540);
  frames(5);
  EXPECT_TRUE(message());
  move(960, 60);
  frames(1);
  EXPECT_FALSE(message());
  up();
  frames(1);
}

TEST_F(ShopTest, TheMessageKeepsItsPlaceWhileThePageScrolls) {
  enter(kPersonajes);
  game().setView(0, 300);
  tapTile("item2");
  ASSERT_TRUE(message());
  frames(1);
  const mensaje_compra& m = *game().first<mensaje_compra>();
  EXPECT_EQ(m.x, 960);
  EXPECT_EQ(m.y, viewTop() + 540);
  // The dimming covers the whole page, then the panel twice and the words on it.
  const auto& ops = session->canvas().ops();
  auto rect = std::find_if(ops.begin(), ops.end(), [](const tk::DrawOp& op) {
    return op.kind == tk::DrawOp::Rect && op.alpha == 0.5 && op.color == tk::kBlack;
  });
  ASSERT_NE(rect, ops.end());
  EXPECT_EQ(rect->y, 0);
  EXPECT_EQ(rect->y2 - rect->y, game().room().height);
  EXPECT_EQ(session->canvas().spritesNamed("spr_mensaje_compra").size(), 2u);
  const tk::DrawOp* text = session->canvas().findText("Necesitas más dinero\npara comprar.");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->y, m.y);
  EXPECT_EQ(text->color, tk::kBlack);
}

// A balance of 10^15 buys exactly; one beyond it is damaged and buys nothing.
TEST_F(ShopTest, HugeBalancesAreChargedExactly) {
  enter(kPersonajes, {{"puntajetotal", 1e15}});
  EXPECT_EQ(G().dinerototal, 1000000000000000);
  tapTile("item2");
  EXPECT_EQ(saved("personaje2"), 1);
  EXPECT_EQ(saved("puntajetotal"), 1e15 - 9000);
  EXPECT_EQ(G().dinerototal, 999999999991000);
  startAfresh();
  enter(kPersonajes, {{"puntajetotal", 9007199254740994.0}});
  EXPECT_EQ(G().dinerototal, 0);
  tapTile("item2");
  EXPECT_FALSE(savedNumber("personaje2").has_value());
  EXPECT_TRUE(message());
}

// --- the drag scroller --------------------------------------------------------------------------

TEST_F(ShopTest, ThePageFollowsTheFingerWithAShortLag) {
  enter(kPersonajes);
  ASSERT_GT(maxTop(), 0);
  down(960, 800);
  frames(1);
  EXPECT_EQ(viewTop(), 0);
  move(960, 500);
  frames(1);
  // The first frame closes 0.66 of the 300 gap.
  EXPECT_NEAR(viewTop(), 300 * 0.66, 1e-6);
  frames(40);
  // Held still, the page point first touched comes back under the finger.
  EXPECT_NEAR(viewTop(), 300, 0.5);
  up();
  frames(60);
  EXPECT_NEAR(viewTop(), 300, 0.5);
  EXPECT_LT(std::abs(scroller().drag_speed), 0.01);
}

TEST_F(ShopTest, AFlingGlidesOnAndAnEndStopsIt) {
  enter(kPersonajes);
  down(960, 700);
  frames(1);
  dragTo(960, 700, 620, 2);                           // a short quick flick upward
  const double speed = scroller().drag_speed / 0.92;  // the last speed set before the lift
  const double atLift = viewTop();
  up();
  frames(1);
  // After the lift the speed shrinks by 8 % a frame and carries the page about 12.5 times it.
  frames(200);
  EXPECT_GT(viewTop(), atLift + 5);
  EXPECT_NEAR(viewTop() - atLift, 12.5 * speed * 0.92, std::abs(speed) * 1.5);
  EXPECT_LT(std::abs(scroller().drag_speed), 0.01);

  // Far beyond the bottom: clamped at the end, and the glide stops there at once.
  down(960, 1000);
  frames(1);
  dragTo(960, 1000, -2000, 20);
  EXPECT_EQ(viewTop(), maxTop());
  up();
  frames(1);
  EXPECT_EQ(scroller().drag_speed, 0);
  frames(30);
  EXPECT_EQ(viewTop(), maxTop());
  // Held at the end and pushed on, the anchor follows the finger: the way back scrolls at once.
  down(960, 1000);
  frames(1);
  dragTo(960, 1000, 100, 10);
  ASSERT_EQ(viewTop(), maxTop());
  move(960, 160);
  frames(1);
  EXPECT_LT(viewTop(), maxTop());
  up();
  frames(60);
  game().setView(0, maxTop());
  frames(1);
  // Reversing scrolls back at once, and far beyond the top clamps at 0.
  down(960, 200);
  frames(1);
  move(960, 260);
  frames(1);
  EXPECT_LT(viewTop(), maxTop());
  dragTo(960, 260, 3000, 20);
  EXPECT_EQ(viewTop(), 0);
  up();
  frames(30);
  EXPECT_EQ(viewTop(), 0);
  EXPECT_EQ(scroller().drag_speed, 0);
}

TEST_F(ShopTest, ADragThatLiftsOnATileBuysNothing) {
  enter(kPersonajes, {{"puntajetotal", 100000.0}});
  tk::Entity& t = entity("item10");
  const double sx = t.x, sy = t.y - viewTop();
  down(sx, sy);
  frames(1);
  dragTo(sx, sy, sy - 120, 4);
  dragTo(sx, sy - 120, sy, 4);  // back over the tile it started on
  frames(20);
  up();
  frames(2);
  EXPECT_TRUE(t.containsPoint(game().input().x(), game().input().y()));
  EXPECT_FALSE(savedNumber("personaje10").has_value());
  EXPECT_EQ(G().personajeactual, 0);
  EXPECT_FALSE(message());
  EXPECT_EQ(plays("snd_comprar") + plays("snd_aceptar") + plays("snd_error_compra"), 0);
}

// A flick, then a touch to stop the glide: the tile under the finger is not bought. Once the
// page is still, the same tap buys.
TEST_F(ShopTest, ATouchThatStopsAGlideBuysNothing) {
  enter(kPersonajes, {{"puntajetotal", 100000.0}});
  down(960, 900);
  frames(1);
  dragTo(960, 900, 700, 2);
  up();
  frames(3);
  ASSERT_GT(std::abs(scroller().drag_speed), 5);
  // Wherever the page has got to, the touch lands on a tile.
  tk::Entity* under = nullptr;
  game().each<ArticuloTienda>([&](ArticuloTienda& t) {
    if (!under && t.y - viewTop() > 300 && t.y - viewTop() < 800) under = &t;
  });
  ASSERT_NE(under, nullptr);
  const std::string kind = under->kindName();
  const double sx = under->x, sy = under->y - viewTop() - scroller().drag_speed * 2;
  tap(sx, sy);
  frames(2);
  EXPECT_EQ(scroller().drag_speed, 0);
  EXPECT_EQ(G().dinerototal, 100000);
  EXPECT_EQ(plays("snd_comprar") + plays("snd_aceptar"), 0) << kind;
  // On the still page a tap buys.
  tapTile("item10");
  EXPECT_EQ(saved("personaje10"), 1);
  EXPECT_EQ(G().dinerototal, 100000 - 9000);
}

// A press whose finger wanders more than a little is a drag, even back where it started; a
// finger that shakes a little still taps.
TEST_F(ShopTest, APressThatMovedBuysNothingAndAShakyTapBuys) {
  struct Case {
    double wander;
    bool buys;
  } cases[] = {{4, true}, {12, true}, {25, false}, {60, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wander);
    startAfresh();
    enter(kPersonajes, {{"puntajetotal", 100000.0}});
    tk::Entity& t = entity("item10");
    const double sx = t.x, sy = t.y - viewTop();
    down(sx, sy);
    frames(1);
    move(sx, sy - c.wander);
    frames(1);
    move(sx, sy);
    frames(5);
    up();
    frames(2);
    EXPECT_EQ(savedNumber("personaje10").has_value(), c.buys);
  }
}

TEST_F(ShopTest, APageNoTallerThanTheScreenNeverScrolls) {
  enter(kBalas);
  for (int height : {tk::kDisplayHeight, 700}) {
    SCOPED_TRACE(height);
    game().addRoom({"rm_prueba_" + std::to_string(height),
                    [](tk::Game& g) { g.create<coll_vertical>(0, 0, 0); }, tk::kDisplayWidth,
                    height});
    game().goTo("rm_prueba_" + std::to_string(height));
    frames(1);
    for (double to : {100.0, 1000.0}) {
      down(960, 540);
      frames(1);
      dragTo(960, 540, to, 10);
      EXPECT_EQ(viewTop(), 0);
      up();
      frames(20);
      EXPECT_EQ(viewTop(), 0);
    }
  }
}

TEST_F(ShopTest, TheScrolledViewIsWhatIsDrawnAndWhatTheFingerHits) {
  enter(kPersonajes, {{"puntajetotal", 9000.0}});
  down(960, 900);
  frames(1);
  dragTo(960, 900, 300, 10);
  up();
  frames(120);
  const double top = viewTop();
  ASSERT_GT(top, 400);
  EXPECT_EQ(session->canvas().viewY(), top);
  // What follows the view keeps its place on the display.
  EXPECT_EQ(entity("salir_tienda").y, top + 120);
  EXPECT_EQ(entity("derecha_canciones").y, top + 540);
  EXPECT_EQ(entity("izquierda_balas").y, top + 540);
  EXPECT_EQ(entity("dinero_total").y, top + 140);  // the balance stays in sight
  EXPECT_EQ(entity("control_personajes").y, 140);
  // A tap at a display point lands on the tile drawn there.
  tk::Entity& t = entity("item26");
  tap(t.x, t.y - top);
  EXPECT_EQ(saved("personaje26"), 1);
  // Entering the page again starts at its top with a still scroller.
  game().goTo(kBalas);
  frames(1);
  game().goTo(kPersonajes);
  frames(1);
  EXPECT_EQ(viewTop(), 0);
  EXPECT_EQ(scroller().drag_speed, 0);
}

// --- the arrows and the exit --------------------------------------------------------------------

TEST_F(ShopTest, ArrowsGoRoundThePagesAndTheExitLeadsToTheMenu) {
  struct Case {
    const char* from;
    const char* arrow;
    const char* to;
    bool mirrored;
  } cases[] = {
      {kPersonajes, "derecha_canciones", kCanciones, false},
      {kPersonajes, "izquierda_balas", kBalas, true},
      {kCanciones, "derecha_balas", kBalas, false},
      {kCanciones, "izquierda_personajes", kPersonajes, true},
      {kBalas, "derecha_personajes", kPersonajes, false},
      {kBalas, "izquierda_canciones", kCanciones, true},
  };
  enter(kPersonajes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrow);
    game().goTo(c.from);
    frames(1);
    tk::Entity& a = entity(c.arrow);
    const double sign = c.mirrored ? -1 : 1;
    EXPECT_EQ(a.xscale, sign);
    tk::Box b = a.box();
    down(b.centreX(), b.centreY() - viewTop());
    frames(1);
    EXPECT_DOUBLE_EQ(a.xscale, 0.9 * sign);
    EXPECT_DOUBLE_EQ(a.yscale, 0.9);
    up();
    frames(1);
    EXPECT_EQ(game().roomName(), c.to);
  }
  for (const char* page : {kPersonajes, kBalas, kCanciones}) {
    game().goTo(page);
    frames(1);
    ASSERT_TRUE(tapOn("salir_tienda"));
    frames(1);
    EXPECT_EQ(game().roomName(), "rm_menu") << page;
  }
  // Neither arrows nor the exit make a sound.
  EXPECT_EQ(plays("snd_aceptar"), 0);
}

// --- what the tiles draw ------------------------------------------------------------------------

TEST_F(ShopTest, TilesDrawTagMarkerAndOverlayInOrder) {
  enter(kCanciones, {{"cancion3", 1.0}, {"cancionactual", 2.0}});
  frames(1);
  const auto& ops = session->canvas().ops();
  auto index = [&](const std::string& sprite, const tk::Entity& e) {
    for (size_t i = 0; i < ops.size(); ++i)
      if (ops[i].kind == tk::DrawOp::Sprite &&
          game().assets().spriteDef(ops[i].sprite).name == sprite && ops[i].x == e.x)
        return int(i);
    return -1;
  };
  // Not owned: tag 280 above, the tile, the overlay at half opacity and 1.5 times, the title.
  const tk::Entity& c2 = entity("cancion2");
  int tag = index("spr_costo_personaje", c2), body = index("spr_boton_cancion", c2),
      over = index("spr_item_comprar", c2);
  ASSERT_GE(tag, 0);
  EXPECT_EQ(ops[size_t(tag)].y, c2.y - 280);
  EXPECT_EQ(ops[size_t(tag) + 1].text, "$12,000");
  EXPECT_EQ(ops[size_t(tag) + 1].color, tk::kWhite);
  EXPECT_LT(tag, body);
  EXPECT_LT(body, over);
  EXPECT_EQ(ops[size_t(over)].alpha, 0.5);
  EXPECT_EQ(ops[size_t(over)].xscale, 1.5);
  EXPECT_EQ(index("spr_seleccion_canciones", c2), -1);
  EXPECT_EQ(ops[size_t(over) + 1].kind, tk::DrawOp::Text);
  EXPECT_EQ(ops[size_t(over) + 1].y, c2.y + 110);
  EXPECT_EQ(ops[size_t(over) + 1].color, tk::kBlack);
  // Owned and selected: the marker, no overlay.
  const tk::Entity& c3 = entity("cancion3");
  EXPECT_GT(index("spr_seleccion_canciones", c3), index("spr_boton_cancion", c3));
  EXPECT_EQ(index("spr_item_comprar", c3), -1);
  // The free tile: no tag.
  EXPECT_EQ(index("spr_costo_personaje", entity("cancion1")), -1);

  // The bullet tiles carry the very look the run fires, at full-size overlay.
  game().goTo(kBalas);
  frames(2);
  for (int n = 1; n <= 5; ++n) {
    const tk::Entity& b = entity("boton_bala" + std::to_string(n));
    EXPECT_GT(index(spriteDeBala(n - 1), b), index("spr_boton_bala", b)) << n;
    if (n > 1) {
      EXPECT_EQ(ops[size_t(index("spr_costo_personaje", b))].y, b.y - 110);
      EXPECT_EQ(ops[size_t(index("spr_item_comprar", b))].xscale, 1);
    }
  }
}

// --- songs --------------------------------------------------------------------------------------

TEST_F(ShopTest, TheSelectedSongRestartsWhenTappedAgain) {
  enter(kCanciones, {{"cancion2", 1.0}, {"cancionactual", 1.0}});
  ASSERT_EQ(G().cancionfondo, 2);
  tapTile("cancion2");
  EXPECT_EQ(soundCalls(), (std::vector<std::string>{"stop cancionfondo2", "play snd_aceptar",
                                                    "play cancionfondo2 loop"}));
  EXPECT_EQ(saved("cancionactual"), 1);
}

TEST_F(ShopTest, ABoughtSongPlaysAtOnce) {
  enter(kCanciones, {{"puntajetotal", 12000.0}});
  tapTile("cancion4");
  EXPECT_EQ(soundCalls(), (std::vector<std::string>{"stop cancionfondo1", "play snd_comprar",
                                                    "play cancionfondo4 loop"}));
  EXPECT_EQ(G().cancionfondo, 4);
  EXPECT_EQ(G().cancionactual, 3);
  // A short balance leaves the music alone.
  session->audio().clear();
  tapTile("cancion2");
  EXPECT_EQ(soundCalls(), (std::vector<std::string>{"play snd_error_compra"}));
  EXPECT_EQ(G().cancionfondo, 4);
}

TEST_F(ShopTest, WithSoundOffASongIsBoughtSilentlyAndTheSwitchStartsIt) {
  enter(kCanciones, {{"puntajetotal", 12000.0}});
  G().sonido = 0;
  tapTile("cancion3");
  auto calls = soundCalls();
  EXPECT_TRUE(std::none_of(calls.begin(), calls.end(),
                           [](const std::string& c) { return c.rfind("play", 0) == 0; }));
  EXPECT_EQ(saved("cancion3"), 1);
  EXPECT_EQ(saved("cancionactual"), 2);
  EXPECT_EQ(G().cancionfondo, 3);
  ASSERT_TRUE(tapOn("salir_tienda"));
  frames(1);
  ASSERT_EQ(game().roomName(), "rm_menu");
  session->audio().clear();
  ASSERT_TRUE(tapOn("boton_sonido"));
  calls = soundCalls();
  EXPECT_NE(std::find(calls.begin(), calls.end(), "play cancionfondo3 loop"), calls.end());
  EXPECT_EQ(G().sonido, 1);
}

// --- the bullet in the next run -----------------------------------------------------------------

TEST_F(ShopTest, TheChosenBulletIsFiredInTheNextRun) {
  enter(kBalas, {{"puntajetotal", 10000.0}});
  tapTile("boton_bala4");
  ASSERT_EQ(G().balaactual, 3);
  game().goTo("rm_juego");
  frames(1);
  down(400, 500);
  frames(40);
  EXPECT_GT(game().count<bala4>(), 0);
  EXPECT_EQ(
      game().count<bala1>() + game().count<bala2>() + game().count<bala3>() + game().count<bala5>(),
      0);
  up();
}

}  // namespace
}  // namespace tronkel::test
