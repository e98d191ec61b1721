#include "Win.h"

#include "BButton.h"
#include "BuildProfile.h"
#include "AccessMaterial.h"
#include "CourseAccess.h"
#include "Decoder.h"
#include "Desktop.h"
#include "ExamItem.h"
#include "LTime.h"
#include "MError.h"
#include "MExam.h"
#include "SCourse.h"
#include "SCourses.h"
#include "Service.h"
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
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QStandardPaths>
#include <QNetworkAccessManager>
#include <QNetworkReply>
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
// Error overlay codes of the service's answers.
constexpr int offlineNotice = 18;
constexpr int newVersionCode = 1;
constexpr int updateRequiredCode = 550;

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
    network->setTransferTimeout(Service::transferTimeoutMs);
    network->setAutoDeleteReplies(true);
    FlushUploads();
    CheckVersion();

    connect(desktop, &Desktop::PlayPause, this, [this] {
        if (Play(-1)) {
            showNormal();
            raise();
            activateWindow();
        }
    });
    askFolder = [this](const QString &name, const QString &suggested) {
        QDir().mkpath(suggested);
        return QFileDialog::getExistingDirectory(this, tr("Course Folder %1").arg(name), suggested);
    };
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
        // Without a supported release no course may be chosen.
        if (updateRequired) return;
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
    ConnectExam();
    connect(error, &MError::CourseRetry, this, [this] {
        // The offline notice stays over a course that opened from the
        // store; retrying opens that course again.
        if (courseOpen) {
            if (ExamActive()) return;
            Stop(false, false);
            courseOpen = false;
        }
        Course(lid, cid, false);
    });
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
    // Unwrapped here, kept only in memory for the decoder.
    const CourseKeys keys = CourseAccess::FromRow(row.value("key").toByteArray(),
                                                  row.value("enc").toByteArray(), cid);
    const QByteArray body = Service::SyncBody(did, lid, cid, row.value("sync").toLongLong(),
                                              row.value("sec").toByteArray());
    QNetworkReply *reply = network->post(Service::PostRequest(), body);
    Service::Bound(reply, Service::maxAnswerBytes);
    const QByteArray content = keys.content;
    const QString segment = keys.segment;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, row, content, segment] { Synced(reply, row, content, segment); });
}

void Win::Synced(QNetworkReply *reply, const QSqlRecord &row, const QByteArray &access,
                 const QString &segment) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status >= 300) {
        Finish(status, 0, QString());
        return;
    }
    // With both tables joined, "info" is the course's: its column comes first.
    QJsonObject info = QJsonDocument::fromJson(row.value("info").toByteArray()).object();
    QJsonArray data = QJsonDocument::fromJson(row.value("data").toByteArray()).array();
    user = QJsonDocument::fromJson(row.value("user").toByteArray()).object();

    const QString contentPath = "." + QString(BuildProfile::contentDomain) + "/" +
                                QString::fromLatin1(lid.toHex()) + "/" + segment + "/" +
                                QString::fromLatin1(cid.toHex()) + "/";
    courseDir = QDir(row.value("path").toString());
    courseDir.mkpath("data");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();

    int offline = Service::NetworkError(reply);
    Service::SyncAnswer answer;
    if (offline == 0) {
        answer = Service::ParseSync(reply->readAll(), now);
        // An answer of the wrong shape renews nothing: the course opens
        // from the store as if the service had not been reached.
        if (!answer.valid) offline = QNetworkReply::ProtocolFailure;
    }
    if (offline != 0) {
        main->ShowError(offlineNotice, offline, QString());
    } else {
        if (answer.course) {
            QSqlQuery update;
            update.prepare("UPDATE courses SET info=?, data=?, sync=? WHERE lid = ? AND cid = ?");
            update.addBindValue(QJsonDocument(answer.info).toJson(QJsonDocument::Compact));
            update.addBindValue(QJsonDocument(answer.data).toJson(QJsonDocument::Compact));
            update.addBindValue(Service::SyncMarker(answer.session));
            update.addBindValue(lid);
            update.addBindValue(cid);
            update.exec();
            info = answer.info;
            data = answer.data;
        }
        QSqlQuery update;
        update.prepare(QString("UPDATE licenses SET sec = ?, user = ? %2 WHERE lid = ?")
                           .arg(answer.licenceInfo ? ", info = ?" : ""));
        update.addBindValue(answer.session);
        update.addBindValue(QJsonDocument(answer.user).toJson(QJsonDocument::Compact));
        if (answer.licenceInfo)
            update.addBindValue(
                QString::fromUtf8(QJsonDocument(answer.licence).toJson(QJsonDocument::Compact)));
        update.addBindValue(lid);
        update.exec();
        user = answer.user;
    }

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

    const QString picture = info.value("img").toString();
    const QString pictures = courseDir.filePath("data");
    main->SetCourseFolder(pictures);
    Image(picture, [this, picture, pictures] { main->OpenCourse(picture, pictures); });
    Images(data);
    QSqlQuery stamp;
    stamp.prepare("UPDATE courses SET last = ? WHERE lid = ? AND cid = ?");
    stamp.addBindValue(now);
    stamp.addBindValue(lid);
    stamp.addBindValue(cid);
    stamp.exec();
}

// ---- Course service ----

void Win::CheckVersion() {
    QNetworkReply *reply = network->get(Service::Request(Service::VersionAddress()));
    Service::Bound(reply, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply->error() != QNetworkReply::NoError) return;
        const Service::Versions versions = Service::ParseVersions(reply->readAll());
        if (!versions.valid || versions.newest <= BuildProfile::release) return;
        if (versions.lowest > BuildProfile::release) {
            updateRequired = true;
            main->ShowError(updateRequiredCode, 0, QString());
            side->hide();
            main->SetSideOpen(false);
        } else {
            main->ShowError(newVersionCode, 0, QString());
        }
    });
}

void Win::Image(const QString &name, const std::function<void()> &then) {
    QApplication::processEvents();
    const auto run = [then] {
        if (then) then();
    };
    // The name comes from the service and becomes a file name in the
    // course's folder: anything but a plain name is refused unwritten.
    if (name.isEmpty() || !Service::PlainName(name)) {
        run();
        return;
    }
    const QString path = courseDir.filePath("data/" + name);
    if (QFile::exists(path)) {
        run();
        return;
    }
    QNetworkReply *reply = network->get(Service::Request(Service::ImageAddress(name)));
    Service::Bound(reply, Service::maxPictureBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, path, run] {
        if (reply->error() == QNetworkReply::NoError) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(reply->readAll());
        }
        run();
    });
}

void Win::Images(const QJsonArray &array) {
    for (const QJsonValue &value : array) {
        const QJsonObject element = value.toObject();
        if (element.contains("items")) Images(element.value("items").toArray());
        if (element.contains("img")) Image(element.value("img").toString(), {});
        if (element.contains("imgs"))
            for (const QJsonValue &name : element.value("imgs").toArray())
                Image(name.toString(), {});
    }
}

void Win::AskWait(const QByteArray &payload, const std::function<void(int, int)> &handler) {
    QNetworkReply *reply =
        network->post(Service::PostRequest(), Service::WaitBody(lid, payload));
    Service::Bound(reply, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, handler] {
        if (handler)
            handler(Service::NetworkError(reply), Service::WaitSeconds(reply->rawHeader("x-wait")));
    });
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
    if (row->kind == WContent::Exam) {
        gateExam = static_cast<WExam *>(row);
        main->ShowExam(ExamItem::FromJson(gateExam->description, gateExam->passed));
    } else if (row->kind == WContent::Text) {
        auto *page = static_cast<WText *>(row);
        main->ShowText(page->title, page->page);
    }
}

void Win::Stop(bool keepView, bool closing) {
    Play(0);
    if (!keepView) main->ShowCoursePicture();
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

// ---- Adding a course ----

namespace {
// A course name made into one folder name: the name comes from the
// service, so nothing in it may reach another folder.
QString FolderName(QString name, const QByteArray &cid) {
    name.remove(QChar(0x200E)).remove(QChar(0x200F));
    name.replace(QRegularExpression(R"([/\\:*?"<>|\x00-\x1f])"), "_");
    name = name.trimmed();
    while (name.startsWith('.'))
        name.remove(0, 1);
    return name.isEmpty() ? QString::fromLatin1(cid.toHex()) : name.left(120);
}
} // namespace

void Win::AddCourse() {
    auto *dialog = new WDialog(this);
    auto *edit = new QLineEdit(dialog);
    edit->setObjectName("code");
    edit->setPlaceholderText(tr("Licence Code"));
    edit->setLayoutDirection(Qt::LeftToRight);
    dialog->SetTitle(tr("Add Course"));
    dialog->SetBody(edit);
    dialog->AddButton(tr("Activate"), [this, edit] {
        const QString code = edit->text().trimmed();
        if (!code.isEmpty()) Activate(code);
    });
    dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
    dialog->open();
    edit->setFocus();
}

void Win::Activate(const QString &code, const std::function<void(int)> &done) {
    setCursor(Qt::WaitCursor);
    QNetworkReply *reply = network->post(Service::PostRequest(), Service::ActivationBody(code));
    Service::Bound(reply, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, done] { Activated(reply, done); });
}

void Win::Activated(QNetworkReply *reply, const std::function<void(int)> &done) {
    setCursor(Qt::ArrowCursor);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const int error = Service::NetworkError(reply);
    const auto refuse = [this, done](int result, const QString &message) {
        auto *dialog = new WDialog(this);
        dialog->AddButton(QCoreApplication::translate("WDialog", "Close"));
        dialog->SetMessage(message, true);
        if (done) done(result);
    };
    if (status == 404) return refuse(WrongCode, tr("Lcn Wrong."));
    if (status == 409) return refuse(UsedCode, tr("Lcn Used."));
    if (status == 0 && error != 0) return refuse(NoNetwork, tr("Lcn Net %1.").arg(error));
    const Service::Activation answer =
        status >= 300 ? Service::Activation() : Service::ParseActivation(reply->readAll());
    if (!answer.valid) return refuse(Refused, tr("Lcn Failed %1.").arg(status));

    const QByteArray wrapped = AccessMaterial::Wrap(answer.key);
    QSqlDatabase db = QSqlDatabase::database();
    db.transaction();
    QSqlQuery query;
    query.prepare("REPLACE INTO licenses (lid, did, enc, key, sec, user, info) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?)");
    query.addBindValue(answer.lid);
    query.addBindValue(answer.did);
    query.addBindValue(answer.enc);
    query.addBindValue(wrapped);
    query.addBindValue(QByteArray());
    query.addBindValue(QJsonDocument(answer.user).toJson(QJsonDocument::Compact));
    query.addBindValue(QString::fromUtf8(QJsonDocument(answer.licence).toJson(QJsonDocument::Compact)));
    bool stored = !wrapped.isEmpty() && query.exec();
    const QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    qint64 last = QDateTime::currentMSecsSinceEpoch();
    for (const Service::Course &course : answer.courses) {
        if (!stored) break;
        const QString name = course.info.value("name").toString();
        const QString suggested = QDir(videos).filePath(FolderName(name, course.cid));
        QString folder = askFolder ? askFolder(name, suggested) : QString();
        if (folder.isEmpty()) folder = suggested;
        QDir().mkpath(folder);
        QSqlQuery insert;
        insert.prepare("INSERT OR IGNORE INTO courses (lid, cid, info, path, last) "
                       "VALUES (?, ?, ?, ?, ?)");
        insert.addBindValue(answer.lid);
        insert.addBindValue(course.cid);
        insert.addBindValue(QString::fromUtf8(QJsonDocument(course.info).toJson(QJsonDocument::Compact)));
        insert.addBindValue(QDir(folder).absolutePath());
        insert.addBindValue(last--); // the licence's courses in the service's order
        stored = insert.exec();
    }
    if (!stored || !db.commit()) {
        db.rollback();
        return refuse(StoreFailed, tr("Lcn Store."));
    }
    if (!courseOpen) side->ShowCourses();
    if (done) done(Added);
}

// ---- Upload queue ----

void Win::Upload(int kind, const QByteArray &payload, bool sendLater) {
    const QByteArray body = Service::ReportBody(kind, did, lid, cid, payload);
    QSqlQuery query;
    query.prepare("INSERT INTO uploads (body) VALUES (?)");
    query.addBindValue(body);
    const qint64 row = query.exec() ? query.lastInsertId().toLongLong() : 0;
    if (!sendLater) Send(row, body);
}

void Win::Send(qint64 row, const QByteArray &body) {
    QNetworkReply *reply = network->post(Service::PostRequest(), body);
    Service::Bound(reply, Service::maxAnswerBytes);
    connect(reply, &QNetworkReply::finished, this, [reply, row] {
        // Only an answer the service gave without error takes the report
        // out of the queue; anything else keeps it for the next start.
        if (reply->error() != QNetworkReply::NoError || row == 0) return;
        QSqlQuery query;
        query.prepare("DELETE FROM uploads WHERE id = ?");
        query.addBindValue(row);
        query.exec();
    });
}

void Win::FlushUploads() {
    QSqlQuery query;
    query.exec("SELECT * FROM uploads");
    while (query.next())
        Send(query.value("id").toLongLong(), query.value("body").toByteArray());
}

// The exam view reaches the window only through these signals.
void Win::ConnectExam() {
    MExam *exam = main->Exam();
    connect(exam, &MExam::ActiveChanged, this, [this](bool active) {
        if (gateExam) gateExam->active = active;
    });
    connect(exam, &MExam::WaitAsked, this, [this, exam](const QByteArray &examId) {
        AskWait(examId, [exam](int error, int seconds) { exam->WaitAnswered(error, seconds); });
    });
    connect(exam, &MExam::Reported, this,
            [this](const QByteArray &examId, const QByteArray &record, bool passed) {
                WExam *row = gateExam && gateExam->id == examId ? gateExam : nullptr;
                if (row) row->passed = passed;
                ExamResult(row, record);
            });
}

void Win::ExamResult(WExam *row, const QByteArray &record) {
    Upload(-2, record, false);
    if (!row || !row->passed) return;
    QJsonArray exams = user.value("exams").toArray();
    exams.append(QString::fromLatin1(row->id.toHex()));
    user.insert("exams", exams);
    QSqlQuery query;
    query.prepare("UPDATE licenses SET user=? WHERE lid=?");
    query.addBindValue(QJsonDocument(user).toJson(QJsonDocument::Compact));
    query.addBindValue(lid);
    query.exec();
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
