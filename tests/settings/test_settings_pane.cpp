// The settings pane on a real store: every control against the configs
// table it writes, driven by mouse and by the combo boxes' own changes.

#include "SSettings.h"
#include "Settings.h"
#include "SettingsWiring.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"
#include "UrlSink.h"
#include "WDialog.h"
#include "WSlider.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScroller>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStyleOptionSlider>
#include <QTranslator>
#include <QtTest>
#include <memory>

namespace {
using Rows = QMap<QString, QByteArray>;

// Reads the whole configs table into a key-to-value map, so a test can compare every stored row
// before and after an action. A key that was never written is absent, and value() then gives an
// empty array.
Rows Stored() {
    Rows rows;
    QSqlQuery q("SELECT key, val FROM configs");
    while (q.next())
        rows[q.value(0).toString()] = q.value(1).toByteArray();
    return rows;
}

// Writes each row with REPLACE, so a key already present, such as plang from init, is overwritten
// rather than duplicated. A failed exec records a failure for the running test.
void Store(const Rows &rows) {
    QSqlQuery q;
    for (auto i = rows.begin(); i != rows.end(); ++i) {
        q.prepare("REPLACE INTO configs (key, val) VALUES (?, ?)");
        q.addBindValue(i.key());
        q.addBindValue(i.value());
        QVERIFY(q.exec());
    }
}

// The combo's entries in order, so offered hours and devices can be compared as one whole list.
QStringList Items(QComboBox *combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Every visible WDialog among the top-level widgets. This is how tests find the pane's questions
// and check that none opened.
QList<WDialog *> OpenDialogs() {
    QList<WDialog *> open;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<WDialog *>(w); d && d->isVisible()) open << d;
    return open;
}

// Clicks the first push button whose text matches exactly. If none matches, the test fails with
// the wanted text in the message.
void Answer(WDialog *dialog, const QString &button) {
    for (QPushButton *b : dialog->findChildren<QPushButton *>())
        if (b->text() == button) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    QFAIL(qPrintable("no button " + button));
}

// The centre of the slider's handle at `value`, where a user grabs it.
QPoint HandleAt(QSlider *slider, int value) {
    // The option is filled from the slider itself, so the style measures the same groove the
    // slider draws.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = value;
    option.sliderValue = value;
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &option,
                                                         QStyle::SC_SliderGroove, slider);
    // The value's offset from the groove's left end across its width. The point sits at half the
    // slider's height, which assumes a horizontal slider.
    const int x = QStyle::sliderPositionFromValue(slider->minimum(), slider->maximum(), value,
                                                  groove.width());
    return {groove.left() + x, slider->height() / 2};
}

// Sends one mouse event straight to w. The event's button is always the left one, while held gives
// the buttons still down after it, so a release passes NoButton.
void Mouse(QWidget *w, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    QMouseEvent event(type, at, w->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}
} // namespace

class TestSettingsPane : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    // Reset before a new pane is made and before the database closes in cleanup.
    std::unique_ptr<SSettings> pane;
    // Device names as the pane receives them. "default" is included so the devices test can check
    // that it is left out of the list.
    const QStringList listedDevices{"default", "Null Output", "Speakers"};

    // Loads the record from the store as a start would.
    static void Load() { Settings::Install(new Settings); } // lives as long as the process
    // Resetting first destroys any earlier pane before the new one is built on the same settings.
    void Show(const QStringList &names) {
        pane.reset();
        pane.reset(MakeSettingsPane(names));
        // The kinetic scroller holds a press back and replays it by screen
        // position, which the test's direct events do not have.
        QScroller::ungrabGesture(pane->Scroll()->viewport());
        pane->resize(350, 900);
        pane->show();
        // Clicks and HandleAt depend on the pane being laid out and on screen, so the helper waits
        // until the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
    }
    void Build(const QStringList &names) {
        Load();
        Show(names);
    }
    void Build() { Build(listedDevices); }

private slots:
    // Each test gets an empty store of its own, with plang preset to English. Later checks expect
    // English in the language combo.
    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        Store({{"plang", "English"}});
    }
    // Teardown order matters: open dialogs first, then the pane, then the database connection, and
    // only then the folder that holds the database.
    void cleanup() {
        for (WDialog *d : OpenDialogs())
            delete d;
        pane.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    // What the pane shows of a stored record, and that showing it writes nothing.
    void buildStoresNothing_data() {
        // Each row stores a record, loads it, shows the pane, and lists what each control must
        // show.
        QTest::addColumn<Rows>("stored");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QStringList>("till"); // offered hours, empty when hidden
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("device");
        QTest::addColumn<int>("buffer");
        QTest::addColumn<int>("quality");
        // With nothing stored, the pane shows Off for start and end, a hidden end control, Auto
        // rate, the default device, a buffer of 2 and quality 1.
        QTest::newRow("defaults") << Rows{} << "Off" << QStringList{} << "Off"
                                  << "Auto"
                                  << "Default Output Device" << 2 << 1;
        // A start of 1 offers end hours 2 to 24 and keeps the stored end of 5.
        QTest::newRow("window 1-5, 44100")
            << Rows{{"dlfrom", "1"},  {"dltill", "5"},   {"arate", "44100"},
                    {"pcache", "20"}, {"vquality", "2"}, {"adevice", "Speakers"}}
            << "1"
            << QStringList{"2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13",
                           "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"}
            << "5"
            << "44100"
            << "Speakers" << 20 << 2;
        // An end at or before the start is shown as start + 1, but only a
        // change by the user writes it.
        QTest::newRow("end before start")
            << Rows{{"dlfrom", "22"}, {"dltill", "5"}, {"pcache", "100"}, {"vquality", "3"}} << "22"
            << QStringList{"23", "24"} << "23"
            << "Auto"
            << "Default Output Device" << 99 << 3;
        // A start of 30 shows as Off. An unknown rate and an unlisted device are shown as stored,
        // not replaced.
        QTest::newRow("odd values")
            << Rows{{"dlfrom", "30"}, {"arate", "96000"}, {"adevice", "Unplugged USB"}} << "Off"
            << QStringList{} << "Off"
            << "96000"
            << "Unplugged USB" << 2 << 1;
    }
    // Compares the whole table before and after building, and counts Changed. Filling the controls
    // from the record must not write back through their change signals.
    void buildStoresNothing() {
        QFETCH(Rows, stored);
        Store(stored);
        const Rows before = Stored();
        Load();
        QSignalSpy changed(&Settings::Instance(), &Settings::Changed);
        Show(listedDevices);
        QCOMPARE(Stored(), before);
        QCOMPARE(changed.count(), 0);
        // Merely showing the values must open no question, for example none from the language
        // combo being set to English.
        QVERIFY(OpenDialogs().isEmpty());

        QFETCH(QString, from);
        QFETCH(QStringList, till);
        QFETCH(QString, end);
        QCOMPARE(pane->from->currentText(), from);
        QCOMPARE(pane->till->isVisible(), !till.isEmpty());
        if (!till.isEmpty()) QCOMPARE(Items(pane->till), till);
        // The end control keeps a text even when hidden, so the Off rows expect Off there too.
        QCOMPARE(pane->till->currentText(), end);
        // WindowStart is -1 when the start is Off, and the start hour otherwise.
        QCOMPARE(pane->WindowStart(), from == "Off" ? -1 : from.toInt());
        QFETCH(QString, rate);
        QFETCH(QString, device);
        QFETCH(int, buffer);
        QFETCH(int, quality);
        QCOMPARE(pane->rate->currentText(), rate);
        QCOMPARE(pane->device->currentText(), device);
        QCOMPARE(pane->buffer->value(), buffer);
        // The label repeats the slider's value in megabytes, for example "Buffer 20MB".
        QCOMPARE(pane->bufferLabel->text(), QString("Buffer %1MB").arg(buffer));
        QCOMPARE(pane->quality->checkedId(), quality);
        QCOMPARE(pane->language->currentText(), QString("English"));
    }

    // Each control writes its own key at once, to the store and the record.
    void controlWritesItsKey_data() {
        // Check boxes leave choice empty because one click toggles them. The expected value is the
        // flipped default, so continue playback goes to 0 and the other boxes go to 1.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("choice"); // a combo's text, a radio's number
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("continue playback") << "pcont"
                                           << "" << QByteArray("0");
        QTest::newRow("pause on focus") << "ppause"
                                        << "" << QByteArray("1");
        QTest::newRow("low complexity") << "vlow"
                                        << "" << QByteArray("1");
        QTest::newRow("gpu") << "vgpu"
                             << "" << QByteArray("1");
        QTest::newRow("mono") << "amono"
                              << "" << QByteArray("1");
        QTest::newRow("amplify") << "aamp"
                                 << "" << QByteArray("1");
        QTest::newRow("quality low") << "vquality"
                                     << "3" << QByteArray("3");
        QTest::newRow("device") << "adevice"
                                << "Null Output" << QByteArray("Null Output");
        QTest::newRow("sample type") << "asample"
                                     << "Int32" << QByteArray("Int32");
        QTest::newRow("sample rate") << "arate"
                                     << "22050" << QByteArray("22050");
        QTest::newRow("language") << "plang"
                                  << "Farsi" << QByteArray("Farsi");
        QTest::newRow("from") << "dlfrom"
                              << "2" << QByteArray("2");
    }
    void controlWritesItsKey() {
        Build();
        QFETCH(QString, key);
        QFETCH(QString, choice);
        QFETCH(QByteArray, value);
        QSignalSpy changed(&Settings::Instance(), &Settings::Changed);
        // Each key maps to the control that writes it. vquality is not in either map and goes
        // through the quality button group instead.
        const QMap<QString, QCheckBox *> boxes{
            {"pcont", pane->resume}, {"ppause", pane->focusPause}, {"vlow", pane->low},
            {"vgpu", pane->gpu},     {"amono", pane->mono},        {"aamp", pane->amplify}};
        const QMap<QString, QComboBox *> combos{{"adevice", pane->device},
                                                {"asample", pane->sample},
                                                {"arate", pane->rate},
                                                {"plang", pane->language},
                                                {"dlfrom", pane->from}};
        if (boxes.contains(key)) {
            pane->Scroll()->ensureWidgetVisible(boxes[key]);
            // Scrolls the box into view, then clicks 8 pixels from its left edge at half height,
            // on the box rather than far along its text.
            QTest::mouseClick(boxes[key], Qt::LeftButton, {}, QPoint(8, boxes[key]->height() / 2));
        } else if (combos.contains(key)) {
            // setCurrentText changes the item without a user's activated signal, so the pane must
            // write on any change of current item.
            combos[key]->setCurrentText(choice);
        } else {
            pane->Scroll()->ensureWidgetVisible(pane->quality->button(choice.toInt()));
            QTest::mouseClick(pane->quality->button(choice.toInt()), Qt::LeftButton);
        }
        QCOMPARE(Stored().value(key), value);
        // More than one Changed may follow, but the first must name the key just written.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(changed.first().first().toString(), key);

        // The record in memory says the same, as a fresh load does.
        const Settings &now = Settings::Instance();
        // A Settings constructed here reads the store afresh, apart from the installed instance,
        // so the two maps check that memory and store agree.
        const Settings loaded;
        const QMap<QString, QString> memory{
            {"pcont", QString::number(now.pcont)},       {"ppause", QString::number(now.ppause)},
            {"vlow", QString::number(now.vlow)},         {"vgpu", QString::number(now.vgpu)},
            {"amono", QString::number(now.amono)},       {"aamp", QString::number(now.aamp)},
            {"vquality", QString::number(now.vquality)}, {"arate", QString::number(now.arate)},
            {"dlfrom", QString::number(now.dlfrom)},     {"adevice", now.Text(now.adevice)},
            {"asample", now.Text(now.asample)},          {"plang", now.Text(now.plang)}};
        const QMap<QString, QString> reloaded{{"pcont", QString::number(loaded.pcont)},
                                              {"ppause", QString::number(loaded.ppause)},
                                              {"vlow", QString::number(loaded.vlow)},
                                              {"vgpu", QString::number(loaded.vgpu)},
                                              {"amono", QString::number(loaded.amono)},
                                              {"aamp", QString::number(loaded.aamp)},
                                              {"vquality", QString::number(loaded.vquality)},
                                              {"arate", QString::number(loaded.arate)},
                                              {"dlfrom", QString::number(loaded.dlfrom)},
                                              {"adevice", loaded.adevice},
                                              {"asample", loaded.asample},
                                              {"plang", loaded.plang}};
        // Both views must give back the stored text, for example "1" for a ticked box or "Null
        // Output" for the device.
        QCOMPARE(memory.value(key), QString::fromUtf8(value));
        QCOMPARE(reloaded.value(key), QString::fromUtf8(value));
    }

    // The caption controls: a language (which switches captions on) or
    // off, and the size; each choice is stored and read back by a fresh
    // load. A switch from the player's "c" shows in the control.
    void captionChoices_data() {
        QTest::addColumn<bool>("sizeControl");
        QTest::addColumn<QString>("choice"); // the item's data (language) or index (size)
        QTest::addColumn<QByteArray>("csub");
        QTest::addColumn<QByteArray>("clang");
        QTest::addColumn<QByteArray>("csize");
        // Picking a language stores csub 1 and clang. Off stores csub 0 and leaves clang
        // unwritten. A size stores only csize. An empty expected value means the key has no row.
        QTest::newRow("Farsi") << false << "fa" << QByteArray("1") << QByteArray("fa")
                               << QByteArray();
        QTest::newRow("off") << false << "" << QByteArray("0") << QByteArray() << QByteArray();
        QTest::newRow("large") << true << "2" << QByteArray() << QByteArray() << QByteArray("2");
    }
    void captionChoices() {
        QFETCH(bool, sizeControl);
        QFETCH(QString, choice);
        QFETCH(QByteArray, csub);
        QFETCH(QByteArray, clang);
        QFETCH(QByteArray, csize);
        Build();
        // Captions start at the program's language, en, and the size starts at index 1.
        QCOMPARE(pane->captions->currentData().toString(), QString("en")); // the program's
        QCOMPARE(pane->captionSize->currentIndex(), 1);
        QComboBox *combo = sizeControl ? pane->captionSize : pane->captions;
        const int index = sizeControl ? choice.toInt() : combo->findData(choice);
        QVERIFY(index >= 0);
        combo->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt reserves for user choices, so
        // the signal is sent by hand.
        emit combo->activated(index); // as a user's choice does
        const QMap<QString, QByteArray> stored = Stored();
        QCOMPARE(stored.value("csub"), csub);
        QCOMPARE(stored.value("clang"), clang);
        QCOMPARE(stored.value("csize"), csize);
        const Settings loaded;
        // Only the keys this choice wrote are read back through a fresh load.
        if (!csub.isEmpty()) QCOMPARE(loaded.csub.load(), csub == "1");
        if (!clang.isEmpty()) QCOMPARE(loaded.CaptionLanguage(), QString::fromUtf8(clang));
        if (!csize.isEmpty()) QCOMPARE(loaded.csize.load(), csize.toInt());

        // Toggles and saves csub outside the pane, as the player's "c" key does. The captions
        // combo must follow, with index 0 standing for off.
        Settings &settings = Settings::Instance();
        settings.csub = !settings.csub;
        settings.SaveNumber("csub", settings.csub ? 1 : 0);
        QCOMPARE(pane->captions->currentIndex() == 0, !settings.csub);
    }

    // The start-hour rule: the end stays above the start and never passes midnight.
    void startHour_data() {
        QTest::addColumn<int>("storedTill");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<int>("till"); // stored after the choice
        QTest::addColumn<QList<int>>("window");
        // 22 over 5 leaves only 23 and 24, and the end moves to 23 and is stored. 3 over 10 offers
        // 4 to 24 and keeps 10. 23 over a stored 0 moves the end to 24. Off stores the start as
        // -1, keeps the end of 5, and applies the window as -1, 0.
        QTest::newRow("22 over a stored 5")
            << 5 << "22" << QStringList{"23", "24"} << 23 << QList<int>{22, 23};
        QStringList fourOn;
        for (int h = 4; h <= 24; ++h)
            fourOn << QString::number(h);
        QTest::newRow("3 keeps a stored 10") << 10 << "3" << fourOn << 10 << QList<int>{3, 10};
        QTest::newRow("23 ends at midnight")
            << 0 << "23" << QStringList{"24"} << 24 << QList<int>{23, 24};
        QTest::newRow("off keeps the end") << 5 << "Off" << QStringList{} << 5 << QList<int>{-1, 0};
    }
    void startHour() {
        QFETCH(int, storedTill);
        // The start is preset to 1, so every row's choice is a real change and runs the pane's
        // handler once.
        Store({{"dlfrom", "1"}, {"dltill", QByteArray::number(storedTill)}});
        Build();
        QSignalSpy applied(pane.get(), &SSettings::WindowChanged);
        QFETCH(QString, chosen);
        pane->from->setCurrentText(chosen);

        QFETCH(QStringList, offered);
        QFETCH(int, till);
        QFETCH(QList<int>, window);
        const Rows stored = Stored();
        QCOMPARE(stored.value("dlfrom"), chosen == "Off" ? QByteArray("-1") : chosen.toUtf8());
        QCOMPARE(stored.value("dltill"), QByteArray::number(till));
        QCOMPARE(Settings::Instance().dltill.load(), till);
        QCOMPARE(pane->till->isVisible(), !offered.isEmpty());
        // The end control's form label is hidden and shown together with the control.
        QCOMPARE(pane->Form()->labelForField(pane->till)->isVisible(), !offered.isEmpty());
        if (!offered.isEmpty()) {
            QCOMPARE(Items(pane->till), offered);
            QCOMPARE(pane->till->currentText(), QString::number(till));
        }
        // One choice applies the window exactly once, with start and end together.
        QCOMPARE(applied.count(), 1);
        QCOMPARE((QList<int>{applied[0][0].toInt(), applied[0][1].toInt()}), window);
        QCOMPARE(pane->WindowStart(), window[0]);

        // A later end hour applies with the start last applied.
        if (offered.size() > 1) {
            pane->till->setCurrentText(offered.last());
            QCOMPARE(Stored().value("dltill"), offered.last().toUtf8());
            QCOMPARE(applied.count(), 2);
            QCOMPARE(applied[1][0].toInt(), window[0]);
            QCOMPARE(applied[1][1].toInt(), 24);
        }
    }

    // Dragging shows the value as it moves and stores it on release.
    void bufferStoredOnRelease() {
        // Preset to 20 so the press can land on the handle at a known place.
        Store({{"pcache", "20"}});
        Build();
        WSlider *slider = pane->buffer;
        QCOMPARE(slider->value(), 20);
        // Presses on the handle, then moves in steps of 10 with the button held, as a drag does.
        Mouse(slider, QEvent::MouseButtonPress, HandleAt(slider, 20), Qt::LeftButton);
        for (int v : {30, 40, 50})
            Mouse(slider, QEvent::MouseMove, HandleAt(slider, v), Qt::LeftButton);
        QCOMPARE(slider->value(), 50);
        QCOMPARE(pane->bufferLabel->text(), QString("Buffer 50MB"));
        // Mid-drag, the label follows the slider, but neither the store nor the record changes
        // yet.
        QCOMPARE(Stored().value("pcache"), QByteArray("20"));
        QCOMPARE(Settings::Instance().pcache.load(), 20);
        // Releases with no buttons held. Only now is 50 written to both the store and the record.
        Mouse(slider, QEvent::MouseButtonRelease, HandleAt(slider, 50), Qt::NoButton);
        QCOMPARE(Stored().value("pcache"), QByteArray("50"));
        QCOMPARE(Settings::Instance().pcache.load(), 50);
    }

    // The wheel passes the controls by, to scroll the pane, and changes no setting.
    void wheelChangesNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::newRow("language") << "language";
        QTest::newRow("sample rate") << "rate";
        QTest::newRow("buffer") << "buffer";
    }
    void wheelChangesNothing() {
        Store({{"pcache", "20"}});
        Build();
        QFETCH(QString, control);
        // Controls are found by object name, so each row's name must match one the pane sets.
        QWidget *target = pane->findChild<QWidget *>(control);
        QVERIFY(target);
        pane->Scroll()->ensureWidgetVisible(target);
        const Rows before = Stored();
        // One notch of -120 at the control's centre. The control is given focus first, so even a
        // focused control must ignore the wheel.
        const QPoint at(target->width() / 2, target->height() / 2);
        QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        target->setFocus(); // focused or not
        QApplication::sendEvent(target, &wheel);
        // Left unaccepted, the toolkit hands a real wheel turn to the
        // scroll area behind the control.
        QVERIFY(!wheel.isAccepted());
        // Nothing is stored, no dialog opens, and every control keeps the value it was built with.
        QCOMPARE(Stored(), before);
        QVERIFY(OpenDialogs().isEmpty());
        QCOMPARE(pane->language->currentText(), QString("English"));
        QCOMPARE(pane->rate->currentText(), QString("Auto"));
        QCOMPARE(pane->buffer->value(), 20);
    }

    // The checked quality button stores its number again and stays checked.
    void qualityCannotBeUnchecked() {
        // Starts with medium (2) checked, then clicks it again.
        Store({{"vquality", "2"}});
        Build();
        QSignalSpy changed(&Settings::Instance(), &Settings::Changed);
        QAbstractButton *medium = pane->quality->button(2);
        pane->Scroll()->ensureWidgetVisible(medium);
        QVERIFY(medium->isChecked());
        QTest::mouseClick(medium, Qt::LeftButton);
        QVERIFY(medium->isChecked());
        // The repeat click still emits Changed once and rewrites 2, and the group never leaves the
        // button unchecked.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(Stored().value("vquality"), QByteArray("2"));
    }

    // The list names every device once, the system's "default" left out.
    void devices_data() {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("offered");
        QTest::addColumn<bool>("notice");
        // "default" is dropped. "Default Output Device" comes first, and the other names follow
        // once each in the given order.
        QTest::newRow("some") << listedDevices
                              << QStringList{"Default Output Device", "Null Output", "Speakers"}
                              << false;
        // With no devices, only the default entry is offered and the "No Sound Device." notice is
        // shown.
        QTest::newRow("none") << QStringList{} << QStringList{"Default Output Device"} << true;
    }
    void devices() {
        QFETCH(QStringList, listed);
        Build(listed);
        QFETCH(QStringList, offered);
        QFETCH(bool, notice);
        QCOMPARE(Items(pane->device), offered);
        // The notice is found by its exact text among all visible labels.
        bool shown = false;
        for (QLabel *label : pane->findChildren<QLabel *>())
            shown |= label->isVisible() && label->text() == "No Sound Device.";
        QCOMPARE(shown, notice);
    }

    // Language: stored at once, then "Later" or "Restart".
    void languageAsksRestart_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("restarts");
        QTest::newRow("later") << "Later" << 0;
        QTest::newRow("restart") << "Restart" << 1;
    }
    void languageAsksRestart() {
        Build();
        QSignalSpy restart(pane.get(), &SSettings::RestartAsked);
        // The new language is stored before any answer. The dialog may appear only after the event
        // loop runs, hence the waiting compare.
        pane->language->setCurrentText("Farsi");
        QCOMPARE(Stored().value("plang"), QByteArray("Farsi"));
        QTRY_COMPARE(OpenDialogs().size(), 1);
        WDialog *dialog = OpenDialogs().first();
        QString message;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            message += label->text();
        // Without a translator installed, the pane's texts are the catalogue keys, so the message
        // is checked by its key.
        QVERIFY2(message.contains("Language Change Restart."), qPrintable(message));
        QFETCH(QString, answer);
        Answer(dialog, answer);
        QTRY_VERIFY(OpenDialogs().isEmpty());
        QFETCH(int, restarts);
        // Only Restart emits RestartAsked, and either answer leaves the pane open.
        QCOMPARE(restart.count(), restarts);
        QVERIFY(pane->isVisible());
    }

    void resetAsksFirst_data() {
        // Cancel must not emit ResetAsked, while confirming emits it once.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("resets");
        QTest::newRow("cancel") << "Cancel" << 0;
        QTest::newRow("reset") << "Reset DB" << 1;
    }
    void resetAsksFirst() {
        Build();
        QSignalSpy reset(pane.get(), &SSettings::ResetAsked);
        pane->Scroll()->ensureWidgetVisible(pane->reset);
        QTest::mouseClick(pane->reset, Qt::LeftButton);
        QTRY_COMPARE(OpenDialogs().size(), 1);
        QFETCH(QString, answer);
        Answer(OpenDialogs().first(), answer);
        QTRY_VERIFY(OpenDialogs().isEmpty());
        QFETCH(int, resets);
        QCOMPARE(reset.count(), resets);
    }

    // In English the question and its button read as plain English; the
    // button comes from the catalogue like the rest.
    void resetQuestionInEnglish() {
        // Loads the English catalogue from resources and installs it. The scope guard removes it
        // at any return, even after a failed check, so later tests see untranslated texts.
        QTranslator english;
        QVERIFY(english.load(":/qm/English"));
        QCoreApplication::installTranslator(&english);
        const auto remove =
            qScopeGuard([&english] { QCoreApplication::removeTranslator(&english); });
        Build();
        QSignalSpy reset(pane.get(), &SSettings::ResetAsked);
        pane->Scroll()->ensureWidgetVisible(pane->reset);
        QTest::mouseClick(pane->reset, Qt::LeftButton);
        QTRY_COMPARE(OpenDialogs().size(), 1);
        WDialog *dialog = OpenDialogs().first();
        QString message;
        for (QLabel *label : dialog->findChildren<QLabel *>())
            message += label->text();
        QVERIFY2(message.contains("won't delete the files"), qPrintable(message));
        QVERIFY2(message.contains("Are you sure you want to reset the program?"),
                 qPrintable(message));
        QStringList buttons;
        for (QPushButton *b : dialog->findChildren<QPushButton *>())
            buttons << b->text();
        // The confirm button shows its English text, not the key "Reset DB" seen without a
        // translator.
        QVERIFY2(buttons.contains("Reset the Program"), qPrintable(buttons.join('|')));
        QVERIFY2(!buttons.contains("Reset DB"), qPrintable(buttons.join('|')));
        Answer(dialog, "Reset the Program");
        QTRY_VERIFY(OpenDialogs().isEmpty());
        QCOMPARE(reset.count(), 1);
    }

    // Pressing help must put exactly one address into sink's opened list: an https address ending
    // in the settings help path.
    void helpOpensThePage() {
        Build();
        UrlSink sink;
        auto *help = pane->findChild<QPushButton *>("help");
        QVERIFY(help);
        QTest::mouseClick(help, Qt::LeftButton);
        QCOMPARE(sink.opened.size(), 1);
        QVERIFY(sink.opened[0].toString().endsWith("/player/help/setting"));
        QVERIFY(sink.opened[0].toString().startsWith("https://"));
    }
};

ORVELLA_SOUND_TEST_MAIN(TestSettingsPane)
#include "test_settings_pane.moc"
