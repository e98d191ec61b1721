#pragma once

class SDownloads;
class Win;

// Builds the download list pane into the window's side bar and ties it to
// the window: the course list's button, queueing from a media row, pausing
// around playback, and the window hours from the settings record.
SDownloads *WireDownloads(Win *win);
