#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

class Catalogue;
class Faults;
struct TlsChoice;
class Journal;
struct FaultRule;

struct ServerOptions {
    QString address = "127.0.0.1";
    int httpsPort = 0; // 0: any free port
    int httpPort = 0;
    int controlPort = 0;
    bool plainHttp = true; // content hosts also over plain HTTP
    QString certificate, privateKey;
    QString wrongCertificate, wrongPrivateKey; // from another authority
    QString serviceHost, contentDomain, brand;
    bool verbose = false;
};

// What a handler decided, before faults and the transport have their say.
struct Answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string type = "application/json";
    std::string body;
    // A byte range of a file instead of body, streamed rather than loaded.
    QString file;
    qint64 offset = 0;
    qint64 length = 0;
};

// Where and how a request arrived.
struct Arrival {
    QString listener; // "https", "http"
    QString route;
    int hostNumber = -1; // n of a "dl<n>." content host name, -1 otherwise
    int faultId = 0;
    bool whole = false;    // a fault: the content host ignores "bytes"
    qint64 skew = 0;       // a fault: the body starts this far from the named start
    qint64 rangeFrom = -1; // a fault: answer from this byte, whatever was asked
    QJsonObject note;      // what the handler wants in the request journal
};

// The reference course service and content hosts: one HTTPS listener that
// answers the course service and the content hosts (told apart by path, the
// content host number read from the Host header), one plain HTTP listener
// for the content hosts, and a control listener on loopback that changes
// the fault switches while the server runs.
class CourseServer {
public:
    CourseServer(const ServerOptions &options, Catalogue &catalogue, Faults &faults,
                 Journal &journal);
    ~CourseServer();
    // Binds the listeners and starts serving. False with a message on failure.
    bool Start(QString *error);
    void Stop();
    QJsonObject Ports() const;
    // Called when POST /stop reaches the control port: main then stops the
    // server in order, as on SIGTERM (Windows has no such signal). Set
    // before Start; the listener threads only read it.
    void OnStopRequest(std::function<void()> callback) { stopRequested = std::move(callback); }

private:
    void RouteService(httplib::Server &server, const QString &listener);
    void RouteContent(httplib::Server &server, const QString &listener);
    void RouteControl(httplib::Server &server);

    void Serve(const QString &listener, const QString &route, const httplib::Request &req,
               httplib::Response &res,
               const std::function<Answer(const httplib::Request &, Arrival &)> &handler);
    Answer Injected(const FaultRule &rule, const httplib::Request &req, const Arrival &arrival);
    void Emit(Answer answer, const FaultRule *rule, httplib::Response &res);
    bool Pause(int milliseconds) const;

    Answer Post(const httplib::Request &req, Arrival &arrival);
    Answer Sync(const QByteArray &body, Arrival &arrival);
    Answer Activate(const QByteArray &body, const QByteArray &device, Arrival &arrival);
    Answer Wait(const QByteArray &body, Arrival &arrival);
    Answer Report(const QByteArray &body, const QByteArray &reportId);
    Answer Version(const httplib::Request &req, Arrival &arrival);
    Answer Picture(const httplib::Request &req, Arrival &arrival);
    Answer Content(const httplib::Request &req, Arrival &arrival);
    // The answer before the download list's names for it are applied.
    Answer ContentAnswer(const httplib::Request &req, Arrival &arrival);

    int HostNumber(const httplib::Request &req) const;
    static QString RouteOfBody(const std::string &body);

    ServerOptions options;
    Catalogue &catalogue;
    Faults &faults;
    Journal &journal;
    std::unique_ptr<httplib::Server> https, http, control;
    std::vector<std::thread> threads;
    int ports[3] = {0, 0, 0};
    std::atomic<bool> running{false};
    std::unique_ptr<TlsChoice> tls; // the certificate a fault may swap in
    std::function<void()> stopRequested;
};
