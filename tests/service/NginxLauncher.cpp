#include "NginxLauncher.h"

#include <algorithm>

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {
// nginx is spawned, not started through QProcess, whose fork makes the
// kernel charge a copy of every private writable mapping of the test. Under
// the thread sanitizer that is tens of gigabytes reserved and never touched
// (its runtime leaks a module list on each dlopen, and Qt Multimedia dlopens
// its plugin on every device query); with heuristic overcommit one merged
// mapping larger than the machine's memory makes that fork fail with
// "Cannot allocate memory". posix_spawn shares the address space until exec,
// so nothing is copied or charged. setpriv gives nginx the death signal, so a
// crashed test leaves no nginx holding its ports.
pid_t Spawn(const QStringList &command, const QString &output, QString *error) {
    QList<QByteArray> args{"setpriv", "--pdeathsig", "KILL", "--"};
    for (const QString &arg : command)
        args << QFile::encodeName(arg);
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray log = QFile::encodeName(output);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int r = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (r != 0) {
        *error = QString::fromLocal8Bit(strerror(r));
        return 0;
    }
    return pid;
}

// Reaps the process once it has ended, waiting up to `ms` for that.
bool Reaped(pid_t pid, int ms) {
    QDeadlineTimer deadline(ms);
    for (;;) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) return true;
        if (deadline.hasExpired()) return false;
        QThread::msleep(20);
    }
}

int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

bool Answers(int port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(port));
    return socket.waitForConnected(200);
}

// nginx reads its own quoting: a path in double quotes, with quotes and
// backslashes escaped.
QString Quoted(const QString &text) {
    QString out = text;
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

QString Config(const QString &prefix, const QString &publish, const NginxOptions &options, int http,
               int https) {
    const QString ca = ServerLauncher::CaFolder();
    const QString temp = Quoted(prefix + "/temp");
    QString c;
    c += "daemon off;\nmaster_process off;\nworker_processes 1;\n";
    c += "pid " + Quoted(prefix + "/nginx.pid") + ";\n";
    c += "error_log " + Quoted(prefix + "/error.log") + " info;\n";
    c += "events { worker_connections 256; }\n";
    c += "http {\n";
    c += "    default_type application/octet-stream;\n";
    c += "    sendfile on;\n";
    c += "    keepalive_timeout 5s;\n";
    c += "    server_tokens off;\n";
    // Every temporary path inside the prefix: the compiled-in ones need root.
    for (const char *kind : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"})
        c += QString("    %1_temp_path %2;\n").arg(kind, temp);
    c += "    log_format orvella escape=json '{\"time\":$msec,\"method\":\"$request_method\","
         "\"uri\":\"$request_uri\",\"host\":\"$http_host\",\"scheme\":\"$scheme\","
         "\"status\":$status,\"range\":\"$http_range\",\"sent\":$body_bytes_sent}';\n";
    c += "    access_log " + Quoted(prefix + "/access.log") + " orvella;\n";
    if (options.rate > 0) c += QString("    limit_rate %1;\n").arg(options.rate);
    c += "    server {\n";
    if (options.plainHttp) c += QString("        listen 127.0.0.1:%1;\n").arg(http);
    c += QString("        listen 127.0.0.1:%1 ssl;\n").arg(https);
    c += "        server_name _;\n";
    c += "        ssl_certificate " + Quoted(ca + "/server.pem") + ";\n";
    c += "        ssl_certificate_key " + Quoted(ca + "/server.key") + ";\n";
    if (options.notFound) c += "        return 404;\n";
    switch (options.redirect) {
    case NginxOptions::Redirect::Loop:
        c += "        return 301 $scheme://$http_host$request_uri;\n";
        break;
    case NginxOptions::Redirect::ToHttps:
        c += QString("        if ($scheme = http) { return 301 https://$host:%1$request_uri; }\n")
                 .arg(https);
        break;
    case NginxOptions::Redirect::None:
        break;
    }
    // /<lid>/<segment>/<cid>/<item>[L].kavo: the licence id and the segment
    // are not looked at, so whoever knows a course and item id gets the file.
    c += "        location ~ \"^/[0-9a-f]{24}/[0-9a-f]{32}/([0-9a-f]{24})/"
         "([0-9a-f]{24}L?\\.kavo)$\" {\n";
    c += "            alias " + Quoted(publish + "/$1/$2") + ";\n";
    c += "        }\n";
    c += "        location /img/ { alias " + Quoted(publish + "/img/") + "; }\n";
    c += "        location / { return 404; }\n";
    c += "    }\n}\n";
    return c;
}
} // namespace

NginxLauncher::~NginxLauncher() {
    Stop();
}

QString NginxLauncher::Program() {
    return QStandardPaths::findExecutable("nginx", {"/usr/sbin", "/usr/local/sbin", "/sbin"});
}

bool NginxLauncher::Start(const QString &publish, const NginxOptions &options) {
    // A port picked free may be taken by someone else before nginx binds it.
    const bool chosen = options.httpsPort > 0 || options.httpPort > 0;
    for (int attempt = 0; attempt < (chosen ? 1 : 3); ++attempt) {
        if (StartOnce(publish, options)) return true;
        if (!failure.contains("Address already in use")) return false;
    }
    return false;
}

bool NginxLauncher::StartOnce(const QString &publish, const NginxOptions &options) {
    Stop();
    failure.clear();
    const QString program = Program();
    if (program.isEmpty()) {
        failure = "nginx is not installed";
        return false;
    }
    prefix = std::make_unique<QTemporaryDir>();
    if (!prefix->isValid() || !QDir().mkpath(prefix->filePath("temp"))) {
        failure = "cannot make nginx's folder";
        return false;
    }
    https = options.httpsPort > 0 ? options.httpsPort : FreePort();
    http = !options.plainHttp ? 0 : options.httpPort > 0 ? options.httpPort : FreePort();
    while (options.plainHttp && http == https && options.httpPort <= 0)
        http = FreePort();
    const QString conf = prefix->filePath("nginx.conf");
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(
            Config(prefix->path(), QFileInfo(publish).absoluteFilePath(), options, http, https)
                .toUtf8()) < 0) {
        failure = "cannot write " + conf;
        return false;
    }
    file.close();

    // -e: the error log before the configuration is read, which by default
    // is a system path.
    QString error;
    pid = Spawn(
        {program, "-p", prefix->path() + "/", "-c", conf, "-e", prefix->filePath("startup.log")},
        prefix->filePath("console.log"), &error);
    if (!pid) {
        failure = "nginx did not start: " + error;
        return false;
    }
    // nginx says nothing once it listens: ask its ports until they answer.
    QDeadlineTimer deadline(10000 * WaitScale());
    while (!deadline.hasExpired()) {
        if (!Running()) break;
        if (Answers(https) && (!http || Answers(http))) return true;
        QThread::msleep(50);
    }
    failure = "nginx did not listen: ";
    for (const char *name : {"console.log", "error.log", "startup.log"}) {
        QFile log(prefix->filePath(name));
        if (log.open(QIODevice::ReadOnly)) failure += QString::fromLocal8Bit(log.readAll());
    }
    Stop();
    return false;
}

void NginxLauncher::Stop() {
    if (!pid) return;
    // SIGTERM: nginx closes its connections and leaves at once.
    kill(pid, SIGTERM);
    if (!Reaped(pid, 10000)) {
        kill(pid, SIGKILL);
        Reaped(pid, 5000);
    }
    pid = 0;
}

bool NginxLauncher::Running() const {
    // Looked at, not reaped: Stop reaps it.
    siginfo_t info{};
    return pid && waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
}

QString NginxLauncher::Base(bool secure) const {
    return QString("%1://127.0.0.1:%2").arg(secure ? "https" : "http").arg(secure ? https : http);
}

QString NginxLauncher::ContentPath(const QByteArray &cid, const QByteArray &mid, bool low,
                                   const QString &query) {
    // A licence id and segment that no service ever issued: the host does
    // not look at them.
    return QString("/%1/%2/%3/%4%5.kavo%6")
        .arg(QString(24, 'a'), QString(32, 'b'), QString::fromLatin1(cid.toHex()),
             QString::fromLatin1(mid.toHex()), low ? "L" : "",
             query.isEmpty() ? QString() : '?' + query);
}

Reply NginxLauncher::ContentGet(int host, const QString &pathAndQuery, bool secure,
                                const QList<QPair<QByteArray, QByteArray>> &headers) {
    const int port = secure ? https : http;
    QNetworkRequest request(QUrl(Base(secure) + pathAndQuery));
    const QString name = QString("dl%1.%2").arg(host).arg(ServerLauncher::ContentDomain());
    request.setRawHeader("Host", QString("%1:%2").arg(name).arg(port).toLatin1());
    request.setPeerVerifyName(name);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    return SendRequest(manager, request);
}

QList<QJsonObject> NginxLauncher::Requests() const {
    return prefix ? ServerLauncher::JournalLines(prefix->filePath("access.log"))
                  : QList<QJsonObject>();
}

QString NginxLauncher::ErrorLog() const {
    if (!prefix) return {};
    QFile log(prefix->filePath("error.log"));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

NginxOptions NginxOptions::Variant(const QString &kind) {
    NginxOptions o;
    o.plainHttp = kind != "https";
    o.redirect = kind == "loop"      ? Redirect::Loop
                 : kind == "tohttps" ? Redirect::ToHttps
                                     : Redirect::None;
    o.notFound = kind == "missing";
    return o;
}

bool NginxLauncher::LastResumed() const {
    const QList<QJsonObject> asked = Requests();
    if (asked.isEmpty()) return false;
    const QString range = asked.last()["range"].toString();
    return asked.last()["status"].toInt() == 206 && range.startsWith("bytes=") &&
           range != "bytes=0-";
}

bool NginxLauncher::AllSecure() const {
    const QList<QJsonObject> asked = Requests();
    return std::all_of(asked.begin(), asked.end(),
                       [](const QJsonObject &r) { return r["scheme"].toString() == "https"; });
}
