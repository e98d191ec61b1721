#pragma once

// What a key does to the player, for every window that plays: the main
// window and the preview tool share this one table.
enum class PlayerAction {
    None,
    ToggleFullScreen,
    LeaveFullScreen,
    PlayPause,
    Slower,
    Faster,
    NormalSpeed,
    Back,    // ten seconds back
    Forward, // ten seconds forward
    Louder,
    Quieter,
    ToggleCaptions,
};

// The action of a key (Qt::Key), None for keys the player leaves alone.
PlayerAction ActionForKey(int key);
