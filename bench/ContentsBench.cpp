// Opening a large course in the real main window: its contents pane built,
// shown and painted, then searched and the search cleared, at 200, 2,000
// and 20,000 items, in one of three shapes: 20 segments (the default),
// rows straight in the pane (--shape rows), or a segment per row (--shape
// headers). Offscreen is enough:
//   QT_QPA_PLATFORM=offscreen contents-bench [--rtl] [--shape S] [--shots DIR] [--hold S]
//                                            [runs] [largest]
// Each figure is the median of the runs; the growth columns divide the
// time per item at one size by the time per item at the size before. The
// memory column is the process's peak resident size so far (sizes run in
// growing order, so the last line holds the largest course's peak).

#include "ContentRows.h"
#include "SCourse.h"
#include "Service.h"
#include "Settings.h"
#include "Startup.h"
#include "Store.h"
#include "WContent.h"
#include "WSegHead.h"
#include "WSegment.h"
#include "WSide.h"
#include "Win.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {
constexpr int segments = 20;

QString Hex(int n) {
    return QString("%1").arg(n, 24, 16, QChar('0'));
}

// A course of `items` items: mostly videos, a text page and a
// prerequisite exam in each group of items, a licence that opens the first
// half. Shapes: "segments", 20 segments of items/20; "rows", the items
// straight in the pane in 20 groups; "headers", a segment for each item.
struct Course {
    QJsonObject info, user;
    QJsonArray data;
};

Course MakeCourse(int items, const QString &shape) {
    Course course;
    course.info = QJsonObject{{"_id", Hex(1)}, {"name", "Large Course"}};
    const int perSegment = items / segments;
    int position = 0, number = 0;
    for (int s = 0; s < segments; ++s) {
        if (shape == "segments")
            course.data.append(QJsonObject{{"type", "seg"},
                                           {"stat", 1},
                                           {"_id", Hex(++position)},
                                           {"name", QString("Chapter %1").arg(s + 1)},
                                           {"desc", "<p>What this chapter covers.</p>"}});
        for (int i = 0; i < perSegment; ++i) {
            if (shape == "headers")
                course.data.append(QJsonObject{{"type", "seg"},
                                               {"stat", 1},
                                               {"_id", Hex(++position)},
                                               {"name", QString("Chapter %1").arg(number + 1)},
                                               {"desc", "<p>What this chapter covers.</p>"}});
            ++number;
            QJsonObject item{{"_id", Hex(++position)},
                             {"stat", 1},
                             {"name", QString("Lesson %1 of the course").arg(number)},
                             {"desc", i % 4 == 0 ? QString("<p>Notes on lesson %1.</p>").arg(number)
                                                 : QString()}};
            if (i == perSegment / 2) {
                item["type"] = "exm";
                item["exam"] = QJsonObject{{"time", 30}, {"mark", 50}, {"preq", 1}};
                item["items"] = QJsonArray();
            } else if (i % 10 == 3) {
                item["type"] = "txt";
                item["time"] = 5;
                item["text"] = "<p>A page.</p>";
            } else {
                item["type"] = i % 7 == 0 ? "aud" : "vid";
                item["time"] = 60000 + 1000 * (number % 600);
                item["size"] = QJsonArray{1000000, 0};
                item["cdn"] = QJsonArray{1, 0};
            }
            course.data.append(item);
        }
    }
    course.user =
        QJsonObject{{"confs", 0},
                    {"limit", QJsonObject{{Hex(1), QJsonArray{QJsonArray{1, position / 2}}}}},
                    {"exams", QJsonArray()}};
    return course;
}

// Counts the paints of the pane's widgets, so that a step ends when the
// change has reached the screen.
class PaintWatch : public QObject {
public:
    QWidget *pane = nullptr;
    int paints = 0;
    int events = 0; // every event delivered while a step runs

    bool eventFilter(QObject *watched, QEvent *event) override {
        ++events;
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            (watched == pane || pane->isAncestorOf(static_cast<QWidget *>(watched))))
            ++paints;
        return false;
    }
};

struct Step {
    double ms = 0;  // wall clock
    double cpu = 0; // the process's processor time, steadier on a busy machine
    int events = 0;
};

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Runs the step, then the event loop until the pane has painted.
Step Timed(PaintWatch &watch, const std::function<void()> &step) {
    QApplication::processEvents();
    watch.paints = 0;
    watch.events = 0;
    const double cpu = CpuMs();
    QElapsedTimer timer;
    timer.start();
    step();
    while (watch.paints == 0 && timer.elapsed() < 60000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    Step result{timer.nsecsElapsed() / 1e6, CpuMs() - cpu, watch.events};
    return result;
}

// The process's peak resident size so far, in MB.
double PeakMb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    Startup::PrepareToolkit();
    QApplication app(argc, argv);
    Startup::SetUpApplication(app); // fonts, palette and the real theme
    QStringList args = app.arguments();
    // --shots DIR: a picture of the window with the first and the last
    // segment unfolded, for each size; --rtl: laid out as for a right-to-left language.
    const int shotsAt = args.indexOf("--shots");
    const QString shots = shotsAt > 0 ? args.value(shotsAt + 1) : QString();
    if (shotsAt > 0) args.erase(args.begin() + shotsAt, args.begin() + shotsAt + 2);
    const bool rtl = args.removeAll("--rtl") > 0;
    const int shapeAt = args.indexOf("--shape");
    const QString shape = shapeAt > 0 ? args.value(shapeAt + 1) : QString("segments");
    if (shapeAt > 0) args.erase(args.begin() + shapeAt, args.begin() + shapeAt + 2);
    // --hold S: the largest course stays on show S seconds at the end.
    const int holdAt = args.indexOf("--hold");
    const int hold = holdAt > 0 ? args.value(holdAt + 1).toInt() : 0;
    if (holdAt > 0) args.erase(args.begin() + holdAt, args.begin() + holdAt + 2);
    const int runs = args.value(1, "5").toInt();
    const int largest = args.value(2, "20000").toInt();
    if (!OpenStore()) {
        std::fprintf(stderr, "cannot open the store\n");
        return 1;
    }
    Settings::Install(new Settings);
    Settings::Instance().ltr = !rtl;
    Service::SetEndpoint("127.0.0.1:9"); // the version check fails at once

    Win win;
    win.resize(900, 700);
    QApplication::processEvents();
    SCourse *pane = win.Side()->Course();
    PaintWatch watch;
    watch.pane = pane;
    app.installEventFilter(&watch);
    auto *field = pane->findChild<QLineEdit *>();
    auto *debounce = pane->findChild<QTimer *>();
    auto *close = pane->findChild<QPushButton *>("closeSearch");
    auto *find = pane->findChild<QPushButton *>("find");

    std::printf("| items | show → first paint | (processor) | per item | growth | events "
                "| search → repaint | (processor) | clear → repaint | (processor) "
                "| unfold a segment → repaint | (processor) | peak memory |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    double previousPerItem = 0;
    int previousItems = 0;
    const Course empty = MakeCourse(0, shape);
    for (int items : {200, 2000, 20000}) {
        if (items > largest) break;
        const Course course = MakeCourse(items, shape);
        const QDir folder(data.path());
        std::vector<double> show, search, clear, unfold, showCpu, searchCpu, clearCpu, unfoldCpu;
        int events = 0;
        for (int run = 0; run < runs; ++run) {
            // The previous run's rows go first, untimed: each run opens the
            // course as it opens after the course list.
            win.Side()->ShowCourse(folder, empty.info, empty.data, empty.user);
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const Step built = Timed(watch, [&] {
                win.Side()->ShowCourse(folder, course.info, course.data, course.user);
            });
            show.push_back(built.ms);
            showCpu.push_back(built.cpu);
            events = built.events;
            find->click();
            field->setText("lesson 1");
            // The filter itself, without the typing pause before it.
            const Step filtered = Timed(watch, [&] {
                debounce->stop();
                QMetaObject::invokeMethod(debounce, "timeout");
            });
            search.push_back(filtered.ms);
            searchCpu.push_back(filtered.cpu);
            const Step cleared = Timed(watch, [&] { close->click(); });
            clear.push_back(cleared.ms);
            clearCpu.push_back(cleared.cpu);
            // A click on the last segment's header made, as a user unfolds it.
            const QList<WSegment *> made = pane->List()->findChildren<WSegment *>();
            if (!made.isEmpty()) {
                WSegHead *head = made.last()->head;
                const Step unfolded =
                    Timed(watch, [&] { QTest::mouseClick(head, Qt::LeftButton); });
                // The rest of a segment of up to a few hundred rows arrives
                // on later turns; it is let finish so that the next step
                // starts from a quiet window. A longer one makes what is in
                // sight.
                QWidget *body = head->segment->body;
                const int rows = shape == "headers" ? 1 : items / segments;
                while (
                    rows <= ContentRows::wholeUpTo &&
                    body->findChildren<WContent *>(QString(), Qt::FindDirectChildrenOnly).size() <
                        rows)
                    QApplication::processEvents();
                for (int turn = 0; turn < 10; ++turn)
                    QApplication::processEvents();
                unfold.push_back(unfolded.ms);
                unfoldCpu.push_back(unfolded.cpu);
            } else {
                unfold.push_back(0);
                unfoldCpu.push_back(0);
            }
            if (!shots.isEmpty() && run == 0) {
                // The first segment too, so that rows are in sight.
                if (!made.isEmpty()) QTest::mouseClick(made.first()->head, Qt::LeftButton);
                QApplication::processEvents();
                win.grab().save(QString("%1/contents-%2-%3%4.png")
                                    .arg(shots, shape)
                                    .arg(items)
                                    .arg(rtl ? "-rtl" : ""));
            }
        }
        // Growth is judged on processor time: the wall clock carries the
        // other work of a shared machine.
        const double perItem = Median(showCpu) * 1000 / items;
        std::printf("| %d | %.1f ms | %.1f ms | %.1f µs | %s | %d | %.1f ms | %.1f ms | %.1f ms "
                    "| %.1f ms | %.1f ms | %.1f ms | %.0f MB |\n",
                    items, Median(show), Median(showCpu), perItem,
                    previousItems ? qPrintable(QString::number(perItem / previousPerItem, 'f', 2))
                                  : "—",
                    events, Median(search), Median(searchCpu), Median(clear), Median(clearCpu),
                    Median(unfold), Median(unfoldCpu), PeakMb());
        std::fflush(stdout);
        previousPerItem = perItem;
        previousItems = items;
    }
    if (hold > 0) {
        // The largest course once more, scrolled half way, left on show for
        // a look from outside (a screenshot of the display).
        const Course course = MakeCourse(largest, shape);
        win.Side()->ShowCourse(QDir(data.path()), course.info, course.data, course.user);
        QApplication::processEvents();
        QScrollBar *bar = pane->Scroll()->verticalScrollBar();
        bar->setValue(bar->maximum() / 2);
        QTimer::singleShot(hold * 1000, &app, &QApplication::quit);
        return app.exec();
    }
    return 0;
}
