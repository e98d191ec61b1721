#pragma once

class Win;

// Builds the side bar's panes and ties the course list to the library: its
// courses come from the store (a failing store is the window's to report),
// and what its rows' menus ask is carried out there.
void WireLibrary(Win &win);
