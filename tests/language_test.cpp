// SPDX-License-Identifier: MIT
// The players' language: which one the locale, the browser, the settings and the save choose,
// the ES / EN switch, and every screen's texts in both languages inside their boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "aftergame/replay.h"
#include "core/inicio_variables.h"
#include "core/save_store.h"
#include "menus/configuracion.h"
#include "platform/i18n.h"
#include "platform/sdl/shot.h"
#include "platform/settings.h"
#include "shop/mensaje_compra.h"
#include "tests/support/command.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

// Every test starts in Spanish with the build's catalogues, and leaves the process so.
class Languages : public GameTest {
 protected:
  void SetUp() override {
    tk::startTranslations(TRONKEL_BUILD_LOCALE_DIR);
    tk::setSystemLanguage("es");
    tk::setLanguage("es");
  }
  void TearDown() override {
    session.reset();
    tk::setSystemLanguage("es");
    tk::setLanguage("es");
  }
  bool drawn(const std::string& text) { return session->canvas().findText(text) != nullptr; }
};

TEST(LanguageChoice, FromTheLocaleVariablesAsGettextReadsThem) {
  struct Case {
    const char *language, *lcAll, *lcMessages, *lang;
    std::string want;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "en_US.UTF-8", "en"},
      {nullptr, nullptr, nullptr, "en", "en"},
      {nullptr, nullptr, nullptr, "es_PE.UTF-8", "es"},
      {nullptr, nullptr, nullptr, "fr_FR.UTF-8", "es"},  // no French: Spanish
      {nullptr, nullptr, nullptr, nullptr, "es"},
      {nullptr, nullptr, nullptr, "C.UTF-8", "es"},
      {"", "", "", "en_GB.UTF-8", "en"},                       // empty counts as unset
      {nullptr, "es_MX.UTF-8", nullptr, "en_US.UTF-8", "es"},  // LC_ALL first
      {nullptr, nullptr, "en_US.UTF-8", "es_ES.UTF-8", "en"},  // then LC_MESSAGES
      {nullptr, "en_US.UTF-8", "es_ES.UTF-8", nullptr, "en"},
      {"fr:en", nullptr, nullptr, "fr_FR.UTF-8", "en"},  // the first one we have
      {"es:en", nullptr, nullptr, "en_US.UTF-8", "es"},
      {"de", nullptr, nullptr, "en_US.UTF-8", "en"},  // the locale ends the list
      {"en", nullptr, nullptr, "C", "es"},            // the C locale ignores LANGUAGE
      {"en", "POSIX", nullptr, nullptr, "es"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tk::languageOfLocale(c.language, c.lcAll, c.lcMessages, c.lang), c.want)
        << (c.language ? c.language : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
        << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(LanguageChoice, FromTheBrowsersPreferredLanguages) {
  struct Case {
    std::vector<std::string> list;
    std::string want;
  };
  const Case cases[] = {
      {{"en-US", "es"}, "en"},
      {{"fr-FR", "en-GB"}, "en"},
      {{"es-419", "en"}, "es"},
      {{"de-DE", "it"}, "es"},
      {{}, "es"},
      {{"EN"}, "en"},
      {{""}, "es"},
  };
  for (const Case& c : cases) EXPECT_EQ(tk::languageOfList(c.list), c.want) << c.list.size();
}

TEST(LanguageChoice, TheFirstSettingThatIsNotAutoWinsElseTheSystem) {
  tk::setSystemLanguage("en");
  EXPECT_EQ(tk::chooseLanguage({"auto", "auto"}), "en");
  EXPECT_EQ(tk::chooseLanguage({"es", "en"}), "es");
  EXPECT_EQ(tk::chooseLanguage({"auto", "es"}), "es");
  EXPECT_EQ(tk::chooseLanguage({"klingon", ""}), "en");  // a bad save value
  tk::setSystemLanguage("es");
  EXPECT_EQ(tk::chooseLanguage({"auto", "en"}), "en");
  EXPECT_EQ(tk::chooseLanguage({}), "es");
}

// The program itself, started from a shell with a locale: a secret code's message comes back in
// the state file in the language the locale asks for.
TEST(LanguageChoice, TheProgramSpeaksItsLocalesLanguage) {
  struct Case {
    const char* env;
    const char* message;
  };
  const char* english = "CODE ACTIVATED. A new power is unlocked.";
  const char* spanish = "CÓDIGO ACTIVADO. Se ha habilitado un nuevo poder.";
  const Case cases[] = {
      {"LANG=en_US.UTF-8", english},   {"LANG=es_PE.UTF-8", spanish},
      {"LANG=fr_FR.UTF-8", spanish},   {"LANG=fr_FR.UTF-8 LANGUAGE=fr:en", english},
      {"LANG=C LANGUAGE=en", spanish}, {"LANG=es_ES.UTF-8 LC_ALL=en_GB.UTF-8", english},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string script = writeFile(dir, "code.txt", "70 dialog ONU BEL\n");
    const std::string state = (dir.path() / "state.json").string();
    CommandRun run = runCommand(
        std::string("env -u LANGUAGE -u LC_ALL -u LC_MESSAGES ") + c.env + " " + TRONKEL_BINARY,
        "--headless --frames 90 --input " + script + " --state " + state, dir);
    ASSERT_EQ(run.exitCode, 0) << c.env << ": " << run.err;
    std::ifstream in(state);
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(j.contains("messages")) << c.env;
    EXPECT_EQ(j["messages"], nlohmann::json::array({c.message})) << c.env;
  }
}

TEST(LanguageChoice, SpanishAndEachCompiledCatalogueInTurn) {
  EXPECT_EQ(tk::languages(), (std::vector<std::string>{"es", "en"}));
  EXPECT_TRUE(tk::knownLanguage("en"));
  EXPECT_FALSE(tk::knownLanguage("fr"));
  tk::setLanguage("es");
  EXPECT_EQ(tk::nextLanguage(), "en");
  tk::setLanguage("en");
  EXPECT_EQ(tk::nextLanguage(), "es");
  tk::setLanguage("fr");  // no catalogue: the game's own
  EXPECT_EQ(tk::language(), "es");
}

TEST(LanguageChoice, TheSettingsFilesTakeAutoEsOrEnOnly) {
  for (const char* ok : {"auto", "es", "en"}) {
    tk::Settings s = tk::Settings::defaults();
    std::string error;
    EXPECT_TRUE(s.loadJson(std::string("{\"language\": \"") + ok + "\"}", error)) << error;
    EXPECT_EQ(s.language, ok);
  }
  for (const char* bad : {"\"fr\"", "\"EN\"", "1", "\"\""}) {
    tk::Settings s = tk::Settings::defaults();
    std::string error;
    EXPECT_FALSE(s.loadJson(std::string("{\"language\": ") + bad + "}", error)) << bad;
    EXPECT_EQ(error.rfind("language must be ", 0), 0u) << error;
  }
  EXPECT_EQ(tk::Settings::defaults().language, "auto");
}

TEST(Sentences, PlaceholdersTakeTheirValuesInAnyOrder) {
  EXPECT_EQ(tk::fill("Puntaje: {puntos}", {{"puntos", "120"}}), "Puntaje: 120");
  EXPECT_EQ(tk::fill("{b} y {a}, {a}", {{"a", "1"}, {"b", "2"}}), "2 y 1, 1");
  // A value is put in as it is: braces in a player's name are not filled again.
  EXPECT_EQ(tk::fill("{n} {m}", {{"n", "{m}"}, {"m", "x"}}), "{m} x");
  // What names no value stays as written.
  EXPECT_EQ(tk::fill("{otro} {puntos", {{"puntos", "1"}}), "{otro} {puntos");
}

TEST_F(Languages, TheCatalogueTranslatesAndUnknownTextsStayAsTheyAre) {
  tk::setLanguage("en");
  EXPECT_STREQ(_("Cargando..."), "Loading...");
  EXPECT_EQ(tk::fill(_("Pulsa {tecla} para continuar"), {{"tecla", "Esc"}}),
            "Press Esc to continue");
  EXPECT_STREQ(_("no es un texto del juego"), "no es un texto del juego");
  tk::setLanguage("es");
  EXPECT_STREQ(_("Cargando..."), "Cargando...");
}

// The language of the first frame: the save's choice, else the settings', else the system's.
TEST_F(Languages, TheStartUpScreenSpeaksTheChosenLanguage) {
  struct Case {
    const char* saved;  // nullptr: no choice in the save
    const char* setting;
    const char* system;
    const char* loading;
  };
  const Case cases[] = {
      {nullptr, "auto", "es", "Cargando..."}, {nullptr, "auto", "en", "Loading..."},
      {nullptr, "en", "es", "Loading..."},    {nullptr, "es", "en", "Cargando..."},
      {"en", "es", "es", "Loading..."},       {"es", "auto", "en", "Cargando..."},
      {"auto", "auto", "en", "Loading..."},
  };
  for (const Case& c : cases) {
    session.reset();
    std::filesystem::remove(dir.path() / kSaveFile);
    if (c.saved) writeSave({{kClaveIdioma, std::string(c.saved)}});
    tk::setSystemLanguage(c.system);
    tk::setLanguage("es");
    adjust = [&](SessionOptions& o) { o.settings.language = c.setting; };
    boot();
    frames(1);
    EXPECT_TRUE(drawn(c.loading)) << (c.saved ? c.saved : "-") << " " << c.setting;
  }
}

TEST_F(Languages, TheSwitchChangesTheTextsAtOnceAndIsKept) {
  boot();
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  frames(2);
  EXPECT_TRUE(drawn("JUGAR"));
  ASSERT_TRUE(tapOn("configuracion"));
  frames(1);
  EXPECT_TRUE(drawn("Velocidad de\nmovimiento"));
  ASSERT_TRUE(tapOn("boton_idioma"));
  frames(1);
  EXPECT_TRUE(drawn("Movement\nspeed"));
  EXPECT_TRUE(drawn("PLAY"));
  EXPECT_FALSE(drawn("JUGAR"));
  EXPECT_EQ(savedText(kClaveIdioma), "en");
  // The panel stays open for the next change.
  EXPECT_TRUE(game().exists<fondo_control_veloc>());

  // Kept: the next start is in English whatever the system says.
  session.reset();
  tk::setLanguage("es");
  boot();
  frames(1);
  EXPECT_TRUE(drawn("Loading..."));
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  ASSERT_TRUE(tapOn("configuracion"));
  ASSERT_TRUE(tapOn("boton_idioma"));
  frames(1);
  EXPECT_TRUE(drawn("Velocidad de\nmovimiento"));
  EXPECT_EQ(savedText(kClaveIdioma), "es");
  EXPECT_EQ(tk::language(), "es");
}

// --- every screen, in both languages, its texts inside their boxes ------------------------------

class ScreenTexts : public Languages, public ::testing::WithParamInterface<std::tuple<int, bool>> {
 public:
  using Languages::boot;
  using Languages::frames;
  using Languages::G;
  using Languages::game;
  using Languages::runUntilRoom;
  using Languages::tapOn;
  using Languages::writeSave;
};

struct Screen {
  const char* name;
  std::function<void(ScreenTexts&)> enter;
};

// A save that fills the menu: big numbers, a long name, the hidden and the Zorvo modes open.
void richSave(ScreenTexts& t) {
  t.writeSave({{"usuario", std::string("Ñandú Montaña 1")},
               {"puntaje", 987654321.0},
               {"puntajetotal", 12345678.0},
               {"puntajeonline", 7654321.0},
               {"juegooculto", 1.0},
               {"puntajeoculto", 98765.0},
               {"codigo2", 1.0},
               {"tuto", 0.0}});
}

const std::vector<Screen>& screens() {
  static const std::vector<Screen> list = {
      {"start-up", [](ScreenTexts& t) { t.boot(), t.frames(2); }},
      {"menu",
       [](ScreenTexts& t) {
         richSave(t);
         t.boot();
         t.runUntilRoom("rm_menu");
         t.frames(2);
       }},
      {"menu without a name",
       [](ScreenTexts& t) {
         t.boot();
         t.runUntilRoom("rm_menu");
         t.frames(2);
       }},
      {"settings panel",
       [](ScreenTexts& t) {
         richSave(t);
         t.boot();
         t.runUntilRoom("rm_menu");
         t.tapOn("configuracion");
         t.frames(1);
       }},
      {"quit question",
       [](ScreenTexts& t) {
         richSave(t);
         t.boot();
         t.runUntilRoom("rm_menu");
         t.game().system().canQuit = true;  // as on a desktop
         t.game().input().keyRelease(tk::kKeyBack);
         t.frames(2);
       }},
      {"share panel",
       [](ScreenTexts& t) {
         t.boot();
         t.runUntilRoom("rm_menu");
         t.tapOn("boton_compartir");
         t.frames(1);
       }},
      {"information", [](ScreenTexts& t) { t.boot(1, "rm_info"), t.frames(2); }},
      {"shop characters",
       [](ScreenTexts& t) {
         richSave(t);
         t.boot(1, "rm_tienda_pesonajes");
         t.frames(2);
       }},
      {"shop bullets", [](ScreenTexts& t) { t.boot(1, "rm_tienda_balas"), t.frames(2); }},
      {"shop songs", [](ScreenTexts& t) { t.boot(1, "rm_tienda_canciones"), t.frames(2); }},
      {"shop, not enough money",
       [](ScreenTexts& t) {
         t.boot(1, "rm_tienda_balas");
         t.frames(1);
         t.game().create<mensaje_compra>(960, 540, -5);
         t.frames(1);
       }},
      {"main mode instructions", [](ScreenTexts& t) { t.boot(1, "rm_juego"), t.frames(2); }},
      {"main mode run",
       [](ScreenTexts& t) {
         t.boot(1, "rm_juego");
         t.frames(1);
         t.game().input().fingerDown(960, 800);
         t.frames(30);
         t.G().punaje = 123456789;
         t.frames(1);
       }},
      {"main mode paused",
       [](ScreenTexts& t) {
         t.boot(1, "rm_juego");
         t.frames(1);
         t.game().input().fingerDown(960, 800);
         t.frames(10);
         t.game().input().fingerUp();
         t.game().input().keyRelease(tk::kKeyBack);
         t.frames(2);
       }},
      {"after the game",
       [](ScreenTexts& t) {
         t.boot(1, "rm_replay");
         t.G().punaje = 123456789;
         t.G().puntajeMaxTemporada = 987654321;
         t.G().puntajeMaximo = 987654321;
         t.frames(2);
       }},
      {"rate prompt",
       [](ScreenTexts& t) {
         t.boot(1, "rm_replay");
         t.frames(1);
         t.game().create<mensaje_calificar_juego>(960, 540, -2);
         t.frames(1);
       }},
      {"reward boxes", [](ScreenTexts& t) { t.boot(1, "rm_recompensa"), t.frames(200); }},
      {"hidden mode", [](ScreenTexts& t) { t.boot(1, "rm_JuegoOculto"), t.frames(2); }},
      {"hidden mode lost",
       [](ScreenTexts& t) { t.boot(1, "rm_perder_juego_oculto"), t.frames(2); }},
      {"Zorvo mode", [](ScreenTexts& t) { t.boot(1, "rm_juegoZorvo"), t.frames(2); }},
      {"Zorvo mode lost", [](ScreenTexts& t) { t.boot(1, "rm_replay_juego_zorvo"), t.frames(2); }},
  };
  return list;
}

struct Placed {
  std::string text;
  tk::Box box;
};

tk::Box spriteBox(const tk::Assets& a, const tk::DrawOp& op) {
  const tk::SpriteDef& d = a.spriteDef(op.sprite);
  double x1 = op.x - d.ox * op.xscale, x2 = x1 + d.w * op.xscale;
  double y1 = op.y - d.oy * op.yscale, y2 = y1 + d.h * op.yscale;
  return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Across, the glyphs' edges round by a unit or two; down, a line's height holds the font's gap
// below the letters too.
bool within(const tk::Box& inner, const tk::Box& outer, double lineGap) {
  constexpr double kSlack = 2;
  const double down = std::max(kSlack, lineGap);
  return inner.left >= outer.left - kSlack && inner.right <= outer.right + kSlack &&
         inner.top >= outer.top - down && inner.bottom <= outer.bottom + down;
}

// Every text of the frame that leaves its box: the topmost unturned, opaque picture drawn under it
// that holds the text's centre (a button, a panel, a label), else the screen. A text wholly off the
// screen (further down a page that scrolls) is not seen, and on such a page only its box counts.
std::vector<std::string> textsOutside(Session& s) {
  tk::RecordingCanvas& c = s.canvas();
  const tk::Game& g = s.game();
  const tk::Assets& a = g.assets();
  const tk::Box screen{c.viewX(), c.viewY(), c.viewX() + tk::kDisplayWidth,
                       c.viewY() + tk::kDisplayHeight};
  const bool scrolls = g.room().width > tk::kDisplayWidth || g.room().height > tk::kDisplayHeight;
  const tk::FontId before = c.text().font;
  auto text = [](const tk::Box& b) {
    return std::to_string(int(b.left)) + "," + std::to_string(int(b.top)) + "-" +
           std::to_string(int(b.right)) + "," + std::to_string(int(b.bottom));
  };
  std::vector<std::string> out;
  const auto& ops = c.ops();
  for (size_t i = 0; i < ops.size(); ++i) {
    const tk::DrawOp& t = ops[i];
    if (t.kind != tk::DrawOp::Text && t.kind != tk::DrawOp::TextOutlined) continue;
    if (t.text.empty() || t.alpha <= 0) continue;
    c.setFont(t.font);
    const double w = c.textWidth(t.text), h = c.textHeight(t.text);
    const double left = t.halign == tk::HAlign::Left     ? t.x
                        : t.halign == tk::HAlign::Center ? t.x - w / 2
                                                         : t.x - w;
    const double top = t.valign == tk::VAlign::Top      ? t.y
                       : t.valign == tk::VAlign::Middle ? t.y - h / 2
                                                        : t.y - h;
    const tk::Box box{left, top, left + w, top + h};
    if (!box.overlaps(screen)) continue;
    const double gap = 0.12 * c.textHeight("M");
    std::optional<tk::Box> holder = t.clip;
    for (size_t j = i; !holder && j-- > 0;) {
      const tk::DrawOp& p = ops[j];
      if (p.kind != tk::DrawOp::Sprite || p.angle != 0 || p.alpha < 1)
        continue;  // overlays hold nothing
      const tk::Box b = spriteBox(a, p);
      const bool wholeScreen =
          (b.right - b.left) * (b.bottom - b.top) >= 0.9 * tk::kDisplayWidth * tk::kDisplayHeight;
      if (!wholeScreen && b.contains(box.centreX(), box.centreY())) holder = b;
    }
    const tk::Box limit = holder ? *holder : screen;
    if (!within(box, limit, gap) || (!scrolls && !within(box, screen, gap)))
      out.push_back("\"" + t.text + "\" at " + text(box) + " outside " + text(limit));
  }
  c.setFont(before);
  return out;
}

using EveryScreen = ScreenTexts;

TEST_P(EveryScreen, ItsTextsStayInsideTheirBoxes) {
  const Screen& sc = screens()[size_t(std::get<0>(GetParam()))];
  const bool english = std::get<1>(GetParam());
  // The system's language, as a player who never touched the switch has it.
  tk::setSystemLanguage(std::string(english ? "en" : "es"));
  tk::setLanguage(tk::systemLanguage());  // as the program sets it before the first screen
  sc.enter(*this);
  ASSERT_TRUE(session) << sc.name;
  ASSERT_EQ(tk::language(), std::string(english ? "en" : "es"));
  const std::vector<const tk::DrawOp*> texts = session->canvas().texts();
  EXPECT_FALSE(texts.empty()) << sc.name;
  for (const std::string& what : textsOutside(*session)) ADD_FAILURE() << sc.name << ": " << what;
  // For a look with one's own eyes: TRONKEL_LANGUAGE_SHOTS=DIR writes the next frame of each
  // screen there as a PNG.
  if (const char* folder = std::getenv("TRONKEL_LANGUAGE_SHOTS"); folder && session->fonts()) {
    tk::sdl::ShotRenderer shots(game().assets(), *session->fonts());
    ASSERT_TRUE(shots.ok());
    shots.canvas().text() = session->canvas().text();
    game().backends().canvas = &shots.canvas();
    game().frame();
    game().backends().canvas = &session->canvas();
    std::string error, file = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    file = std::string(folder) + "/" + file.substr(file.find('/') + 1) + ".png";
    EXPECT_TRUE(shots.savePng(file, error)) << error;
  }
  if (!english) return;
  // No Spanish left: a text drawn in English is no Spanish id that has a translation.
  for (const tk::DrawOp* t : texts) {
    tk::setLanguage("en");
    EXPECT_EQ(std::string(tk::tr(t->text)), t->text) << sc.name << ": \"" << t->text << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreen,
                         ::testing::Combine(::testing::Range(0, int(screens().size())),
                                            ::testing::Bool()),
                         [](const auto& info) {
                           std::string n = screens()[size_t(std::get<0>(info.param))].name;
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n + (std::get<1>(info.param) ? "_en" : "_es");
                         });

}  // namespace
}  // namespace tronkel::test
