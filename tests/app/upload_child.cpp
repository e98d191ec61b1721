// A player process for the upload tests: opens a course, then either queues
// one watch report or passes the course's exam through its view, while the
// server holds the post back; says so, and waits to be killed.
#include "BLoad.h"
#include "ExamRunner.h"
#include "MExam.h"
#include "SCourse.h"
#include "Service.h"
#include "Settings.h"
#include "Store.h"
#include "WExam.h"
#include "WMain.h"
#include "WQuestion.h"
#include "WSide.h"
#include "Win.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QTest>
#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 6) return 2; // endpoint ca lid cid payload (hex), or "exam"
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
    if (QByteArray(argv[5]) == "exam") {
        WExam *row = win.Side()->Course()->List()->findChild<WExam *>();
        if (!row) return 5;
        win.Open(row);
        MExam *view = win.Main()->Exam();
        QTest::mouseClick(view->StartButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([view] { return view->Active(); }, 20000)) return 6;
        for (WQuestion *question : view->Questions())
            QTest::mouseClick(question->group->button(0), Qt::LeftButton);
        QTest::mouseClick(view->EndButton(), Qt::LeftButton);
        if (view->Runner()->GetState() != ExamRunner::Passed) return 7;
        std::puts("passed");
    } else {
        win.Upload(-1, QByteArray::fromHex(argv[5]), false);
        std::puts("queued");
    }
    std::fflush(stdout);
    return app.exec();
}
