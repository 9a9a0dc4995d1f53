// SPDX-License-Identifier: MIT
#pragma once
// Every sprite, font and sound of the game, registered by subsystem. Registration only writes
// the tables (names, sizes, origins); pictures are painted and sounds synthesised on demand.
#include "platform/assets.h"

namespace tronkel::art {

// Registers the art of every subsystem.
void buildAssets(tk::Assets& assets);

// The fonts, the start-up pictures, the tap sound and the four songs.
void registerCoreArt(tk::Assets& assets);
void registerCoreSounds(tk::Assets& assets);
// The main mode: characters, bullets, enemies, pickups, effects, pause and the extra-life offer.
void registerMainModeArt(tk::Assets& assets);
void registerMainModeSounds(tk::Assets& assets);
// The menus: the menu scene, its buttons and labels, the speed and share panels, the links.
void registerMenuArt(tk::Assets& assets);
// The reward room: its hall, the chests, the coins, the plate and its two buttons.
void registerRewardArt(tk::Assets& assets);
// The after-game screen: its background and buttons, the table boards, the rate prompt.
void registerLeaderboardArt(tk::Assets& assets);
// The shop: its backdrop, the tiles of the three pages, their tags, markers and overlay, the
// message, the arrows, the titles and the exit, and the error beep. After the main mode's art,
// whose characters and bullets it shows.
void registerShopArt(tk::Assets& assets);
void registerShopSounds(tk::Assets& assets);
// The Zorvo mode: its meadow, hearts and pacmans, the instructions, the after-game sky, the
// chime of a caught heart.
void registerZorvoArt(tk::Assets& assets);
void registerZorvoSounds(tk::Assets& assets);
// The hidden mode: its characters from above, bullets, enemy shape, tutorial and floor.
void registerHiddenModeArt(tk::Assets& assets);

// The game's icon for the desktop's menus, painted on a square picture of any size.
void paintIcon(tk::Image& img);

}  // namespace tronkel::art
