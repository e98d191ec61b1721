#include "ServerLauncher.h"

#include "BuildProfile.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QSignalSpy>
#include <QSslConfiguration>

// Names compare case-insensitively and the first match wins; an absent header gives an empty
// array, so callers cannot tell an absent header from an empty one.
QByteArray Reply::Header(const QByteArray &name) const {
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
    }
    return {};
}

// A body that is not a JSON object gives an empty object, so tests see its keys as null values
// rather than an error.
QJsonObject Reply::Json() const {
    return QJsonDocument::fromJson(body).object();
}

ServerLauncher::~ServerLauncher() {
    Stop();
}

QString ServerLauncher::CaFolder() {
    return TestPaths::Binary() + "/tools/server/ca";
}
QString ServerLauncher::ServiceHost() {
    return BuildProfile::serviceHost;
}
QString ServerLauncher::ContentDomain() {
    return BuildProfile::contentDomain;
}
QString ServerLauncher::Brand() {
    return BuildProfile::brandId;
}

bool ServerLauncher::Start(const QString &root, const QString &state, const QStringList &extra) {
    const QString ca = CaFolder();
    // The server gets the real certificate and key plus a second, wrong pair, all from the CA
    // folder; the caller's extra arguments, such as --content, are appended after these.
    QStringList args = {"--root",       root,
                        "--state",      state,
                        "--cert",       ca + "/server.pem",
                        "--key",        ca + "/server.key",
                        "--wrong-cert", ca + "/wrong.pem",
                        "--wrong-key",  ca + "/wrong.key"};
    args << extra;
    // Stderr passes straight through to the test's output while stdout stays readable here, which
    // the port line below depends on.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(TestPaths::Binary() + "/tools/server/orvella-server", args);
    if (!process.waitForStarted(10000)) return false;
    // The server prints its ports once every listener is bound.
    while (!process.canReadLine()) {
        // Waits in 10 s steps until a whole line is buffered; a process that exits, or stays
        // silent for 10 s, makes Start fail.
        if (process.state() != QProcess::Running || !process.waitForReadyRead(10000)) return false;
    }
    // For example {"https":4431,"http":8081,"control":9001} sets the three ports; a missing key
    // reads as 0 and fails the check at the end.
    const QJsonObject ports = QJsonDocument::fromJson(process.readLine()).object();
    https = ports["https"].toInt();
    http = ports["http"].toInt();
    control = ports["control"].toInt();
    // A fresh manager per start, so no connection from an earlier run is reused.
    NewConnections();
    return https > 0 && http > 0 && control > 0;
}

void ServerLauncher::Stop() {
    // Returns at once when nothing runs, so the destructor may call it again after a test's own
    // Stop.
    if (process.state() == QProcess::NotRunning) return;
#ifdef Q_OS_WIN
    // No SIGTERM there: the control port asks for the same orderly stop.
    Control("POST", "/stop");
#endif
    // Our connections go first, so the server need not wait them out.
    delete manager;
    manager = nullptr;
#ifndef Q_OS_WIN
    process.terminate();
#endif
    // The orderly stop gets 15 s; after that the process is killed and given 5 s more to be
    // reaped.
    if (!process.waitForFinished(15000)) process.kill();
    process.waitForFinished(5000);
}

int ServerLauncher::WaitForExit(int milliseconds) {
    if (process.state() != QProcess::NotRunning && !process.waitForFinished(milliseconds))
        return -1;
    // A server that ends by itself with code 2 gives 2; one ended by a signal has a crash exit
    // status and gives -1.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void ServerLauncher::NewConnections() {
    // On the first Start the manager is still null and the delete does nothing.
    delete manager;
    manager = new QNetworkAccessManager;
}

Reply SendRequest(QNetworkAccessManager &manager, QNetworkRequest request, const QByteArray &verb,
                  const QByteArray &body, bool systemOnly) {
    // Starts from the process-wide default; unless systemOnly is set, the CA list is replaced by
    // the build's ca.pem alone rather than added to.
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    if (!systemOnly)
        ssl.setCaCertificates(QSslCertificate::fromPath(ServerLauncher::CaFolder() + "/ca.pem"));
    request.setSslConfiguration(ssl);
    // A 301 or 302 comes back as the Reply's status with its Location header, which redirect tests
    // read.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The body goes through a QBuffer parented to the reply, so it lives as long as the request
    // needs it and is freed with the reply.
    QBuffer *data = new QBuffer;
    data->setData(body);
    data->open(QIODevice::ReadOnly);
    QNetworkReply *reply = manager.sendCustomRequest(request, verb, data);
    data->setParent(reply);
    Reply out;
    // The errors are recorded but not ignored, so a certificate problem still fails the request
    // while the test can see which errors caused it.
    QObject::connect(reply, &QNetworkReply::sslErrors,
                     [&out](const QList<QSslError> &errors) { out.sslErrors = errors; });
    QSignalSpy finished(reply, &QNetworkReply::finished);
    // A reply may already be finished, and the spy would then never see the signal; otherwise the
    // wait lasts at most 20 s before abort and TimeoutError.
    if (!reply->isFinished() && !finished.wait(20000)) {
        reply->abort();
        out.error = QNetworkReply::TimeoutError;
    }
    // A timeout set above is kept although abort leaves its own error on the reply.
    if (out.error == QNetworkReply::NoError) out.error = reply->error();
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.headers = reply->rawHeaderPairs();
    out.peerChain = reply->sslConfiguration().peerCertificateChain();
    // After a failed handshake the reply may report no peer chain, so the certificate named by the
    // first SSL error is used instead.
    if (out.peerChain.isEmpty() && !out.sslErrors.isEmpty())
        out.peerChain << out.sslErrors.first().certificate();
    reply->deleteLater();
    return out;
}

Reply ServerLauncher::Send(QNetworkRequest request, const QByteArray &verb,
                           const QByteArray &body) {
    // The manager must exist, so Start has to run before any request.
    return SendRequest(*manager, request, verb, body, systemOnly);
}

Reply ServerLauncher::Get(const QUrl &url, const QString &hostHeader, int transferTimeoutMs,
                          const QList<QPair<QByteArray, QByteArray>> &headers) {
    QNetworkRequest request(url);
    for (const auto &header : headers)
        request.setRawHeader(header.first, header.second);
    if (!hostHeader.isEmpty()) {
        // Without this the Host header would come from the URL, i.e. the loopback address and
        // port.
        request.setRawHeader("Host", hostHeader.toLatin1());
        // The certificate is checked against the host name, not the address
        // the connection happened to go to.
        request.setPeerVerifyName(hostHeader.section(':', 0, 0));
    }
    // Zero leaves Qt's default of no transfer timeout; a positive value aborts a transfer that
    // stalls that long.
    if (transferTimeoutMs > 0) request.setTransferTimeout(transferTimeoutMs);
    return Send(request, "GET", {});
}

namespace {
QNetworkRequest ServiceRequest(int port, int release, const QString &brand) {
    QNetworkRequest request(
        QUrl(QString("https://127.0.0.1:%1/?p=1&v=%2&u=%3").arg(port).arg(release).arg(brand)));
    request.setRawHeader("Host",
                         QString("%1:%2").arg(ServerLauncher::ServiceHost()).arg(port).toLatin1());
    // The TLS name is the bare host, while the Host header above also carries the port.
    request.setPeerVerifyName(ServerLauncher::ServiceHost());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    return request;
}
} // namespace

Reply ServerLauncher::Post(const QByteArray &body, int release, const QString &brand) {
    return Send(ServiceRequest(https, release, brand), "POST", body);
}

Reply ServerLauncher::PostActivation(const QString &code, const QByteArray &device) {
    QNetworkRequest request = ServiceRequest(https, 33, Brand());
    if (!device.isEmpty()) request.setRawHeader("x-device", device);
    // The body is a fixed two-byte prefix followed by the code's UTF-8 bytes.
    return Send(request, "POST", QByteArray("\x14\x01") + code.toUtf8());
}

Reply ServerLauncher::PostReport(const QByteArray &body, qint64 row) {
    QNetworkRequest request = ServiceRequest(https, 33, Brand());
    // The row goes as decimal text, so row 7 sends "7".
    request.setRawHeader("x-report", QByteArray::number(row));
    return Send(request, "POST", body);
}

Reply ServerLauncher::ServiceGet(const QString &pathAndQuery) {
    // pathAndQuery must begin with "/" since it is appended straight after the port.
    return Get(QUrl(QString("https://127.0.0.1:%1%2").arg(https).arg(pathAndQuery)),
               QString("%1:%2").arg(ServiceHost()).arg(https));
}

Reply ServerLauncher::ContentGet(int host, const QString &pathAndQuery, bool secure,
                                 int transferTimeoutMs,
                                 const QList<QPair<QByteArray, QByteArray>> &headers) {
    // The same port goes into the URL and the Host header: host 2 on port 8081 gives Host
    // dl2.<domain>:8081 and TLS name dl2.<domain>.
    const int port = secure ? https : http;
    return Get(QUrl(QString("%1://127.0.0.1:%2%3")
                        .arg(secure ? "https" : "http")
                        .arg(port)
                        .arg(pathAndQuery)),
               QString("dl%1.%2:%3").arg(host).arg(ContentDomain()).arg(port), transferTimeoutMs,
               headers);
}

Reply ServerLauncher::Control(const QByteArray &method, const QString &path,
                              const QJsonObject &body) {
    // The control port is plain HTTP on loopback, with no Host override.
    QNetworkRequest request(QUrl(QString("http://127.0.0.1:%1%2").arg(control).arg(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    return Send(request, method,
                body.isEmpty() ? QByteArray() : QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QList<QJsonObject> ServerLauncher::JournalLines(const QString &path) {
    QList<QJsonObject> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (!line.trimmed().isEmpty()) out << QJsonDocument::fromJson(line).object();
    return out;
}

QJsonObject ServerLauncher::CoveringLicence(const QString &code, const QByteArray &lid,
                                            const QByteArray &key, const QString &cidHex,
                                            const QString &name) {
    // The licence id and key go in as hex, the course id as given, and "limit" maps that course to
    // the single range 1 to 99.
    return QJsonObject{{"code", code},
                       {"lid", QString(lid.toHex())},
                       {"key", QString(key.toHex())},
                       {"courses", QJsonArray{cidHex}},
                       {"limit", QJsonObject{{cidHex, QJsonArray{QJsonArray{1, 99}}}}},
                       {"info", QJsonObject{{"name", name}}}};
}
