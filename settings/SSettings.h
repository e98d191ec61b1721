#pragma once

#include "WPane.h"

#include <QStringList>
#include <QVariantMap>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class WSlider;

// The side-bar pane of the user's settings. Every control shows one key of
// the settings record, as handed in, and asks for it to be stored the moment
// the user changes it; building the pane asks for nothing. What reaches
// beyond the record leaves through its other signals: the night window, a
// restart, a reset of the store.
class SSettings : public WPane {
    Q_OBJECT
public:
    // `devices`: the names of the system's audio outputs, in its order.
    // `record`: the record's keys as a load reads them; "clang" is the
    // captions' language as it applies.
    SSettings(const QStringList &devices, const QVariantMap &record, QWidget *parent = nullptr);

    // Captions switched from elsewhere (the player's "c"): the control follows.
    void ShowCaptions(bool shown, const QString &code);

    // The night window as last applied: start -1 when it is off.
    int WindowStart() const { return windowStart; }
    int WindowEnd() const { return windowEnd; }
    QFormLayout *Form() const { return form; }

    QComboBox *language;
    QCheckBox *resume;
    QCheckBox *focusPause;
    QCheckBox *nextCountdown;
    QComboBox *from;
    QComboBox *till;
    QLabel *bufferLabel;
    WSlider *buffer;
    QCheckBox *low;
    QCheckBox *gpu;
    QButtonGroup *quality;
    QComboBox *device;
    QComboBox *sample;
    QComboBox *rate;
    QCheckBox *mono;
    QCheckBox *amplify;
    QComboBox *captions;    // Off, or a language (its code as the item's data)
    QComboBox *captionSize; // small, medium, large
    QPushButton *reset;

signals:
    // The user changed one key of the record: a flag, a number or a text.
    void ValueChanged(const QString &key, const QVariant &value);
    // The download list's window: hours start to end, or off (-1, 0).
    void WindowChanged(int start, int end);
    // The language changed and the user chose to restart now.
    void RestartAsked();
    // The user confirmed deleting the store.
    void ResetAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitGeneral();
    void InitDownload();
    void InitNetwork();
    void InitVideo();
    void InitAudio(const QStringList &devices);
    void InitCaptions();
    void InitActions();

    QLabel *Section(const QString &text, bool first = false);
    QComboBox *Combo(const QString &label, const QStringList &items, const QString &current);
    // A check box over one flag or number of the record: 1 checked, 0 not.
    QCheckBox *Check(const QString &text, const char *key);
    // Keeps the pane's copy in step and asks for the key to be stored.
    void Change(const QString &key, const QVariant &value);
    // Fills "Till" for a start hour and picks the end; stores nothing.
    int ShowWindow(int start);
    void StartHour(const QString &text);
    void AskRestart();
    void AskReset();

    QFormLayout *form;
    QVariantMap values;   // the record as the pane last showed or changed it
    int windowStart = -1; // -1: the window is off
    int windowEnd = 0;
};
