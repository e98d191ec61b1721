#pragma once

#include "Contents.h"

#include <QDir>
#include <QThread>
#include <QVector>
#include <atomic>
#include <functional>

// Reads a course's caption files and puts their lines into the search
// index on a thread of its own, so that a course with many long caption
// files opens without the window waiting. A QThread moved to itself: its
// event loop runs the queued jobs one after another, each with a
// connection of its own to the index file (SearchIndex::Writer), made and
// dropped on this thread. Each file is one transaction with the mark that
// says it is indexed, so work ended part way leaves whole files or none,
// and the next job skips the files already marked.
class CaptionIndexer : public QThread {
    Q_OBJECT
public:
    CaptionIndexer();
    // Calls off the work and joins the thread; the file being written is
    // rolled back.
    ~CaptionIndexer() override;

    // Queues the course's files of the folder that are there and not yet
    // indexed into the index file (SearchIndex::File()). GUI thread.
    void Index(const QString &indexFile, const QByteArray &cid, const QDir &folder,
               const QVector<CaptionFile> &tracks);
    // Drops the queued jobs and rolls back the file being written; returns
    // at once. Jobs queued after it run.
    void Cancel();
    // Whether a job is queued or running.
    bool Busy() const { return pending > 0; }

    // A job's work on the calling thread, with a connection of its own;
    // returns how many files it indexed. cancelled is asked between files
    // and while one is written.
    static int Run(const QString &indexFile, const QByteArray &cid, const QDir &folder,
                   const QVector<CaptionFile> &tracks, const std::function<bool()> &cancelled = {});

signals:
    // A job has ended, done or called off: indexed files were added to
    // the course's search. Emitted on the indexer's thread.
    void Indexed(const QByteArray &cid, int indexed);

private:
    // Advanced by Cancel (GUI thread); a job compares the value its Index
    // saw (indexer thread). Atomic.
    std::atomic<unsigned> generation{0};
    // Jobs queued and not ended: added by Index (GUI thread), taken off at
    // a job's end (indexer thread). Atomic.
    std::atomic<int> pending{0};
};
