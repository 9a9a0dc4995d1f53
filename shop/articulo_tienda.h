// SPDX-License-Identifier: MIT
#pragma once
// What every tile of the three shop pages shares: the purchase rule, and the drawing of the
// price tag, the tile, the selection marker and the purchase overlay. The first article of each
// page is free and always owned; the others are bought once and then selected with a tap.
#include <cstdint>
#include <string>

#include "platform/entity.h"

namespace tronkel {

class ArticuloTienda : public tk::Entity {
  TK_KIND(ArticuloTienda, tk::Entity)

 public:
  void onTap() override;
  void onDraw() override;

  // The article's number on its page: the character index, the bullet type or the song.
  virtual int indice() const = 0;
  // Its price in coins; 0 for the free first article.
  virtual int64_t precio() const = 0;
  bool gratis() const { return precio() == 0; }
  // The save key of its ownership flag ("personaje7", "bala2", "cancion3"); priced ones only.
  virtual std::string clave() const = 0;
  // The global value that mirrors that flag, and whether the article is the selected one.
  virtual int& poseido() const = 0;
  virtual bool elegido() const = 0;

 protected:
  // Writes the selection to the open store and sets its global value.
  virtual void seleccionar() = 0;
  // Sounds the tap that selected or bought (when sound is on); the song tiles switch the music.
  virtual void sonar(const char* sonido);
  // What a purchase sets off besides the selection (the hidden-mode unlock for characters).
  virtual void alComprar() {}

  // Drawing: how far above the tile its price tag sits, the marker, the overlay's size, what the
  // tile carries over its own picture and what it writes under it.
  virtual double altoEtiqueta() const { return 110; }
  virtual const char* marcador() const = 0;
  virtual double escalaCompra() const { return 1; }
  virtual void dibujarEncima() {}
  virtual void dibujarDebajo() {}

 private:
  void comprar();
};

// A price as the tags show it: "$9,000".
std::string textoPrecio(int64_t precio);

}  // namespace tronkel
