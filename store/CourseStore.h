#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class QSqlError;

// A failure of the store as the user is told about it: the driver's error
// type and its texts. type 0 means no failure.
struct StoreFault {
    // What the user can do about it: a file or folder that refuses writes
    // and a full disk are mended outside the program, and a reset would
    // only lose what the store holds.
    enum Cause { Other, ReadOnly, Full };
    int type = 0;
    QString text;
    Cause cause = Other;
    explicit operator bool() const { return type != 0; }
    // The fault an error of the driver stands for (type 0 for none).
    static StoreFault From(const QSqlError &error);
    // Whether the store refuses writes only: what it holds is still sound.
    bool WritesRefused() const { return cause != Other; }
};

// One course of the library joined with its licence: what opening, syncing
// and listing it need.
struct CourseRow {
    QByteArray lid, cid, did;
    QByteArray key, enc; // the licence's access material, wrapped as stored
    QByteArray sec;      // the licence's session bytes
    qint64 sync = 0;     // marker of the stored description
    QJsonObject info;    // the course's
    QJsonArray data;
    QJsonObject user;
    QJsonObject licence; // the licence's own "info"
    QString path;        // the course's storage folder
};

// A licence as activation stores it, with its courses in the service's
// order and the folder chosen for each.
struct LicenceRecord {
    QByteArray lid, did, enc;
    QByteArray wrappedKey;
    QJsonObject user, licence;
    struct Course {
        QByteArray cid;
        QJsonObject info;
        QString folder;
    };
    QList<Course> courses;
};

// What a sync answer renews: the course's description when the service
// sent one, and always the licence's session bytes and user record (its
// own info when sent).
struct SyncRecord {
    bool course = false;
    QJsonObject info;
    QJsonArray data;
    qint64 marker = 0;
    QByteArray session;
    QJsonObject user;
    bool licenceInfo = false;
    QJsonObject licence;
};

// The licences and courses tables. GUI thread only, on the default
// connection that OpenStore opened.
namespace CourseStore {
// The course and its licence; found is false when the store has no such
// course.
CourseRow Find(const QByteArray &lid, const QByteArray &cid, bool *found, StoreFault *fault);
// Every course of the library, last opened first.
QList<CourseRow> All(StoreFault *fault);

// A renewed course description and its sync marker.
bool SaveDescription(const QByteArray &lid, const QByteArray &cid, const QJsonObject &info,
                     const QJsonArray &data, qint64 marker, StoreFault *fault = nullptr);
// The licence's renewed session bytes and user record, and its own info
// when the service sent one (licence not empty).
bool SaveSession(const QByteArray &lid, const QByteArray &session, const QJsonObject &user,
                 const QJsonObject *licence, StoreFault *fault = nullptr);
// A sync's renewals in one transaction: all are stored or none.
bool SaveSync(const QByteArray &lid, const QByteArray &cid, const SyncRecord &record,
              StoreFault *fault);
bool SaveUser(const QByteArray &lid, const QJsonObject &user);
// When the course was last opened, in ms since the epoch: the list's order.
bool Stamp(const QByteArray &lid, const QByteArray &cid, qint64 whenMs);
bool SetPath(const QByteArray &lid, const QByteArray &cid, const QString &path);
bool Remove(const QByteArray &lid, const QByteArray &cid);
// Whether the library holds the licence with a key this installation can
// unwrap.
bool LicenceOpens(const QByteArray &lid);
// The licence and its courses in one transaction: all are stored or none.
// A course already in the library keeps its row.
bool AddLicence(const LicenceRecord &record, qint64 nowMs);
} // namespace CourseStore
