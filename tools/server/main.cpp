// orvella-server: the reference course service and content hosts, for
// development, tests, benchmarks and the demo. docs/server-protocol.md
// describes every route, the content root and the control port.

#include "BuildProfile.h"
#include "Catalogue.h"
#include "CommandLine.h"
#include "CourseServer.h"
#include "Faults.h"
#include "Journal.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <cstdio>
#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <pthread.h>
#include <unistd.h>
#endif

#ifdef _WIN32
namespace {
// Set by Ctrl+C, Ctrl+Break or the closing of the console; the main thread
// waits for it and then stops the server in order.
HANDLE stopEvent = nullptr;

// Returning TRUE marks the event handled, so the system's default handler, which ends the process,
// is not called for Ctrl+C or Ctrl+Break.
BOOL WINAPI StopOnConsoleEvent(DWORD) {
    SetEvent(stopEvent);
    return TRUE;
}
} // namespace
#endif

int main(int argc, char **argv) {
#ifdef _WIN32
    // A manual-reset event that starts unset: once set it stays set, so the wait at the end
    // returns even when the event came before main reached it.
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // Registered before loading and binding, so a Ctrl+C during start-up only sets the event, and
    // the server stops as soon as main begins to wait.
    SetConsoleCtrlHandler(StopOnConsoleEvent, TRUE);
#else
    // Blocked before any listener thread starts, so the signals reach only
    // the sigwait below and the server stops in order.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads created later inherit this mask, so it must be set before the listener threads
    // start.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a socket whose peer has closed raises SIGPIPE, which would otherwise end the
    // process.
    std::signal(SIGPIPE, SIG_IGN); // a client that hangs up is not a reason to die
#endif

    // No event loop runs: after start-up, main only blocks on the stop event or the signal wait.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("orvella-server");
    QCommandLineParser parser;
    parser.setApplicationDescription("Reference course service and content hosts.");
    CommandLine::Prepare(parser);
    const QCommandLineOption root("root",
                                  "Content root: licences.json and courses/; or a packer's "
                                  "output folder, whose private/ and publish/ are then used.",
                                  "DIR");
    const QCommandLineOption content("content",
                                     "What the content hosts serve (a packer's publish/); "
                                     "default: the course folders under the root.",
                                     "DIR");
    const QCommandLineOption state("state", "Folder for state and journals (default ROOT/state).",
                                   "DIR");
    const QCommandLineOption address("address", "Address to listen on (default 127.0.0.1).", "IP",
                                     "127.0.0.1");
    const QCommandLineOption httpsPort("https-port", "HTTPS port, 0 for any.", "N", "0");
    const QCommandLineOption httpPort("http-port", "Plain HTTP content port, 0 for any, -1 off.",
                                      "N", "0");
    const QCommandLineOption controlPort("control-port", "Loopback control port, 0 for any.", "N",
                                         "0");
    const QCommandLineOption cert("cert", "Server certificate chain (PEM).", "FILE");
    const QCommandLineOption key("key", "Server private key (PEM).", "FILE");
    const QCommandLineOption wrongCert("wrong-cert", "Certificate from another authority.", "FILE");
    const QCommandLineOption wrongKey("wrong-key", "Private key of --wrong-cert.", "FILE");
    const QCommandLineOption serviceHost("service-host", "Course service host name.", "HOST",
                                         BuildProfile::serviceHost);
    const QCommandLineOption contentDomain("content-domain", "Domain of the dl<n> hosts.", "DOMAIN",
                                           BuildProfile::contentDomain);
    const QCommandLineOption brand("brand", "Brand id the service accepts.", "HEX",
                                   BuildProfile::brandId);
    // The default names one release for both bounds, so the lowest and newest answers are equal.
    const QCommandLineOption releases("releases", "Version answer: lowest-newest.", "L-N",
                                      QString("%1-%1").arg(BuildProfile::release));
    const QCommandLineOption fault("fault",
                                   "Fault rule key=value,... (route, host, status, delay, cut, "
                                   "stall, end, rate, extra, garbage, whole, skew, from, "
                                   "endless, count, location); repeatable.",
                                   "RULE");
    const QCommandLineOption wrongNow("wrong-cert-on", "Start with the wrong certificate.");
    const QCommandLineOption verbose("verbose", "One line per request on stderr.");
    parser.addOptions({root, content, state, address, httpsPort, httpPort, controlPort, cert, key,
                       wrongCert, wrongKey, serviceHost, contentDomain, brand, releases, fault,
                       wrongNow, verbose});
    // When Handle returns a status, main exits with it at once, before anything is loaded or
    // bound.
    if (const auto status = CommandLine::Handle(parser, app.arguments())) return *status;

    // Prints one prefixed line on stderr and returns exit status 1, so each check ends with
    // "return fail(...)".
    const auto fail = [](const QString &message) {
        std::fprintf(stderr, "orvella-server: %s\n", qPrintable(message));
        return 1;
    };
    if (!parser.isSet(root) || !parser.isSet(cert) || !parser.isSet(key))
        return fail("--root, --cert and --key are needed");
    // Both are given or neither; a wrong certificate cannot be loaded without its key.
    if (parser.isSet(wrongCert) != parser.isSet(wrongKey))
        return fail("--wrong-cert and --wrong-key go together");

    // Worked out from the root as given, before the packer folder check below, so a packer's
    // output gets its state beside private/ and publish/, not inside private/.
    const QString stateFolder =
        parser.isSet(state) ? parser.value(state) : QDir(parser.value(root)).filePath("state");
    if (!QDir().mkpath(stateFolder)) return fail("cannot create " + stateFolder);

    Faults faults;
    // "30-33" gives lowest 30 and newest 33; text that does not split into exactly two parts is
    // refused.
    const QStringList range = parser.value(releases).split('-');
    if (range.size() != 2) return fail("--releases is lowest-newest");
    faults.lowestRelease = range[0].toInt();
    faults.newestRelease = range[1].toInt();
    // Rules are added in command-line order, so the first --fault gets id 1 and is preferred by
    // Take when several match.
    for (const QString &text : parser.values(fault)) {
        QString error;
        const std::optional<FaultRule> rule = FaultRule::FromText(text, &error);
        if (!rule) return fail("--fault " + text + ": " + error);
        faults.Add(*rule);
    }
    if (parser.isSet(wrongNow)) {
        if (!parser.isSet(wrongCert)) return fail("--wrong-cert-on needs --wrong-cert");
        faults.wrongCertificate = true;
    }

    // A packer's output folder: the service reads private/, the content
    // hosts serve publish/.
    QString rootFolder = parser.value(root);
    QString contentFolder = parser.value(content);
    const QDir given(rootFolder);
    // The root is read as a packer's output only when --content is absent, the root has no
    // licences.json of its own, and private/licences.json and publish/ both exist.
    if (!parser.isSet(content) && !QFileInfo::exists(given.filePath("licences.json")) &&
        QFileInfo(given.filePath("private/licences.json")).isFile() &&
        QFileInfo(given.filePath("publish")).isDir()) {
        rootFolder = given.filePath("private");
        contentFolder = given.filePath("publish");
    }
    // An empty content folder is passed on as it is, for the default named in the option's help.
    if (!contentFolder.isEmpty() && !QFileInfo(contentFolder).isDir())
        return fail("--content " + contentFolder + " is not a folder");
    // Loaded before any listener binds, so a bad root ends the program without opening a port.
    Catalogue catalogue(rootFolder, stateFolder, contentFolder);
    QString error;
    if (!catalogue.Load(&error)) return fail(error);
    Journal journal(stateFolder);

    ServerOptions options;
    options.address = parser.value(address);
    options.httpsPort = parser.value(httpsPort).toInt();
    options.httpPort = parser.value(httpPort).toInt();
    // A port of -1 turns the plain HTTP listener off.
    options.plainHttp = options.httpPort >= 0;
    options.controlPort = parser.value(controlPort).toInt();
    options.certificate = parser.value(cert);
    options.privateKey = parser.value(key);
    options.wrongCertificate = parser.value(wrongCert);
    options.wrongPrivateKey = parser.value(wrongKey);
    options.serviceHost = parser.value(serviceHost);
    options.contentDomain = parser.value(contentDomain);
    options.brand = parser.value(brand);
    options.verbose = parser.isSet(verbose);

    // The server keeps references to catalogue, faults and journal; they live in main's frame
    // until after Stop.
    CourseServer server(options, catalogue, faults, journal);
#ifdef _WIN32
    // A POST /stop sets the same event as Ctrl+C, so both end through the same wait and Stop.
    server.OnStopRequest([] { SetEvent(stopEvent); });
#else
    // The signal is blocked in every thread, so it reaches the sigwait below.
    server.OnStopRequest([] { kill(getpid(), SIGTERM); });
#endif
    if (!server.Start(&error)) return fail(error);

    // The chosen ports, for whoever started us: one line on stdout and a
    // file in the state folder.
    const QByteArray ports = QJsonDocument(server.Ports()).toJson(QJsonDocument::Compact);
    // QSaveFile writes to a temporary file and replaces ports.json on commit, so a reader sees the
    // old file or the whole new one. If it cannot be written, the line is still printed on stdout.
    QSaveFile portsFile(QDir(stateFolder).filePath("ports.json"));
    if (portsFile.open(QIODevice::WriteOnly)) {
        portsFile.write(ports + '\n');
        portsFile.commit();
    }
    std::printf("%s\n", ports.constData());
    // Flushed at once: stdout into a pipe is block-buffered, and whoever started the server waits
    // for this line.
    std::fflush(stdout);

#ifdef _WIN32
    WaitForSingleObject(stopEvent, INFINITE);
#else
    int signal = 0;
    // Takes SIGINT, SIGTERM or the SIGTERM sent by the stop callback, all left pending by the mask
    // set at the top.
    sigwait(&stopSignals, &signal);
#endif
    // After Stop, returning destroys the server first, then the journal, catalogue and faults it
    // referred to.
    server.Stop();
    return 0;
}
