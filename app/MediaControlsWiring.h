#pragma once

class Win;

// Ties the desktop's media controls to the window: what plays (title,
// course, length, picture, position, volume, speed, whether a next or
// previous item can open) goes to the desktop layer, and what the desktop
// asks (seek, next, previous, volume, speed) comes back through the same
// controls the user's hand moves.
void WireMediaControls(Win &win);
