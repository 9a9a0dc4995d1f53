// SPDX-License-Identifier: MIT
// The window's dialogs and the desktop's share and browser, as the menu uses them: typing a name
// with accents, confirming and cancelling, the message box, and the web share addresses.
#include "platform/headless/recording_canvas.h"
#include "platform/sdl/dialog_overlay.h"
#include "platform/sdl/fonts.h"
#include "platform/sim/desktop_phone.h"
#include "tests/support/game_fixture.h"

namespace tronkel::test {
namespace {

class DialogOverlayTest : public GameTest {
 protected:
  // The menu on a first start, with the window's dialogs in place of the scripted ones.
  void SetUp() override {
    make();
    const tk::Assets& a = game().assets();
    overlay = std::make_unique<tk::sdl::DialogOverlay>(
        game(), tk::sdl::DialogOverlay::Fonts{a.font("ftn_tam_minimo"), a.font("ftn_online_score1"),
                                              a.font("ftn_tam_minimo")});
    game().backends().dialogs = overlay.get();
    session->start();
    ASSERT_TRUE(runUntilRoom("rm_menu"));
    ASSERT_TRUE(overlay->shown());
    ASSERT_TRUE(overlay->wantsText());
  }
  void TearDown() override {
    if (session) game().backends().dialogs = &session->dialogs();
  }
  void clearField() {
    while (!overlay->typed().empty()) overlay->key(tk::OverlayKey::Backspace);
  }
  // The overlay's drawing of one frame on a recording canvas.
  std::vector<std::string> drawnTexts() {
    tk::RecordingCanvas c(game().assets(), session->fonts());
    c.beginFrame(0, 0);
    overlay->draw(c);
    std::vector<std::string> out;
    for (const tk::DrawOp* op : c.texts()) out.push_back(op->text);
    return out;
  }
  bool drew(const std::string& text) {
    auto t = drawnTexts();
    return std::find(t.begin(), t.end(), text) != t.end();
  }
  // A click at a point, in layout units.
  void click(double x, double y) {
    overlay->pointerDown(x, y);
    overlay->pointerUp(x, y);
  }

  std::unique_ptr<tk::sdl::DialogOverlay> overlay;
};

TEST_F(DialogOverlayTest, ANameWithAccentsIsTypedEditedAndConfirmed) {
  EXPECT_TRUE(drew("Ingresa un nombre de usuario de máximo 15 caracteres:"));
  EXPECT_EQ(overlay->typed().rfind("Peruano ", 0), 0u);
  clearField();
  overlay->text("Ñandú");
  overlay->text("x");
  EXPECT_EQ(overlay->typed(), "Ñandúx");
  overlay->key(tk::OverlayKey::Backspace);  // one character, not one byte
  EXPECT_EQ(overlay->typed(), "Ñandú");
  overlay->key(tk::OverlayKey::Backspace);
  EXPECT_EQ(overlay->typed(), "Ñand");
  overlay->text("ú");
  overlay->key(tk::OverlayKey::Home);
  overlay->key(tk::OverlayKey::Delete);
  overlay->text("ñ");
  EXPECT_EQ(overlay->typed(), "ñandú");
  overlay->key(tk::OverlayKey::End);
  overlay->key(tk::OverlayKey::Left);
  overlay->text("\n\t");  // control characters stay out of a name
  EXPECT_EQ(overlay->typed(), "ñandú");
  EXPECT_EQ(overlay->caret(), std::string("ñand").size());
  EXPECT_TRUE(drew("ñandú"));
  overlay->key(tk::OverlayKey::Enter);
  EXPECT_FALSE(overlay->shown());
  frames(1);
  EXPECT_EQ(G().nombreusuario, "ñandú");
  EXPECT_EQ(savedText("usuario"), "ñandú");
}

TEST_F(DialogOverlayTest, TheSuggestedNameOpensSelectedSoTypingReplacesIt) {
  const std::string suggested = overlay->typed();
  ASSERT_EQ(suggested.rfind("Peruano ", 0), 0u);
  EXPECT_TRUE(overlay->selected());
  // Drawn highlighted, without the caret: the typed text in white on the selection.
  {
    tk::RecordingCanvas c(game().assets(), session->fonts());
    c.beginFrame(0, 0);
    overlay->draw(c);
    const tk::DrawOp* name = c.findText(suggested);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->color, tk::kWhite);
  }
  overlay->text("L");
  EXPECT_FALSE(overlay->selected());
  overlay->text("ía");
  EXPECT_EQ(overlay->typed(), "Lía");
  overlay->key(tk::OverlayKey::Enter);
  frames(1);
  EXPECT_EQ(G().nombreusuario, "Lía");

  // The user button offers the name in use, selected too; each key leaves the selection its way.
  struct Case {
    tk::OverlayKey key;
    std::string text;
    size_t caret;
  } cases[] = {{tk::OverlayKey::Backspace, "", 0},
               {tk::OverlayKey::Delete, "", 0},
               {tk::OverlayKey::Left, "Lía", 0},
               {tk::OverlayKey::Home, "Lía", 0},
               {tk::OverlayKey::Right, "Lía", std::string("Lía").size()},
               {tk::OverlayKey::End, "Lía", std::string("Lía").size()}};
  for (const Case& k : cases) {
    ASSERT_TRUE(tapOn("boton_user"));
    ASSERT_TRUE(overlay->selected());
    overlay->key(k.key);
    EXPECT_FALSE(overlay->selected());
    EXPECT_EQ(overlay->typed(), k.text);
    EXPECT_EQ(overlay->caret(), k.caret);
    overlay->key(tk::OverlayKey::Escape);
    frames(1);
  }
  // Enter on the selection keeps the text as it is.
  ASSERT_TRUE(tapOn("boton_user"));
  overlay->key(tk::OverlayKey::Enter);
  frames(1);
  EXPECT_EQ(G().nombreusuario, "Lía");
}

TEST_F(DialogOverlayTest, EscapeAndTheCancelButtonChangeNothing) {
  overlay->key(tk::OverlayKey::Escape);
  EXPECT_FALSE(overlay->shown());
  frames(1);
  EXPECT_EQ(G().nombreusuario, "");
  // The play button asks again; its dialog is cancelled with the button this time.
  ASSERT_TRUE(tapOn("play"));
  ASSERT_TRUE(overlay->shown());
  EXPECT_TRUE(drew("Ingresa un nombre de usuario de máximo 15 caracteres:"));
  EXPECT_TRUE(drew("Cancelar"));
  EXPECT_EQ(overlay->typed(), "");
  EXPECT_FALSE(overlay->selected());  // nothing suggested, nothing selected
  overlay->text("Pilar");
  // The cancel button sits left of the centre under the field; a miss does nothing.
  click(40, 40);
  EXPECT_TRUE(overlay->shown());
  bool closed = false;
  for (double x = 500; x < 960 && !closed; x += 20)
    for (double y = 500; y < 900 && !closed; y += 20) {
      click(x, y);
      closed = !overlay->shown();
    }
  ASSERT_TRUE(closed);
  frames(1);
  EXPECT_EQ(G().nombreusuario, "");
  EXPECT_EQ(game().roomName(), "rm_menu");
}

TEST_F(DialogOverlayTest, MessagesShowInTurnAndCloseOnATap) {
  clearField();
  overlay->text("SOL TIMO");
  overlay->key(tk::OverlayKey::Enter);
  frames(1);
  ASSERT_TRUE(overlay->shown());
  EXPECT_FALSE(overlay->wantsText());
  ASSERT_EQ(overlay->messages().size(), 1u);
  EXPECT_EQ(overlay->messages()[0], "CÓDIGO ACTIVADO. Se ha habilitado un nuevo modo de juego.");
  // A long message is broken into lines that fit the box.
  auto lines = drawnTexts();
  std::string joined;
  for (const auto& l : lines)
    if (l != "Aceptar") joined += (joined.empty() ? "" : " ") + l;
  EXPECT_EQ(joined, overlay->messages()[0]);
  // A finger that went down before the box came up does not close it.
  overlay->pointerUp(960, 540);
  EXPECT_TRUE(overlay->shown());
  click(200, 900);
  EXPECT_FALSE(overlay->shown());
  EXPECT_EQ(G().codigo2, 1);
}

TEST_F(DialogOverlayTest, DrawingLeavesTheGamesTextSettingsAsTheyWere) {
  tk::RecordingCanvas c(game().assets(), session->fonts());
  c.setColor(tk::Color{1, 2, 3});
  c.setFont(game().assets().font("ftn_puntaje"));
  c.setHAlign(tk::HAlign::Right);
  c.setAlpha(0.25);
  overlay->draw(c);
  EXPECT_EQ(c.text().color, (tk::Color{1, 2, 3}));
  EXPECT_EQ(c.text().font, game().assets().font("ftn_puntaje"));
  EXPECT_EQ(c.text().halign, tk::HAlign::Right);
  EXPECT_EQ(c.text().alpha, 0.25);
}

// --- the desktop phone ----------------------------------------------------------------------

TEST(DesktopPhone, SharesThroughEachAppsWebAddressWithTheTextEncoded) {
  tk::Settings s = tk::Settings::defaults();
  s.store_url = "https://tienda.invalid/tronkel?x=1";
  tk::DesktopPhone phone(s);
  EXPECT_TRUE(phone.canShare("com.whatsapp", "text/plain"));
  EXPECT_FALSE(phone.canShare("com.whatsapp", "image/png"));
  EXPECT_FALSE(phone.canShare("com.discord", "text/plain"));  // no web share address
  EXPECT_EQ(phone.shareAddress("com.whatsapp", "Descarga el juego de Tronkel " + s.store_url),
            "https://wa.me/?text=Descarga%20el%20juego%20de%20Tronkel%20https%3A%2F%2Ftienda."
            "invalid%2Ftronkel%3Fx%3D1");
  EXPECT_EQ(tk::percentEncode("Ñ&;$(x)`'\""), "%C3%91%26%3B%24%28x%29%60%27%22");
  EXPECT_EQ(phone.shareAddress("com.discord", "hola"), "");
}

TEST(DesktopPhone, TheSettingsReplaceRemoveAndAddAddresses) {
  tk::Settings s = tk::Settings::defaults();
  std::string error;
  ASSERT_TRUE(s.loadJson(R"({"share_urls": {"com.whatsapp": "",
                                            "com.discord": "https://chat.invalid/s?m={text}&again={text}"},
                            "installed_apps": {"com.twitter.android": false}})",
                         error))
      << error;
  tk::DesktopPhone phone(s);
  EXPECT_FALSE(phone.canShare("com.whatsapp", "text/plain"));
  EXPECT_TRUE(phone.canShare("com.discord", "text/plain"));
  EXPECT_EQ(phone.shareAddress("com.discord", "a b"), "https://chat.invalid/s?m=a%20b&again=a%20b");
  EXPECT_FALSE(phone.canShare("com.twitter.android", "text/plain"));  // said missing
  EXPECT_TRUE(phone.canShare("org.telegram.messenger", "text/plain"));

  tk::Settings bad = tk::Settings::defaults();
  EXPECT_FALSE(bad.loadJson(R"({"share_urls": {"com.discord": 3}})", error));
  EXPECT_NE(error.find("share_urls.com.discord"), std::string::npos) << error;
  EXPECT_FALSE(bad.loadJson(R"({"share_urls": []})", error));
}

}  // namespace
}  // namespace tronkel::test
