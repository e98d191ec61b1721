#pragma once

#include "ServerLauncher.h"

#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <sys/types.h>

// How the plain host behaves.
struct NginxOptions {
    enum class Redirect {
        None,
        Loop,    // every request: 301 to the very address asked
        ToHttps, // the plain listener sends every request to the HTTPS one (301)
    };
    bool plainHttp = true; // false: HTTPS only, no plain listener at all
    qint64 rate = 0;       // body bytes per second per connection (limit_rate), 0 for none
    Redirect redirect = Redirect::None;
    bool notFound = false; // 404 for everything
    // Ports to listen on, 0 for any free one: a host started again on its
    // old ports is the same host coming back.
    int httpPort = 0;
    int httpsPort = 0;

    // The host by a test's name for it: "https" (HTTPS only), "loop",
    // "tohttps", "missing"; any other name is the plain host.
    static NginxOptions Variant(const QString &kind);
};

// Debian's nginx as a plain static content host on 127.0.0.1: any free port
// for HTTP and one for HTTPS (the build's test certificate, which names the
// dl<n> hosts of the content domain), its prefix, temporary files and logs in
// a folder of its own, one process in the foreground that dies with the
// test. It serves a packer's publish/ folder at the content address the
// player asks for: a static host cannot check a licence, so any licence id
// and access segment reach the course's folder, and the query is ignored.
class NginxLauncher {
public:
    NginxLauncher() = default;
    ~NginxLauncher();
    NginxLauncher(const NginxLauncher &) = delete;
    NginxLauncher &operator=(const NginxLauncher &) = delete;

    // The nginx program, or empty when it is not installed.
    static QString Program();
    // Starts nginx over `publish` and waits until its listeners answer.
    // False (with the reason in Failure()) when it could not start.
    bool Start(const QString &publish, const NginxOptions &options = {});
    void Stop();
    bool Running() const;
    QString Failure() const { return failure; }

    int HttpPort() const { return http; } // 0 when HTTPS only
    int HttpsPort() const { return https; }
    // http://127.0.0.1:P or https://127.0.0.1:P.
    QString Base(bool secure) const;
    // The content address of one file, as the player forms it (any lid and
    // segment do).
    static QString ContentPath(const QByteArray &cid, const QByteArray &mid, bool low = false,
                               const QString &query = QString());

    // A GET to content host dl<host> of the content domain, with extra
    // request headers (a "Range", say).
    Reply ContentGet(int host, const QString &pathAndQuery, bool secure = false,
                     const QList<QPair<QByteArray, QByteArray>> &headers = {});
    // The requests nginx answered since Start, oldest first: "method", "uri" (with
    // the query), "host", "scheme", "status", "range" (the Range header),
    // "sent" (body bytes), "time" (seconds since the epoch, ms precision).
    QList<QJsonObject> Requests() const;
    // The last request answered a 206 for a Range past byte 0.
    bool LastResumed() const;
    // Every request answered came over HTTPS.
    bool AllSecure() const;
    QString ErrorLog() const;

private:
    bool StartOnce(const QString &publish, const NginxOptions &options);

    std::unique_ptr<QTemporaryDir> prefix;
    pid_t pid = 0; // nginx, 0 when none was started or it has been reaped
    QNetworkAccessManager manager;
    int http = 0, https = 0;
    QString failure;
};
