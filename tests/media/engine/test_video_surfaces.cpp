// The two video surfaces on the test session's X server: what they show for
// a frame, for no frame, and how they keep and release frames.

#include "MVideoC.h"
#include "MVideoG.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "TestSupport.h"

#include <QtTest>

extern "C" {
#include <libavutil/frame.h>
}

namespace {
// A 32-bit RGB frame, left half red and right half blue, with rows padded
// beyond the width.
AVFrame *RgbFrame(int width, int height) {
    AVFrame *f = av_frame_alloc();
    f->format = AV_PIX_FMT_RGB32;
    f->width = width;
    f->height = height;
    av_frame_get_buffer(f, 64);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(f->data[0] + y * f->linesize[0]);
        for (int x = 0; x < width; ++x)
            row[x] = x < width / 2 ? 0xffff0000 : 0xff0000ff;
    }
    return f;
}

// A planar YUV frame, left half white and right half black, whose line sizes
// exceed the plane widths; the padding holds values that would show up as
// stripes if rows were read at the width.
AVFrame *YuvFrame(int width, int height, int padding, bool whiteLeft = true) {
    AVFrame *f = av_frame_alloc();
    f->format = AV_PIX_FMT_YUV420P;
    f->width = width;
    f->height = height;
    av_frame_get_buffer(f, padding);
    for (int plane = 0; plane < 3; ++plane) {
        const int w = plane ? width / 2 : width, h = plane ? height / 2 : height;
        for (int y = 0; y < h; ++y) {
            uint8_t *row = f->data[plane] + y * f->linesize[plane];
            for (int x = 0; x < f->linesize[plane]; ++x)
                row[x] = x >= w ? 0 : plane ? 128 : ((x < w / 2) == whiteLeft ? 235 : 16);
        }
    }
    return f;
}

bool Near(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 &&
           qAbs(qBlue(a) - qBlue(b)) < 40;
}
} // namespace

class TestVideoSurfaces : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Settings::Install(new Settings); }

    void paintedSurface() {
        QWidget area;
        area.resize(200, 100);
        auto *surface = new MVideoC(&area);
        surface->SetGeometry(QPoint(0, 0), QSize(200, 100));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        // No frame: the whole rectangle is black.
        QImage shot = surface->grab().toImage();
        QCOMPARE(shot.pixel(5, 5), qRgb(0, 0, 0));
        QCOMPARE(shot.pixel(195, 95), qRgb(0, 0, 0));

        // A frame of another size is stretched over the rectangle.
        surface->Reset(100, 50);
        QVERIFY(surface->isVisible());
        surface->SetFrame(RgbFrame(100, 50));
        shot = surface->grab().toImage();
        QCOMPARE(shot.pixel(10, 50), qRgb(255, 0, 0));
        QCOMPARE(shot.pixel(190, 50), qRgb(0, 0, 255));

        // Hiding keeps the frame; a new size releases it.
        AVFrame *kept = surface->Frame();
        surface->Reset(0, 0);
        QVERIFY(!surface->isVisible());
        QCOMPARE(surface->Frame(), kept);
        surface->Reset(100, 50);
        QVERIFY(surface->isVisible());
        QVERIFY(!surface->Frame());
    }

    // A 4:2:0 frame is converted whole, the last columns too, whatever its
    // width; an odd line beside it stays black.
    void paintedFourTwoZero_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("width of whole blocks") << 904;
        QTest::newRow("four columns over") << 900;
        QTest::newRow("narrow") << 98;
    }
    void paintedFourTwoZero() {
        QFETCH(int, width);
        const int height = 50;
        QWidget area;
        area.resize(width + 1, height + 1);
        auto *surface = new MVideoC(&area);
        surface->SetGeometry(QPoint(0, 0), QSize(width + 1, height + 1));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        surface->Reset(width, height);
        for (bool whiteLeft : {false, true}) {
            surface->SetFrame(YuvFrame(width, height, 1, whiteLeft));
            const QImage shot = surface->grab().toImage();
            const QRgb left = whiteLeft ? qRgb(255, 255, 255) : qRgb(0, 0, 0);
            const QRgb right = whiteLeft ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            for (int y : {0, height / 2, height - 1}) {
                QVERIFY2(Near(shot.pixel(0, y), left), qPrintable(QString::number(y)));
                for (int x = width - 8; x < width; ++x)
                    QVERIFY2(Near(shot.pixel(x, y), right),
                             qPrintable(QString("%1, %2").arg(x).arg(y)));
                QCOMPARE(shot.pixel(width, y), qRgb(0, 0, 0));
            }
            QCOMPARE(shot.pixel(width / 2, height), qRgb(0, 0, 0));
        }
    }

    // The row length follows the line size, so padded planes show as they
    // are; on OpenGL ES the precision follows "vquality".
    void openGlSurface() {
        QWidget area;
        area.resize(256, 128);
        auto *surface = new MVideoG(1, &area); // the setting's default
        surface->SetGeometry(QPoint(0, 0), QSize(256, 128));
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        surface->Reset(100, 50);
        surface->SetFrame(YuvFrame(100, 50, 64));
        QImage shot;
        QTRY_VERIFY(
            (shot = surface->grabFramebuffer(), Near(shot.pixel(20, 64), qRgb(255, 255, 255))));
        for (int y : {5, 40, 64, 90, 122}) {
            QVERIFY2(Near(shot.pixel(20, y), qRgb(255, 255, 255)), qPrintable(QString::number(y)));
            QVERIFY2(Near(shot.pixel(236, y), qRgb(0, 0, 0)), qPrintable(QString::number(y)));
        }
        QVERIFY(surface->testAttribute(Qt::WA_OpaquePaintEvent));

        // The next picture of the same size replaces the texels in place.
        surface->SetFrame(YuvFrame(100, 50, 64, false));
        QTRY_VERIFY((shot = surface->grabFramebuffer(), Near(shot.pixel(20, 64), qRgb(0, 0, 0))));
        for (int y : {5, 40, 64, 90, 122}) {
            QVERIFY2(Near(shot.pixel(20, y), qRgb(0, 0, 0)), qPrintable(QString::number(y)));
            QVERIFY2(Near(shot.pixel(236, y), qRgb(255, 255, 255)), qPrintable(QString::number(y)));
        }
    }

    void shaderPrecision_data() {
        QTest::addColumn<bool>("es");
        QTest::addColumn<int>("quality");
        QTest::addColumn<QString>("start");
        QTest::newRow("desktop") << false << 3 << "varying vec2 tOut;";
        QTest::newRow("ES, quality 1") << true << 1 << "precision highp float;varying";
        QTest::newRow("ES, quality 2") << true << 2 << "precision mediump float;varying";
        QTest::newRow("ES, quality 3") << true << 3 << "precision lowp float;varying";
    }
    void shaderPrecision() {
        QFETCH(bool, es);
        QFETCH(int, quality);
        QFETCH(QString, start);
        const QString source = MVideoG::FragmentSource(es, quality);
        QVERIFY2(source.startsWith(start), qPrintable(source));
        // The colours themselves: test_picture_formats.
    }
};

ORVELLA_SOUND_TEST_MAIN(TestVideoSurfaces)
#include "test_video_surfaces.moc"
