// SPDX-License-Identifier: MIT
#include "leaderboard/tabla_puntajes.h"

#include <algorithm>

#include "platform/crypto.h"

namespace tronkel {

namespace {

// Rank and score are the server's plain text; the width of an empty rank is taken from a dot.
constexpr double kAnchoMinimoPuesto = 20;
constexpr double kAnchoMinimoNombre = 100;
constexpr double kHuecoMinimoPuesto = 5;     // from the rank's right edge to the name
constexpr double kHuecoMinimoColumnas = 10;  // from the name column to the score
// On a board: room kept at its right edge, and the most the rank and the score columns take.
constexpr double kMargenTablero = 20;
constexpr double kPartePuesto = 0.2;
constexpr double kPartePuntaje = 0.3;

struct Fila {
  std::string texto;  // the row as it came, for its height
  std::string puesto, id, nombre, puntaje;
};

std::string unaLinea(const std::string& nombre) {
  std::string out;
  for (char ch : nombre) {
    if (ch == '\n')
      out += "\\n";
    else
      out += ch;
  }
  return out;
}

Fila leerFila(const std::string& texto) {
  std::vector<std::string> campos = string_split_online("-", texto, 0);
  auto campo = [&](size_t i) { return i < campos.size() ? campos[i] : std::string(); };
  Fila f;
  f.texto = texto;
  f.puesto = campo(0);
  f.id = campo(1);
  // A name that is not Base64 is drawn empty rather than as the server's garbage.
  f.nombre = tk::base64Decode(campo(2)).value_or(std::string());
  f.puntaje = campo(3);
  return f;
}

}  // namespace

std::vector<std::string> string_split_online(const std::string& separator, const std::string& text,
                                             int dropEmpty) {
  std::vector<std::string> pieces;
  if (separator.empty()) {
    pieces.push_back(text);
  } else {
    // Every piece ends at a separator; the one appended closes the last.
    std::string rest = text + separator;
    size_t from = 0;
    for (size_t at = rest.find(separator); at != std::string::npos;
         at = rest.find(separator, from)) {
      pieces.push_back(rest.substr(from, at - from));
      from = at + separator.size();
    }
  }
  if (dropEmpty != 0)
    pieces.erase(std::remove(pieces.begin(), pieces.end(), std::string()), pieces.end());
  return pieces;
}

std::string recortar(tk::Canvas& c, const std::string& utf8, double maxWidth) {
  if (c.textWidth(utf8) <= maxWidth) return utf8;
  static const std::string kPuntos = "…";
  // Where each character starts (UTF-8 continuation bytes are 10xxxxxx): a prefix ends at one.
  std::vector<size_t> cortes;
  for (size_t i = 0; i < utf8.size(); ++i)
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) cortes.push_back(i);
  if (cortes.empty() || cortes.front() != 0) cortes.insert(cortes.begin(), 0);
  // A longer prefix is never narrower: the longest that fits with the ellipsis is found by
  // halving, a few dozen measures whatever the length.
  auto cabe = [&](size_t k) {
    return c.textWidth(utf8.substr(0, cortes[k]) + kPuntos) <= maxWidth;
  };
  if (!cabe(0)) return std::string();
  size_t bajo = 0, alto = cortes.size();  // cabe(bajo); nothing from alto on is tried
  while (alto - bajo > 1) {
    const size_t medio = bajo + (alto - bajo) / 2;
    if (cabe(medio))
      bajo = medio;
    else
      alto = medio;
  }
  return utf8.substr(0, cortes[bajo]) + kPuntos;
}

TablaMaquetada maquetar_highscore(tk::Canvas& c, double x, double y, const std::string& nameHeader,
                                  const std::string& scoreHeader, const std::string& table,
                                  const std::optional<tk::Box>& board) {
  size_t n = size_t(std::count(table.begin(), table.end(), '|'));
  std::vector<std::string> piezas = string_split_online("|", table, 1);
  piezas.resize(std::min(n, piezas.size()));

  std::vector<Fila> filas;
  filas.reserve(piezas.size() + 1);
  filas.push_back({unaLinea(nameHeader + scoreHeader), "", "", nameHeader, scoreHeader});
  for (const std::string& p : piezas) filas.push_back(leerFila(p));

  // The gaps grow with the font, so that a rank never runs into its name: half a line after the
  // rank's right edge, a whole line between the names and the scores.
  const double linea = c.textHeight("M");
  const double huecoPuesto = std::max(kHuecoMinimoPuesto, linea / 2);
  const double huecoColumnas = std::max(kHuecoMinimoColumnas, linea);

  double anchoPuesto = kAnchoMinimoPuesto, anchoNombre = kAnchoMinimoNombre, anchoPuntaje = 0;
  for (Fila& f : filas) {
    f.nombre = unaLinea(f.nombre);
    anchoPuesto = std::max(anchoPuesto, c.textWidth(f.puesto.empty() ? "." : f.puesto));
    anchoNombre = std::max(anchoNombre, c.textWidth(f.nombre));
    anchoPuntaje = std::max(anchoPuntaje, c.textWidth(f.puntaje));
  }
  std::vector<double> altos;
  altos.reserve(filas.size());
  for (const Fila& f : filas) altos.push_back(c.textHeight(f.texto));
  TablaMaquetada out;
  out.y = y;
  out.board = board;
  size_t vistas = filas.size();
  if (board) {
    // What the board holds right of x: the rank and the score get at most their share, and the
    // name what the two leave.
    const double sitio = std::max(0.0, board->right - x - kMargenTablero);
    anchoPuesto = std::min(anchoPuesto, sitio * kPartePuesto);
    anchoPuntaje = std::min(anchoPuntaje, sitio * kPartePuntaje);
    anchoNombre = std::min(anchoNombre, std::max(0.0, sitio - anchoPuesto - 5 - huecoPuesto -
                                                          huecoColumnas - anchoPuntaje));
    // Rows that start below the board are never seen: they are neither cut nor drawn.
    double yy = y;
    for (vistas = 0; vistas < filas.size() && yy - altos[vistas] <= board->bottom; ++vistas)
      yy += altos[vistas];
    for (size_t i = 0; i < vistas; ++i) {
      Fila& f = filas[i];
      f.puesto = recortar(c, f.puesto, anchoPuesto);
      f.nombre = recortar(c, f.nombre, anchoNombre);
      f.puntaje = recortar(c, f.puntaje, anchoPuntaje);
    }
  }
  out.xPuesto = x + anchoPuesto + 5;
  out.xNombre = out.xPuesto + huecoPuesto;
  out.xPuntaje = out.xNombre + anchoNombre + huecoColumnas;
  out.filas.reserve(vistas);
  for (size_t i = 0; i < vistas; ++i) {
    Fila& f = filas[i];
    out.filas.push_back({std::move(f.puesto), std::move(f.id), std::move(f.nombre),
                         std::move(f.puntaje), altos[i]});
  }
  return out;
}

void dibujar_highscore(tk::Canvas& c, const TablaMaquetada& tabla, int64_t playerId,
                       tk::Color highlight) {
  const tk::Color plain = c.text().color;
  if (tabla.board) c.setClip(*tabla.board);
  const std::string miId = std::to_string(playerId);
  double yy = tabla.y;
  for (size_t i = 0; i < tabla.filas.size(); ++i) {
    const TablaMaquetada::Fila& f = tabla.filas[i];
    c.setColor(i > 0 && f.id == miId ? highlight : plain);
    // An empty cell draws nothing.
    auto celda = [&](double cx, const std::string& t) {
      if (!t.empty()) c.drawText(cx, yy, t);
    };
    c.setHAlign(tk::HAlign::Right);
    celda(tabla.xPuesto, f.puesto);
    c.setHAlign(tk::HAlign::Left);
    celda(tabla.xNombre, f.nombre);
    celda(tabla.xPuntaje, f.puntaje);
    yy += f.alto;
  }
  if (tabla.board) c.clearClip();
  c.setHAlign(tk::HAlign::Left);
  c.setColor(plain);
}

void draw_text_highscore(tk::Canvas& c, double x, double y, const std::string& nameHeader,
                         const std::string& scoreHeader, const std::string& table, int64_t playerId,
                         tk::Color highlight, const std::optional<tk::Box>& board) {
  dibujar_highscore(c, maquetar_highscore(c, x, y, nameHeader, scoreHeader, table, board), playerId,
                    highlight);
}

}  // namespace tronkel
