#include "Service.h"
#include "Settings.h"
#include "SoundTestMain.h"
#include "Store.h"
#include "TestSupport.h"
#include "WMain.h"
#include "WSide.h"
#include "Win.h"

#include <QOpenGLWidget>
#include <QWindow>
#include <QtTest>

namespace {
// What the toolkit says while it composes the window.
QStringList warnings;
void Keep(QtMsgType type, const QMessageLogContext &, const QString &text) {
    if (type != QtDebugMsg) warnings << text;
}
} // namespace

// The window starts without OpenGL, as the program starts it when the
// painted video surface is chosen, and takes the OpenGL surface later.
class TestWinGl : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;

private slots:
    void initTestCase() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
        Settings::Instance().ltr = true;
        Service::SetEndpoint("127.0.0.1:9");
    }

    void openGlSurfaceChosenLater() {
        QApplication::setAttribute(Qt::AA_ForceRasterWidgets, true);
        Win win;
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QCOMPARE(win.windowHandle()->surfaceType(), QSurface::RasterSurface);
        const QRect placed = win.geometry();

        // As the settings pane saves it.
        Settings::Instance().vgpu = true;
        Settings::Instance().SaveNumber("vgpu", 1);
        qInstallMessageHandler(Keep);
        win.Main()->OpenCourse(QString(), data->path());
        auto *surface = qobject_cast<QOpenGLWidget *>(win.Main()->SurfaceWidget());
        QVERIFY(surface);
        QSignalSpy composed(surface, &QOpenGLWidget::frameSwapped);
        surface->show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        QTRY_VERIFY(surface->isValid());
        surface->update();
        QTRY_VERIFY(composed.count() >= 1);
        qInstallMessageHandler(nullptr);
        QCOMPARE(win.windowHandle()->surfaceType(), QSurface::RasterGLSurface);
        QCOMPARE(win.geometry(), placed);
        QVERIFY(win.Side()->isVisible());
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }
};

ORVELLA_SOUND_TEST_MAIN(TestWinGl)
#include "test_win_gl.moc"
