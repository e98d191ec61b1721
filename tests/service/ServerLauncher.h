#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPair>
#include <QProcess>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

// What came back from one request, read once it finished.
struct Reply {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QList<QSslError> sslErrors;
    QList<QSslCertificate> peerChain;
    QByteArray Header(const QByteArray &name) const;
    QJsonObject Json() const;
};

// Sends one request and waits (20 s at most) for its whole answer. HTTPS
// trusts the build's own authority, or with systemOnly the system's store
// only; redirections are answered, not followed.
Reply SendRequest(QNetworkAccessManager &manager, QNetworkRequest request,
                  const QByteArray &verb = "GET", const QByteArray &body = QByteArray(),
                  bool systemOnly = false);

// Runs the real orvella-server on 127.0.0.1 (any free ports) over a content
// root and a state folder, and talks to it the way the player does: HTTPS
// that trusts only the build's own authority, host names carried in the Host
// header and the TLS name while the connection goes to the loopback address.
class ServerLauncher {
public:
    ServerLauncher() = default;
    ~ServerLauncher();
    // Starts the server and waits for the line that names its ports.
    bool Start(const QString &root, const QString &state, const QStringList &extra = {});
    void Stop();
    // Waits up to milliseconds for the server to end by itself; its exit
    // code, or -1 when it still runs or crashed.
    int WaitForExit(int milliseconds);

    static QString CaFolder();
    static QString ServiceHost();
    static QString ContentDomain();
    static QString Brand();

    int HttpsPort() const { return https; }
    int HttpPort() const { return http; }

    // A POST to the course service address with a binary body.
    Reply Post(const QByteArray &body, int release = 33, const QString &brand = Brand());
    // An activation as the player posts it, naming its device (none when
    // empty).
    Reply PostActivation(const QString &code, const QByteArray &device);
    // A report as the player posts it, named by its queue row.
    Reply PostReport(const QByteArray &body, qint64 row);
    // A GET to the service host, path and query as given ("/player/?p=1...").
    Reply ServiceGet(const QString &pathAndQuery);
    // A GET to content host dl<host> of the content domain.
    // Extra request headers (a "Range", say) go with it.
    Reply ContentGet(int host, const QString &pathAndQuery, bool secure = false,
                     int transferTimeoutMs = 0,
                     const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // A GET to any address, with the Host header and TLS name given.
    Reply Get(const QUrl &url, const QString &hostHeader, int transferTimeoutMs = 0,
              const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // A control-port call; body empty for none.
    Reply Control(const QByteArray &method, const QString &path,
                  const QJsonObject &body = QJsonObject());

    // Trust for the next requests: the build's authority (default), or the
    // system's store only.
    void TrustOnlySystem(bool only) { systemOnly = only; }
    // A fresh access manager, so the next request makes a new TLS connection.
    void NewConnections();

    // The lines of one of the server's journals (received.jsonl, ...).
    static QList<QJsonObject> JournalLines(const QString &path);
    // A licence of licences.json that covers one course at positions 1 to 99.
    static QJsonObject CoveringLicence(const QString &code, const QByteArray &lid,
                                       const QByteArray &key, const QString &cidHex,
                                       const QString &name);

private:
    Reply Send(QNetworkRequest request, const QByteArray &verb, const QByteArray &body);

    QProcess process;
    QNetworkAccessManager *manager = nullptr;
    int https = 0, http = 0, control = 0;
    bool systemOnly = false;
};
