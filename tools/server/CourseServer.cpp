/*
 * Runs the test course service on up to three httplib listeners: HTTPS for the service POSTs, the
 * player version, pictures and the content-host file route; optional plain HTTP with only the
 * content route; and a loopback control port that edits faults, the TLS certificate choice,
 * release bounds and catalogue state. Every service and content request goes through Serve, which
 * takes a fault rule for its route and host number, either injects a refusal or calls the route's
 * handler, journals the outcome and hands the Answer to Emit. Emit sends plain bodies at once and
 * streams files or fault-shaped bodies through a content provider that can throttle, stall, cut,
 * pad or garble them. Handlers read and change licences and courses only through the Catalogue,
 * whose lookups return copies.
 */
#include "CourseServer.h"

#include "Access.h"
#include "Catalogue.h"
#include "ContentHosts.h"
#include "ErrorCodes.h"
#include "Faults.h"
#include "Journal.h"
#include "MediaFiles.h"
#include "RequestKinds.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <chrono>
#include <cstring>

namespace {
// Every service body starts with its kind byte and then this format byte; Post refuses any other
// second byte with 400.
constexpr uint8_t formatByte = 1;
// Content-host refusals.
constexpr int statusRestart = 500;
// Most content-host refusals reuse the shared error codes; InDialect renames three of them for the
// download list.
constexpr int statusUnknownFile = ErrorCode::HostUnknownFile;
constexpr int statusNeedsNewer = ErrorCode::NeedsNewer;
constexpr int statusIncomplete = ErrorCode::HostIncomplete;
constexpr int statusExpired = ErrorCode::AccessExpired;
constexpr int statusNoAccess = ErrorCode::AccessLimited;
constexpr int statusUnsupported = ErrorCode::UpdateRequired;
// The download list's names for three of them.
constexpr int listRestart = 400;
constexpr int listExpired = 498;
constexpr int listNoAccess = 499;
// How finely a delay looks back at a stop, and how much a file read moves.
constexpr int pauseSliceMs = 20;
// Each feed call writes at most this many bytes, fewer under a rate, cut or stall.
constexpr qint64 chunkBytes = 64 * 1024;
constexpr size_t workers = 32;
// An endless body still ends here, should a client never hang up.
constexpr qint64 endlessLimit = qint64(1) << 30;
constexpr time_t keepAliveSeconds = 2;

std::string Json(const QJsonObject &object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

// Every refusal is a JSON object with a single error message, sent with the status given.
Answer Error(int status, const QString &message) {
    Answer a;
    a.status = status;
    a.body = Json(QJsonObject{{"error", message}});
    return a;
}

QString Hex(const QByteArray &bytes) {
    return QString::fromLatin1(bytes.toHex());
}

QByteArray Bytes(const std::string &text) {
    return QByteArray(text.data(), int(text.size()));
}

// Ranges are inclusive [first, last] pairs: with [[1, 5], [9, 9]], positions 1 to 5 and 9 open; an
// empty array opens nothing.
bool InRanges(const QJsonArray &ranges, int position) {
    for (const QJsonValue &pair : ranges) {
        const QJsonArray p = pair.toArray();
        if (p.at(0).toInt() <= position && position <= p.at(1).toInt()) return true;
    }
    return false;
}

// An absent key gives the fallback and leaves ok alone; a present non-number sets ok false and
// never back, so callers start with ok true and check once after several reads.
qint64 QueryNumber(const httplib::Request &req, const char *key, qint64 fallback, bool *ok) {
    if (!req.has_param(key)) return fallback;
    bool number = false;
    const qint64 value = QString::fromStdString(req.get_param_value(key)).toLongLong(&number);
    if (!number) *ok = false;
    return value;
}

// A "Range: bytes=FIRST-" or "bytes=FIRST-LAST" header. Any other form
// (suffix, several ranges) is ignored, as a server may.
struct RangeHeader {
    bool present = false;
    qint64 first = 0;
    qint64 last = -1; // -1: to the end
};

// Only one range with a start is read: "bytes=100-" gives 100 to the end, "bytes=100-199" gives
// 100 to 199; a suffix such as "bytes=-500" or a list does not match.
RangeHeader ReadRange(const httplib::Request &req) {
    static const QRegularExpression form(R"(^\s*bytes\s*=\s*(\d{1,18})\s*-\s*(\d{0,18})\s*$)",
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m =
        form.match(QString::fromStdString(req.get_header_value("Range")));
    RangeHeader out;
    if (!m.hasMatch()) return out;
    out.first = m.captured(1).toLongLong();
    out.last = m.captured(2).isEmpty() ? -1 : m.captured(2).toLongLong();
    // A range whose last precedes its first, such as bytes=200-100, counts as absent, so the whole
    // file is answered.
    out.present = out.last < 0 || out.last >= out.first;
    return out;
}
} // namespace

// The switch and the certificate it swaps in, handed to OpenSSL's callback.
struct TlsChoice {
    Faults *faults = nullptr;
    X509 *certificate = nullptr;
    EVP_PKEY *key = nullptr;
    // Frees the swapped-in certificate and key; OpenSSL's free calls accept null when none were
    // loaded.
    ~TlsChoice() {
        X509_free(certificate);
        EVP_PKEY_free(key);
    }
};

// The catalogue, fault set and journal are held by reference and must outlive the server.
CourseServer::CourseServer(const ServerOptions &settings, Catalogue &courses, Faults &planned,
                           Journal &log)
    : options(settings), catalogue(courses), faults(planned), journal(log) {}

CourseServer::~CourseServer() {
    // Stops the listeners and joins their threads before the members go away.
    Stop();
}

namespace {
// Called for every TLS handshake before the certificate goes out, so the
// wrong-certificate switch takes effect on the next connection.
int ChooseCertificate(SSL *ssl, void *arg) {
    // Runs during each handshake; returning 0 fails the handshake, returning 1 keeps whatever
    // certificate the connection holds, the configured one unless swapped here.
    const auto *choice = static_cast<const TlsChoice *>(arg);
    if (choice->faults->wrongCertificate && choice->certificate) {
        if (SSL_use_certificate(ssl, choice->certificate) != 1) return 0;
        if (SSL_use_PrivateKey(ssl, choice->key) != 1) return 0;
    }
    return 1;
}
} // namespace

// tls is built before the HTTPS server because the context callback keeps a raw pointer to it, so
// it must live as long as https.
bool CourseServer::Start(QString *error) {
    tls = std::make_unique<TlsChoice>();
    tls->faults = &faults;
    // Both files are read only when a wrong certificate is configured, and both must load or Start
    // fails.
    if (!options.wrongCertificate.isEmpty()) {
        FILE *cert = std::fopen(QFile::encodeName(options.wrongCertificate).constData(), "r");
        FILE *key = std::fopen(QFile::encodeName(options.wrongPrivateKey).constData(), "r");
        if (cert) tls->certificate = PEM_read_X509(cert, nullptr, nullptr, nullptr);
        if (key) tls->key = PEM_read_PrivateKey(key, nullptr, nullptr, nullptr);
        if (cert) std::fclose(cert);
        if (key) std::fclose(key);
        if (!tls->certificate || !tls->key) {
            *error = "cannot read the wrong certificate or its key";
            return false;
        }
    }
    TlsChoice *choice = tls.get();
    const std::string cert = QFile::encodeName(options.certificate).toStdString();
    const std::string key = QFile::encodeName(options.privateKey).toStdString();
    https = std::make_unique<httplib::SSLServer>([cert, key, choice](SSL_CTX &ctx) {
        // No session reuse: every connection shows the certificate of the
        // moment, which the wrong-certificate switch relies on.
        SSL_CTX_set_options(&ctx, SSL_OP_NO_TICKET | SSL_OP_NO_COMPRESSION);
        // With tickets and the session cache off, every connection runs a full handshake through
        // ChooseCertificate.
        SSL_CTX_set_session_cache_mode(&ctx, SSL_SESS_CACHE_OFF);
        // Returning false from this setup makes is_valid below report the server as unusable.
        if (SSL_CTX_use_certificate_chain_file(&ctx, cert.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(&ctx, key.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(&ctx) != 1)
            return false;
        SSL_CTX_set_cert_cb(&ctx, ChooseCertificate, choice);
        return true;
    });
    if (!https->is_valid()) {
        *error = "cannot load the server certificate " + options.certificate;
        return false;
    }
    RouteService(*https, "https");
    RouteContent(*https, "https");
    // Plain HTTP carries only the content-host route, never the service.
    if (options.plainHttp) {
        http = std::make_unique<httplib::Server>();
        RouteContent(*http, "http");
    }
    control = std::make_unique<httplib::Server>();
    RouteControl(*control);

    const std::string address = options.address.toStdString();
    // The index order fixes ports: 0 HTTPS, 1 plain HTTP, 2 control, which Ports reads back.
    httplib::Server *servers[3] = {https.get(), http.get(), control.get()};
    const int wanted[3] = {options.httpsPort, options.httpPort, options.controlPort};
    for (int i = 0; i < 3; ++i) {
        if (!servers[i]) continue;
        // The control port is loopback only, whatever the other listeners use.
        const std::string host = i == 2 ? std::string("127.0.0.1") : address;
        // Port 0 asks the system for any free port and records the one chosen; a fixed port
        // records itself, or -1 when binding fails.
        if (wanted[i] == 0) {
            ports[i] = servers[i]->bind_to_any_port(host);
        } else {
            ports[i] = servers[i]->bind_to_port(host, wanted[i]) ? wanted[i] : -1;
        }
        if (ports[i] <= 0) {
            *error = QString("cannot bind port %1 on %2")
                         .arg(wanted[i])
                         .arg(QString::fromStdString(host));
            return false;
        }
    }
    for (httplib::Server *server : servers) {
        if (!server) continue;
        // Each kept-alive connection holds a worker, and a delay fault holds
        // one for its whole length: enough workers that a test's faults never
        // starve the next request, and idle connections let go soon.
        server->new_task_queue = [] { return new httplib::ThreadPool(workers); };
        server->set_keep_alive_timeout(keepAliveSeconds);
    }
    // Set before any listener thread starts, because Pause and the feed stop as soon as it is
    // false.
    running = true;
    for (httplib::Server *server : servers) {
        // listen_after_bind blocks until stop, so each listener gets its own thread.
        if (server) threads.emplace_back([server] { server->listen_after_bind(); });
    }
    return true;
}

void CourseServer::Stop() {
    // Cleared first so any delay or streamed body in a worker gives up within one 20 ms slice,
    // letting stop and the joins finish.
    running = false;
    for (auto *server : {https.get(), http.get(), control.get()}) {
        if (server) server->stop();
    }
    for (std::thread &thread : threads)
        thread.join();
    threads.clear();
}

QJsonObject CourseServer::Ports() const {
    QJsonObject out{{"https", ports[0]}, {"control", ports[2]}};
    // http is reported only when that listener was started and bound.
    if (ports[1] > 0) out["http"] = ports[1];
    return out;
}

// Sleeps in 20 ms slices until the time is up or the server stops; the result tells the caller
// whether to go on. A zero or negative time returns at once.
bool CourseServer::Pause(int milliseconds) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (running && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseSliceMs));
    return running;
}

// The Host header, lower-cased and with any port removed, must be dl<number>.<content domain>:
// "dl3.<domain>:8443" gives 3, anything else -1. The bracket test keeps the colons inside an IPv6
// literal such as [::1].
int CourseServer::HostNumber(const httplib::Request &req) const {
    QString host = QString::fromStdString(req.get_header_value("Host")).toLower();
    host = host.left(host.lastIndexOf(':') > host.lastIndexOf(']') ? host.lastIndexOf(':')
                                                                   : host.size());
    static const QRegularExpression name("^dl(\\d{1,3})\\.(.+)$");
    const QRegularExpressionMatch m = name.match(host);
    if (!m.hasMatch() || m.captured(2) != options.contentDomain.toLower()) return -1;
    return m.captured(1).toInt();
}

// Names the route a fault rule can target from the body's first byte; an empty body or unknown
// kind is "service".
QString CourseServer::RouteOfBody(const std::string &body) {
    if (body.empty()) return "service";
    switch (RequestKind(uint8_t(body[0]))) {
    case RequestKind::Sync:
        return "sync";
    case RequestKind::Activate:
        return "activate";
    case RequestKind::Wait:
        return "wait";
    case RequestKind::Watch:
    case RequestKind::Exam:
        return "report";
    default:
        return "service";
    }
}

// Common path of every service and content request: fault rule, optional delay, answer, journal
// entry, then Emit.
void CourseServer::Serve(
    const QString &listener, const QString &route, const httplib::Request &req,
    httplib::Response &res,
    const std::function<Answer(const httplib::Request &, Arrival &)> &handler) {
    // The handlers answer a Range header themselves (the content route) or
    // not at all; httplib would otherwise cut the answer once more.
    const_cast<httplib::Request &>(req).ranges.clear();
    Arrival arrival;
    arrival.listener = listener;
    arrival.route = route;
    arrival.hostNumber = HostNumber(req);
    // The rule Take returns for this route and host number, if any; its shaping fields travel in
    // arrival for the handler and in rule for Emit.
    const std::optional<FaultRule> rule = faults.Take(route, arrival.hostNumber);
    if (rule) {
        arrival.faultId = rule->id;
        arrival.whole = rule->whole;
        arrival.skew = rule->skew;
        arrival.rangeFrom = rule->rangeFrom;
    }
    // A plain delay waits before any answer is made; when the rule stalls mid-body, delayMs is
    // spent inside the feed instead. A stop during the wait ends with 503.
    if (rule && rule->delayMs > 0 && rule->stallAfter < 0 && !Pause(rule->delayMs)) {
        res.status = 503;
        return;
    }
    // An injected status replaces the handler outright, so nothing the handler would change
    // (activations, exam results, tags) happens.
    Answer answer = rule && rule->status ? Injected(*rule, req, arrival) : handler(req, arrival);
    // Handlers of POST service routes journal what they received; an injected answer skips them,
    // so the body is journalled here instead.
    if (rule && rule->status && route != "content" && route != "version" && route != "image" &&
        req.method == "POST") {
        // An injected refusal still leaves its body in the record, so a test
        // can see what the player sent to a failing service.
        journal.Received(QJsonObject{{"route", route},
                                     {"kind", req.body.empty() ? -1 : int(uint8_t(req.body[0]))},
                                     {"body", QString::fromLatin1(Bytes(req.body).toBase64())},
                                     {"status", answer.status},
                                     {"fault", rule->id}});
    }
    QJsonObject query;
    for (const auto &param : req.params)
        query[QString::fromStdString(param.first)] = QString::fromStdString(param.second);
    QJsonObject entry{{"listener", listener},
                      {"method", QString::fromStdString(req.method)},
                      {"host", QString::fromStdString(req.get_header_value("Host"))},
                      {"hostNumber", arrival.hostNumber},
                      {"path", QString::fromStdString(req.path)},
                      {"query", query},
                      {"route", route},
                      {"status", answer.status}};
    if (arrival.faultId) entry["fault"] = arrival.faultId;
    // Handler notes are merged last and can overwrite standard fields of the same name.
    for (auto it = arrival.note.begin(); it != arrival.note.end(); ++it)
        entry[it.key()] = it.value();
    journal.Request(entry);
    if (options.verbose) {
        std::fprintf(stderr, "%s %s %s -> %d\n", qPrintable(listener), req.method.c_str(),
                     req.path.c_str(), answer.status);
    }
    // The rule is passed on so Emit can shape the body.
    Emit(std::move(answer), rule ? &*rule : nullptr, res);
}

Answer CourseServer::Injected(const FaultRule &rule, const httplib::Request &req,
                              const Arrival &arrival) {
    // Every injected status carries an error body; only 3xx statuses can also get a Location.
    Answer a = Error(rule.status, "injected");
    if (rule.status >= 300 && rule.status <= 399) {
        QString location = rule.location;
        // An explicit location in the rule wins; otherwise only content requests get one built.
        if (location.isEmpty() && arrival.route == "content") {
            // A content host hands the request on to host number status - 300,
            // keeping the port so the redirection works on a test machine.
            const QString host = QString::fromStdString(req.get_header_value("Host"));
            const int colon = host.lastIndexOf(':');
            // colon > 0 keeps the port with its colon: Host dl1.<domain>:8443 with status 302
            // gives <listener>://dl2.<domain>:8443 followed by the same target.
            const QString port = colon > 0 ? host.mid(colon) : QString();
            location = QString("%1://dl%2.%3%4%5")
                           .arg(arrival.listener)
                           .arg(rule.status - 300)
                           .arg(options.contentDomain, port, QString::fromStdString(req.target));
        }
        // Without a location, a 3xx goes out with no Location header.
        if (!location.isEmpty()) a.headers.emplace_back("Location", location.toStdString());
    }
    return a;
}

// Sets status and headers, then either the whole body at once or a content provider that streams
// it.
void CourseServer::Emit(Answer answer, const FaultRule *rule, httplib::Response &res) {
    res.status = answer.status;
    for (const auto &header : answer.headers)
        res.set_header(header.first.c_str(), header.second);
    // Any of these rule fields forces streaming, even for a small JSON body.
    const bool shaped = rule && (rule->cutAfter >= 0 || rule->stallAfter >= 0 ||
                                 rule->endAfter >= 0 || rule->rate > 0 || rule->extra > 0 ||
                                 rule->garbage || rule->endless || rule->skew != 0);
    if (answer.file.isEmpty() && !shaped) {
        res.set_content(answer.body, answer.type.c_str());
        return;
    }
    // Streamed: a file range, or any body that a fault shapes. The length is
    // announced in full (extra bytes included), so a cut looks to the client
    // like a connection lost mid-transfer.
    struct Source {
        // Shared by the provider lambdas, which httplib keeps after Emit returns, hence the
        // shared_ptr.
        std::string body;
        std::unique_ptr<QFile> file;
        qint64 offset = 0;
        qint64 length = 0; // of the body, before any extra bytes
        FaultRule rule;
        bool stalled = false;
        std::chrono::steady_clock::time_point start;
    };
    auto source = std::make_shared<Source>();
    // A copy of the rule, since the caller's optional ends with Serve.
    if (rule) source->rule = *rule;
    source->length = qint64(answer.body.size());
    if (!answer.file.isEmpty()) {
        source->file = std::make_unique<QFile>(answer.file);
        if (!source->file->open(QIODevice::ReadOnly)) {
            res.status = 500;
            res.set_content(Json(QJsonObject{{"error", "cannot read the file"}}),
                            "application/json");
            return;
        }
        source->offset = answer.offset;
        // For a file, offset and length come from the range the handler chose; for a body, length
        // is its size.
        source->length = answer.length;
    } else {
        source->body = std::move(answer.body);
    }
    // endAfter shortens the body before the length is announced, so the response is simply
    // shorter, not cut.
    if (rule && rule->endAfter >= 0) source->length = qMin(source->length, rule->endAfter);
    source->start = std::chrono::steady_clock::now();
    // extra random bytes follow the body and count toward the announced length.
    const qint64 announced = source->length + (rule ? rule->extra : 0);
    // Called with the position within the announced body and how many bytes may still be sent;
    // returning false ends the response and closes the connection.
    const auto feed = [this, source](qint64 at, qint64 room, httplib::DataSink &sink) {
        const FaultRule &r = source->rule;
        qint64 take = qMin<qint64>(room, chunkBytes);
        // A rate caps each write at a tenth of a second's worth: rate 1000 writes at most 100
        // bytes per call.
        if (r.rate > 0) take = qMin<qint64>(take, qMax<qint64>(r.rate / 10, 1));
        if (r.cutAfter >= 0) {
            // cutAfter 1000 at position 900 lets 100 bytes through; the next call at 1000 gets 0
            // and drops the connection short of the announced length.
            take = qMin<qint64>(take, r.cutAfter - at);
            if (take <= 0) return false; // closes the connection
        }
        // The stall happens once: writes stop just before stallAfter, the first call at or past it
        // sleeps delayMs, then the body continues.
        if (r.stallAfter >= 0 && !source->stalled) {
            if (at >= r.stallAfter) {
                source->stalled = true;
                if (!Pause(r.delayMs)) return false;
            } else {
                take = qMin<qint64>(take, r.stallAfter - at);
            }
        }
        if (r.rate > 0) {
            // Not ahead of the rate: wait until these bytes are due.
            const auto due = source->start + std::chrono::milliseconds(at * 1000 / r.rate);
            const auto now = std::chrono::steady_clock::now();
            if (due > now &&
                !Pause(
                    int(std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count())))
                return false;
        }
        QByteArray data;
        // Positions at or past length are filled with random bytes.
        if (at >= source->length) {
            data = Access::Random(int(take)); // the extra bytes
        } else {
            take = qMin(take, source->length - at);
            if (source->file) {
                // The file position is offset plus the body position; a skew fault has already
                // shifted offset.
                if (!source->file->seek(source->offset + at)) return false;
                data = source->file->read(take);
                // A skewed body runs past the file's end: it is made up to
                // the length that its Content-Range names.
                if (data.size() < take && r.skew > 0)
                    data += Access::Random(int(take - data.size()));
                // An empty read, such as past the file's end without skew, ends the response.
                if (data.isEmpty()) return false;
            } else {
                data = QByteArray(source->body.data() + at, int(take));
            }
            // Garbage keeps the length but replaces every byte with random data.
            if (r.garbage) data = Access::Random(int(data.size()));
        }
        // A stop ends any stream at its next write.
        return running && sink.write(data.constData(), size_t(data.size()));
    };
    // No length is announced, so the body ends only when the client hangs up, the server stops, or
    // 1 GiB has been sent.
    if (rule && rule->endless) {
        // No length announced: the body ends when the connection does, which
        // is when the client hangs up or the server stops.
        res.set_content_provider(answer.type.c_str(),
                                 [feed](size_t offset, httplib::DataSink &sink) {
                                     if (qint64(offset) >= endlessLimit) return false;
                                     return feed(qint64(offset), chunkBytes, sink);
                                 });
        return;
    }
    // The announced length includes the extra bytes; feed is called until that many are written or
    // it returns false.
    res.set_content_provider(size_t(announced), answer.type.c_str(),
                             [feed](size_t from, size_t length, httplib::DataSink &sink) {
                                 return feed(qint64(from), qint64(length), sink);
                             });
}

// --- the course service ----------------------------------------------------

void CourseServer::RouteService(httplib::Server &server, const QString &listener) {
    // Every POST lands at / and is routed for faults by its first body byte.
    server.Post("/", [this, listener](const httplib::Request &req, httplib::Response &res) {
        Serve(listener, RouteOfBody(req.body), req, res,
              [this](const httplib::Request &r, Arrival &a) { return Post(r, a); });
    });
    server.Get("/player/", [this, listener](const httplib::Request &req, httplib::Response &res) {
        Serve(listener, "version", req, res,
              [this](const httplib::Request &r, Arrival &a) { return Version(r, a); });
    });
    // Picture names are one path segment, so the pattern admits no slash.
    server.Get(R"(/img/([^/]+))",
               [this, listener](const httplib::Request &req, httplib::Response &res) {
                   Serve(listener, "image", req, res,
                         [this](const httplib::Request &r, Arrival &a) { return Picture(r, a); });
               });
}

// Checks run in order: query shape, release, brand, body format, then kind; the first failing one
// answers.
Answer CourseServer::Post(const httplib::Request &req, Arrival &arrival) {
    bool numbers = true;
    // A missing v reads as 0 and is then compared to the lowest served release.
    const qint64 release = QueryNumber(req, "v", 0, &numbers);
    const QString brand = QString::fromStdString(req.get_param_value("u"));
    if (!numbers || req.get_param_value("p") != "1")
        return Error(400, "the address needs p=1, v=<release> and u=<brand>");
    if (release < faults.lowestRelease) return Error(statusUnsupported, "release no longer served");
    if (brand.compare(options.brand, Qt::CaseInsensitive) != 0) return Error(403, "unknown brand");
    const QByteArray body = Bytes(req.body);
    if (body.size() < 2 || uint8_t(body[1]) != formatByte) return Error(400, "unknown body format");
    switch (RequestKind(uint8_t(body[0]))) {
    case RequestKind::Sync:
        return Sync(body, arrival);
    case RequestKind::Activate:
        // The activating device's name comes from the x-device header and may be absent.
        return Activate(body, QByteArray::fromStdString(req.get_header_value("x-device")), arrival);
    case RequestKind::Wait:
        return Wait(body, arrival);
    case RequestKind::Watch:
    case RequestKind::Exam:
        // Both report kinds share one handler; the x-report header carries the player's row number
        // for deduplication.
        return Report(body, QByteArray::fromStdString(req.get_header_value("x-report")));
    default:
        return Error(400, "unknown request kind");
    }
}

// Body layout: bytes 2 to 17 did, 18 to 29 lid, 30 to 41 cid, 42 to 49 big-endian sync marker, 50
// to 53 session tag; 54 bytes in all.
Answer CourseServer::Sync(const QByteArray &body, Arrival &arrival) {
    // kind, format, did, lid, cid, sync marker, 4 session bytes.
    constexpr int length = 2 + Access::didLength + 2 * Access::idLength + 8 + 4;
    QJsonObject entry{{"route", "sync"}, {"kind", int(RequestKind::Sync)}};
    // Every outcome, refusal or not, passes through here, so the journal gets one received entry
    // per sync.
    const auto answer = [&](Answer a) {
        entry["status"] = a.status;
        journal.Received(entry);
        return a;
    };
    if (body.size() != length) return answer(Error(400, "a sync body has 54 bytes"));
    const QByteArray did = body.mid(2, Access::didLength);
    const QByteArray lid = body.mid(2 + Access::didLength, Access::idLength);
    const QByteArray cid = body.mid(2 + Access::didLength + Access::idLength, Access::idLength);
    const qint64 marker = qFromBigEndian<qint64>(body.constData() + length - 12);
    const QByteArray tag = body.right(4);
    entry["lid"] = Hex(lid);
    entry["cid"] = Hex(cid);
    entry["did"] = Hex(did);
    entry["sync"] = double(marker);
    entry["tag"] = Hex(tag);
    Licence licence;
    // The did must be the one the licence got at activation; a licence never activated has none
    // and is refused.
    if (!catalogue.Licence(lid, &licence) || licence.did.isEmpty() || licence.did != did)
        return answer(Error(403, "unknown licence"));
    if (!licence.courses.contains(cid)) return answer(Error(404, "the licence has no such course"));
    ServedCourse course;
    // A course the licence lists but the catalogue no longer has answers with the unknown-file
    // code.
    if (!catalogue.Course(cid, &course))
        return answer(Error(statusUnknownFile, "the course has been withdrawn"));
    // Only recorded: the answer is the same whether the echoed tag matches or not.
    entry["tagMatches"] = tag == licence.tag || tag == QByteArray(4, 0);

    // The session value: the description's revision, which the player keeps
    // as its sync marker, and four fresh bytes that it echoes next time.
    QByteArray session(8, 0);
    // The first 8 bytes hold the revision big-endian, in the same form the marker arrives in.
    qToBigEndian<qint64>(course.revision, session.data());
    const QByteArray newTag = Access::Random(4);
    session += newTag;
    // The new tag is stored before answering, so the next sync's echo is compared against it.
    catalogue.SetTag(lid, newTag);

    QJsonObject out{{"sec", QString::fromLatin1(session.toBase64())}};
    // The course description goes out only when the marker differs: marker 7 against revision 7
    // sends none, marker 6 sends it.
    if (marker != course.revision)
        out["crs"] = QJsonObject{{"info", course.info}, {"data", course.data}};
    // The user record and licence info go out on every sync.
    out["lcn"] = QJsonObject{{"data", catalogue.UserRecord(licence)}, {"info", licence.info}};
    entry["crs"] = out.contains("crs");
    arrival.note["crs"] = out.contains("crs");
    Answer a;
    a.body = Json(out);
    return answer(a);
}

Answer CourseServer::Activate(const QByteArray &body, const QByteArray &device, Arrival &) {
    // Everything after the two leading bytes is the code as UTF-8.
    const QString code = QString::fromUtf8(body.mid(2));
    const QString normal = Catalogue::NormaliseCode(code);
    // Only the code's tail enters the record: the code is a bearer secret.
    QJsonObject entry{
        {"route", "activate"}, {"kind", int(RequestKind::Activate)}, {"codeTail", normal.right(4)}};
    const auto answer = [&](Answer a) {
        entry["status"] = a.status;
        journal.Received(entry);
        return a;
    };
    Licence licence;
    // Looked up first so an unknown code (404) is told apart from a used one (409).
    if (!catalogue.LicenceByCode(code, &licence)) return answer(Error(404, "unknown code"));
    // The device's name is kept only as its hash, and never logged.
    if (!catalogue.Activate(code, device, &licence)) return answer(Error(409, "code already used"));
    // licence now holds the copy Activate returned, with its did.
    entry["lid"] = Hex(licence.id);

    QByteArray enc;
    QJsonArray courses;
    for (const QByteArray &cid : licence.courses) {
        ServedCourse course;
        // Courses the catalogue lacks are left out of both enc and the course list.
        if (!catalogue.Course(cid, &course)) continue;
        QByteArray key = course.contentKey;
        // A stored key of the wrong length is replaced by 31 zero bytes so every enc record keeps
        // its 43-byte width: 12 id bytes, then 31 wrapped bytes.
        if (key.size() != Access::contentKeyLength) key = QByteArray(Access::contentKeyLength, 0);
        enc += cid + Access::Wrap(licence.key, cid, key);
        courses.append(QJsonObject{{"cid", Hex(cid)}, {"info", course.info}});
    }
    // lid goes out as hex; the binary did, enc and key as base64.
    QJsonObject out{
        {"lid", Hex(licence.id)},
        {"did", QString::fromLatin1(licence.did.toBase64())},
        {"enc", QString::fromLatin1(enc.toBase64())},
        {"key", QString::fromLatin1(licence.key.toBase64())},
        {"courses", courses},
        {"lcn", QJsonObject{{"data", catalogue.UserRecord(licence)}, {"info", licence.info}}}};
    Answer a;
    a.body = Json(out);
    return answer(a);
}

Answer CourseServer::Wait(const QByteArray &body, Arrival &) {
    QJsonObject entry{{"route", "wait"}, {"kind", int(RequestKind::Wait)}};
    const auto answer = [&](Answer a) {
        entry["status"] = a.status;
        journal.Received(entry);
        return a;
    };
    // Two leading bytes, then lid and exam id; unlike sync and reports, no did is checked.
    if (body.size() != 2 + 2 * Access::idLength)
        return answer(Error(400, "a wait body has 26 bytes"));
    const QByteArray lid = body.mid(2, Access::idLength);
    const QByteArray exam = body.mid(2 + Access::idLength, Access::idLength);
    entry["lid"] = Hex(lid);
    entry["exam"] = Hex(exam);
    Licence licence;
    if (!catalogue.Licence(lid, &licence)) return answer(Error(403, "unknown licence"));
    const int wait = catalogue.RetakeWait(lid, exam);
    entry["wait"] = wait;
    Answer a;
    // The wait is sent both as the x-wait header and in the body.
    a.headers.emplace_back("x-wait", std::to_string(wait));
    a.body = Json(QJsonObject{{"wait", wait}});
    return answer(a);
}

Answer CourseServer::Report(const QByteArray &body, const QByteArray &reportId) {
    // Post has already required at least two bytes, so the kind byte exists.
    const int kind = uint8_t(body[0]);
    QJsonObject entry{
        {"route", "report"}, {"kind", kind}, {"body", QString::fromLatin1(body.toBase64())}};
    const auto answer = [&](Answer a) {
        entry["status"] = a.status;
        journal.Received(entry);
        return a;
    };
    // did, lid and cid follow the two leading bytes as in sync; the payload starts at byte 42.
    constexpr int head = 2 + Access::didLength + 2 * Access::idLength;
    if (body.size() < head) return answer(Error(400, "the report is too short"));
    const QByteArray did = body.mid(2, Access::didLength);
    const QByteArray lid = body.mid(2 + Access::didLength, Access::idLength);
    const QByteArray cid = body.mid(2 + Access::didLength + Access::idLength, Access::idLength);
    const QByteArray payload = body.mid(head);
    entry["did"] = Hex(did);
    entry["lid"] = Hex(lid);
    entry["cid"] = Hex(cid);
    Licence licence;
    if (!catalogue.Licence(lid, &licence) || licence.did.isEmpty() || licence.did != did)
        return answer(Error(403, "unknown licence"));
    if (!licence.courses.contains(cid)) return answer(Error(404, "the licence has no such course"));

    QJsonObject parsed;
    if (kind == int(RequestKind::Watch)) {
        // The item's id, then start and end pairs in units of 5 seconds.
        if (payload.size() < Access::idLength || (payload.size() - Access::idLength) % 4 != 0)
            return answer(Error(400, "a watch report is an item id and 4-byte intervals"));
        // A 20-byte payload, for example, is the item id and two intervals of two signed 16-bit
        // big-endian values each.
        parsed["item"] = Hex(payload.left(Access::idLength));
        QJsonArray intervals;
        for (int at = Access::idLength; at < payload.size(); at += 4) {
            const qint16 start = qFromBigEndian<qint16>(payload.constData() + at);
            const qint16 end = qFromBigEndian<qint16>(payload.constData() + at + 2);
            intervals.append(QJsonArray{start, end});
        }
        parsed["intervals"] = intervals;
    } else {
        // The exam's id, the count of correct answers, then question id and
        // chosen option for each answered question.
        if (payload.size() < Access::idLength + 1 ||
            (payload.size() - Access::idLength - 1) % (Access::idLength + 1) != 0)
            return answer(Error(400, "an exam result is an exam id, a count and answers"));
        // Each answer is 13 bytes, so three answers make a 12 + 1 + 39 = 52-byte payload.
        const QByteArray exam = payload.left(Access::idLength);
        // The count is one unsigned byte, 0 to 255.
        const int correct = uint8_t(payload[Access::idLength]);
        parsed["exam"] = Hex(exam);
        parsed["correct"] = correct;
        QJsonArray answers;
        for (int at = Access::idLength + 1; at < payload.size(); at += Access::idLength + 1)
            answers.append(QJsonArray{Hex(payload.mid(at, Access::idLength)),
                                      int(uint8_t(payload[at + Access::idLength]))});
        parsed["answers"] = answers;
    }
    entry["parsed"] = parsed;
    // A report the player sends again (it lost the answer to the first
    // post) carries the same row number from the same device: accepted
    // again, it changes nothing. The same body under another number, or
    // under none, is a new report (the same stretch watched twice).
    static const QRegularExpression number("^[0-9]{1,19}$");
    // Only 1 to 19 decimal digits count as a row number; anything else is treated as unnamed.
    const bool named = number.match(QString::fromLatin1(reportId)).hasMatch();
    if (named) entry["report"] = QString::fromLatin1(reportId);
    // Unnamed reports are always new; named ones are keyed on did, lid and number, so the same
    // number from another device or licence is new too.
    const bool first = !named || catalogue.FirstSight(did + lid + '#' + reportId);
    entry["dup"] = !first;
    // Only a first sighting scores an exam, so a resent result neither adds a pass twice nor
    // restarts a retake wait.
    if (first && kind == int(RequestKind::Exam)) {
        entry["passed"] = catalogue.ExamResult(lid, cid, payload.left(Access::idLength),
                                               uint8_t(payload[Access::idLength]));
    }
    // Duplicates get the same 200 answer as first reports.
    Answer a;
    a.body = Json(QJsonObject{{"ok", true}});
    return answer(a);
}

Answer CourseServer::Version(const httplib::Request &, Arrival &) {
    // Answered to every release, so an old one learns that it must update.
    Answer a;
    a.type = "text/plain";
    // Plain text "lowest-newest", both read from the fault settings at answer time.
    a.body = QString("%1-%2")
                 .arg(faults.lowestRelease.load())
                 .arg(faults.newestRelease.load())
                 .toStdString();
    return a;
}

Answer CourseServer::Picture(const httplib::Request &req, Arrival &) {
    const QString name = QString::fromStdString(req.matches[1]);
    const QString path = catalogue.Picture(name);
    // Catalogue::Picture refuses names with separators or a leading dot, which end here as 404.
    if (path.isEmpty()) return Error(404, "no such picture");
    Answer a;
    a.file = path;
    a.length = QFileInfo(path).size();
    const QString lower = name.toLower();
    // Type by extension, case-insensitive; anything unrecognised goes out as
    // application/octet-stream.
    a.type = lower.endsWith(".png")                              ? "image/png"
             : lower.endsWith(".jpg") || lower.endsWith(".jpeg") ? "image/jpeg"
             : lower.endsWith(".svg")                            ? "image/svg+xml"
             : lower.endsWith(".gif")                            ? "image/gif"
             : lower.endsWith(".webp")                           ? "image/webp"
                                                                 : "application/octet-stream";
    return a;
}

// --- the content hosts -----------------------------------------------------

void CourseServer::RouteContent(httplib::Server &server, const QString &listener) {
    // Captures: lid (24 hex digits), access segment (32), cid (24), item id (24), and L for the
    // low variant; only lowercase hex matches.
    server.Get(R"(/([0-9a-f]{24})/([0-9a-f]{32})/([0-9a-f]{24})/([0-9a-f]{24})(L?)\.kavo)",
               [this, listener](const httplib::Request &req, httplib::Response &res) {
                   Serve(listener, "content", req, res,
                         [this](const httplib::Request &r, Arrival &a) { return Content(r, a); });
               });
}

namespace {
// The download list asks with its query in its own order, "r" first, and
// is answered in its own terms: 400 to start a file anew, 498 when the
// account may download no more, 499 when the item is closed to the user.
bool FromList(const httplib::Request &req) {
    // True when the query text begins with the list's own opening; the same parameters in another
    // order count as a normal request.
    const size_t query = req.target.find('?');
    return query != std::string::npos &&
           req.target.compare(query + 1, std::strlen(ContentHosts::listQueryStart),
                              ContentHosts::listQueryStart) == 0;
}

// Other statuses pass through unchanged, as do all answers to non-list requests.
Answer InDialect(Answer answer, bool list) {
    if (!list) return answer;
    switch (answer.status) {
    case statusRestart:
        answer.status = listRestart;
        break;
    case statusExpired:
        answer.status = listExpired;
        break;
    case statusNoAccess:
        answer.status = listNoAccess;
        break;
    default:
        break;
    }
    return answer;
}
} // namespace

Answer CourseServer::Content(const httplib::Request &req, Arrival &arrival) {
    // Notes list requests in the journal and translates the answer's status afterwards.
    const bool list = FromList(req);
    if (list) arrival.note["list"] = true;
    return InDialect(ContentAnswer(req, arrival), list);
}

Answer CourseServer::ContentAnswer(const httplib::Request &req, Arrival &arrival) {
    bool numbers = true;
    // bytes and v default to 0 and f to 3 when absent.
    const qint64 asked = QueryNumber(req, "bytes", 0, &numbers);
    const qint64 format = QueryNumber(req, "f", 3, &numbers);
    const qint64 release = QueryNumber(req, "v", 0, &numbers);
    if (!numbers || asked < 0) return Error(400, "bytes, f, r and v are decimal numbers");
    // Release is checked before the licence, so an old player learns to update even with a bad
    // address.
    if (release < faults.lowestRelease) return Error(statusNeedsNewer, "release no longer served");
    // The standard header wins over the query, as on any static host or
    // CDN, which never read the query; the journal notes a disagreement.
    const RangeHeader range = ReadRange(req);
    // Query bytes=0 with Range bytes=500- serves from 500 and notes the disagreement.
    if (range.present) {
        arrival.note["range"] = QString::fromStdString(req.get_header_value("Range"));
        if (req.has_param("bytes") && asked != range.first) arrival.note["rangeDisagrees"] = true;
    }
    // A host that does not resume answers every request from the start.
    const qint64 from = arrival.whole ? 0 : range.present ? range.first : asked;

    const QByteArray lid = QByteArray::fromHex(QByteArray::fromStdString(req.matches[1]));
    const QString segment = QString::fromStdString(req.matches[2]);
    const QByteArray cid = QByteArray::fromHex(QByteArray::fromStdString(req.matches[3]));
    const QByteArray mid = QByteArray::fromHex(QByteArray::fromStdString(req.matches[4]));
    const bool low = req.matches[5] == "L";
    Licence licence;
    // The segment must equal Segment recomputed from this licence's key, so an address works only
    // for its own licence; every failure here gives the same no-access answer.
    if (!catalogue.Licence(lid, &licence) || Access::Segment(licence.key) != segment ||
        !licence.courses.contains(cid))
        return Error(statusNoAccess, "no access");
    // Expiry is checked only after access, so an expired licence with a bad address still reads as
    // no access.
    if (licence.expired) return Error(statusExpired, "downloads have run out for this licence");
    ServedCourse course;
    if (!catalogue.Course(cid, &course) || !course.media.contains(mid))
        return Error(statusUnknownFile, "no such file");
    const ServedItem item = course.media[mid];
    const QString path = catalogue.MediaFile(course, mid, low);
    // A low request also needs a recorded low size: size[1] == 0 means no low variant.
    if (path.isEmpty() || (low && item.size[1] == 0))
        return Error(statusUnknownFile, "no such file");
    // An item opens only if its position lies in one of the licence's ranges for this course; a
    // course with no limit entry opens nothing.
    if (!InRanges(licence.limit[Hex(cid)].toArray(), item.position))
        return Error(statusNoAccess, "the licence does not open this item");

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return Error(statusUnknownFile, "no such file");
    const qint64 size = file.size();
    char version = 0;
    // The first byte is the file's version, which decides its header length; an empty file or a
    // version HeaderLength rejects gives -1.
    const int header = file.getChar(&version) ? MediaFiles::HeaderLength(uchar(version)) : -1;
    // The file must hold the header plus the recorded payload, or it is still being uploaded. A
    // resumed request must also ask for the file's version and not start past its end, or it is
    // told to restart.
    if (header < 0 || size < header + item.size[low ? 1 : 0])
        return Error(statusIncomplete, "the file is not completely uploaded");
    // A partial file of another version, or longer than ours, cannot be
    // continued: the player starts it anew.
    if (from > 0 && (format != uchar(version) || from > size))
        return Error(statusRestart, "fetch the file anew");
    arrival.note["bytes"] = double(from);

    Answer a;
    a.type = "application/octet-stream";
    a.file = path;
    a.headers.emplace_back("Accept-Ranges", "bytes");
    // Only a Range header makes the answer ranged; a bytes query above 0 still gets 206 below.
    const bool ranged = !arrival.whole && range.present;
    if (ranged && from >= size) {
        Answer refused = Error(416, "the range starts past the end");
        refused.headers.emplace_back("Content-Range",
                                     QString("bytes */%1").arg(size).toStdString());
        return refused;
    }
    // The first byte the answer names and the last, and where its body
    // really starts (elsewhere only under a lying-range fault).
    qint64 first = from;
    // A closed range is clipped to the file: bytes=100-5000 on 1000 bytes answers 100 to 999,
    // length 900; bytes=100-199 answers 100 bytes.
    qint64 last = ranged && range.last >= 0 ? qMin(range.last, size - 1) : size - 1;
    // A lying-range fault serves from rangeFrom to the end whatever was asked, and names that
    // range.
    if (arrival.rangeFrom >= 0) {
        first = qMin(arrival.rangeFrom, size);
        last = size - 1;
        arrival.note["rangeFrom"] = double(first);
    }
    a.offset = first;
    a.length = last - first + 1;
    // Skew moves where the body is read from but not what Content-Range names: first 100 with skew
    // 10 reads from byte 110 while naming 100.
    if (arrival.skew != 0) {
        a.offset = qMax<qint64>(0, first + arrival.skew);
        arrival.note["skew"] = double(arrival.skew);
    }
    // 206 with Content-Range whenever the answer is not simply the whole file from its start.
    if (first > 0 || ranged || arrival.rangeFrom >= 0 || arrival.skew != 0) {
        a.status = 206;
        a.headers.emplace_back(
            "Content-Range",
            QString("bytes %1-%2/%3").arg(first).arg(last).arg(size).toStdString());
    }
    return a;
}

// --- the control port --------------------------------------------------------

void CourseServer::RouteControl(httplib::Server &server) {
    const auto reply = [](httplib::Response &res, int status, const QJsonObject &object) {
        res.status = status;
        res.set_content(Json(object), "application/json");
    };
    // A body that is not a JSON object gives an empty object, so missing fields fall to their
    // defaults.
    const auto body = [](const httplib::Request &req) {
        return QJsonDocument::fromJson(Bytes(req.body)).object();
    };
    server.Get("/health", [reply, this](const httplib::Request &, httplib::Response &res) {
        reply(res, 200, QJsonObject{{"ok", true}, {"ports", Ports()}});
    });
    server.Get("/faults", [reply, this](const httplib::Request &, httplib::Response &res) {
        reply(res, 200, faults.ToJson());
    });
    server.Post("/faults",
                [reply, body, this](const httplib::Request &req, httplib::Response &res) {
                    QString error;
                    const std::optional<FaultRule> rule = FaultRule::FromJson(body(req), &error);
                    if (!rule) return reply(res, 400, QJsonObject{{"error", error}});
                    reply(res, 200, QJsonObject{{"id", faults.Add(*rule)}});
                });
    server.Delete("/faults", [reply, this](const httplib::Request &, httplib::Response &res) {
        faults.Clear();
        reply(res, 200, QJsonObject{{"ok", true}});
    });
    server.Post("/tls", [reply, body, this](const httplib::Request &req, httplib::Response &res) {
        const bool wrongOne = body(req)["wrong"].toBool();
        // Switching to the wrong certificate needs one loaded at Start; switching back always
        // works. The choice applies from the next handshake.
        if (wrongOne && !tls->certificate)
            return reply(res, 409, QJsonObject{{"error", "started without --wrong-cert"}});
        faults.wrongCertificate = wrongOne;
        reply(res, 200, QJsonObject{{"wrong", wrongOne}});
    });
    server.Post("/version",
                [reply, body, this](const httplib::Request &req, httplib::Response &res) {
                    const QJsonObject o = body(req);
                    // toInt with the current value as default leaves a bound unchanged when its
                    // field is absent.
                    faults.lowestRelease = o["lowest"].toInt(faults.lowestRelease);
                    faults.newestRelease = o["newest"].toInt(faults.newestRelease);
                    reply(res, 200, faults.ToJson());
                });
    server.Post("/reload", [reply, this](const httplib::Request &, httplib::Response &res) {
        QString error;
        // A failed reload keeps the previous catalogue and reports why.
        if (!catalogue.Load(&error)) return reply(res, 500, QJsonObject{{"error", error}});
        reply(res, 200, QJsonObject{{"ok", true}});
    });
    server.Post("/reset", [reply, this](const httplib::Request &, httplib::Response &res) {
        // Clears the catalogue's learnt state and all fault rules together.
        catalogue.ResetState();
        faults.Clear();
        reply(res, 200, QJsonObject{{"ok", true}});
    });
    server.Post("/stop", [reply, this](const httplib::Request &, httplib::Response &res) {
        reply(res, 200, QJsonObject{{"ok", true}});
        // The reply is set before the optional stop callback runs.
        if (stopRequested) stopRequested();
    });
}
