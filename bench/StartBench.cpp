// Start to window and idle memory of the program with an empty library,
// against another build of it (the commit before a change) in the same run:
//   scripts/with-session.sh build/bench/start-bench [rounds] OURS PEER...
// Each round starts every program once, in turn, on a store whose language
// is already chosen. The time runs from the start of the process to the X
// server mapping its window; the memory is read 3 s later, when the window
// idles. With --maps, the largest mappings of each program are listed too.

#include "Settings.h"
#include "Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <poll.h>
#include <vector>
#include <xcb/xcb.h>

namespace {
constexpr int settleMs = 3000;

struct Figures {
    double mapMs = -1;
    double rssMb = 0, pssMb = 0;
};

// Waits for the X server to map a top-level window; false after the limit.
bool WaitForMap(xcb_connection_t *x, int limitMs) {
    QElapsedTimer waited;
    waited.start();
    pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (waited.elapsed() < limitMs) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            free(event);
            if (mapped) return true;
        }
        poll(&fd, 1, 10);
    }
    return false;
}

// Rss and Pss of the process in MB.
std::pair<double, double> Memory(qint64 pid) {
    QFile rollup(QString("/proc/%1/smaps_rollup").arg(pid));
    double rss = 0, pss = 0;
    if (!rollup.open(QIODevice::ReadOnly)) return {0, 0};
    for (const QByteArray &line : rollup.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2) continue;
        if (parts[0] == "Rss:") rss = parts[1].toDouble() / 1024;
        if (parts[0] == "Pss:") pss = parts[1].toDouble() / 1024;
    }
    return {rss, pss};
}

// The mappings of the process that hold the most resident memory.
void PrintMaps(qint64 pid, const QString &program) {
    QFile smaps(QString("/proc/%1/smaps").arg(pid));
    if (!smaps.open(QIODevice::ReadOnly)) return;
    QMap<QString, double> byName; // resident kB by file or kind
    QString current;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.isEmpty()) continue;
        if (parts[0].contains('-') && parts.size() >= 5) {
            current = parts.size() >= 6 ? QString::fromUtf8(parts.mid(5).join(' ')) : "[anon]";
        } else if (parts[0] == "Rss:" && parts.size() >= 2) {
            byName[current] += parts[1].toDouble();
        }
    }
    std::vector<std::pair<double, QString>> sorted;
    for (auto it = byName.begin(); it != byName.end(); ++it)
        sorted.push_back({it.value(), it.key()});
    std::sort(sorted.rbegin(), sorted.rend());
    std::printf("\nLargest resident mappings of %s:\n", qPrintable(program));
    for (size_t i = 0; i < sorted.size() && i < 25; ++i)
        std::printf("  %8.1f MB  %s\n", sorted[i].first / 1024, qPrintable(sorted[i].second));
}

Figures Run(xcb_connection_t *x, const QString &program, const QString &data, bool maps) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", data);
    process.setProcessEnvironment(env);
    process.setProgram(program);
    Figures figures;
    xcb_flush(x);
    while (xcb_generic_event_t *stale = xcb_poll_for_event(x))
        free(stale);
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForStarted()) return figures;
    if (WaitForMap(x, 20000)) figures.mapMs = timer.nsecsElapsed() / 1e6;
    QThread::msleep(settleMs);
    const auto [rss, pss] = Memory(process.processId());
    figures.rssMb = rss;
    figures.pssMb = pss;
    if (maps) PrintMaps(process.processId(), program);
    process.kill();
    process.waitForFinished();
    return figures;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool maps = args.removeAll("--maps") > 0;
    int rounds = 5;
    if (!args.isEmpty() && args.first().toInt() > 0) rounds = args.takeFirst().toInt();
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: start-bench [--maps] [rounds] PROGRAM...\n");
        return 2;
    }

    // An empty library whose language is chosen, so no question is asked.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    QCoreApplication::setApplicationName("Orvella");
    if (!OpenStore()) return 1;
    {
        Settings settings;
        settings.SetLanguage("English");
    }

    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "no X server\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);

    QMap<QString, std::vector<double>> map, rss, pss;
    for (const QString &program : args)
        Run(x, program, data.path(), false); // warm the page cache for each
    for (int round = 0; round < rounds; ++round)
        for (const QString &program : args) {
            const Figures f = Run(x, program, data.path(), maps && round == 0);
            map[program].push_back(f.mapMs);
            rss[program].push_back(f.rssMb);
            pss[program].push_back(f.pssMb);
        }

    std::printf("\n| program | start → window mapped | idle Rss | idle Pss |\n|---|---|---|---|\n");
    for (const QString &program : args)
        std::printf("| %s | %.0f ms | %.1f MB | %.1f MB |\n", qPrintable(program),
                    Median(map[program]), Median(rss[program]), Median(pss[program]));
    if (args.size() > 1) {
        const QString &ours = args[0], &peer = args[1];
        std::printf("\nRatios, first against second: start %.2f, Rss %.2f, Pss %.2f\n",
                    Median(map[ours]) / Median(map[peer]), Median(rss[ours]) / Median(rss[peer]),
                    Median(pss[ours]) / Median(pss[peer]));
    }
    xcb_disconnect(x);
    return 0;
}
