#pragma once

class QStringList;
class SSettings;
class Win;

// The settings pane over the installed record: it shows the record's
// values, each change the user makes is stored, and a captions switch made
// elsewhere shows in it. `devices`: the system's audio outputs.
SSettings *MakeSettingsPane(const QStringList &devices);

// Builds the settings pane into the window's side bar and wires it: the
// course list's "Settings" button opens it, its back button returns to the
// courses, a language change restarts the program and a confirmed reset
// deletes the store. The night window leaves through
// SSettings::WindowChanged for the download list to follow. The views that
// act on a setting are handed its value at start and whenever it is saved.
SSettings *WireSettings(Win &win);
