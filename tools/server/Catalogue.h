#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <mutex>

// A media item as the content hosts see it.
struct ServedItem {
    QByteArray id;
    int position = 0;     // place in the course's data array, from 1
    qint64 size[2] = {0}; // payload bytes of the full and the low variant
};

struct ServedCourse {
    QByteArray id;
    QString folder;      // its course.json
    QString mediaFolder; // its media files: the same folder, or the course's in the content folder
    QJsonObject info;
    QJsonArray data;
    qint64 revision = 0;
    QByteArray contentKey; // never logged
    QHash<QByteArray, ServedItem> media;
    QHash<QByteArray, QJsonObject> exams;
};

struct Licence {
    // From the content root.
    QString code;
    QByteArray id;
    QByteArray key; // never logged
    QList<QByteArray> courses;
    int confs = 0;
    QJsonObject limit; // course hex id -> [[first, last], ...]
    QJsonObject info;
    bool expired = false;
    // From the state folder.
    QByteArray did;    // empty until the code has been used
    QByteArray device; // SHA-256 of the name of the device that used it, if it gave one
    qint64 activatedAt = 0;
    QStringList passed;
    QHash<QByteArray, qint64> failedAt; // exam id -> ms of the last failed attempt
    QByteArray tag;                     // the 4 session bytes of the last sync answer
};

// The courses and licences of a content root, and what the service has
// learnt since (activations, exam results): the one shared state of the
// server. Every public call takes the lock, so handler threads may call it
// freely; the structures it returns are copies.
class Catalogue {
public:
    // content: the folder the content hosts serve (a packer's publish/, with
    // <course id>/ media folders and img/), or empty when every course folder
    // under root holds its media and pictures itself.
    Catalogue(const QString &root, const QString &state, const QString &content = QString());
    // Reads the content root and the state folder anew. False with a message
    // when the root cannot be read.
    bool Load(QString *error);

    bool Licence(const QByteArray &lid, ::Licence *out) const;
    bool LicenceByCode(const QString &code, ::Licence *out) const;
    bool Course(const QByteArray &cid, ServedCourse *out) const;
    // The user record the service sends for a licence.
    QJsonObject UserRecord(const ::Licence &licence) const;
    // The file that holds an item variant, or empty when the course has none.
    QString MediaFile(const ServedCourse &course, const QByteArray &mid, bool low) const;
    QString Picture(const QString &name) const;

    // Marks the code used and gives the licence its did. False when the code
    // was used before, unless by the same device (named by device, empty
    // for none), which gets the licence again with its did: a player whose
    // store was reset or whose key was renewed must not lose its licence.
    bool Activate(const QString &code, const QByteArray &device, ::Licence *out);
    void SetTag(const QByteArray &lid, const QByteArray &tag);
    // Whether `correct` right answers of `questions` reach a mark, as the
    // player decides it.
    static bool Passes(int correct, int questions, int mark);
    // An exam result: a pass joins the user record, a failure starts the
    // retake wait. Returns whether it passed.
    bool ExamResult(const QByteArray &lid, const QByteArray &cid, const QByteArray &examId,
                    int correct);
    // Seconds left before another attempt at the exam may start.
    int RetakeWait(const QByteArray &lid, const QByteArray &examId) const;
    // True the first time a report's key (device, licence and the
    // player's row number) is seen; a re-sent report changes nothing.
    bool FirstSight(const QByteArray &key);
    // Forgets activations, exam results and seen reports.
    void ResetState();

    static QString NormaliseCode(const QString &code);

private:
    void SaveState() const; // with the lock held

    const QString root;
    const QString state;
    const QString content;
    mutable std::mutex lock;
    QHash<QByteArray, ServedCourse> courses;
    QHash<QByteArray, ::Licence> licences;
    QSet<QByteArray> seen; // SHA-256 of the keys of accepted reports
};
