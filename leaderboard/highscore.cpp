// SPDX-License-Identifier: MIT
#include "leaderboard/highscore.h"

#include "core/globals.h"
#include "leaderboard/servidor.h"
#include "leaderboard/tabla_puntajes.h"
#include "platform/canvas.h"
#include "platform/i18n.h"
#include "platform/quote.h"

namespace tronkel {

void PanelPuntajes::onCreate() {
  sprite = game().assets().sprite(spriteName());
  id_ = idDeTabla();
  handle_ = pedirTabla(id_);
  pidiendo_ = true;
  repetir_ = false;
  fallos_ = 0;
  estado_ = Estado::Esperando;
  tabla_.clear();
  maqueta_.reset();
  angulo_ = 0;
  alarm[kReintento] = kUnSegundo;
}

void PanelPuntajes::onAlarm(int index) {
  if (index != kReintento || !tabla_.empty()) return;
  // An attempt still under way is waited for, not replaced: a server slower than a second still
  // gets its table shown. The next attempt goes out once this one has failed.
  if (!pidiendo_) {
    handle_ = pedirTabla(id_);
    pidiendo_ = true;
  }
  estado_ = Estado::SinConexion;
  alarm[kReintento] = kUnSegundo;
}

void PanelPuntajes::fallo() {
  estado_ = Estado::SinConexion;
  tabla_.clear();
  maqueta_.reset();
  ++fallos_;
}

void PanelPuntajes::onStep() { angulo_ += kGiro; }

void PanelPuntajes::onAsync(const tk::AsyncEvent& event) {
  if (event.kind != tk::AsyncKind::Http || event.id != handle_ || !pidiendo_) return;
  pidiendo_ = false;
  const bool repetir = repetir_;
  repetir_ = false;
  // "IOException" is the connection layer's word for a broken connection.
  const bool usable = event.status == 0 && !event.text.empty() && event.text != "IOException";
  if (event.status == 0) game().log().line(tk::printable(event.text));
  if (!usable) {
    // A second fetch for a new id that fails leaves the table shown; otherwise the retries
    // go on, with the new id.
    if (estado_ != Estado::Listo) fallo();
    return;
  }
  tabla_ = event.text;
  maqueta_.reset();
  estado_ = Estado::Listo;
  alarm[kReintento] = -1;
  if (repetir) pedirOtraVez();
}

void PanelPuntajes::pedirOtraVez() {
  handle_ = pedirTabla(id_);
  pidiendo_ = true;
}

void PanelPuntajes::idCambiado() {
  const int64_t nuevo = idDeTabla();
  if (nuevo == id_) return;
  id_ = nuevo;
  if (pidiendo_)
    repetir_ = true;  // the reply under way is shown, then the table is asked for again
  else if (estado_ == Estado::Listo)
    pedirOtraVez();
  // Without a table yet, the next attempt goes out with the new id anyway.
}

void PanelPuntajes::onDraw() {
  tk::Game& g = game();
  tk::Canvas& c = g.canvas();
  c.setColor(tk::kBlack);
  c.setVAlign(tk::VAlign::Middle);
  c.setHAlign(tk::HAlign::Center);
  c.setFont(g.assets().font("ftn_online_score1"));
  drawSelf();
  if (estado_ == Estado::Listo) {
    // Laid out once per reply (and again should the panel move): a long table would otherwise
    // be measured every frame.
    const tk::Box b = tablero();
    const bool igual = maqueta_ && maquetadaEn_ == &c && maqueta_->board &&
                       maqueta_->board->left == b.left && maqueta_->board->top == b.top &&
                       maqueta_->board->right == b.right && maqueta_->board->bottom == b.bottom;
    if (!igual) {
      maqueta_ = maquetar_highscore(c, 150, 300,
                                    // TRANSLATORS: the heading of the players' names.
                                    _("Peruano"), _("Puntaje"), tabla_, b);
      maquetadaEn_ = &c;
    }
    dibujar_highscore(c, *maqueta_, id_, kResaltado);
  } else
    c.drawSprite(g.assets().sprite("spr_cargando"), 0, x, y, 1, 1, angulo_, tk::kWhite, 1);
  if (estado_ != Estado::Listo && fallos_ >= kFallosAviso)
    c.drawText(x, y + kAvisoBajo, tk::tr(kAvisoSinConexion));
}

tk::Box PanelPuntajes::tablero() const {
  const tk::SpriteDef& d = game().assets().spriteDef(sprite);
  const double left = x - d.ox, top = y - d.oy;
  return {left + kHoja.left, top + kHoja.top, left + d.w - kHoja.right, top + d.h - kHoja.bottom};
}

int64_t highscore::idDeTabla() const { return globals(game()).iduser; }
int highscore::pedirTabla(int64_t id) { return get_scores(game(), id, kLineasTabla); }

int64_t highscore_juego_oculto::idDeTabla() const { return globals(game()).iduseroculto; }
int highscore_juego_oculto::pedirTabla(int64_t id) {
  return get_scores_oculto(game(), id, kLineasTabla);
}

}  // namespace tronkel
