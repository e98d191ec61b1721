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
#include <csignal>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace {
// A process that the kernel kills when the test that started it dies, so a
// crashed test leaves no nginx holding its ports.
class ChildProcess : public QProcess {
protected:
    void setupChildProcess() override {
#ifdef Q_OS_LINUX
        prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    }
};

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

    process = std::make_unique<ChildProcess>();
    process->setProcessChannelMode(QProcess::MergedChannels);
    // -e: the error log before the configuration is read, which by default
    // is a system path.
    process->start(program,
                   {"-p", prefix->path() + "/", "-c", conf, "-e", prefix->filePath("startup.log")});
    if (!process->waitForStarted(10000)) {
        failure = "nginx did not start: " + process->errorString();
        return false;
    }
    // nginx says nothing once it listens: ask its ports until they answer.
    QDeadlineTimer deadline(10000 * WaitScale());
    while (!deadline.hasExpired()) {
        if (process->state() != QProcess::Running) break;
        if (Answers(https) && (!http || Answers(http))) return true;
        process->waitForFinished(50);
    }
    failure = "nginx did not listen: " + QString::fromLocal8Bit(process->readAll()) + ErrorLog();
    QFile startup(prefix->filePath("startup.log"));
    if (startup.open(QIODevice::ReadOnly)) failure += QString::fromLocal8Bit(startup.readAll());
    Stop();
    return false;
}

void NginxLauncher::Stop() {
    if (!process) return;
    if (process->state() != QProcess::NotRunning) {
        // SIGTERM: nginx closes its connections and leaves at once.
        process->terminate();
        if (!process->waitForFinished(10000)) process->kill();
        process->waitForFinished(5000);
    }
    process.reset();
}

bool NginxLauncher::Running() const {
    return process && process->state() == QProcess::Running;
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
