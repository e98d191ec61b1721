// The full-text search of a course's captions: 100 hours of lessons, one
// cue about every 3 s (120,000 lines), generated from a word list with the
// skewed frequencies of speech. Figures: the index build per hour of
// captions, against storing the same lines in a plain table; and searches
// of rare, common, several and partial words, against the substring scan a
// search without the index would make. Run build/bench/search-bench.

#include "SearchIndex.h"
#include "Store.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cstdio>

namespace {
constexpr int lessons = 100;
constexpr qint64 lessonMs = 3600 * 1000; // an hour each
constexpr qint64 cueMs = 3000;
constexpr int runs = 15;
const QByteArray course = QByteArray::fromHex("5f0a1b2c3d4e5f6071829304");

QByteArray LessonId(int n) {
    QByteArray id = QByteArray::fromHex("64a0b1c2d3e4f50617280000");
    id[10] = char(n >> 8);
    id[11] = char(n);
    return id;
}

// A vocabulary of 5,000 made-up words; word k is drawn with a weight of
// about 1/k, as in speech.
QStringList Vocabulary() {
    static const char *const syllables[] = {"ka", "lo", "mi", "ne", "ra", "to", "su", "be",
                                            "di", "fo", "ga", "hu", "ji", "pe", "vo", "ze"};
    QStringList words;
    for (int k = 0; words.size() < 5000; ++k) {
        QString word;
        int n = k;
        do {
            word += syllables[n % 16];
            n /= 16;
        } while (n > 0);
        words << word + "n";
    }
    return words;
}

QVector<CaptionCue> Lesson(const QStringList &words, QRandomGenerator &random) {
    // Inverse of the harmonic weights: k = N^u approximates 1/k.
    QVector<CaptionCue> cues;
    for (qint64 at = 0; at < lessonMs; at += cueMs) {
        QStringList line;
        const int length = 6 + int(random.bounded(8));
        for (int i = 0; i < length; ++i) {
            const double u = random.generateDouble();
            const int k =
                std::min(int(std::pow(double(words.size()), u)) - 1, int(words.size()) - 1);
            line << words[std::max(k, 0)];
        }
        cues.append({at, at + cueMs, line.join(' ')});
    }
    return cues;
}

double Median(QVector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The same lines stored without a full-text index: what storing them costs
// by itself.
double PlainStore(const QVector<QVector<CaptionCue>> &all) {
    QSqlQuery q;
    q.exec("CREATE TABLE plain (cid BLOB, item BLOB, lang TEXT, start INTEGER, line TEXT)");
    q.exec("CREATE INDEX plain_source ON plain (cid, item, lang)");
    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < all.size(); ++n) {
        QSqlDatabase::database().transaction();
        q.prepare("INSERT INTO plain (cid, item, lang, start, line) VALUES (?, ?, 'en', ?, ?)");
        for (const CaptionCue &cue : all[n]) {
            q.addBindValue(course);
            q.addBindValue(LessonId(n));
            q.addBindValue(cue.startMs);
            q.addBindValue(cue.text);
            q.exec();
        }
        QSqlDatabase::database().commit();
    }
    return timer.nsecsElapsed() / 1e9;
}

double ScanMs(const QString &word) {
    QSqlQuery q;
    q.setForwardOnly(true);
    q.prepare("SELECT item, start, line FROM plain WHERE cid = ? AND line LIKE ? LIMIT ?");
    q.addBindValue(course);
    q.addBindValue("%" + word + "%");
    q.addBindValue(SearchIndex::hitLimit);
    QElapsedTimer timer;
    timer.start();
    q.exec();
    while (q.next()) {
    }
    return timer.nsecsElapsed() / 1e6;
}
} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    TempDataDir data;
    if (!OpenStore() || !SearchIndex::Ready()) {
        std::fprintf(stderr, "the store or its index did not open\n");
        return 1;
    }
    const QStringList words = Vocabulary();
    QRandomGenerator random(31);
    QVector<QVector<CaptionCue>> all;
    int cueCount = 0;
    for (int n = 0; n < lessons; ++n) {
        all << Lesson(words, random);
        cueCount += all.last().size();
    }

    QElapsedTimer timer;
    timer.start();
    for (int n = 0; n < lessons; ++n)
        SearchIndex::IndexCaptions(course, LessonId(n), "en", all[n]);
    const double build = timer.nsecsElapsed() / 1e9;
    const double plain = PlainStore(all);
    std::printf("%d lessons of an hour, %d cues\n", lessons, cueCount);
    std::printf("index build: %.2f s in all, %.3f s per hour of captions (target <= 2 s); "
                "plain table: %.3f s per hour; ratio %.2f\n",
                build, build / lessons, plain / lessons, build / plain);

    struct Query {
        const char *what;
        QString text;
        QString scan; // the peer's substring
    };
    const QList<Query> queries = {
        {"rare word", words[4000], words[4000]},
        {"common word (hits capped)", words[1], words[1]},
        {"two words", words[20] + " " + words[300], words[300]},
        {"start of a word", words[2500].left(5), words[2500].left(5)},
        {"no such word", "zzzqqq", "zzzqqq"},
    };
    double worst = 0;
    for (const Query &query : queries) {
        QVector<double> ours, scan;
        int hits = 0;
        for (int r = 0; r < runs; ++r) {
            timer.restart();
            hits = SearchIndex::Find(course, query.text).size();
            ours << timer.nsecsElapsed() / 1e6;
            scan << ScanMs(query.scan);
        }
        worst = std::max(worst, Median(ours));
        std::printf("search, %s: %d hits, ours %.2f ms, substring scan %.2f ms, ratio %.3f\n",
                    query.what, hits, Median(ours), Median(scan), Median(ours) / Median(scan));
    }
    std::printf("slowest search (median): %.2f ms (target <= 50 ms)\n", worst);
    return build / lessons <= 2 && worst <= 50 ? 0 : 2;
}
