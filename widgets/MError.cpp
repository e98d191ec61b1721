/*
 * Builds the player area's error overlay (an icon, a word-wrapped message and a bar of buttons)
 * and fills it from error codes. Show asks DescribeError for a view, picks the icon, then hands
 * off to one of three setters. SetHelpMessage and SetUpdateMessage both go through SetMessage with
 * ButtonSet::BarOnly added to the set, then show the help button and store the anchor that HelpUrl
 * later turns into a page address. The action buttons only re-emit their click as this class's
 * signals; the help button opens HelpUrl itself.
 */
#include "MError.h"

#include "Access.h"
#include "ErrorCatalogue.h"
#include "Help.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// The renderer scales the whole drawing into the 80 by 80 pixmap, drawn on a transparent ground so
// the overlay shows around the icon.
QPixmap RenderIcon(const QString &path) {
    QPixmap pixmap(80, 80);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(path);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}
} // namespace

MError::MError(QWidget *parent)
    : QFrame(parent), errorIcon(RenderIcon(":/img/error.svg")),
      warningIcon(RenderIcon(":/img/errory.svg")) {
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *panel = new QWidget(this);
    panel->setMaximumSize(350, 210);
    // With an Ignored policy the panel takes whatever the layout offers, up to 350 by 210, so a
    // small player area can squeeze the overlay.
    panel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    outer->addWidget(panel);

    auto *column = new QVBoxLayout(panel);
    column->setSpacing(15);
    column->setContentsMargins(8, 8, 8, 8);
    icon = new QLabel(panel);
    icon->setObjectName("icon");
    message = new QLabel(panel);
    message->setObjectName("message");
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setStyleSheet("font-size: 14px");

    foot = new QWidget(panel);
    foot->setObjectName("Foot");
    auto *footLayout = new QHBoxLayout(foot);
    footLayout->setContentsMargins(5, 0, 5, 0);
    auto *btns = new QWidget(foot);
    btns->setObjectName("Btns");
    btns->setCursor(Qt::PointingHandCursor);
    footLayout->addWidget(btns);
    auto *row = new QHBoxLayout(btns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(1);

    // The buttons sit in the row in the order they are made; which ones a message shows is decided
    // only in SetMessage.
    auto addButton = [&](const char *name, const QString &label) {
        auto *b = new QPushButton(label, btns);
        b->setObjectName(name);
        b->setAutoDefault(true); // Enter presses the focused button
        row->addWidget(b);
        return b;
    };
    redownload = addButton("redownload", tr("Redownload"));
    retry = addButton("retry", tr("Retry"));
    courseRetry = addButton("courseRetry", tr("Retry"));
    goExam = addButton("goExam", tr("Go to Exam"));
    support = addButton("support", tr("Support"));
    // Its text comes later, from SetHelpMessage or SetUpdateMessage.
    help = addButton("help", QString());

    column->addStretch(1);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addWidget(message);
    column->addWidget(foot);
    column->addStretch(1);

    connect(redownload, &QPushButton::clicked, this, &MError::Redownload);
    connect(retry, &QPushButton::clicked, this, &MError::Retry);
    connect(courseRetry, &QPushButton::clicked, this, &MError::CourseRetry);
    connect(goExam, &QPushButton::clicked, this, &MError::GoExam);
    connect(support, &QPushButton::clicked, this, &MError::Support);
    connect(help, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(HelpUrl()); });
    // Read out as soon as it shows, wherever the focus is.
    Access::SetRole(this, QAccessible::AlertMessage);
    // The overlay starts hidden; only SetMessage shows it.
    hide();
}

QUrl MError::HelpUrl() const {
    // The installed page has one section per kind of fault: "errors#net7"
    // is its "net", the update page's "#p1" its "update".
    static const QRegularExpression number("\\d+$");
    // Without a '#', indexOf gives -1, so mid starts at 0 and the whole anchor, minus trailing
    // digits, names the section.
    QString section = helpAnchor.mid(helpAnchor.indexOf('#') + 1).remove(number);
    if (section == "p") section = "update";
    return Help::Url("help/" + helpAnchor, section);
}

void MError::Show(int code, int detail, const QString &text) {
    // The icon is set before the switch, so it changes even when the view is Hidden.
    const ErrorView view = DescribeError(code, detail, text);
    icon->setPixmap(view.warning ? warningIcon : errorIcon);
    switch (view.kind) {
    case ErrorView::Hidden:
        hide();
        break;
    case ErrorView::Plain:
        SetMessage(view.message, view.buttons);
        break;
    case ErrorView::Help:
        SetHelpMessage(view.message, view.helpAnchor, view.buttons, view.helpLabel);
        break;
    case ErrorView::Update:
        SetUpdateMessage(view.message);
        break;
    }
}

void MError::SetMessage(const QString &text, int buttons) {
    // With an empty button set the whole foot is hidden, not just the buttons.
    foot->setVisible(buttons != 0);
    message->setText(text);
    help->hide();
    redownload->setVisible(buttons & ButtonSet::Redownload);
    retry->setVisible(buttons & ButtonSet::Retry);
    courseRetry->setVisible(buttons & ButtonSet::CourseRetry);
    goExam->setVisible(buttons & ButtonSet::GoExam);
    support->setVisible(buttons & ButtonSet::Support);
    // The message may hold HTML; the accessible name gets its plain text so the alert is read
    // without markup.
    setAccessibleName(QTextDocumentFragment::fromHtml(text).toPlainText());
    show();
    Access::Announce(this);
}

void MError::SetHelpMessage(const QString &text, const QString &anchor, int buttons,
                            const QString &helpLabel) {
    SetMessage(text, buttons | ButtonSet::BarOnly);
    help->setText(helpLabel);
    help->show();
    // SetMessage never clears helpAnchor, so after a later plain message HelpUrl still returns the
    // last help page.
    helpAnchor = anchor;
}

void MError::SetUpdateMessage(const QString &text) {
    SetMessage(text, ButtonSet::BarOnly);
    help->setText(tr("App DL"));
    help->show();
    // This gives "../#p1", which HelpUrl maps to the section "update".
    helpAnchor = QString("../#p%1").arg(1);
}
