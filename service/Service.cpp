#include "Service.h"

#include "BuildProfile.h"
#include "RequestKinds.h"
#include "ServiceProfile.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QtEndian>

namespace {
constexpr int didLength = 16;
constexpr int licenceKeyLength = 32;
// The activation's enc field must be a whole number of records of this length.
constexpr int encRecordLength = 12 + 31;
// How many decoded session bytes ParseSync keeps before it appends the sync time.
constexpr int sessionKept = 12;

// GUI thread only, like every request.
QString endpoint = QString::fromLatin1(ServiceProfile::localEndpoint);
QString contentEndpoint = QString::fromLatin1(ServiceProfile::localHttpEndpoint);
QString caFile = QString::fromLatin1(ServiceProfile::trustedCa);
QList<QSslCertificate> extraCa;
bool caLoaded = false;
Service::Deadlines deadlines;
Service::RetryPauses retryPauses;

QByteArray BigEndian64(qint64 value) {
    char bytes[8];
    qToBigEndian<qint64>(value, bytes);
    return QByteArray(bytes, 8);
}

QByteArray Head(RequestKind kind) {
    QByteArray body;
    body.append(char(kind));
    body.append(char(1)); // format
    return body;
}

bool Ours(const QString &host) {
    const QString domain = QString::fromLatin1(BuildProfile::contentDomain);
    // True for the service host itself or any subdomain of the content domain, such as the
    // numbered content hosts; the bare content domain does not match.
    return host == QLatin1String(BuildProfile::serviceHost) || host.endsWith("." + domain);
}

QByteArray FromBase64(const QJsonValue &value) {
    // An invalid encoding yields an empty array rather than a partial one.
    const auto decoded = QByteArray::fromBase64Encoding(value.toString().toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

QByteArray FromHexId(const QJsonValue &value) {
    // Only exactly 24 lowercase hex digits pass, giving 12 bytes; uppercase or anything else gives
    // an empty array.
    static const QRegularExpression form("^[0-9a-f]{24}$");
    const QString text = value.toString();
    return form.match(text).hasMatch() ? QByteArray::fromHex(text.toLatin1()) : QByteArray();
}

QJsonObject Object(const QByteArray &body, bool *ok) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    *ok = error.error == QJsonParseError::NoError && document.isObject();
    return document.object();
}
} // namespace

QString Service::Address() {
    return QString("https://%1/?p=1&v=%2&u=%3")
        .arg(QString::fromLatin1(BuildProfile::serviceHost))
        .arg(BuildProfile::release)
        .arg(QString::fromLatin1(BuildProfile::brandId));
}

QString Service::VersionAddress() {
    QString address = Address();
    return address.replace(address.indexOf('?'), 1, "player/?");
}

QString Service::ImageAddress(const QString &name) {
    QString address = Address();
    // The name goes into the path as one segment, encoded.
    const QString segment = QString::fromLatin1(QUrl::toPercentEncoding(name));
    // A slash or space in the name is encoded, so it stays one segment: "a b" becomes
    // "img/a%20b?".
    return address.replace(address.indexOf('?'), 1, "img/" + segment + "?");
}

void Service::SetEndpoint(const QString &addressAndPort) {
    endpoint = addressAndPort;
}

void Service::SetTrustedCa(const QString &file) {
    caFile = file;
    caLoaded = false;
}

void Service::SetDeadlines(const Deadlines &value) {
    deadlines = value;
}

const Service::Deadlines &Service::CurrentDeadlines() {
    return deadlines;
}

void Service::SetRetryPauses(const RetryPauses &value) {
    retryPauses = value;
}

const Service::RetryPauses &Service::CurrentRetryPauses() {
    return retryPauses;
}

void Service::SetContentEndpoint(const QString &addressAndPort) {
    contentEndpoint = addressAndPort;
}

namespace {
// Sends a request for one of our hosts to the local stand-in instead,
// keeping the real name in the Host header.
void ToStandIn(QUrl &url, QNetworkRequest &request, const QString &standIn) {
    const QString host = url.host();
    if (standIn.isEmpty() || !Ours(host)) return;
    const int colon = standIn.lastIndexOf(':');
    const int port = standIn.mid(colon + 1).toInt();
    url.setHost(standIn.left(colon));
    url.setPort(port);
    request.setRawHeader("Host", QString("%1:%2").arg(host).arg(port).toLatin1());
    // The certificate must name the real host, wherever we connected.
    request.setPeerVerifyName(host);
}
} // namespace

std::function<QNetworkRequest(const QUrl &)> Service::ContentAddresser() {
    // A throw-away request carries the TLS settings, certificate loading included, that every
    // https content request then reuses.
    const QNetworkRequest secure = Request(QString());
    // The endpoints are copied now, so a later SetEndpoint or SetContentEndpoint does not change a
    // function already made.
    return [plain = contentEndpoint, https = endpoint,
            ssl = secure.sslConfiguration()](const QUrl &address) {
        QUrl url = address;
        QNetworkRequest request;
        const bool tls = url.scheme() == "https";
        ToStandIn(url, request, tls ? https : plain);
        if (tls) request.setSslConfiguration(ssl);
        request.setUrl(url);
        return request;
    };
}

std::function<QNetworkRequest(const QUrl &)> Service::ListAddresser() {
    return ContentAddresser();
}

QNetworkRequest Service::Request(const QString &address) {
    // Strict parsing marks a malformed address invalid instead of correcting it.
    QUrl url(address, QUrl::StrictMode);
    QNetworkRequest request;
    ToStandIn(url, request, endpoint);
    request.setUrl(url);
    if (!caLoaded) {
        // Loaded once per file setting; an empty file name leaves only the system's authorities.
        extraCa = caFile.isEmpty() ? QList<QSslCertificate>() : QSslCertificate::fromPath(caFile);
        caLoaded = true;
    }
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    // The extra authorities are added to the defaults, not put in their place.
    if (!extraCa.isEmpty()) ssl.setCaCertificates(ssl.caCertificates() + extraCa);
    request.setSslConfiguration(ssl);
    request.setTransferTimeout(transferTimeoutMs);
    // A redirect would be a second request; none is followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QNetworkRequest Service::PostRequest() {
    QNetworkRequest request = Request(Address());
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/octet-stream");
    return request;
}

void Service::Bound(QNetworkReply *reply, qint64 limit) {
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [reply, limit](qint64 received, qint64 total) {
                         // A count received so far or an announced total past the limit aborts, so
                         // an oversize total stops the transfer early.
                         if (received > limit || total > limit) reply->abort();
                     });
}

int Service::NetworkError(QNetworkReply *reply) {
    return int(reply->error());
}

bool Service::ReportTaken(int status, int error) {
    // Example: 204 with error 0 is taken; 200 with a network error is not.
    return error == 0 && status >= 200 && status < 300;
}

bool Service::ReportRefused(int status) {
    // A time-out or too many requests says nothing about the report.
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

QByteArray Service::SyncBody(const QByteArray &did, const QByteArray &lid, const QByteArray &cid,
                             qint64 sync, const QByteArray &sec) {
    QByteArray body = Head(RequestKind::Sync) + did + lid + cid + BigEndian64(sync);
    // Four bytes follow the marker: session bytes 8 to 11, zero-padded when shorter, or four zeros
    // when there is no session.
    body += sec.isEmpty() ? QByteArray(4, '\0') : sec.mid(8, 4).leftJustified(4, '\0');
    return body;
}

QByteArray Service::WaitBody(const QByteArray &lid, const QByteArray &payload) {
    return Head(RequestKind::Wait) + lid + payload;
}

QByteArray Service::ReportBody(int kind, const QByteArray &did, const QByteArray &lid,
                               const QByteArray &cid, const QByteArray &payload) {
    return Head(kind == -1 ? RequestKind::Watch : RequestKind::Exam) + did + lid + cid + payload;
}

QByteArray Service::ActivationBody(const QString &code) {
    return Head(RequestKind::Activate) + code.toUtf8();
}

Service::SyncAnswer Service::ParseSync(const QByteArray &body, qint64 nowMs) {
    SyncAnswer answer;
    bool ok = false;
    const QJsonObject root = Object(body, &ok);
    if (!ok || !root.value("sec").isString()) return answer;
    const QJsonValue crs = root.value("crs");
    if (!crs.isUndefined()) {
        // "crs" may be absent, but when present it must hold an "info" object and a "data" array.
        if (!crs.isObject() || !crs["info"].isObject() || !crs["data"].isArray()) return answer;
        answer.course = true;
        answer.info = crs["info"].toObject();
        answer.data = crs["data"].toArray();
    }
    const QJsonValue lcn = root.value("lcn");
    if (!lcn.isUndefined()) {
        if (!lcn.isObject()) return answer;
        const QJsonValue data = lcn["data"], info = lcn["info"];
        // Inside "lcn", "data" and "info" may each be absent but must be objects when present;
        // licenceInfo records whether "info" was there.
        if ((!data.isUndefined() && !data.isObject()) || (!info.isUndefined() && !info.isObject()))
            return answer;
        answer.user = data.toObject();
        answer.licenceInfo = info.isObject();
        answer.licence = info.toObject();
    }
    // Example: a "sec" of 16 decoded bytes keeps its first 12, then 8 big-endian bytes of nowMs,
    // 20 bytes in all.
    answer.session = FromBase64(root.value("sec")).left(sessionKept) + BigEndian64(nowMs);
    answer.valid = true;
    return answer;
}

qint64 Service::SyncMarker(const QByteArray &session) {
    // A session shorter than 8 bytes, including an empty one, gives 0 instead of a read past the
    // end.
    if (session.size() < 8) return 0;
    return qFromBigEndian<qint64>(session.constData());
}

Service::Versions Service::ParseVersions(const QByteArray &body) {
    Versions versions;
    const QList<QByteArray> parts = body.split('-');
    // Example: "2-5" gives lowest 2 and newest 5; "2-5-7" or "5" is invalid. A part that is not a
    // number reads as 0.
    if (parts.size() != 2) return versions;
    versions.valid = true;
    versions.lowest = parts[0].toInt();
    versions.newest = parts[1].toInt();
    return versions;
}

int Service::WaitSeconds(const QByteArray &header) {
    bool ok = false;
    // Base 10 after trimming whitespace, so " 30 " gives 30 and "30s" gives 0.
    const int seconds = header.trimmed().toInt(&ok, 10);
    return ok ? seconds : 0;
}

Service::Activation Service::ParseActivation(const QByteArray &body) {
    Activation out;
    bool ok = false;
    const QJsonObject root = Object(body, &ok);
    if (!ok) return out;
    out.lid = FromHexId(root["lid"]);
    out.did = FromBase64(root["did"]);
    out.enc = FromBase64(root["enc"]);
    out.key = FromBase64(root["key"]);
    // Any wrong length, an enc that is empty or not whole records, or a missing "courses" array or
    // "lcn" object leaves valid false.
    if (out.lid.size() != idLength || out.did.size() != didLength ||
        out.key.size() != licenceKeyLength || out.enc.isEmpty() ||
        out.enc.size() % encRecordLength != 0 || !root["courses"].isArray() ||
        !root["lcn"].isObject())
        return out;
    for (const QJsonValue &value : root["courses"].toArray()) {
        Course course{FromHexId(value["cid"]), value["info"].toObject()};
        // One course with a bad id or no info object rejects the whole activation.
        if (course.cid.size() != idLength || !value["info"].isObject()) return out;
        out.courses << course;
    }
    const QJsonObject lcn = root["lcn"].toObject();
    out.user = lcn["data"].toObject();
    out.licence = lcn["info"].toObject();
    out.valid = !out.courses.isEmpty();
    return out;
}
