#pragma once

#include "Formats.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QNetworkRequest>
#include <QString>
#include <functional>

class QNetworkReply;
class QUrl;

// The course service as this program speaks to it: its addresses, the
// binary request bodies, the transport settings and the checked reading of
// its answers. Nothing here touches widgets or the store.
namespace Service {
// A transfer that makes no progress for this long ends with a network error.
constexpr int transferTimeoutMs = 60000;
// Answers larger than these are cut off and end in the error path: a sync
// answer carries a course description, a picture is one image file.
constexpr qint64 maxAnswerBytes = 16 * 1024 * 1024;
constexpr qint64 maxPictureBytes = 32 * 1024 * 1024;
// Pictures a course may keep in its "data" folder, by count and in all, so
// that a description naming thousands cannot fill the disk.
constexpr int maxCoursePictures = 1000;
constexpr qint64 maxCoursePictureBytes = 256 * 1024 * 1024;
// An answer that keeps trickling ends with a network error after this long,
// so nothing waits on the service for ever (the transfer time-out only
// catches a silent one). A sync answer is small; a picture may be large.
struct Deadlines {
    int answerMs = 120000;
    int pictureMs = 600000;
};
// Reports that failed are tried again after a pause, doubled at each
// failure up to the longest.
struct RetryPauses {
    int firstMs = 30000;
    int longestMs = 30 * 60000;
};
using Formats::idLength;

QString Address();
QString VersionAddress();
QString ImageAddress(const QString &name);

// A request for address as this build sends it: to the build's local
// endpoint when it has one (keeping the real host name in the Host header
// and as the TLS name to verify), trusting the build's own authority as well
// as the system's.
QNetworkRequest Request(const QString &address);
// The request for a content-host address ("http[s]://dl<n>.<domain>/..."),
// as this build sends it: to the build's local stand-in for the content
// hosts when it has one (the real name kept in the Host header), an https
// address to its HTTPS stand-in with the certificate check of Request();
// else as it stands. Made on the GUI thread, safe on any: the stand-ins are
// read when the function is made.
std::function<QNetworkRequest(const QUrl &)> ContentAddresser();
// The download list's name for the same.
std::function<QNetworkRequest(const QUrl &)> ListAddresser();
// A POST of a binary body to the service address.
QNetworkRequest PostRequest();
// Aborts reply once its body grows past limit, so a huge answer ends as a
// network error instead of filling memory.
void Bound(QNetworkReply *reply, qint64 limit);
// What the reply's failure is reported as: its network error, or 0.
int NetworkError(QNetworkReply *reply);
// Report answers: taken (delete the report), refused for good (a 4xx the
// report itself caused: park it), or anything else (try again later).
bool ReportTaken(int status, int error);
bool ReportRefused(int status);

// Development and test seams over the build settings: "address:port" of the
// local stand-in for every service and content host (empty: real hosts),
// and the authority file to trust besides the system's.
void SetEndpoint(const QString &addressAndPort);
// The same for the content hosts' plain-HTTP addresses.
void SetContentEndpoint(const QString &addressAndPort);
void SetTrustedCa(const QString &file);
// Shorter waits for tests.
void SetDeadlines(const Deadlines &deadlines);
const Deadlines &CurrentDeadlines();
void SetRetryPauses(const RetryPauses &pauses);
const RetryPauses &CurrentRetryPauses();

QByteArray SyncBody(const QByteArray &did, const QByteArray &lid, const QByteArray &cid,
                    qint64 sync, const QByteArray &sec);
QByteArray WaitBody(const QByteArray &lid, const QByteArray &payload);
// kind -1 a watch report, -2 an exam result.
QByteArray ReportBody(int kind, const QByteArray &did, const QByteArray &lid, const QByteArray &cid,
                      const QByteArray &payload);
QByteArray ActivationBody(const QString &code);

// A sync answer read against the types it must have; valid is false for
// anything else, which the caller treats like a failed transfer.
struct SyncAnswer {
    bool valid = false;
    QByteArray session; // the kept session bytes, then the sync time
    bool course = false;
    QJsonObject info;
    QJsonArray data;
    QJsonObject user;
    bool licenceInfo = false;
    QJsonObject licence;
};
SyncAnswer ParseSync(const QByteArray &body, qint64 nowMs);
// The marker kept with a new description: the first 8 session bytes.
qint64 SyncMarker(const QByteArray &session);

// "LOWEST-NEWEST"; valid only with exactly two parts.
struct Versions {
    bool valid = false;
    int lowest = 0;
    int newest = 0;
};
Versions ParseVersions(const QByteArray &body);

// The "x-wait" header as whole seconds; 0 when absent or not a number.
int WaitSeconds(const QByteArray &header);

struct Course {
    QByteArray cid;
    QJsonObject info;
};
struct Activation {
    bool valid = false;
    QByteArray lid, did, enc, key;
    QList<Course> courses;
    QJsonObject user, licence;
};
Activation ParseActivation(const QByteArray &body);
} // namespace Service
