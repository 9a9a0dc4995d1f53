// SPDX-License-Identifier: MIT
#include "art/art.h"

namespace tronkel::art {

// Passes the one asset table through each subsystem's registration in turn; keep the order, since
// the shop's art relies on the main mode's being registered already.
void buildAssets(tk::Assets& assets) {
  registerCoreArt(assets);
  registerCoreSounds(assets);
  registerMainModeArt(assets);
  registerMainModeSounds(assets);
  registerMenuArt(assets);
  registerRewardArt(assets);
  registerLeaderboardArt(assets);
  registerShopArt(assets);
  registerShopSounds(assets);
  registerZorvoArt(assets);
  registerZorvoSounds(assets);
  registerHiddenModeArt(assets);
}

}  // namespace tronkel::art
