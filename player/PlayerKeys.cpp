/*
 * Maps Qt key codes to player actions by scanning a fixed table. Several keys may share one
 * action.
 */
#include "PlayerKeys.h"

#include <Qt>

namespace {
struct Binding {
    int key;
    PlayerAction action;
};

// Enter and Return are separate Qt keys, so both are listed to make either one toggle full screen.
constexpr Binding bindings[] = {
    {Qt::Key_Enter, PlayerAction::ToggleFullScreen},
    {Qt::Key_Return, PlayerAction::ToggleFullScreen},
    {Qt::Key_Escape, PlayerAction::LeaveFullScreen},
    {Qt::Key_Space, PlayerAction::PlayPause},
    {Qt::Key_MediaPlay, PlayerAction::PlayPause},
    {Qt::Key_BracketLeft, PlayerAction::Slower},
    {Qt::Key_BracketRight, PlayerAction::Faster},
    {Qt::Key_Backspace, PlayerAction::NormalSpeed}, // as in mpv
    {Qt::Key_Left, PlayerAction::Back},
    {Qt::Key_Right, PlayerAction::Forward},
    {Qt::Key_Up, PlayerAction::Louder},
    {Qt::Key_Down, PlayerAction::Quieter},
    {Qt::Key_C, PlayerAction::ToggleCaptions},
};
} // namespace

PlayerAction ActionForKey(int key) {
    // The first matching entry wins, and an unlisted key gives None.
    for (const Binding &binding : bindings)
        if (binding.key == key) return binding.action;
    return PlayerAction::None;
}
