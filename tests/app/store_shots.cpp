// Pictures of what the program says when its store takes no writes, when a
// reset is offered and when a licence's key no longer opens, in English and
// Farsi, for looking at by eye:
//   store_shots OUTPUT_FOLDER
// Run under an X server (scripts/with-session.sh); the screen is taken with
// ImageMagick's "import -window root", so that modal dialogs show too.

#include "CourseFixture.h"
#include "CourseStore.h"
#include "PlaybackSession.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "TestSupport.h"
#include "WDialog.h"
#include "WMain.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <cstdio>

namespace {
int failures = 0;

void Shoot(const QString &path) {
    QTest::qWait(500);
    const bool ok = QProcess::execute("import", {"-window", "root", path}) == 0;
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    if (!ok) ++failures;
}

void CloseDialogs(Win &win) {
    for (WDialog *dialog : win.findChildren<WDialog *>())
        delete dialog;
}

void Scenes(const QDir &out, const QString &language) {
    Settings::Instance().ltr = language == "English";
    QApplication::setLayoutDirection(language == "English" ? Qt::LeftToRight : Qt::RightToLeft);
    Win win;
    win.move(0, 0);
    win.resize(1100, 650);
    const QString prefix = out.filePath("store-" + language.toLower() + "-");
    win.StoreNotice(StoreFault{2, "database or disk is full", StoreFault::Full}, true, 2);
    Shoot(prefix + "full.png");
    CloseDialogs(win);
    win.StoreNotice(StoreFault{2, "attempt to write a readonly database", StoreFault::ReadOnly},
                    true, 0);
    Shoot(prefix + "readonly.png");
    CloseDialogs(win);
    win.DbError(StoreFault{2, "disk I/O error"});
    Shoot(prefix + "reset.png");
    CloseDialogs(win);
    // As a course opening ends with it: the logo gave way to the loading.
    win.Main()->OnLoading(0, QString());
    win.Main()->ShowError(19, 0, QString());
    Shoot(prefix + "key.png");

    // A report that neither the database nor the side file keeps: the
    // folder refuses writes, and the close asks before losing it.
    {
        ObeyFileModes asUser;
        const QString folder = StoreFolder();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        win.Upload(-1, CourseFixture::VideoId() + QByteArray::fromHex("00000004"), false);
        Shoot(prefix + "waiting.png");
        CloseDialogs(win);
        QTimer::singleShot(0, [&] {
            (void)QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; },
                                  3000);
            Shoot(prefix + "unsent.png");
            for (QPushButton *b : QApplication::activeModalWidget()->findChildren<QPushButton *>())
                if (b->text() != QCoreApplication::translate("Win", "Try Again")) b->click();
        });
        win.KeepReports();
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    win.Stop(true, true);
    win.Playback()->Shutdown();
}
} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    Startup::SetUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: store_shots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(argv[1]);
    out.mkpath(".");
    TempDataDir data;
    if (!OpenStore()) return 1;
    const QString folder = QDir(data.path()).filePath("courses/intro");
    QDir().mkpath(folder);
    if (!CourseFixture::Seed(folder, 1000, 1000)) return 1;
    Settings::Install(new Settings);
    {
        QTranslator english;
        Startup::InstallCatalogue(english, "English");
        Scenes(out, "English");
        QCoreApplication::removeTranslator(&english);
    }
    {
        QTranslator farsi;
        Startup::InstallCatalogue(farsi, "Farsi");
        QApplication::setLayoutDirection(Qt::RightToLeft);
        Scenes(out, "Farsi");
        QCoreApplication::removeTranslator(&farsi);
    }
    return failures;
}
