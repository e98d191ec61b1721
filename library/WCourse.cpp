#include "WCourse.h"

#include "Access.h"
#include "RowArt.h"
#include "RowInput.h"

#include "Contents.h"
#include "CourseCard.h"
#include "CourseFiles.h"
#include "Pictures.h"
#include "Profile.h"
#include "RichText.h"
#include "WAction.h"
#include "WDialog.h"
#include "WebLinks.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>
#include <QtMath>

WCourse::WCourse(const CourseCard &course, QWidget *parent) : QWidget(parent) {
    setObjectName("course");
    grabGesture(Qt::TapAndHoldGesture);
    lid = course.lid;
    cid = course.cid;
    path = course.path;
    segment = course.segment;
    const QJsonObject &info = course.info;
    const QString title = info.value("name").toString();
    const QString description = info.value("desc").toString();
    searchName = title.toLower();
    searchDesc = description.toLower();

    // Laid out the way the course's name reads, as the contents' rows are.
    const bool rtl = Contents::IsRightToLeft(title, QGuiApplication::isRightToLeft());
    setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    const QString mark(QChar(rtl ? 0x200F : 0x200E));
    auto *card = new QHBoxLayout(this);
    card->setContentsMargins(0, 0, 0, 0);
    card->setSpacing(10);
    // The course's picture, once an opening has fetched it into the
    // course's picture folder.
    const QString pictureName = info.value("img").toString();
    const QString picturePath = QDir(path).filePath("data/" + pictureName);
    const QSize pictureSize =
        CourseFiles::IsPictureName(pictureName) ? Pictures::Size(picturePath) : QSize();
    if (pictureSize.isValid()) {
        picture = new QLabel(this);
        picture->setObjectName("picture");
        // Decoded just large enough to fill the square; a large picture on
        // a worker thread.
        const int side = qCeil(pictureSide * devicePixelRatioF());
        Pictures::Load(picturePath, pictureSize.scaled(side, side, Qt::KeepAspectRatioByExpanding),
                       picture, [label = picture](const QImage &image) {
                           if (image.isNull()) return;
                           label->setPixmap(QPixmap::fromImage(image)
                                                .scaled(pictureSide, pictureSide,
                                                        Qt::KeepAspectRatioByExpanding,
                                                        Qt::SmoothTransformation)
                                                .copy(0, 0, pictureSide, pictureSide));
                       });
        picture->setFixedSize(pictureSide, pictureSide);
        picture->setCursor(Qt::PointingHandCursor);
        card->addWidget(picture, 0, Qt::AlignTop);
    }
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    card->addLayout(layout, 1);
    name = new QLabel(mark + RichText::Safe(RowArt::Elide(title)), this);
    name->setObjectName("name");
    name->setCursor(Qt::PointingHandCursor);
    name->setToolTip(RichText::Safe(searchName));
    layout->addWidget(name);
    auto *desc = new QLabel(
        "<div style='line-height: 1.1;'>" + mark + RichText::Safe(description) + "</div>", this);
    desc->setObjectName("desc");
    desc->setTextInteractionFlags(Qt::NoTextInteraction);
    desc->setContentsMargins(0, 0, 0, 0);
    OpenWebLinks(desc);
    desc->setWordWrap(true);
    layout->addWidget(desc);
    RowFocus::Mark(this);
    Access::SetRole(this, QAccessible::ListItem);
    Access::Name(this, title,
                 QTextDocumentFragment::fromHtml(RichText::Safe(description)).toPlainText());
    texts = layout;
}

void WCourse::Activate() {
    if (isEnabled()) emit OpenAsked(lid, cid);
}

namespace {
// The card's "Continue": a button of its own inside the card, so that its
// click is not the card's. It is a stop of the list after its card: Tab and
// the arrows reach it as they reach the cards, a click never gives it the
// focus (the other buttons' way), and Enter or Space presses it; no course
// is open while the list shows, so Space has nothing to play. Its text is
// a label inside it, for the item's markup.
class ContinueButton : public QPushButton {
public:
    ContinueButton(const QString &html, QWidget *parent) : QPushButton(parent) {
        setObjectName("continue");
        RowFocus::Mark(this);
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        setStyleSheet("#continue {border: none; background: transparent; padding: 0}");
        auto *layout = new QHBoxLayout(this);
        // A little room inside the focus frame.
        layout->setContentsMargins(4, 1, 4, 1);
        auto *label = new QLabel(html, this);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        layout->addWidget(label);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    bool event(QEvent *event) override {
        // The menu key goes on to the card, for the card's menu.
        if (HandleRowKeys(this, event, [this] { animateClick(); }, {})) return true;
        return QPushButton::event(event);
    }
};
} // namespace

void WCourse::SetContinue(const QString &item) {
    delete continueRow;
    const QString text = QString(QChar(0x25B6)) + ' ' + tr("Continue %1").arg(item);
    auto *button = new ContinueButton(RichText::Safe(RowArt::Elide(text)), this);
    connect(button, &QPushButton::clicked, this, [this] { emit ContinueAsked(lid, cid); });
    button->setToolTip(RichText::Safe(item));
    // Read out as the words on it, without the arrow or the markup.
    button->setAccessibleName(
        QTextDocumentFragment::fromHtml(RichText::Safe(tr("Continue %1").arg(item))).toPlainText());
    continueRow = button;
    texts->addWidget(continueRow);
}

bool WCourse::event(QEvent *event) {
    if (!isEnabled()) return QWidget::event(event);
    if (HandleRowInput(
            this, event, [this] { emit OpenAsked(lid, cid); },
            [this](const QPoint &at) { Menu(at); }))
        return true;
    if (HandleRowKeys(
            this, event, [this] { Activate(); }, [this](const QPoint &at) { Menu(at); }))
        return true;
    return QWidget::event(event);
}

QMenu *WCourse::MakeMenu() {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QString base = "https://" + Profile::HelpBase() + "/" + QString::fromLatin1(lid.toHex());
    const QString course = QString::fromLatin1(cid.toHex());
    const auto add = [&](const QString &text, auto action) {
        auto *entry = new WAction(text, menu);
        connect(entry, &QAction::triggered, this, action);
        menu->addAction(entry);
    };
    add(tr("Support Page"),
        [base, course] { QDesktopServices::openUrl(QUrl(base + "/" + course)); });
    add(tr("Download Page"), [this, base, course] {
        QDesktopServices::openUrl(QUrl(base + "/" + segment + "/#" + course));
    });
    add(tr("Show Storage Location"), [this] { ShowStorage(); });
    add(tr("Change Storage Location"), [this] { ChangeStorage(); });
    add(tr("Delete Files"), [this] { AskDeleteFiles(); });
    add(tr("Delete Course"), [this] { AskDeleteCourse(); });
    return menu;
}

void WCourse::Menu(const QPoint &global) {
    MakeMenu()->exec(global);
}

void WCourse::ShowStorage() {
    // A local folder, never an address parsed out of the path: a folder
    // named like "https:..." must not reach the browser.
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return;
    auto *dialog = new WDialog(this);
    const QString folder = path;
    dialog->AddButton(tr("Copy"), [folder] { QApplication::clipboard()->setText(folder); });
    dialog->SetMessage(path, true);
}

void WCourse::ChangeStorage() {
    const QString chosen = QFileDialog::getExistingDirectory(this, tr("Choose New Location"), path,
                                                             QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty()) return;
    path = chosen;
    emit FolderChosen(lid, cid, path);
}

void WCourse::AskDeleteFiles() {
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Cancel"));
    // The folder as it was when the question was asked.
    const QString folder = path;
    dialog->AddButton(tr("Delete Files"),
                      [this, folder] { emit DeleteFilesAsked(lid, cid, folder); });
    // The name is the service's text, shown as it stands, never as markup.
    dialog->SetMessage(tr("Delete %1 Files?").arg(searchName.toHtmlEscaped()), true);
}

void WCourse::AskDeleteCourse() {
    auto *dialog = new WDialog(this);
    dialog->AddButton(tr("Cancel"));
    dialog->AddButton(tr("Delete Course"), [this] {
        emit DeleteAsked(lid, cid);
        emit Removed();
    });
    dialog->SetMessage(tr("Delete %1 Course?").arg(searchName.toHtmlEscaped()), true);
}
