// SPDX-License-Identifier: MIT
#pragma once
// The menu's controller: the title, the name dialog and its replies (the six secret codes),
// the song, and the entries it adds (the other modes, the 1000-coin offer).
#include <string>

#include "platform/entity.h"

namespace tronkel {

class control_menu : public tk::Entity {
  TK_KIND(control_menu, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onAsync(const tk::AsyncEvent& event) override;
  void onDraw() override;
  // Back on a desktop's menu asks whether to quit.
  void onKeyRelease(int code) override;

 private:
  void respuestaNombre(const std::string& texto);
  // The code's effect and its message; false for an ordinary name.
  void aplicarCodigo(const std::string& texto);
  void mensaje(const std::string& texto);
};

}  // namespace tronkel
