/*
 * Builds what the worker needs for one queued file from the row and its course's stored record:
 * the address template on the content hosts, the target file path and the allowed hosts. A row
 * whose course is missing, or lacks a segment or storage folder, gives a job whose state is
 * CourseMissing and whose other fields are empty.
 */
#include "DownloadJob.h"

#include "ContentRequest.h"
#include "CourseAccess.h"
#include "CourseStore.h"
#include "SDownloader.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

DownloadJob DownloadJob::For(const DownloadRow &row) {
    DownloadJob job;
    bool found = false;
    StoreFault fault;
    const CourseRow course = CourseStore::Find(row.lid, row.cid, &found, &fault);
    const QString segment =
        found ? CourseAccess::FromRow(course.key, course.enc, row.cid).segment : QString();
    // Without its course there is neither a folder to write into nor an
    // address to ask.
    if (!found || segment.isEmpty() || course.path.isEmpty()) {
        job.state = SDownloader::CourseMissing;
        return job;
    }
    const bool low = row.low == 1;
    const QString id = QString::fromLatin1(row.mid.toHex());
    for (const QJsonValue &element : course.data) {
        const QJsonObject item = element.toObject();
        if (item.value("_id").toString().compare(id, Qt::CaseInsensitive) != 0) continue;
        // A low row reads the second entry of the item's "cdn" array, otherwise the first. A
        // missing array or entry gives 1, and with no matching "_id" the mask keeps its default of
        // 1.
        job.hostMask = item.value("cdn").toArray().at(low ? 1 : 0).toInt(1);
        break;
    }
    job.addressTemplate = ContentRequest::ListTemplate(row.lid, segment, row.cid, row.mid, low);
    job.path = QDir(course.path).filePath(ContentRequest::FileName(row.mid, low));
    return job;
}
