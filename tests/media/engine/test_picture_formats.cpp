// Pictures of the formats publishers have, through the video pipeline onto
// both surfaces on the test session's X server: what each shows must match
// ffmpeg's own RGB conversion of the same picture at the same size, and the
// size must be the shown one (non-square pixels).

#include "AvPtr.h"
#include "MVideoC.h"
#include "MVideoG.h"
#include "MediaFixtures.h"
#include "Settings.h"
#include "VideoPipeline.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

namespace {
// The first picture of a source as the pipeline gives it for one route.
struct Decoded {
    // The pipeline is kept beside the picture because surfaces() reads the size it reports; the
    // picture is released to a surface later, which leaves this member null.
    std::unique_ptr<VideoPipeline> pipeline;
    FramePtr picture;
};

// Opens the file, picks the best video stream and builds a pipeline for the chosen route and
// target size. It then reads packets until Decode yields a frame and Filter returns a picture. If
// opening fails or no video stream exists, both members stay null, and the caller's QVERIFY on the
// picture catches it.
Decoded FirstPicture(const QString &path, bool gpu, int width, int height) {
    Decoded out;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, QFile::encodeName(path).constData(), nullptr, nullptr) < 0)
        return out;
    FormatPtr input(raw);
    // The result is ignored; any failure shows up later as a missing stream or picture.
    avformat_find_stream_info(input.get(), nullptr);
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) return out;
    out.pipeline = std::make_unique<VideoPipeline>(input->streams[index], gpu, width, height, 1);
    PacketPtr packet(av_packet_alloc());
    FramePtr frame(av_frame_alloc());
    // Stops at the first filtered picture or when reading ends; a file with no decodable picture
    // returns a null picture.
    while (!out.picture && av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index == index && out.pipeline->Decode(packet.get(), frame.get()))
            out.picture.reset(out.pipeline->Filter(frame.get()));
        // Packets from other streams are unreferenced too, so the one packet can be reused on each
        // pass.
        av_packet_unref(packet.get());
    }
    return out;
}

// ffmpeg's RGB of the first picture, scaled to width x height.
QImage Reference(const QString &path, int width, int height, const QString &matrix) {
    // Bicubic scaling to the shown size, so the anamorphic row is stretched from 360x288 to
    // 512x288 like the pipeline's output.
    QString filter = QString("scale=%1:%2:flags=bicubic").arg(width).arg(height);
    // An input matrix is named only for untagged streams; otherwise ffmpeg follows the stream's
    // tag or its own default.
    if (!matrix.isEmpty()) filter += ":in_color_matrix=" + matrix;
    const auto r =
        Fixtures::Run("ffmpeg", {"-hide_banner", "-loglevel", "error", "-i", path, "-frames:v", "1",
                                 "-vf", filter + ",format=rgb24", "-f", "rawvideo", "-"});
    // rgb24 takes three bytes per pixel, so 320x240 needs exactly 230400 bytes; any other length,
    // including empty output from a failed run, gives a null image.
    if (r.out.size() != width * height * 3) return {};
    // A QImage built on external bytes does not own them, and r.out dies on return, so a deep copy
    // is taken.
    return QImage(reinterpret_cast<const uchar *>(r.out.constData()), width, height, width * 3,
                  QImage::Format_RGB888)
        .copy();
}

// Mean absolute difference per channel, in levels.
double MeanError(const QImage &a, const QImage &b) {
    // A size mismatch or a null image scores the worst value, 255, so every "< 4" check fails.
    if (a.size() != b.size() || a.isNull()) return 255;
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    // Averages over three channels of every pixel, so a picture off by 3 in red only scores 1
    // level.
    return sum / (3.0 * a.width() * a.height());
}
} // namespace

// The temporary directory holds the encoded test files for the whole run and removes them
// afterwards.
class TestPictureFormats : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    // Settings are installed before any pipeline or surface is built, and libav logging is
    // silenced so decoding noise stays out of the test output.
    void initTestCase() {
        QVERIFY(dir.isValid());
        Settings::Install(new Settings);
        av_log_set_level(AV_LOG_QUIET);
    }

    // Each row gives a lavfi source, encoder arguments, the expected shown size, an optional
    // matrix for the reference, and the pixel format the GPU route must keep.
    void surfaces_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("encode");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<QString>("matrix"); // for ffmpeg, when the stream names none
        QTest::addColumn<QString>("format");
        const QString bars = "smptebars=size=320x240:duration=1";
        QTest::newRow("colour bars")
            << bars << QStringList{"-pix_fmt", "yuv420p"} << QSize(320, 240) << ""
            << "yuv420p";
        // The stream carries no colour tag, so the reference is told BT.709 explicitly; the
        // pipeline must reach the same colours by itself.
        QTest::newRow("HD bars, untagged: BT.709")
            << "smptehdbars=size=1280x720:duration=1" << QStringList{"-pix_fmt", "yuv420p"}
            << QSize(1280, 720) << "bt709"
            << "yuv420p";
        QTest::newRow("tagged BT.709")
            << bars << QStringList{"-pix_fmt", "yuv420p", "-colorspace", "bt709"} << QSize(320, 240)
            << ""
            << "yuv420p";
        QTest::newRow("10-bit") << bars << QStringList{"-pix_fmt", "yuv420p10le"} << QSize(320, 240)
                                << ""
                                << "yuv420p10le";
        QTest::newRow("4:2:2") << bars << QStringList{"-pix_fmt", "yuv422p"} << QSize(320, 240)
                               << ""
                               << "yuv422p";
        QTest::newRow("4:4:4") << bars << QStringList{"-pix_fmt", "yuv444p"} << QSize(320, 240)
                               << ""
                               << "yuv444p";
        QTest::newRow("full range")
            << bars << QStringList{"-pix_fmt", "yuvj420p"} << QSize(320, 240) << ""
            << "yuvj420p";
        // Pixels 64/45 wide make 360 stored columns show as 360 * 64 / 45 = 512, at an unchanged
        // 288 rows.
        QTest::newRow("anamorphic 64:45")
            << "smptebars=size=360x288:duration=1"
            << QStringList{"-pix_fmt", "yuv420p", "-vf", "setsar=64/45"} << QSize(512, 288) << ""
            << "yuv420p";
    }
    void surfaces() {
        QFETCH(QString, source);
        QFETCH(QStringList, encode);
        QFETCH(QSize, shown);
        QFETCH(QString, matrix);
        QFETCH(QString, format);
        // Files are named after the data tag, so each row encodes its own source.
        const QString path = dir.filePath(QString(QTest::currentDataTag()) + ".mp4");
        QCOMPARE(
            Fixtures::Run("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-y", "-f",
                                                "lavfi", "-i", source, "-c:v", "libx264"} +
                                        encode + QStringList{path})
                .exit,
            0);
        const QImage reference = Reference(path, shown.width(), shown.height(), matrix);
        QVERIFY(!reference.isNull());

        // The GPU route hands the decoder's own planes to the OpenGL surface.
        Decoded gpu = FirstPicture(path, true, 0, 0);
        QVERIFY(gpu.picture);
        // The GPU pipeline gets no target size (0, 0), yet it must report the shown size, sample
        // aspect included.
        QCOMPARE(QSize(gpu.pipeline->width, gpu.pipeline->height), shown);
        // The GPU route keeps the decoder's own format, so its name must match the row's.
        QCOMPARE(QString(av_get_pix_fmt_name(AVPixelFormat(gpu.picture->format))), format);
        {
            QWidget area;
            area.resize(shown);
            auto *surface = new MVideoG(1, &area); // the setting's default
            surface->SetGeometry(QPoint(0, 0), shown);
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            surface->Reset(shown.width(), shown.height());
            // Ownership of the frame passes to the surface; gpu.picture is null after this.
            surface->SetFrame(gpu.picture.release());
            double error = 255;
            // Retries until the framebuffer matches or the timeout passes; error is assigned
            // inside the condition, so the message reports the last measured value.
            QTRY_VERIFY2(
                (error = MeanError(surface->grabFramebuffer().convertToFormat(QImage::Format_RGB32),
                                   reference)) < 4,
                qPrintable(QString("OpenGL route: mean error %1 levels").arg(error)));
        }

        // The software route scales to the shown size and converts to RGB.
        Decoded software = FirstPicture(path, false, shown.width(), shown.height());
        QVERIFY(software.picture);
        QCOMPARE(QSize(software.picture->width, software.picture->height), shown);
        {
            QWidget area;
            area.resize(shown);
            auto *surface = new MVideoC(&area);
            surface->SetGeometry(QPoint(0, 0), shown);
            area.show();
            QVERIFY(QTest::qWaitForWindowExposed(&area));
            surface->Reset(shown.width(), shown.height());
            surface->SetFrame(software.picture.release());
            // grab() renders the widget at once, so a single comparison is made, with no retry.
            const double error = MeanError(surface->grab().toImage(), reference);
            QVERIFY2(error < 4,
                     qPrintable(QString("painted route: mean error %1 levels").arg(error)));
        }
    }

    // Formats the OpenGL surface cannot draw are converted on the GPU route.
    void gpuDraws_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("drawn");
        // These formats must be drawn by the OpenGL surface directly.
        for (const char *f : {"yuv420p", "yuvj420p", "yuv422p", "yuv444p", "yuv420p10le",
                              "yuv422p10le", "yuv444p12le"})
            QTest::newRow(f) << f << true;
        // These must be converted first, including big-endian 10-bit and semi-planar layouts.
        for (const char *f :
             {"nv12", "gray", "yuv410p", "yuva420p", "rgb24", "gbrp", "yuv420p10be", "p010le"})
            QTest::newRow(f) << f << false;
    }
    void gpuDraws() {
        QFETCH(QString, format);
        QFETCH(bool, drawn);
        // The format name is turned into libav's enum before the pipeline's rule is checked.
        QCOMPARE(VideoPipeline::GpuDraws(av_get_pix_fmt(qPrintable(format))), drawn);
    }
};

QTEST_MAIN(TestPictureFormats)
#include "test_picture_formats.moc"
