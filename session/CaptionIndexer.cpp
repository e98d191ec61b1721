/*
 * Runs caption indexing jobs on the indexer's own thread. Index, called on the GUI thread, counts
 * the job and queues a lambda that calls Run there. Cancel raises a generation counter, and each
 * job compares it with the value it saw when it was queued.
 */
#include "CaptionIndexer.h"

#include "Captions.h"
#include "SearchIndex.h"

#include <QFileInfo>

CaptionIndexer::CaptionIndexer() {
    // Moved to itself, the thread runs the queued jobs of Index on its own event loop, one at a
    // time.
    moveToThread(this);
    // Behind playback and the window on a machine with few cores.
    start(QThread::LowPriority);
}

CaptionIndexer::~CaptionIndexer() {
    // Cancel comes first so that a running job stops at its next check; then the loop ends and the
    // thread is joined.
    Cancel();
    quit();
    wait();
}

void CaptionIndexer::Index(const QString &indexFile, const QByteArray &cid, const QDir &folder,
                           const QVector<CaptionFile> &tracks) {
    // Nothing is queued here, so no Indexed signal follows.
    if (indexFile.isEmpty() || tracks.isEmpty()) return;
    ++pending;
    const unsigned request = generation;
    QMetaObject::invokeMethod(
        this,
        [this, indexFile, cid, folder, tracks, request] {
            // Suppose Index saved 3 and a Cancel has since made it 4: the job indexes nothing, but
            // it still lowers pending and emits Indexed with 0.
            const auto cancelled = [this, request] { return request != generation; };
            const int indexed = cancelled() ? 0 : Run(indexFile, cid, folder, tracks, cancelled);
            --pending;
            emit Indexed(cid, indexed);
        },
        Qt::QueuedConnection);
}

void CaptionIndexer::Cancel() {
    ++generation;
}

int CaptionIndexer::Run(const QString &indexFile, const QByteArray &cid, const QDir &folder,
                        const QVector<CaptionFile> &tracks,
                        const std::function<bool()> &cancelled) {
    SearchIndex::Writer index(indexFile);
    if (!index.Ok()) return 0;
    int indexed = 0;
    for (const CaptionFile &track : tracks) {
        if (cancelled && cancelled()) break;
        const QString path = folder.filePath(track.file);
        if (!QFileInfo(path).isFile() || index.HasCaptions(cid, track.itemId, track.lang)) continue;
        // A file that does not read is left out of the search as it is left
        // off the picture.
        const Captions::Result result = Captions::Parse(path);
        if (!result.Ok()) continue;
        QVector<CaptionCue> cues;
        cues.reserve(result.cues.size());
        for (const Captions::Cue &cue : result.cues)
            cues.append({cue.startMs, cue.endMs, cue.text});
        if (index.IndexCaptions(cid, track.itemId, track.lang, cues, cancelled)) ++indexed;
    }
    return indexed;
}
