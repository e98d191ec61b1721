#pragma once

#include "CourseStore.h"
#include "ErrorCodes.h"
#include "Items.h"
#include "ReportSender.h"
#include "SearchHit.h"
#include "SearchIndex.h"
#include "ServiceClient.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <functional>
#include <memory>

class CaptionIndexer;
class PlaybackSession;

// The open course and the library around it: opening a course from the
// store and syncing it with the service, adding the courses of a licence
// code, the course pictures, the exam results and the report queue. GUI
// thread; results leave as signals and callbacks, never as widgets.
class CourseSession : public QObject {
    Q_OBJECT
public:
    CourseSession(ServiceClient &service, PlaybackSession &player, QObject *parent = nullptr);
    // Calls off the caption indexing and waits for its thread.
    ~CourseSession() override;

    // Opening ends with these when the store no longer holds the course, or
    // when the licence holds no content key for it.
    static constexpr int courseMissing = 404;
    static constexpr int accessUnusable = ErrorCode::AccessExpired;
    // ... when the licence's key on this computer cannot be unwrapped (the
    // installation key was renewed or cannot be read).
    static constexpr int licenceKeyLost = ErrorCode::LicenceKeyLost;

    // Whether an item of the open course may open: 0, or the error to show
    // (the licence does not reach it, or an exam before it is not passed).
    static int Gate(bool accessible, bool gatePassed);

    // Starts opening the course; false when one is open or opening.
    bool Open(const QByteArray &lid, const QByteArray &cid);
    // The course is left (or failed to open): another may open. Its
    // captions not yet indexed wait for its next opening.
    void Close();
    bool IsOpen() const { return open; }

    // Asks the service whether this release is still served.
    void CheckVersion();

    // Adds the courses of a licence code; done gets the result and the
    // number its message shows (the network error or the HTTP status).
    enum ActivationResult { Added, WrongCode, UsedCode, NoNetwork, Refused, StoreFailed };
    // Where a course's files go: name and suggested folder in, the chosen
    // folder out (empty: the suggestion).
    using FolderQuestion = std::function<QString(const QString &name, const QString &suggested)>;
    void Activate(const QString &code, const FolderQuestion &askFolder,
                  const std::function<void(ActivationResult, int)> &done);

    // Queues a report for the service (kind -1 a watch report, -2 an exam
    // result); with sendLater it waits for the next start.
    void Upload(int kind, const QByteArray &payload, bool sendLater);
    // Posts every queued report; once at start.
    void FlushUploads();
    ReportSender &Reports() { return reports; }
    // Reports an exam attempt and, when it passed, keeps the exam among the
    // user's passed ones.
    void ExamResult(const QByteArray &examId, bool passed, const QByteArray &record);
    // Seconds before an online exam may be taken again.
    void AskWait(const QByteArray &payload, const std::function<void(int, int)> &handler);

    // The media file of the item is (about to be) written for the download
    // list: it is the course's own.
    void RecordMedia(const QByteArray &itemId, bool low);

    // Indexes the course's text pages for the search when they changed
    // since they were last indexed (or never were, as after an upgrade).
    static void IndexPages(const QByteArray &cid, const QJsonArray &data);
    // Queues the caption files of the course's data folder that are there
    // and not yet indexed for the indexing thread; only the one named when
    // name is given.
    void IndexCaptions(const QByteArray &cid, const QDir &pictures, const QJsonArray &data,
                       const QString &name = QString());
    // Whether caption files are queued or being indexed; a search meanwhile
    // finds what is indexed so far.
    bool IndexingCaptions() const;

    // What the learner has done in the open course, for its contents.
    LearnerProgress Progress() const;
    // The learner is on the item now (a page counts as read).
    void Visited(const QByteArray &itemId, bool page);
    // The lines of the open course's pages and captions holding the words.
    QVector<SearchHit> FindWords(const QString &text) const;

    const QByteArray &Lid() const { return lid; }
    const QByteArray &Cid() const { return cid; }
    const QDir &Folder() const { return courseDir; }

signals:
    // The store failed; the course did not open.
    void StoreError(const StoreFault &fault);
    // The store takes no writes (read-only or full); the course opens with
    // what the service sent, for this run only.
    void WritesRefused(const StoreFault &fault);
    // The database could not keep a report; unkept: the reports that now
    // live only in memory.
    void ReportNotStored(const StoreFault &fault, int unkept);
    // The service was not reached: the course opens from the store.
    void Offline(int error);
    // The course's contents are ready to show.
    void Opened(const QDir &folder, const QJsonObject &info, const QJsonArray &data,
                const QJsonObject &user);
    // Opening has ended: 0 opened, else the error code to show.
    void Finished(int code);
    // The course picture is in the course's "data" folder (or never came).
    void PictureReady(const QString &name, const QString &folder);
    // A newly added course's picture arrived (or never will).
    void CoverArrived();
    void NewVersion();
    void UpdateRequired();
    // Caption files of the course were indexed (or the work was called
    // off); IndexingCaptions says whether more is to come.
    void CaptionsIndexed(const QByteArray &cid);

private:
    void Synced(const ServiceClient::Sync &result, const CourseRow &row, const QByteArray &access,
                const QString &segment);
    void Finish(int code);
    void Pictures(const QJsonObject &info, const QJsonArray &data);
    // Fetches a course's picture into its folder's "data" folder.
    void FetchCover(const QByteArray &courseLid, const QByteArray &courseCid, const QString &folder,
                    const QString &name);
    // A picture asked for because it was missing is the course's own once
    // it is there.
    static void RecordPicture(const QByteArray &courseLid, const QByteArray &courseCid,
                              const QString &path);
    // The library holds the licence with a key that opens, and every course
    // of the answer.
    static bool Settled(const Service::Activation &answer);

    ServiceClient &client;
    PlaybackSession &playback;
    ReportSender reports;
    std::unique_ptr<CaptionIndexer> indexer;
    bool open = false; // open or opening
    QByteArray lid, cid, did;
    QJsonObject user;
    QDir courseDir;
};
