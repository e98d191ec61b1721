#include "SettingsWiring.h"

#include "AudioPipeline.h"
#include "Relaunch.h"
#include "SSettings.h"
#include "Settings.h"
#include "WMain.h"
#include "WSide.h"
#include "Win.h"

namespace {
void HandValues(Win &win, const QString &key) {
    const Settings &settings = Settings::Instance();
    if (key.isEmpty() || key == "vlow") win.Side()->SetLowWanted(settings.vlow);
    if (key.isEmpty() || key == "vgpu" || key == "vhwd" || key == "vquality")
        win.Main()->SetVideoSettings(settings.vgpu, settings.vhwd, settings.vquality);
}
} // namespace

SSettings *WireSettings(Win &win) {
    HandValues(win, QString());
    QObject::connect(&Settings::Instance(), &Settings::Changed, &win,
                     [&win](const QString &key) { HandValues(win, key); });

    WSide *side = win.Side();
    auto *pane = new SSettings(OutputDeviceNames());
    side->AddPane(pane);

    QObject::connect(side, &WSide::SettingsAsked, pane, [&win, side, pane] {
        win.Stop(true, false);
        win.Main()->ShowLogo();
        side->ShowPane(pane);
    });
    QObject::connect(pane, &WPane::BackAsked, side, &WSide::ShowCourses);
    QObject::connect(pane, &SSettings::RestartAsked, &win, [&win] {
        // The new instance starts once this one has saved and shut down.
        Relaunch::Request();
        win.close();
        if (win.isVisible()) Relaunch::Cancel(); // an exam attempt kept the window open
    });
    QObject::connect(pane, &SSettings::ResetAsked, &win, &Win::ResetProgram);
    return pane;
}
