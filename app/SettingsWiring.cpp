/*
 * Builds the settings pane and keeps the views that depend on settings in step with the settings
 * record. HandValues passes the low-quality option to the side bar and the video options to the
 * main view. Given an empty key it applies every group; given a key, it applies only the group
 * that key belongs to. The pane takes its first values from PaneValues, stores every edit through
 * Settings::Set, and shows caption changes made elsewhere. Opening the pane stops playback and
 * shows the logo, and a restart request queues a relaunch before the window closes.
 */
#include "SettingsWiring.h"

#include "AudioPipeline.h"
#include "Relaunch.h"
#include "SSettings.h"
#include "Settings.h"
#include "WMain.h"
#include "WSide.h"
#include "Win.h"

namespace {
// The record as the settings pane shows it.
QVariantMap PaneValues() {
    const Settings &s = Settings::Instance();
    // Text values come from s.Text, and the caption language from CaptionLanguage(). Flags and
    // numbers are converted to plain bool and int for the variant map.
    return {{"plang", s.Text(s.plang)},     {"pcont", bool(s.pcont)},
            {"ppause", bool(s.ppause)},     {"pnext", bool(s.pnext)},
            {"dlfrom", int(s.dlfrom)},      {"dltill", int(s.dltill)},
            {"pcache", int(s.pcache)},      {"vlow", bool(s.vlow)},
            {"vgpu", bool(s.vgpu)},         {"vquality", int(s.vquality)},
            {"adevice", s.Text(s.adevice)}, {"asample", s.Text(s.asample)},
            {"arate", int(s.arate)},        {"amono", int(s.amono)},
            {"aamp", int(s.aamp)},          {"csub", bool(s.csub)},
            {"clang", s.CaptionLanguage()}, {"csize", int(s.csize)}};
}

void HandValues(Win &win, const QString &key) {
    const Settings &settings = Settings::Instance();
    if (key.isEmpty() || key == "vlow") win.Side()->SetLowWanted(settings.vlow);
    // vhwd has no place in the pane's values, but a change to it still reaches the main view's
    // video settings.
    if (key.isEmpty() || key == "vgpu" || key == "vhwd" || key == "vquality")
        win.Main()->SetVideoSettings(settings.vgpu, settings.vhwd, settings.vquality);
}
} // namespace

SSettings *WireSettings(Win &win) {
    // The empty key applies every group, so the views have their values before any change arrives.
    HandValues(win, QString());
    QObject::connect(&Settings::Instance(), &Settings::Changed, &win,
                     [&win](const QString &key) { HandValues(win, key); });

    WSide *side = win.Side();
    SSettings *pane = MakeSettingsPane(OutputDeviceNames());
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

SSettings *MakeSettingsPane(const QStringList &devices) {
    auto *pane = new SSettings(devices, PaneValues());
    Settings &settings = Settings::Instance();
    QObject::connect(
        pane, &SSettings::ValueChanged, &settings,
        [&settings](const QString &key, const QVariant &value) { settings.Set(key, value); });
    // "c" in the player switches captions; the pane follows.
    QObject::connect(&settings, &Settings::Changed, pane, [pane, &settings](const QString &key) {
        // Only csub and clang move the pane's caption controls.
        if (key == "csub" || key == "clang")
            pane->ShowCaptions(settings.csub, settings.CaptionLanguage());
    });
    return pane;
}
