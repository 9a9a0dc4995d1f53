#include "art/art.h"

namespace tronkel::art {

void buildAssets(tk::Assets& assets) {
  registerCoreArt(assets);
  registerCoreSounds(assets);
}

}  // namespace tronkel::art
