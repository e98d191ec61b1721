#include "Win.h"

#include "BButton.h"
#include "BuildProfile.h"
#include "CourseAccess.h"
#include "Decoder.h"
#include "Desktop.h"
#include "LTime.h"
#include "MError.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Settings.h"
#include "Store.h"
#include "WDialog.h"
#include "WExam.h"
#include "WFoot.h"
#include "WGain.h"
#include "WHead.h"
#include "WMain.h"
#include "WMedia.h"
#include "WRate.h"
#include "WSide.h"
#include "WSlider.h"
#include "WText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QSqlError>
#include <QSqlQuery>
#include <QSvgRenderer>
#include <QUrl>
#include <QtEndian>
#include <cmath>

namespace {
// Above this width the side bar stands beside the player, else under it.
constexpr int wideAbove = 650;
constexpr int sideWidth = 350;
// Watched intervals count in units of this many seconds.
constexpr int unitSeconds = 5;
// Keys and the back and forward mouse buttons jump this far.
constexpr int jumpSeconds = 10;
// Opening ends with these when the store no longer holds the course, or
// when the licence holds no content key for it.
constexpr int courseMissing = 404;
constexpr int accessUnusable = 583;

QPixmap Render(const QString &path, int size, bool turned) {
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QSvgRenderer svg(path);
    if (!svg.isValid()) return QPixmap();
    QPainter painter(&picture);
    if (turned) {
        painter.translate(size, size);
        painter.rotate(180);
    }
    svg.render(&painter, QRectF(0, 0, size, size));
    return picture;
}

int Round(double value) {
    return int(std::lround(value)); // halves away from zero
}

double Ratio() {
    QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}
} // namespace

Win::Win() : QFrame(nullptr) {
    hide();
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setWindowModality(Qt::NonModal);
    setWindowFlag(Qt::FramelessWindowHint);
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::LeftToRight);
    setMinimumSize(352, 198);
    resize(900, 600);
    desktop = Desktop::Create(this);

    // The row titles are elided with a font whose average character is
    // about 78 pixels wide, so about 29 characters stay on any screen.
    QFont font("qxfont");
    font.setPointSize(100);
    const int average = QFontMetrics(font).averageCharWidth();
    font.setPointSize(int(std::floor(78.0 / std::max(average, 1) * 100)));
    metrics = new QFontMetrics(font);

    grid = new QGridLayout(this);
    grid->setSpacing(1);
    grid->setContentsMargins(1, 1, 1, 1);
    main = new WMain(this);
    grid->addWidget(main, 0, 0);
    side = new WSide(this);
    Layout();

    grip = new QSizeGrip(this);
    grip->setFixedSize(16, 16);
    show();
    setCursor(Qt::WaitCursor);
    QApplication::processEvents();

    for (const char *name : {"vid", "aud", "exm", "txt", "dls"})
        icons[name] = Render(QString(":/img/") + name + ".svg", 13, false);
    icons["uw"] = Render(":/img/arrow.svg", 15, false);
    icons["dw"] = Render(":/img/arrow.svg", 15, true);
    icons["ub"] = Render(":/img/arrow_b.svg", 15, false);
    icons["db"] = Render(":/img/arrow_b.svg", 15, true);
    side->BuildPanes();
    main->Build();

    decoder = new Decoder;
    qRegisterMetaType<WMedia *>("WMedia*");
    connect(decoder, &Decoder::Paint, main, &WMain::OnPaint, Qt::QueuedConnection);
    connect(decoder, &Decoder::Loading, main, &WMain::OnLoading, Qt::QueuedConnection);
    connect(decoder, &Decoder::Started, main, &WMain::OnStarted, Qt::QueuedConnection);
    connect(
        decoder, &Decoder::Downloading, this,
        [this](int seconds) { main->Foot()->seek->SetAvailable(seconds); }, Qt::QueuedConnection);
    connect(decoder, &Decoder::Playing, this, &Win::Position, Qt::QueuedConnection);
    connect(
        decoder, &Decoder::Error, this,
        [this](int code, int detail, const QString &text) {
            Stop(false, false);
            side->show();
            main->SetSideOpen(true);
            main->ShowError(code, detail, text);
        },
        Qt::QueuedConnection);

    decoder->SetSize(Round(main->width() * Ratio()), Round(main->height() * Ratio()));
    main->installEventFilter(this);
    Connect();
    main->Foot()->gain->SetValue(Settings::Instance().pgain, false);
    main->Foot()->rate->SetValue(Settings::Instance().prate, false);

    network = new QNetworkAccessManager(this);
    network->setTransferTimeout(60000);
    network->setAutoDeleteReplies(true);
    // The queued uploads and the version check are sent here once the
    // course-service client exists; until then the queue keeps every row.

    connect(desktop, &Desktop::PlayPause, this, [this] {
        if (Play(-1)) {
            showNormal();
            raise();
            activateWindow();
        }
    });
    startTimer(1000, Qt::CoarseTimer);
    setCursor(Qt::ArrowCursor);
}

Win::~Win() {
    // The decoder outlives every row it may still report about; its thread
    // has normally ended with the close sequence already.
    delete decoder;
    delete metrics;
}

void Win::Connect() {
    WHead *head = main->Head();
    connect(head->pin, &QPushButton::clicked, this, [this] {
        onTop = !onTop;
        desktop->SetOnTop(onTop);
        main->Head()->SetPinned(onTop);
    });
    connect(head->norm, &QPushButton::clicked, this, &QWidget::showNormal);
    connect(head->full, &QPushButton::clicked, this, &QWidget::showFullScreen);
    connect(head->min, &QPushButton::clicked, this, &QWidget::showMinimized);
    connect(head->max, &QPushButton::clicked, this, &QWidget::showMaximized);
    connect(head->close, &QPushButton::clicked, this, &QWidget::close);

    WFoot *foot = main->Foot();
    connect(foot->play, &QPushButton::clicked, this, [this] { Play(-1); });
    connect(foot->seek, &QSlider::valueChanged, this,
            [this](int value) { decoder->Seek(value, 0); });
    connect(foot->gain->Slider(), &QSlider::valueChanged, this, &Win::Volume);
    connect(foot->rate->Slider(), &QSlider::valueChanged, this, &Win::Rate);
    const auto toggleSide = [this] {
        side->setVisible(side->isHidden());
        main->SetSideOpen(side->isVisible());
    };
    connect(foot->side, &QPushButton::clicked, this, toggleSide);
    connect(main->SideButton(), &QPushButton::clicked, this, toggleSide);

    MError *error = main->Error();
    connect(error, &MError::Retry, this, [this] { Open(currentMedia); });
    connect(error, &MError::Redownload, this, [this] {
        if (!currentMedia) return;
        DeleteFiles(currentMedia);
        Open(currentMedia);
    });
    connect(error, &MError::GoExam, this, [this] { Open(gateExam); });
    connect(error, &MError::Support, this, &Win::Support);
    connect(error, &MError::CourseRetry, this, [this] { Course(lid, cid, false); });
}

void Win::Layout() {
    const int mode = width() > wideAbove ? 0 : 1;
    if (mode == narrow) return;
    narrow = mode;
    main->SetNarrow(narrow == 1);
    grid->removeWidget(side);
    if (narrow == 0) {
        grid->addWidget(side, 0, 1);
        side->setMaximumWidth(sideWidth);
    } else {
        grid->addWidget(side, 1, 0);
        side->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // Stacked, the player and the side bar share the height evenly; left to
    // the panes' size hints, the player shrank to a strip.
    grid->setRowStretch(0, narrow);
    grid->setRowStretch(1, narrow);
}

// ---- Course opening ----

void Win::Course(const QByteArray &courseLid, const QByteArray &courseCid, bool) {
    if (courseOpen) return;
    courseOpen = true;
    setCursor(Qt::WaitCursor);
    side->setEnabled(false);
    main->OnLoading(0, QString());
    QApplication::processEvents();

    lid = courseLid;
    cid = courseCid;
    QSqlQuery query;
    query.prepare("SELECT * FROM courses AS c JOIN licenses AS l ON c.lid = l.lid "
                  "WHERE c.lid = ? AND c.cid = ?");
    query.addBindValue(lid);
    query.addBindValue(cid);
    query.exec();
    if (DbError(query.lastError())) return;
    if (!query.next()) {
        Finish(courseMissing, 0, QString());
        return;
    }
    const QSqlRecord row = query.record();
    did = row.value("did").toByteArray();
    const QByteArray access = CourseAccess::ContentKey(row.value("key").toByteArray(),
                                                       row.value("enc").toByteArray(), cid);
    // The sync request to the course service goes here; its answer renews
    // the stored description before the course opens. Until then the
    // course opens from what the store holds.
    Opened(row, access);
}

void Win::Opened(const QSqlRecord &row, const QByteArray &access) {
    // With both tables joined, "info" is the course's: its column comes first.
    const QJsonObject info = QJsonDocument::fromJson(row.value("info").toByteArray()).object();
    const QJsonArray data = QJsonDocument::fromJson(row.value("data").toByteArray()).array();
    user = QJsonDocument::fromJson(row.value("user").toByteArray()).object();

    const QString segment = CourseAccess::Segment(row.value("key").toByteArray());
    const QString contentPath = "." + QString(BuildProfile::contentDomain) + "/" +
                                QString::fromLatin1(lid.toHex()) + "/" + segment + "/" +
                                QString::fromLatin1(cid.toHex()) + "/";
    courseDir = QDir(row.value("path").toString());
    courseDir.mkpath("data");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    if (access.size() != CourseAccess::contentKeyLength) {
        Finish(accessUnusable, 0, QString());
        return;
    }
    // Media file headers name the course by its own id.
    decoder->SetCourse(cid, courseDir.path(), contentPath, access);

    QApplication::processEvents();
    courseName = info.value("name").toString();
    side->ShowCourse(courseDir, info, data, user);
    Finish(0, 0, QString());

    // The course picture is fetched here once the course-service client
    // exists; a picture already in the "data" folder shows now.
    main->OpenCourse(info.value("img").toString(), courseDir.filePath("data"));
    QSqlQuery stamp;
    stamp.prepare("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?");
    stamp.addBindValue(now);
    stamp.addBindValue(lid);
    stamp.addBindValue(cid);
    stamp.exec();
}

void Win::Finish(int code, int detail, const QString &text) {
    QApplication::processEvents();
    if (code != 0) {
        main->ShowError(code, detail, text);
        courseOpen = false;
    }
    setCursor(Qt::ArrowCursor);
    side->setEnabled(true);
    QApplication::processEvents();
}

void Win::CloseCourse(int code, int detail, const QString &text) {
    if (!courseOpen || (code == 0 && ExamActive())) return;
    Stop(true, false);
    courseOpen = false;
    QApplication::processEvents();
    if (code != 0)
        main->ShowError(code, detail, text);
    else
        main->ShowLogo();
    side->show();
    main->SetSideOpen(true);
    side->ShowCourses();
}

// ---- Content items ----

void Win::Open(WContent *row) {
    if (!row || row == current || decoder->PendingPlays() > 1 || ExamActive()) return;
    Stop(false, false);
    main->OnLoading(0, QString());
    if (!row->accessible) {
        main->ShowError(584, 0, QString());
        return;
    }
    gateExam = row->gate;
    if (gateExam && !gateExam->passed) {
        main->ShowError(5, 0, QString());
        return;
    }
    current = row;
    row->SetCurrent(true);
    if (row->kind == WContent::Media) {
        auto *media = static_cast<WMedia *>(row);
        emit DownloadsPaused(true, media->id);
        currentMedia = media;
        MediaItem item;
        item.id = media->id;
        item.size[0] = media->size[0];
        item.size[1] = media->size[1];
        item.cdn[0] = media->cdn[0];
        item.cdn[1] = media->cdn[1];
        decoder->Play(item, media);
        return;
    }
    if (row->kind == WContent::Exam) gateExam = static_cast<WExam *>(row);
    // The text viewer and the exam view take the item here once the player
    // area has them; until then the area stays empty.
    main->HideAll();
    main->ShowBars(true);
}

void Win::Stop(bool keepView, bool closing) {
    Play(0);
    if (!keepView) main->HideAll();
    if (current) {
        current->SetCurrent(false);
        if (current->kind == WContent::Media) {
            QSqlQuery query;
            query.prepare("REPLACE INTO metas (id, key, num) VALUES (?, 0, ?)");
            query.addBindValue(current->id);
            query.addBindValue(position);
            query.exec();

            CloseInterval();
            position = intervalStart = 0;
            main->Foot()->SetPosition(0);
            if (!watched.isEmpty()) {
                QByteArray payload = current->id.left(12);
                for (const auto &pair : qAsConst(watched)) {
                    char bytes[4];
                    qToBigEndian<qint16>(pair.first, bytes);
                    qToBigEndian<qint16>(pair.second, bytes + 2);
                    payload.append(bytes, 4);
                }
                Upload(-1, payload, closing);
                watched.clear();
            }
            decoder->Stop(closing);
            emit DownloadsPaused(false, QByteArray());
        }
    }
    current = nullptr;
    gateExam = nullptr;
}

void Win::CloseInterval() {
    if (position - intervalStart > unitSeconds)
        watched << qMakePair(qint16(Round(intervalStart / double(unitSeconds))),
                             qint16(Round(position / double(unitSeconds))));
}

void Win::Position(int seconds, bool afterSeek) {
    if (seconds < 0) {
        Play(seconds == -1 ? 1 : 0);
        side->show();
        main->SetSideOpen(true);
        return;
    }
    if (afterSeek) {
        CloseInterval();
        intervalStart = seconds;
    }
    position = seconds;
    main->Foot()->SetPosition(seconds);
}

bool Win::Play(int mode) {
    if (!decoder) return false;
    main->ShowBars(true);
    playing = decoder->SetPlaying(mode);
    main->Foot()->SetPlaying(playing);
    SetPlatformAwake();
    desktop->SetPlaying(playing);
    return playing;
}

void Win::SetPlatformAwake() {
    // While a video plays both the system and the screen stay on, while
    // audio plays only the system; paused or stopped, the machine may
    // sleep again.
    if (!playing || !currentMedia || current != currentMedia)
        desktop->KeepAwake(Desktop::Sleepy);
    else
        desktop->KeepAwake(currentMedia->audio ? Desktop::SystemAwake : Desktop::ScreenAwake);
}

void Win::Rate(int value) {
    Settings &settings = Settings::Instance();
    settings.prate = value;
    decoder->SetRate(WRate::Speed(value));
    main->Foot()->rate->Label()->setText(WRate::Text(value));
    if (settings.pratea || value <= 5) return;
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Understand"), [] {
        Settings::Instance().pratea = true;
        Settings::Instance().SaveNumber("pratea", 1);
    });
    dialog->SetMessage(tr("Rate Computation."), true);
}

void Win::Volume(int value) {
    Settings::Instance().pgain = value;
    decoder->SetVolume(value);
}

void Win::DeleteFiles(WMedia *row) {
    if (!row) return;
    if (row == currentMedia) Stop(false, false);
    const QString name = QString::fromLatin1(row->id.toHex());
    QFile::remove(courseDir.filePath(name + ".kavo"));
    QFile::remove(courseDir.filePath(name + "L.kavo"));
}

void Win::AddDownload(WMedia *row, bool low) {
    emit DownloadAsked(lid, cid, row->id, low ? 1 : 0, row->size[low ? 1 : 0], row->name);
}

bool Win::ExamActive() {
    if (!gateExam || !gateExam->active) return false;
    auto *dialog = new WDialog(this);
    dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
    dialog->SetMessage(tr("Exam Active."), true);
    return true;
}

bool Win::DbError(const QSqlError &error) {
    if (error.type() == QSqlError::NoError) return false;
    QString text = error.databaseText();
    if (!text.isEmpty() && !error.driverText().isEmpty() && !text.endsWith('\n')) text += ' ';
    text += error.driverText();
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Reset APP"), [] { ResetStore(); });
    dialog->SetMessage("<div>" + tr("DB %1 Error.").arg(int(error.type())) + "</div></div>" + text +
                           "</div>",
                       true);
    return true;
}

void Win::Support() {
    // The support site of this build: its web site's "support" section.
    const QString site = "https://" + QString(BuildProfile::siteHost) + "/support/";
    QDesktopServices::openUrl(
        QUrl(site + QString::fromLatin1(lid.toHex()) + "/" + QString::fromLatin1(cid.toHex())));
}

// ---- Upload queue ----

void Win::Upload(int kind, const QByteArray &payload, bool sendLater) {
    QByteArray body;
    body.append(char(109 - kind));
    body.append(char(1));
    body.append(did);
    body.append(lid);
    body.append(cid);
    body.append(payload);
    QSqlQuery query;
    query.prepare("INSERT INTO uploads (body) VALUES (?)");
    query.addBindValue(body);
    const qint64 row = query.exec() ? query.lastInsertId().toLongLong() : 0;
    if (!sendLater) Send(row, body);
}

void Win::Send(qint64, const QByteArray &) {
    // Posting to the course service arrives with its client; the row stays
    // in the queue and goes out at a later start.
}

// ---- Input ----

void Win::ToggleFullScreen() {
    if (isFullScreen())
        showNormal();
    else
        showFullScreen();
}

void Win::KeyPress(QKeyEvent *event) {
    WFoot *foot = main->Foot();
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
        ToggleFullScreen();
        break;
    case Qt::Key_Escape:
        if (isFullScreen()) showNormal();
        break;
    case Qt::Key_Space:
    case Qt::Key_MediaPlay:
        Play(-1);
        break;
    case Qt::Key_BracketLeft:
        foot->rate->SetValue(-1, true);
        break;
    case Qt::Key_BracketRight:
        foot->rate->SetValue(1, true);
        break;
    case Qt::Key_Left:
        decoder->Seek(position - jumpSeconds, 1);
        break;
    case Qt::Key_Right:
        decoder->Seek(position + jumpSeconds, 16);
        break;
    case Qt::Key_Up:
        foot->gain->SetValue(1, true);
        break;
    case Qt::Key_Down:
        foot->gain->SetValue(-1, true);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

bool Win::event(QEvent *event) {
    const Settings &settings = Settings::Instance();
    switch (event->type()) {
    case QEvent::Timer:
        setAttribute(Qt::WA_Mapped);
        if (playing) main->ShowBars(false);
        return true;
    case QEvent::MouseButtonRelease: {
        const auto button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::BackButton)
            decoder->Seek(position - jumpSeconds, 1);
        else if (button == Qt::ForwardButton)
            decoder->Seek(position + jumpSeconds, 16);
        else
            break;
        return true;
    }
    case QEvent::KeyPress: {
        main->ShowBars(true);
        auto *key = static_cast<QKeyEvent *>(event);
        KeyPress(key);
        if (!key->isAccepted()) break;
        return true;
    }
    case QEvent::Resize:
        grip->move(width() - grip->width(), height() - grip->height());
        Layout();
        return true;
    case QEvent::Close:
        event->ignore();
        if (ExamActive()) return true;
        hide();
        QApplication::processEvents();
        Stop(true, true);
        // With no item on show the decoder's thread is still running; it
        // must end before the program does.
        decoder->Stop(true);
        Settings::Instance().SaveNumber("prate", settings.prate);
        Settings::Instance().SaveNumber("pgain", settings.pgain);
        QApplication::quit();
        return true;
    case QEvent::WindowActivate:
        if (settings.ppause) Play(1);
        return true;
    case QEvent::WindowDeactivate:
        if (settings.ppause) Play(0);
        return true;
    case QEvent::WindowStateChange:
        main->Head()->SetWindowState(isMaximized(), isFullScreen());
        main->ShowBars(true);
        return true;
    default:
        break;
    }
    return QFrame::event(event);
}

bool Win::eventFilter(QObject *object, QEvent *event) {
    if (object != main) return QFrame::eventFilter(object, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        dragging = mouse->button() == Qt::LeftButton && !isFullScreen();
        if (dragging) dragOrigin = mouse->globalPos();
        return true;
    }
    case QEvent::MouseButtonRelease:
        dragging = false;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) ToggleFullScreen();
        return true;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) Play(-1);
        return true;
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (dragging) {
            move(pos() + mouse->globalPos() - dragOrigin);
            dragOrigin = mouse->globalPos();
        }
        return true;
    }
    case QEvent::Resize: {
        auto *resize = static_cast<QResizeEvent *>(event);
        decoder->SetSize(Round(resize->size().width() * Ratio()),
                         Round(resize->size().height() * Ratio()));
        return false;
    }
    case QEvent::Wheel:
        main->Foot()->gain->SetValue(
            static_cast<QWheelEvent *>(event)->angleDelta().y() > 0 ? 1 : -1, true);
        return true;
    case QEvent::HoverMove:
        main->ShowBars(true);
        return true;
    default:
        return false;
    }
}
