// SPDX-License-Identifier: MIT
// The desktop's ways out and the credits: Back on the menu asks "¿Salir de Tronkel?" with Sí and
// No where the program may quit (and nowhere else), and the information screen and --version say
// the version, the licence and what the game is made with.
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/creditos.h"
#include "menus/configuracion.h"
#include "menus/salir.h"
#include "platform/input.h"
#include "tests/support/command.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

class QuitTest : public GameTest {
 protected:
  // The menu of a player with a name, on a desktop (canQuit) or a page.
  void enterMenu(bool desktop = true) {
    writeSave({{"usuario", "Rocio"}});
    boot();
    game().system().canQuit = desktop;
    ASSERT_TRUE(runUntilRoom("rm_menu"));
    frames(2);
  }
  void back() {
    game().input().keyRelease(tk::kKeyBack);
    frames(2);
  }
  bool asking() { return game().exists<fondo_salir>(); }
  bool drew(const std::string& text) { return session->canvas().findText(text) != nullptr; }
};

TEST_F(QuitTest, BackOnTheDesktopsMenuAsksAndNoOrBackAgainStays) {
  enterMenu();
  back();
  ASSERT_TRUE(asking());
  EXPECT_TRUE(game().exists<boton_salir_si>());
  EXPECT_TRUE(game().exists<boton_salir_no>());
  EXPECT_TRUE(drew(kPreguntaSalir));
  EXPECT_TRUE(drew(kSalirSi));
  EXPECT_TRUE(drew(kSalirNo));
  // The question's words sit inside its panel.
  const tk::DrawOp* q = session->canvas().findText(kPreguntaSalir);
  tk::Box panel = game().first<fondo_salir>()->box();
  session->canvas().setFont(q->font);
  double w = session->canvas().textWidth(kPreguntaSalir);
  EXPECT_GE(q->x - w / 2, panel.left + 20);
  EXPECT_LE(q->x + w / 2, panel.right - 20);
  // No closes it, and the game goes on.
  ASSERT_TRUE(tapOn("boton_salir_no"));
  frames(1);
  EXPECT_FALSE(asking());
  EXPECT_FALSE(game().quitting());
  // Back asks again, and Back once more is No.
  back();
  ASSERT_TRUE(asking());
  back();
  EXPECT_FALSE(asking());
  EXPECT_FALSE(game().quitting());
  EXPECT_EQ(game().roomName(), "rm_menu");
}

TEST_F(QuitTest, SiQuits) {
  enterMenu();
  back();
  ASSERT_TRUE(tapOn("boton_salir_si"));
  frames(1);
  EXPECT_TRUE(game().quitting());
}

TEST_F(QuitTest, WhileItAsksTheMenusButtonsAreBlocked) {
  enterMenu();
  back();
  ASSERT_TRUE(tapOn("play"));
  frames(3);
  EXPECT_EQ(game().roomName(), "rm_menu");
  ASSERT_TRUE(tapOn("configuracion"));
  frames(3);
  EXPECT_EQ(game().count<fondo_salir>(), 1);
  EXPECT_FALSE(game().exists<fondo_control_veloc>());
}

TEST_F(QuitTest, NothingAsksOnAPageUnderAnotherPanelOrWhileTheNameIsAsked) {
  enterMenu(/*desktop=*/false);
  back();
  EXPECT_FALSE(asking());  // Back on a page's or a phone's menu does nothing
  EXPECT_EQ(game().roomName(), "rm_menu");

  enterMenu();
  ASSERT_TRUE(tapOn("configuracion"));
  frames(2);
  back();
  EXPECT_FALSE(asking());

  session.reset();
  std::filesystem::remove(dir.path() / "control.ini");
  boot();
  game().system().canQuit = true;
  ASSERT_TRUE(runUntilRoom("rm_menu"));
  frames(2);
  ASSERT_TRUE(session->dialogs().open());  // a first start asks for the name
  back();
  EXPECT_FALSE(asking());
}

TEST(QuitCommand, SiEndsAHeadlessRunThereWithItsState) {
  TempDir dir;
  std::string script =
      writeFile(dir, "s.txt", "62 dialog Lince\n80 key 8\n90 tapon boton_salir_si\n");
  std::string state = (dir.path() / "state.json").string();
  CommandRun r = runCommand(
      TRONKEL_BINARY, "--headless --frames 1000 --input " + script + " --state " + state, dir);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::ifstream in(state);
  nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["frame"], 91);  // the tap's frame ran, and no other after it
}

// --- the credits ----------------------------------------------------------------------------

TEST_F(QuitTest, TheInformationScreenShowsTheVersionTheLicenceAndWhatItIsMadeWith) {
  boot(1, "rm_info");
  game().system().build = "7.8.9";
  frames(2);
  const tk::DrawOp* credits = nullptr;
  for (const tk::DrawOp* t : session->canvas().texts())
    if (t->text.find(kLicencia) != std::string::npos) credits = t;
  ASSERT_NE(credits, nullptr);
  EXPECT_EQ(credits->text, std::string("Versión 7.8.9\n") + kLicencia + "\n" + hechoCon());
  for (const char* part : {"SDL", "FreeType", "DejaVu", "libcurl", "OpenSSL"})
    EXPECT_NE(credits->text.find(part), std::string::npos) << part;
  // Small, whole on the screen, and clear of the back button.
  session->canvas().setFont(credits->font);
  double w = session->canvas().textWidth(credits->text);
  double h = session->canvas().textHeight(credits->text);
  EXPECT_GE(credits->x - w / 2, 300);
  EXPECT_LE(credits->x + w / 2, tk::kDisplayWidth - 20);
  EXPECT_LE(credits->y + h / 2, tk::kDisplayHeight - 10);
  EXPECT_EQ(credits->font, game().assets().font("ftn_tam_muy_peque"));
}

TEST(Credits, VersionPrintsTheVersionTheLicenceAndWhatItIsMadeWith) {
  TempDir dir;
  CommandRun r = runCommand(TRONKEL_BINARY, "--version", dir);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, std::string("tronkel ") + TRONKEL_VERSION + "\n" + kLicencia + "\n" +
                       hechoCon() + "\n");
}

}  // namespace
}  // namespace tronkel::test
