/*
 * Builds the settings pane as one form, section by section, each Init method adding its rows and
 * wiring its controls. Every control starts from the record passed in, set before its change
 * signal is connected or while signals are blocked, so building stores nothing. A user's change
 * goes through Change, which updates the pane's copy and emits ValueChanged. The night-download
 * pair also keeps windowStart and windowEnd and emits WindowChanged, the language asks for a
 * restart, and the reset button asks before emitting ResetAsked. Wheel events over the slider and
 * combo boxes are kept from them so scrolling never edits a setting.
 */
#include "SSettings.h"

#include "BButton.h"
#include "BuildProfile.h"
#include "Help.h"
#include "Profile.h"
#include "WDialog.h"
#include "WSlider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QUrl>
#include <algorithm>

namespace {
const char *const kOff = "Off";
const char *const kAuto = "Auto";
const char *const kDefaultDevice = "Default Output Device";
constexpr int kLastHour = 24;  // a window ends at midnight at the latest
constexpr int kBufferMax = 99; // megabytes
constexpr int kComboHeight = 30;

// For 12 it reads "Buffer 12MB", with only the word passed through tr.
QString BufferText(int megabytes) {
    return SSettings::tr("Buffer") + " " + QString::number(megabytes) + "MB";
}
} // namespace

SSettings::SSettings(const QStringList &devices, const QVariantMap &record, QWidget *parent)
    : WPane(parent), values(record) {
    title->setText(tr("Settings"));
    // The help button sits in the pane's head row and hands the URL Help::Url builds for the
    // settings section to the desktop's handler.
    auto *help = new BButton("help", tr("Settings Help"), 18, 30, 30, 0, head);
    help->setObjectName("help");
    connect(help, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(Help::Url("help/setting", "settings")); });
    row->addWidget(help);

    // Every section's rows go into this one form on the content widget; Section, Combo and Check
    // append in call order, so the order of the Init calls below is the order on screen.
    form = new QFormLayout(content);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft);
    form->setContentsMargins(15, 15, 15, 15);
    form->setHorizontalSpacing(15);
    form->setVerticalSpacing(10);

    InitGeneral();
    InitDownload();
    InitNetwork();
    InitVideo();
    InitAudio(devices);
    InitCaptions();
    InitActions();
}

QLabel *SSettings::Section(const QString &text, bool first) {
    auto *label = new QLabel(text, content);
    label->setObjectName("sect");
    // Each heading but the first gets 15 px above it, so the form's top edge stays flush.
    label->setContentsMargins(0, first ? 0 : 15, 0, 5);
    form->addRow(label);
    return label;
}

QComboBox *SSettings::Combo(const QString &label, const QStringList &items,
                            const QString &current) {
    auto *combo = new QComboBox(content);
    combo->addItems(items);
    // A stored value the list does not offer (a device unplugged since) is
    // still shown: the control mirrors the record.
    if (!current.isEmpty() && combo->findText(current) < 0) combo->addItem(current);
    // On this non-editable box a text not in the list changes nothing, so an empty current leaves
    // the first item showing.
    combo->setCurrentText(current);
    combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    combo->setFixedHeight(kComboHeight);
    combo->setLayoutDirection(Qt::LeftToRight);
    combo->setFocusPolicy(Qt::StrongFocus);
    // The pane filters this box's wheel events; see eventFilter.
    combo->installEventFilter(this);
    form->addRow(label, combo);
    return combo;
}

QCheckBox *SSettings::Check(const QString &text, const char *key) {
    auto *box = new QCheckBox(text, content);
    // Any non-zero number counts as checked; a missing key reads as 0, unchecked.
    box->setChecked(values.value(key).toInt() != 0);
    form->addRow(box);
    // clicked fires only for the user, so setChecked above stores nothing. The lambda keeps the
    // key pointer, so it must outlive the box, as the string literals passed in do.
    connect(box, &QCheckBox::clicked, this,
            [this, key](bool on) { Change(QString::fromLatin1(key), on); });
    return box;
}

void SSettings::Change(const QString &key, const QVariant &value) {
    // The copy changes first because ShowWindow reads "dltill" back from it when Till is refilled.
    values[key] = value;
    emit ValueChanged(key, value);
}

void SSettings::InitGeneral() {
    Section(tr("General Settings"), true);
    // The language names come as one BuildProfile string joined by '&'; a stored name missing from
    // it is added by Combo.
    language = Combo(tr("Language"), QString(BuildProfile::languages).split('&'),
                     values.value("plang").toString());
    language->setObjectName("language");
    // Connected after Combo set the stored language, so only a user's choice stores "plang" and
    // asks to restart.
    connect(language, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        Change("plang", name);
        AskRestart();
    });
    resume = Check(tr("Continue Playback"), "pcont");
    focusPause = Check(tr("Pause on Focus Lost"), "ppause");
    nextCountdown = Check(tr("Next Countdown"), "pnext");
}

void SSettings::InitDownload() {
    Section(tr("Night Download"));
    QStringList hours{kOff};
    // The items are Off, then 0 to 23; 24 is never a start, since the window ends by midnight.
    for (int h = 0; h < 24; ++h)
        hours << QString::number(h);
    from = Combo(tr("From"), hours, kOff);
    from->setObjectName("from");
    // Till holds only Off until ShowWindow fills it for a start hour.
    till = Combo(tr("Till"), {kOff}, kOff);
    till->setObjectName("till");

    const int start = values.value("dlfrom", -1).toInt();
    // A stored start outside 0 to 23, or none (read as -1), shows the window off, with Till and
    // its label hidden.
    if (start >= 0 && start < 24) {
        // The rule's view without its writes: the record keeps what it has.
        from->setCurrentText(QString::number(start));
        windowStart = start;
        windowEnd = ShowWindow(start);
    } else {
        windowStart = -1;
        windowEnd = 0;
        till->hide();
        form->labelForField(till)->hide();
    }
    connect(from, &QComboBox::currentTextChanged, this, &SSettings::StartHour);
    // A user's end is stored and applied at once; the start stays as windowStart holds it.
    connect(till, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        const int end = text.toInt();
        Change("dltill", end);
        windowEnd = end;
        emit WindowChanged(windowStart, end);
    });

    auto *warn = new QLabel("<div>" + tr("Dl Warn.") + "</div>", content);
    warn->setObjectName("desc");
    warn->setWordWrap(true);
    form->addRow(warn);
}

int SSettings::ShowWindow(int start) {
    // Blocked so that emptying and refilling Till does not run its handler, which would store an
    // end of 0 when the box empties and then each new end.
    const QSignalBlocker blocked(till);
    const int stored = values.value("dltill").toInt();
    // Start 22 with stored 5 gives 23, since 5 is not after 22; start 1 with stored 6 keeps 6; a
    // stored 25 also falls back to start + 1.
    const int end = stored > start && stored <= kLastHour ? stored : start + 1;
    till->clear();
    // Till offers start + 1 through 24, so the end is always after the start: start 20 offers 21
    // to 24.
    for (int h = start + 1; h <= kLastHour; ++h)
        till->addItem(QString::number(h));
    till->setCurrentText(QString::number(end));
    till->show();
    form->labelForField(till)->show();
    return end;
}

void SSettings::StartHour(const QString &text) {
    // Any text but Off is an hour 0 to 23 from the From list.
    const int start = text == QLatin1String(kOff) ? -1 : text.toInt();
    Change("dlfrom", start);
    if (start == -1) {
        till->hide();
        form->labelForField(till)->hide();
        windowStart = -1;
        windowEnd = 0;
        emit WindowChanged(-1, 0);
        return;
    }
    // Till's signal is blocked inside ShowWindow, so the end it picked is stored here instead.
    const int end = ShowWindow(start);
    Change("dltill", end);
    windowStart = start;
    windowEnd = end;
    emit WindowChanged(start, end);
}

void SSettings::InitNetwork() {
    Section(tr("Network Settings"));
    // A stored 0, or no value, shows 1 MB and a stored 150 shows 99; the record is not rewritten
    // until the user releases the slider.
    const int megabytes = std::clamp(values.value("pcache").toInt(), 1, kBufferMax);
    bufferLabel = new QLabel(BufferText(megabytes), content);
    // Wide enough for the longest value in the catalogue's words.
    bufferLabel->ensurePolished();
    bufferLabel->setFixedWidth(
        std::max(70, bufferLabel->fontMetrics().horizontalAdvance(BufferText(kBufferMax)) + 2));
    buffer = new WSlider(1, kBufferMax, megabytes, content);
    buffer->setObjectName("buffer");
    buffer->setLayoutDirection(Qt::LeftToRight);
    form->addRow(bufferLabel, buffer);
    buffer->installEventFilter(this);
    // The label follows every step of a drag, while the value is stored once, on release.
    connect(buffer, &QSlider::valueChanged, this,
            [this](int value) { bufferLabel->setText(BufferText(value)); });
    connect(buffer, &QSlider::sliderReleased, this, [this] { Change("pcache", buffer->value()); });
    low = Check(tr("Download Low Complexity File"), "vlow");
}

bool SSettings::eventFilter(QObject *watched, QEvent *event) {
    // The wheel scrolls the pane: a control the pointer passes over on the
    // way must not change a setting (the language would even ask to
    // restart). Ignored here, the event goes on to the scroll area.
    if (event->type() == QEvent::Wheel &&
        (watched == buffer || qobject_cast<QComboBox *>(watched))) {
        event->ignore();
        return true;
    }
    return WPane::eventFilter(watched, event);
}

void SSettings::InitVideo() {
    Section(tr("Video Settings"));
    gpu = Check(tr("Render Video Using GPU"), "vgpu");

    auto *box = new QGroupBox(content);
    box->setFlat(true);
    auto *buttons = new QHBoxLayout(box);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(25);
    quality = new QButtonGroup(this);
    const QString names[] = {tr("High"), tr("Medium"), tr("Low")};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(names[i], box);
        // The ids are 1 High, 2 Medium and 3 Low, and that id is what "vquality" stores.
        quality->addButton(radio, i + 1);
        buttons->addWidget(radio);
    }
    buttons->addStretch();
    // A stored value outside 1 to 3, or none, finds no button, and no option shows checked.
    if (QAbstractButton *checked = quality->button(values.value("vquality").toInt()))
        checked->setChecked(true);
    form->addRow(tr("Quality"), box);
    // idClicked comes from the user only, so the initial check above stores nothing.
    connect(quality, &QButtonGroup::idClicked, this, [this](int id) { Change("vquality", id); });
}

void SSettings::InitAudio(const QStringList &devices) {
    Section(tr("Audio Settings"));
    QStringList outputs{kDefaultDevice};
    for (const QString &name : devices)
        if (name != QLatin1String("default")) outputs << name;
    device = Combo(tr("Output"), outputs, values.value("adevice").toString());
    device->setObjectName("device");
    // The box may shrink to about ten characters, so a long device name does not widen the form.
    device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    device->setMinimumContentsLength(10);
    connect(device, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { Change("adevice", text); });
    // With no devices the box still offers the Default item, with this note below it.
    if (devices.isEmpty()) {
        // Playback still runs, silently, by the clock.
        auto *none = new QLabel(tr("No Sound Device."), content);
        none->setObjectName("desc");
        none->setWordWrap(true);
        form->addRow(none);
    }

    // Sample types are stored as their text, Auto included.
    sample = Combo(tr("Sample Type"), {kAuto, "Float", "Int16", "Int32", "UInt8"},
                   values.value("asample").toString());
    sample->setObjectName("sample");
    connect(sample, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { Change("asample", text); });

    // 0 stands for Auto both ways: a stored 0 shows Auto and choosing Auto stores 0, while a
    // stored 44100 shows 44100 and stores it back as a number.
    const int hz = values.value("arate").toInt();
    rate = Combo(
        tr("Sample Rate"),
        {kAuto, "48000", "44100", "32000", "24000", "22050", "16000", "12000", "11025", "8000"},
        hz == 0 ? QString(kAuto) : QString::number(hz));
    rate->setObjectName("rate");
    connect(rate, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        Change("arate", text == QLatin1String(kAuto) ? 0 : text.toInt());
    });
    mono = Check(tr("Mono Audio"), "amono");
    amplify = Check(tr("Amplify Audio"), "aamp");
}

void SSettings::InitCaptions() {
    Section(tr("Caption Settings"));
    // Built empty and filled here, because each item carries its language code as data and Off
    // carries an empty one.
    captions = Combo(tr("Captions"), {}, QString());
    captions->setObjectName("captions");
    captions->addItem(tr("Off"), QString());
    // Each language under its own name, as a learner looks for it.
    const QPair<QString, QString> languages[] = {{"en", "English"},
                                                 {"fa", QString::fromUtf8("فارسی")},
                                                 {"ar", QString::fromUtf8("العربية")},
                                                 {"ku", QString::fromUtf8("کوردی")}};
    for (const auto &offered : languages)
        captions->addItem(offered.second, offered.first);
    // Set before the handler is connected, and ShowCaptions blocks the box's signals anyway.
    ShowCaptions(values.value("csub").toInt() != 0, values.value("clang").toString());
    // activated fires for the user's choice only. Off stores only "csub" as false, leaving "clang"
    // at the last language; a language stores its code and "csub" as true.
    connect(captions, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        const QString code = captions->itemData(index).toString();
        if (!code.isEmpty()) Change("clang", code);
        Change("csub", !code.isEmpty());
    });

    captionSize = Combo(tr("Caption Size"), {tr("Small"), tr("Medium"), tr("Large")}, QString());
    captionSize->setObjectName("captionSize");
    // The index 0, 1 or 2 is the number "csize" holds.
    captionSize->setCurrentIndex(values.value("csize").toInt());
    connect(captionSize, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { Change("csize", index); });
}

void SSettings::ShowCaptions(bool shown, const QString &code) {
    // The pane's copy follows, but nothing is emitted and nothing is stored.
    values["csub"] = shown;
    values["clang"] = code;
    // Hidden captions select Off at index 0; a code the list does not offer is appended with the
    // code itself as its text.
    int at = shown ? captions->findData(code) : 0;
    if (at < 0) {
        captions->addItem(code, code);
        at = captions->count() - 1;
    }
    // Blocked so no handler hears the change; activated does not fire for a change made in code
    // anyway.
    const QSignalBlocker quiet(captions);
    captions->setCurrentIndex(at);
}

void SSettings::InitActions() {
    reset = new QPushButton(tr("Reset Database"), content);
    reset->setObjectName("reset");
    reset->setFlat(true);
    reset->setCursor(Qt::PointingHandCursor);
    form->addRow(reset);
    // The expanding spacer takes the spare height, keeping the rows at the top.
    form->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(reset, &QPushButton::clicked, this, &SSettings::AskReset);
}

void SSettings::AskRestart() {
    // Later has no action, so only Restart emits RestartAsked.
    auto *dialog = new WDialog(window());
    dialog->setObjectName("restartQuestion");
    dialog->AddButton(tr("Later"));
    dialog->AddButton(tr("Restart"), [this] { emit RestartAsked(); });
    dialog->SetMessage(tr("Language Change Restart."), true);
}

void SSettings::AskReset() {
    // Cancel has no action; only Reset DB emits ResetAsked, and the pane itself deletes nothing.
    auto *dialog = new WDialog(window());
    dialog->setObjectName("resetQuestion");
    dialog->AddButton(tr("Cancel"));
    dialog->AddButton(tr("Reset DB"), [this] { emit ResetAsked(); });
    dialog->SetMessage(tr("Reset Database?"), true);
}
