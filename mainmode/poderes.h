// SPDX-License-Identifier: MIT
#pragma once
// The pickups that drift in from the right, and the three power effects that destroy what they
// touch (the enemies hold those contacts).
#include "platform/entity.h"

namespace tronkel {

class recogible : public tk::Entity {
  TK_KIND(recogible, tk::Entity)

 public:
  void onCreate() override;
  void onStep() override;
  void onLeaveRoom() override { destroy(); }
  TK_LISTENS
  void onContact(tk::Entity& other) override;

  double velocidad = 0;
  double itemalfa = 0.05;

 protected:
  virtual void apply(tk::Entity& who) = 0;
  virtual bool showsPopup() const { return true; }
};

#define TK_RECOGIBLE(Name)                \
  class Name : public recogible {         \
    TK_KIND(Name, recogible)              \
                                          \
   protected:                             \
    void apply(tk::Entity& who) override; \
  };
TK_RECOGIBLE(item)
TK_RECOGIBLE(power_escudo)
TK_RECOGIBLE(power_bomba)
TK_RECOGIBLE(power_meencanta)
#undef TK_RECOGIBLE

class power_escolta_miniatura : public recogible {
  TK_KIND(power_escolta_miniatura, recogible)

 protected:
  void apply(tk::Entity& who) override;
  bool showsPopup() const override { return false; }
};

// What destroys an enemy by touching it.
class poder_activado : public tk::Entity {
  TK_KIND(poder_activado, tk::Entity)
};

// The shield wave grows from nothing where it was collected and is gone on its 20th frame.
class power_escudo_activado : public poder_activado {
  TK_KIND(power_escudo_activado, poder_activado)

 public:
  void onCreate() override;
  void onStep() override;
};

// The heart aura and the escort follow the character until their time runs out.
class poder_seguidor : public poder_activado {
  TK_KIND(poder_seguidor, poder_activado)

 public:
  void onStep() override;
  void onAlarm(int index) override {
    if (index == 0) destroy();
  }
};

class power_meencanta_activado : public poder_seguidor {
  TK_KIND(power_meencanta_activado, poder_seguidor)

 public:
  void onCreate() override;
};

class power_escolta : public poder_seguidor {
  TK_KIND(power_escolta, poder_seguidor)

 public:
  void onCreate() override;
};

}  // namespace tronkel
