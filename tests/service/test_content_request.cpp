#include "BuildProfile.h"
#include "ContentRequest.h"

#include <QtTest>

class TestContentRequest : public QObject {
    Q_OBJECT
    const QByteArray lid = QByteArray::fromHex("aaaaaaaaaaaaaaaaaaaaaaaa");
    const QByteArray cid = QByteArray::fromHex("0102030405060708090a0b0c");
    const QByteArray mid = QByteArray::fromHex("64a0b1c2d3e4f50617283940");
    const QString segment = "00112233445566778899aabbccddeeff";
    const QString domain = QString::fromLatin1(BuildProfile::contentDomain);

private slots:
    // The course folder and file names the fetcher asks for, and the download
    // list's template over the same folder. (The query both add is
    // ContentHosts', tested with it.)
    void addresses() {
        const QString path = ContentRequest::ContentPath(lid, segment, cid);
        QCOMPARE(path, "." + domain + "/aaaaaaaaaaaaaaaaaaaaaaaa/" + segment +
                           "/0102030405060708090a0b0c/");
        QCOMPARE(ContentRequest::FileName(mid, true), "64a0b1c2d3e4f50617283940L.kavo");
        const QString listed = ContentRequest::ListTemplate(lid, segment, cid, mid, false);
        QCOMPARE(listed.arg("s").arg(4), "https://dl4" + path + "64a0b1c2d3e4f50617283940.kavo");
    }
};

QTEST_GUILESS_MAIN(TestContentRequest)
#include "test_content_request.moc"
