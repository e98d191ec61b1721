// A player process for the upload test: opens a course, queues one watch
// report whose post the server holds back, says so, and waits to be killed.
#include "Service.h"
#include "Settings.h"
#include "Store.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 6) return 2; // endpoint ca lid cid payload (hex)
    QApplication app(argc, argv);
    QApplication::setApplicationName("Orvella");
    if (!OpenStore()) return 3;
    Settings::Install(new Settings);
    Settings::Instance().ltr = true;
    Service::SetEndpoint(argv[1]);
    Service::SetTrustedCa(argv[2]);
    Win win;
    win.Course(QByteArray::fromHex(argv[3]), QByteArray::fromHex(argv[4]), false);
    if (!QTest::qWaitFor([&] { return win.Side()->isEnabled() && win.CourseOpen(); }, 20000))
        return 4;
    win.Upload(-1, QByteArray::fromHex(argv[5]), false);
    std::puts("queued");
    std::fflush(stdout);
    return app.exec();
}
