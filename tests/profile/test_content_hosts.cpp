#include "BuildProfile.h"
#include "ContentHosts.h"

#include <QtTest>

class TestContentHosts : public QObject {
    Q_OBJECT
private slots:
    void fromMask_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<int>>("hosts");
        QTest::newRow("none means host 0") << 0 << QList<int>{0};
        QTest::newRow("negative means host 0") << -5 << QList<int>{0};
        QTest::newRow("hosts 1 and 3") << 0b1010 << QList<int>{1, 3};
        QTest::newRow("all ten") << 0x3ff << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::newRow("bits past the tenth ignored") << (0x400 | 0x200) << QList<int>{9};
    }
    void fromMask() {
        QFETCH(int, mask);
        QFETCH(QList<int>, hosts);
        QCOMPARE(ContentHosts::FromMask(mask), hosts);
    }

    // Each allowed host has two names: the first pass over the list uses
    // the even ones, the second the odd ones.
    void numbers_data() {
        QTest::addColumn<QList<int>>("hosts");
        QTest::addColumn<QList<int>>("numbers"); // for attempts 0, 1, 2...
        QTest::newRow("one host") << QList<int>{3} << QList<int>{6, 7, 6, 7};
        QTest::newRow("two hosts") << QList<int>{2, 0} << QList<int>{4, 0, 5, 1, 4};
        QTest::newRow("three hosts, passes alternate")
            << QList<int>{9, 1, 5} << QList<int>{18, 2, 10, 19, 3, 11, 18};
    }
    void numbers() {
        QFETCH(QList<int>, hosts);
        QFETCH(QList<int>, numbers);
        for (int attempt = 0; attempt < numbers.size(); ++attempt)
            QCOMPARE(ContentHosts::Number(hosts, attempt), numbers[attempt]);
    }

    // The two fetchers' queries name the same bytes, attempt, header version
    // and release; the hosts tell the download list's by its first field and
    // answer it in the list's own terms, so that order is part of the rule.
    void queries() {
        const QString release = QString::number(BuildProfile::release);
        QCOMPARE(ContentHosts::FetchQuery(1024, 2, 3), "?bytes=1024&r=2&f=3&v=" + release);
        const QString list = ContentHosts::ListQuery(1024, 2, 3);
        QCOMPARE(list, "?r=2&f=3&v=" + release + "&bytes=1024");
        QVERIFY(list.mid(1).startsWith(ContentHosts::listQueryStart));
        QVERIFY(!ContentHosts::FetchQuery(0, 0, 0).mid(1).startsWith(ContentHosts::listQueryStart));
    }

    // The release sent with every request is the last part of the version.
    void releaseIsTheVersionsLast() {
        QCOMPARE(QString(BuildProfile::version).section('.', -1).toInt(), BuildProfile::release);
    }
};

QTEST_GUILESS_MAIN(TestContentHosts)
#include "test_content_hosts.moc"
