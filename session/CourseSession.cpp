/*
 * Opens a course in two steps. Open reads the course row, unwraps its keys and asks the service to
 * sync. Synced runs from the service's callback: it saves the answer, checks the keys, hands them
 * to playback and emits Opened and Finished, and only then fetches missing pictures and indexes
 * pages and captions. The open flag guards both steps; it is cleared by Close, by a nonzero Finish
 * and by store errors. Activate adds a licence's courses from a code, and the other methods pass
 * progress, reports and search on to their stores.
 */
#include "CourseSession.h"

#include "AccessMaterial.h"
#include "BuildProfile.h"
#include "CaptionIndexer.h"
#include "ContentRequest.h"
#include "Contents.h"
#include "CourseAccess.h"
#include "CourseFiles.h"
#include "MediaReader.h"
#include "OwnFiles.h"
#include "PlaybackSession.h"
#include "ProgressStore.h"
#include "SearchIndex.h"

#include <QDateTime>
#include <QFileInfo>
#include <QNetworkReply>
#include <QPointer>
#include <QRegularExpression>
#include <QStandardPaths>

CourseSession::CourseSession(ServiceClient &service, PlaybackSession &player, QObject *parent)
    : QObject(parent), client(service), playback(player), reports(service),
      indexer(std::make_unique<CaptionIndexer>()) {
    // Registered so that StoreFault can be carried by queued connections.
    qRegisterMetaType<StoreFault>("StoreFault");
    connect(&reports, &ReportSender::StoreFailed, this, &CourseSession::ReportNotStored);
    // Indexed is emitted on the indexer's thread. With this as the context object, the lambda runs
    // queued on this object's thread, and the count is dropped.
    connect(indexer.get(), &CaptionIndexer::Indexed, this,
            [this](const QByteArray &courseCid) { emit CaptionsIndexed(courseCid); });
}

// Defined here, where CaptionIndexer is a complete type, so that the unique_ptr can destroy it;
// its destructor cancels the work and joins the thread.
CourseSession::~CourseSession() = default;

void CourseSession::Close() {
    open = false;
    // The file being written is rolled back; the next opening goes on
    // from the files marked done.
    indexer->Cancel();
}

bool CourseSession::IndexingCaptions() const {
    return indexer->Busy();
}

int CourseSession::Gate(bool accessible, bool gatePassed) {
    // The licence check comes first: an item that is both out of reach and behind an exam reports
    // AccessLimited.
    if (!accessible) return ErrorCode::AccessLimited;
    if (!gatePassed) return ErrorCode::ExamFirst;
    return ErrorCode::Stopped;
}

bool CourseSession::Open(const QByteArray &courseLid, const QByteArray &courseCid) {
    if (open) return false;
    // Set before the store is read, so a second Open during the sync returns false.
    open = true;
    lid = courseLid;
    cid = courseCid;
    bool found = false;
    StoreFault fault;
    const CourseRow row = CourseStore::Find(lid, cid, &found, &fault);
    if (fault) {
        open = false;
        emit StoreError(fault);
        // True means the call was taken; the outcome arrives as StoreError or Finished.
        return true;
    }
    if (!found) {
        // Finish with 404 clears the open flag so that another course may open.
        Finish(courseMissing);
        return true;
    }
    did = row.did;
    // Unwrapped here, kept only in memory for the engine.
    const CourseKeys keys = CourseAccess::FromRow(row.key, row.enc, cid);
    const QByteArray body = Service::SyncBody(did, lid, cid, row.sync, row.sec);
    // Only the content key and the segment are captured by the callback, copied out of keys.
    const QByteArray content = keys.content;
    const QString segment = keys.segment;
    client.SyncCourse(body, QDateTime::currentMSecsSinceEpoch(),
                      [this, row, content, segment](const ServiceClient::Sync &result) {
                          Synced(result, row, content, segment);
                      });
    return true;
}

void CourseSession::Synced(const ServiceClient::Sync &result, const CourseRow &row,
                           const QByteArray &access, const QString &segment) {
    // A status of 300 or more ends the opening with that status as the code, for example
    // Finished(403). A status of 0 with a network error takes the offline path instead.
    if (result.status >= 300) {
        Finish(result.status);
        return;
    }
    // The stored copy is the starting point; a valid answer replaces it below.
    QJsonObject info = row.info;
    QJsonArray data = row.data;
    user = row.user;

    const QString contentPath = ContentRequest::ContentPath(lid, segment, cid);
    courseDir = QDir(row.path);
    courseDir.mkpath("data");

    int offline = result.error;
    // An answer of the wrong shape renews nothing: the course opens from
    // the store as if the service had not been reached.
    if (offline == 0 && !result.answer.valid) offline = QNetworkReply::ProtocolFailure;
    if (offline != 0) {
        emit Offline(offline);
    } else {
        const Service::SyncAnswer &answer = result.answer;
        SyncRecord record;
        record.course = answer.course;
        record.info = answer.info;
        record.data = answer.data;
        record.marker = Service::SyncMarker(answer.session);
        record.session = answer.session;
        record.user = answer.user;
        record.licenceInfo = answer.licenceInfo;
        record.licence = answer.licence;
        StoreFault fault;
        if (!CourseStore::SaveSync(lid, cid, record, &fault)) {
            // What the store holds is sound, it only takes nothing new: the
            // course opens with the answer, kept for this run only.
            if (!fault.WritesRefused()) {
                open = false;
                emit StoreError(fault);
                return;
            }
            emit WritesRefused(fault);
        }
        // Info and data change only when the answer carries the course; user is taken from every
        // valid answer.
        if (answer.course) {
            info = answer.info;
            data = answer.data;
        }
        user = answer.user;
    }

    // These checks come after the sync, so the answer has already gone to the store (when the
    // store takes it) even if the course then fails to open.
    if (segment.isEmpty()) {
        Finish(licenceKeyLost);
        return;
    }
    if (access.size() != CourseAccess::contentKeyLength) {
        Finish(accessUnusable);
        return;
    }
    // Media file headers name the course by its own id.
    playback.SetCourse(cid, courseDir.path(), contentPath, access);
    playback.SetOwner(lid, cid);
    emit Opened(courseDir, info, data, user);
    // Finish(0) leaves the flag set: the course stays open until Close.
    Finish(0);

    // Pictures, the stamp and the indexing start only after Opened and Finished have been emitted.
    Pictures(info, data);
    CourseStore::Stamp(lid, cid, QDateTime::currentMSecsSinceEpoch());
    IndexPages(cid, data);
    IndexCaptions(cid, QDir(courseDir.filePath("data")), data);
}

LearnerProgress CourseSession::Progress() const {
    LearnerProgress progress;
    const auto all = ProgressStore::AllWatched();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        progress.watched.insert(it.key(), ProgressStore::Seconds(it.value()));
    progress.read = ProgressStore::ReadPages();
    progress.lastItem = ProgressStore::LastItem(lid, cid);
    // The last position is read only when a last item is stored; otherwise it keeps its default.
    if (!progress.lastItem.isEmpty())
        progress.lastPosition = ProgressStore::Position(progress.lastItem);
    return progress;
}

void CourseSession::Visited(const QByteArray &itemId, bool page) {
    // The last item is kept per course, while read pages are kept by item id alone.
    ProgressStore::SaveLast(lid, cid, itemId);
    if (page) ProgressStore::SaveRead(itemId);
}

QVector<SearchHit> CourseSession::FindWords(const QString &text) const {
    return SearchIndex::Find(cid, text);
}

void CourseSession::IndexPages(const QByteArray &courseCid, const QJsonArray &data) {
    const qint64 fingerprint = Contents::PagesFingerprint(data);
    // The pages' fingerprint skips the rewrite when nothing has changed; an index that is not
    // ready is left alone.
    if (!SearchIndex::Ready() || SearchIndex::PagesStamp(courseCid) == fingerprint) return;
    QVector<SearchIndex::Page> pages;
    for (const PageWords &page : Contents::Pages(data))
        pages.append({page.itemId, page.paragraphs});
    SearchIndex::IndexPages(courseCid, pages, fingerprint);
}

void CourseSession::IndexCaptions(const QByteArray &courseCid, const QDir &pictures,
                                  const QJsonArray &data, const QString &name) {
    // With a name, only that track is queued. An empty list makes Index return without a job, so
    // no CaptionsIndexed signal follows.
    QVector<CaptionFile> tracks;
    for (const CaptionFile &track : Contents::CaptionFiles(data))
        if (name.isEmpty() || track.file == name) tracks.append(track);
    // Reading and indexing long files took the window's time: they go to
    // the indexer's thread, and only the list is made here.
    indexer->Index(SearchIndex::File(), courseCid, pictures, tracks);
}

void CourseSession::Finish(int code) {
    // A failure clears the open flag; 0 keeps the course open.
    if (code != 0) open = false;
    emit Finished(code);
}

void CourseSession::CheckVersion() {
    client.CheckVersion([this](const Service::Versions &versions) {
        // With release 5: an invalid answer, or newest 5, shows nothing. Newest 7 with lowest 6
        // demands the update; newest 7 with lowest 4 only offers it.
        if (!versions.valid || versions.newest <= BuildProfile::release) return;
        if (versions.lowest > BuildProfile::release)
            emit UpdateRequired();
        else
            emit NewVersion();
    });
}

void CourseSession::Pictures(const QJsonObject &info, const QJsonArray &data) {
    const QString cover = info.value("img").toString();
    const QDir pictures(courseDir.filePath("data"));
    // Cover and folder are copied in, so ready emits the same names whichever request ends it.
    const auto ready = [this, cover, folder = pictures.path()] {
        emit PictureReady(cover, folder);
    };
    // Names that are not plain file names never reach the disk: the list
    // holds only those, and only as many as a course may keep.
    // Captions come the same way as pictures and count against the same
    // limits.
    QStringList names = CourseFiles::PictureNames(info, data, Service::maxCoursePictures);
    // Captions take only the slots the pictures left: with a limit of 50 and 45 pictures, at most
    // 5 captions are taken.
    names += CourseFiles::CaptionNames(data).mid(
        0, qMax(0, Service::maxCoursePictures - int(names.size())));
    // Every request draws on this one budget, less the bytes of files already there. A missing
    // file counts as 0, since QFileInfo reports size 0 for it.
    auto budget = std::make_shared<qint64>(Service::maxCoursePictureBytes);
    for (const QString &name : names)
        *budget -= QFileInfo(pictures.filePath(name)).size();
    bool coverAsked = false;
    for (const QString &name : names) {
        // Files already present are neither asked for nor recorded again.
        if (pictures.exists(name)) continue;
        const bool isCover = name == cover;
        coverAsked = coverAsked || isCover;
        const QString path = pictures.filePath(name);
        const bool caption = CourseFiles::IsCaptionName(name);
        client.Picture(name, path, budget,
                       [self = QPointer<CourseSession>(this), courseLid = lid, courseCid = cid,
                        path, isCover, ready, caption, pictures, data, name] {
                           RecordPicture(courseLid, courseCid, path);
                           if (isCover) ready();
                           // Captions are searchable as soon as they arrive.
                           if (caption && self)
                               self->IndexCaptions(courseCid, pictures, data, name);
                       });
    }
    // When the cover is not requested (already present, empty or not on the list), ready fires at
    // once; otherwise the cover's callback fires it.
    if (!coverAsked) ready();
}

bool CourseSession::Settled(const Service::Activation &answer) {
    // Returns false at the first course not found; with no courses, the licence check alone
    // decides.
    if (!CourseStore::LicenceOpens(answer.lid)) return false;
    for (const Service::Course &course : answer.courses) {
        bool found = false;
        StoreFault fault;
        CourseStore::Find(answer.lid, course.cid, &found, &fault);
        if (!found) return false;
    }
    return true;
}

void CourseSession::Activate(const QString &code, const FolderQuestion &askFolder,
                             const std::function<void(ActivationResult, int)> &done) {
    const QByteArray device = AccessMaterial::DeviceToken();
    client.Activate(code, device, [this, askFolder, done](const ServiceClient::Activated &result) {
        const auto finish = [done](ActivationResult value, int number) {
            if (done) done(value, number);
        };
        // Checked in this order: 404, 409, no answer at all, then an answer of the wrong shape,
        // whose HTTP status goes to the message.
        if (result.status == 404) return finish(WrongCode, 0);
        if (result.status == 409) return finish(UsedCode, 0);
        if (result.status == 0 && result.error != 0) return finish(NoNetwork, result.error);
        const Service::Activation &answer = result.answer;
        if (!answer.valid) return finish(Refused, result.status);
        // The service lets this device use its code again (after a reset or
        // a renewed key); with nothing to mend, the code stays used.
        if (Settled(answer)) return finish(UsedCode, 0);

        LicenceRecord record;
        record.lid = answer.lid;
        record.did = answer.did;
        record.enc = answer.enc;
        record.wrappedKey = AccessMaterial::Wrap(answer.key);
        record.user = answer.user;
        record.licence = answer.licence;
        const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
        // Folders are asked for only while the licence can be stored, and
        // only for courses the library does not hold yet.
        for (const Service::Course &course : answer.courses) {
            // An empty wrapped key adds no course and asks for no folder.
            if (record.wrappedKey.isEmpty()) break;
            bool found = false;
            StoreFault fault;
            const CourseRow held = CourseStore::Find(answer.lid, course.cid, &found, &fault);
            // A course the library already holds keeps its folder and asks nothing.
            if (found) {
                record.courses.append({course.cid, course.info, held.path});
                continue;
            }
            const QString name = course.info.value("name").toString();
            // The suggestion is a folder in the user's movies location, named from the course name
            // and the hex cid.
            const QString suggested = QDir(videos).filePath(
                CourseFiles::FolderName(name, QString::fromLatin1(course.cid.toHex())));
            QString folder = askFolder ? askFolder(name, suggested) : QString();
            // An empty answer, or no question at all, takes the suggestion; the folder is made and
            // stored as an absolute path.
            if (folder.isEmpty()) folder = suggested;
            QDir().mkpath(folder);
            record.courses.append({course.cid, course.info, QDir(folder).absolutePath()});
        }
        if (!CourseStore::AddLicence(record, QDateTime::currentMSecsSinceEpoch()))
            return finish(StoreFailed, 0);
        // The course list shows each course's picture from the start.
        for (const LicenceRecord::Course &course : record.courses)
            FetchCover(record.lid, course.cid, course.folder, course.info.value("img").toString());
        finish(Added, 0);
    });
}

void CourseSession::RecordPicture(const QByteArray &courseLid, const QByteArray &courseCid,
                                  const QString &path) {
    // Asked for only when it was missing: a file there now is the one saved.
    if (QFileInfo(path).isFile()) OwnFiles::Record(courseLid, courseCid, path);
}

void CourseSession::RecordMedia(const QByteArray &itemId, bool low) {
    // The path lies in the open course's folder and is recorded under its lid and cid.
    OwnFiles::Record(lid, cid, courseDir.filePath(MediaReader::FileName(itemId, low)));
}

void CourseSession::FetchCover(const QByteArray &courseLid, const QByteArray &courseCid,
                               const QString &folder, const QString &name) {
    // The name comes from the service and becomes a file name: anything but
    // a plain name is refused unwritten.
    if (name.isEmpty() || !CourseFiles::IsPictureName(name)) return;
    const QDir dir(folder);
    dir.mkpath("data");
    const QString path = dir.filePath("data/" + name);
    // An existing file ends here without CoverArrived, as does a refused name.
    if (QFile::exists(path)) return;
    // Each cover gets a full budget of its own.
    client.Picture(name, path, std::make_shared<qint64>(Service::maxCoursePictureBytes),
                   [this, courseLid, courseCid, path] {
                       RecordPicture(courseLid, courseCid, path);
                       emit CoverArrived();
                   });
}

void CourseSession::Upload(int kind, const QByteArray &payload, bool sendLater) {
    // Did, lid and cid are those of the last Open.
    reports.Upload(kind, did, lid, cid, payload, sendLater);
}

void CourseSession::FlushUploads() {
    reports.Flush();
}

void CourseSession::ExamResult(const QByteArray &examId, bool passed, const QByteArray &record) {
    // Every attempt is reported at once; only a pass changes the user's record.
    Upload(-2, record, false);
    if (!passed) return;
    QJsonArray exams = user.value("exams").toArray();
    // Exams are kept as hex ids, and the user is updated both in memory and in the store.
    exams.append(QString::fromLatin1(examId.toHex()));
    user.insert("exams", exams);
    CourseStore::SaveUser(lid, user);
}

void CourseSession::AskWait(const QByteArray &payload,
                            const std::function<void(int, int)> &handler) {
    // Asked for the licence of the open course.
    client.AskWait(lid, payload, handler);
}
