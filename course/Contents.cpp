/*
 * Turns a course's JSON description into the values the side bar, the player and the search index
 * use. Plan walks the data array once: it drops hidden elements and media without hosts, numbers
 * the rest, checks each against the licence's ranges through InRanges, and ties each row to the
 * last prerequisite exam before it. Media, CaptionTracks and Id read one element. Pages,
 * CaptionFiles and PagesFingerprint run over the whole array, and Paragraphs runs page markup
 * through RichText::Safe before flattening it. Every function is static and they share no state.
 */
#include "Contents.h"

#include "CourseFiles.h"

#include "RichText.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QTime>
#include <QtEndian>

QVector<ContentEntry> Contents::Plan(const QJsonObject &info, const QJsonArray &data,
                                     const QJsonObject &user) {
    // Bit 0 of "confs" lets elements with "stat" 0 through; without it they are skipped.
    const bool confs = user.value("confs").toInt() & 1;
    const QJsonArray ranges =
        user.value("limit").toObject().value(info.value("_id").toString()).toArray();
    const QJsonArray passed = user.value("exams").toArray();

    QVector<ContentEntry> plan;
    // position counts every element, including skipped ones, so it lines up with the licence
    // ranges. For example, in [seg, vid without cdn, txt] the txt is position 3 but number 1. gate
    // is an index into plan, not a position.
    int position = 0, number = 0, gate = -1;
    for (const QJsonValue &value : data) {
        ++position;
        const QJsonObject element = value.toObject();
        const QString type = element.value("type").toString();
        if (element.value("stat").toInt() == 0 && !confs) continue;
        // A media item without a content host cannot be played from anywhere.
        if ((type == "vid" || type == "aud") && element.value("cdn").toArray().isEmpty()) continue;

        ContentEntry entry;
        entry.position = position;
        entry.element = element;
        // A segment gets no number, gate or access check, so accessible stays false.
        if (type == "seg") {
            entry.kind = ContentEntry::Segment;
            plan << entry;
            continue;
        }
        entry.accessible = InRanges(ranges, position);
        entry.number = ++number;
        // The gate is taken before an exam can move it, so an exam waits for the previous
        // prerequisite exam and never for itself.
        entry.gate = gate;
        // Any other type keeps kind Other but still takes a number and is appended below.
        if (type == "vid" || type == "aud")
            entry.kind = ContentEntry::Media;
        else if (type == "txt" || type == "dls")
            entry.kind = ContentEntry::Text;
        else if (type == "exm")
            entry.kind = ContentEntry::Exam;
        if (entry.kind == ContentEntry::Exam) {
            entry.passed = passed.contains(element.value("_id"));
            // Appended first, so plan.size() - 1 is this exam's own index. An exam whose "preq" is
            // 0 leaves the earlier gate in force.
            plan << entry;
            // Every later row waits for this exam, until the next one.
            if (element.value("exam").toObject().value("preq").toInt() != 0) gate = plan.size() - 1;
            continue;
        }
        plan << entry;
    }
    return plan;
}

// Pairs are inclusive. With ranges [[1,3],[7,9]], position 8 is in and 5 is not. An empty array
// lets nothing in.
bool Contents::InRanges(const QJsonArray &ranges, int position) {
    for (const QJsonValue &range : ranges) {
        const QJsonArray pair = range.toArray();
        if (pair.at(0).toInt() <= position && position <= pair.at(1).toInt()) return true;
    }
    return false;
}

QString Contents::TimeText(int seconds) {
    const QTime time = QTime::fromMSecsSinceStartOfDay(seconds * 1000);
    // Only 0 to 86399 seconds give text.
    if (seconds < 0 || seconds >= 24 * 3600 || !time.isValid()) return QString();
    // For example, 65 becomes "0:01:05" and then "1:05", and 600 becomes "0:10:00" and then
    // "10:00". 3725 stays "1:02:05".
    static const QRegularExpression leading("^0:0?");
    return time.toString("h:mm:ss").remove(leading);
}

qint64 Contents::Size(const QJsonValue &value) {
    constexpr double largest = 9007199254740992.0; // 2^53
    // A missing or non-numeric value reads as -1 and so yields 0.
    const double size = value.toDouble(-1);
    // Checked before the conversion: a double beyond 2^63 has no qint64.
    return size >= 0 && size <= largest ? qint64(size) : 0;
}

MediaEntry Contents::Media(const QJsonObject &element) {
    MediaEntry entry;
    entry.id = Id(element);
    const QJsonArray sizes = element.value("size").toArray();
    const QJsonArray hosts = element.value("cdn").toArray();
    // Only the first two entries are read. A missing entry gives size 0 and host 0.
    for (int i = 0; i < 2; ++i) {
        entry.size[i] = Size(sizes.at(i));
        entry.cdn[i] = hosts.at(i).toInt();
    }
    entry.audio = element.value("type").toString() == "aud";
    entry.duration = MediaSeconds(element);
    entry.name = element.value("name").toString();
    entry.picture = element.value("img").toString();
    for (const QJsonValue &item : element.value("items").toArray()) {
        const QJsonObject mark = item.toObject();
        // The mark's "time" is taken as it stands, unlike the element's own "time", which is in
        // milliseconds.
        entry.marks << Mark{mark.value("name").toString(), mark.value("time").toInt()};
    }
    entry.captions = CaptionTracks(element);
    return entry;
}

int Contents::MediaSeconds(const QJsonObject &element) {
    // Integer division drops the remainder: 90500 ms gives 90.
    return element.value("time").toInt() / 1000;
}

QByteArray Contents::Id(const QJsonObject &element) {
    return QByteArray::fromHex(element.value("_id").toString().toLatin1());
}

bool Contents::IsRightToLeft(const QString &text, bool rtlWithout) {
    // Only strong letters decide; digits and punctuation are passed over. In "12 سلام" the Arabic
    // letter decides, so the result is true.
    for (const QChar c : text) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL) return false;
        if (d == QChar::DirR || d == QChar::DirAL) return true;
    }
    return rtlWithout;
}

QString Contents::NumberedTitle(int number, const QString &name, bool rtlWithout) {
    const QChar lrm(0x200E), rlm(0x200F);
    // For example, number 3 and name "Intro" give LRM, LRM "3." LRM, LRM, a space, then "Intro".
    const QChar mark = IsRightToLeft(name, rtlWithout) ? rlm : lrm;
    // The paragraph's mark again after the number, so that digits starting
    // the name are not drawn into the number's left-to-right run.
    return mark + (lrm + QString::number(number) + '.' + lrm) + mark + ' ' + name;
}

namespace {
// These are the same two types that Plan lists as Text.
bool IsPage(const QJsonObject &element) {
    const QString type = element.value("type").toString();
    return type == QLatin1String("txt") || type == QLatin1String("dls");
}
} // namespace

QStringList Contents::Paragraphs(const QString &html) {
    // The markup is made safe before Qt parses it. Paragraph and line breaks then come out as
    // newlines, each line is trimmed, and blank lines are dropped.
    const QString plain = QTextDocumentFragment::fromHtml(RichText::Safe(html)).toPlainText();
    QStringList paragraphs;
    for (const QString &line : plain.split(QChar('\n')))
        if (!line.trimmed().isEmpty()) paragraphs << line.trimmed();
    return paragraphs;
}

QVector<PageWords> Contents::Pages(const QJsonArray &data) {
    QVector<PageWords> pages;
    for (const QJsonValue &value : data) {
        const QJsonObject element = value.toObject();
        if (!IsPage(element)) continue;
        pages.append({Id(element), Paragraphs(element.value("text").toString())});
    }
    return pages;
}

QList<CaptionTrack> Contents::CaptionTracks(const QJsonObject &element) {
    QList<CaptionTrack> tracks;
    for (const QJsonValue &value : element.value("subs").toArray()) {
        const QJsonObject track = value.toObject();
        const QString file = track.value("file").toString();
        if (CourseFiles::IsCaptionName(file))
            tracks << CaptionTrack{track.value("lang").toString(), file};
    }
    return tracks;
}

// The order follows the data array, then each element's "subs". Elements without captions add
// nothing.
QVector<CaptionFile> Contents::CaptionFiles(const QJsonArray &data) {
    QVector<CaptionFile> files;
    for (const QJsonValue &value : data) {
        const QJsonObject element = value.toObject();
        for (const CaptionTrack &track : CaptionTracks(element))
            files.append({Id(element), track.lang, track.file});
    }
    return files;
}

// Only pages count, in array order, so reordering or editing them changes the result.
qint64 Contents::PagesFingerprint(const QJsonArray &data) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QJsonValue &value : data) {
        const QJsonObject element = value.toObject();
        if (!IsPage(element)) continue;
        hash.addData(Id(element));
        hash.addData(element.value("text").toString().toUtf8());
    }
    // A non-negative number, so it never reads as "never indexed" (-1).
    return qFromBigEndian<qint64>(hash.result().constData()) & 0x7fffffffffffffffLL;
}
