#include "MText.h"

#include "Contents.h"
#include "CourseFiles.h"
#include "Pictures.h"

#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScreen>
#include <QScroller>
#include <QScrollerProperties>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The natural size of a page picture, once read from its file header.
constexpr int naturalWidth = QTextFormat::UserProperty + 1;
constexpr int naturalHeight = QTextFormat::UserProperty + 2;
// Room left beside a picture: the document's margins and the scroll bar.
constexpr int pictureMargin = 42;

QTextBlockFormat LineFormat() {
    QTextBlockFormat format;
    format.setLineHeight(125, QTextBlockFormat::ProportionalHeight);
    return format;
}

// What a page shows for a picture it may not have, or one still being
// decoded: not null, so the toolkit never goes and reads the file itself.
QImage Blank() {
    QImage blank(1, 1, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::transparent);
    return blank;
}

QTextBlockFormat PictureFormat() {
    QTextBlockFormat format;
    format.setTopMargin(5);
    format.setBottomMargin(10);
    format.setAlignment(Qt::AlignCenter);
    return format;
}
} // namespace

MText::MText(QWidget *parent) : QTextBrowser(parent) {
    setFrameShape(QFrame::NoFrame);
    // Actions-only with no actions: no context menu at all.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Links never navigate the viewer; web links go to the browser.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) {
        if (OutsideLink(url))
            QDesktopServices::openUrl(url);
        else if (url.scheme().isEmpty() && url.path().isEmpty() && url.hasFragment())
            scrollToAnchor(url.fragment());
    });
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    QScrollerProperties properties = QScroller::scroller(viewport())->scrollerProperties();
    properties.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    properties.setScrollMetric(QScrollerProperties::VerticalOvershootPolicy,
                               QVariant::fromValue(QScrollerProperties::OvershootWhenScrollable));
    QScroller::scroller(viewport())->setScrollerProperties(properties);
    document()->setDefaultStyleSheet("pre {white-space: normal}");
    document()->setDocumentMargin(20);
    hide();
}

void MText::SetReserved(int top, int bottom) {
    setViewportMargins(0, top, 0, bottom);
}

void MText::SetFolder(const QString &value) {
    folder = value;
}

QString MText::Prepare(const QString &page) {
    static const QRegularExpression breakBefore(R"(<br/?>\s*<(pre|img))");
    return QString(page).replace(breakBefore, "<\\1");
}

QString MText::PicturePath(const QString &folder, const QUrl &reference) {
    if (folder.isEmpty()) return QString();
    QString path;
    if (reference.isLocalFile())
        path = reference.toLocalFile();
    else if (reference.scheme().isEmpty())
        path = reference.path();
    else
        return QString(); // nothing is fetched from anywhere
    const QString inFolder = QDir(folder).absolutePath() + '/';
    QString name;
    if (path.startsWith(inFolder))
        name = path.mid(inFolder.size());
    else if (path.startsWith("/img/"))
        name = path.mid(5);
    return CourseFiles::IsPictureName(name) ? QDir(folder).filePath(name) : QString();
}

bool MText::OutsideLink(const QUrl &url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

QVariant MText::loadResource(int type, const QUrl &name) {
    // Pictures of the course's folder only; no style sheet, page or file
    // anywhere else is read on the page's behalf. A refusal is a blank
    // picture, whatever was asked: for a null value the document reads the
    // file itself, and the document keeps what it got by address alone, so
    // that bytes given for a style sheet would later be taken for a picture
    // that does not decode, which the toolkit then loads by its name.
    if (type != QTextDocument::ImageResource) return Blank();
    const QString path = PicturePath(folder, name);
    if (path.isEmpty()) return Blank();
    // Decoded no wider than the screen, where the view can be no wider;
    // large ones on a worker thread, shown once they arrive.
    const qreal ratio = devicePixelRatioF();
    const QSize box(qRound((screen() ? screen()->geometry().width() : 1920) * ratio),
                    Pictures::largestSide);
    const QSize size = Pictures::Size(path);
    if (!size.isValid()) return Blank();
    if (Pictures::Quick(size)) {
        const QImage image = Pictures::Read(path, box);
        return image.isNull() ? Blank() : image;
    }
    const unsigned page = shownPage;
    Pictures::Decode(path, box, this, [this, page, name](const QImage &image) {
        if (page != shownPage || image.isNull()) return; // another page is on show
        document()->addResource(QTextDocument::ImageResource, name, image);
        viewport()->update();
    });
    return Blank();
}

QTextFragment MText::Fragment(int position) const {
    const QTextBlock block = document()->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (it.fragment().contains(position)) return it.fragment();
    return QTextFragment();
}

void MText::Show(const QString &title, const QString &page) {
    images.clear();
    ++shownPage;
    setHtml("<h2 style='text-align: center;'>" + title.toHtmlEscaped() + "</h2>" + Prepare(page));
    QTextDocument *doc = document();
    // The page reads the way its text does (an English page in a Farsi
    // interface reads left to right): its first strong letter decides, then
    // its title's, then the interface.
    const bool rtl = Contents::IsRightToLeft(
        doc->toPlainText().mid(doc->begin().length()),
        Contents::IsRightToLeft(title, QGuiApplication::layoutDirection() == Qt::RightToLeft));
    const Qt::LayoutDirection direction = rtl ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(direction);
    QTextOption option = doc->defaultTextOption();
    option.setTextDirection(direction);
    doc->setDefaultTextOption(option);
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                // A fragment of several pictures with one format holds one
                // picture per character.
                for (int i = 0; i < it.fragment().length(); ++i)
                    images << it.fragment().position() + i;

    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(LineFormat());
    // Every block that goes in moves the pictures after it one place on.
    const auto shift = [this](int from) {
        for (int &position : images)
            if (position >= from) ++position;
    };
    for (int i = 0; i < images.size(); ++i) {
        cursor.setPosition(images[i]);
        if (cursor.atBlockStart()) {
            // Already at the start of a line: no empty line above it.
            cursor.setBlockFormat(PictureFormat());
        } else {
            cursor.insertBlock(PictureFormat());
            shift(images[i]);
        }
        const int after = images[i] + 1;
        if (i + 1 < images.size() && images[i + 1] == after) continue; // side by side
        cursor.setPosition(after);
        if (cursor.atBlockEnd()) continue; // the text goes on in a block of its own
        cursor.insertBlock(LineFormat());
        shift(after);
    }
    cursor.endEditBlock();
    show();
    SizeImages();
}

void MText::SizeImages() {
    const int available = width() - pictureMargin;
    // One layout pass for all the pictures, not one per picture.
    QTextCursor edit(document());
    edit.beginEditBlock();
    for (int position : qAsConst(images)) {
        QTextCursor cursor(document());
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        if (!format.isValid()) continue;
        int natural = format.intProperty(naturalWidth);
        if (natural == 0) {
            // The header only, and within the limits of every picture.
            const QSize size = Pictures::Size(PicturePath(folder, QUrl(format.name())));
            // A picture that cannot be read keeps Qt's own size for it.
            natural = size.width() > 0 && size.height() > 0 ? size.width() : -1;
            format.setProperty(naturalWidth, natural);
            format.setProperty(naturalHeight, size.height());
        }
        format.setQuality(100);
        if (natural > 0) {
            const int shown = qMax(1, qMin(available, natural));
            format.setWidth(shown);
            // With both sides known the layout never decodes a picture;
            // only those scrolled into view are read, when painted.
            format.setHeight(
                qMax<qint64>(1, qint64(shown) * format.intProperty(naturalHeight) / natural));
        }
        cursor.setCharFormat(format);
    }
    edit.endEditBlock();
}

void MText::resizeEvent(QResizeEvent *event) {
    if (!images.isEmpty()) SizeImages();
    QTextBrowser::resizeEvent(event);
}

bool MText::event(QEvent *event) {
    const bool handled = QTextBrowser::event(event);
    // The wheel over the page scrolls it and nothing else: at either end
    // the scroll bar lets it pass on, to the player's volume.
    if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return handled;
}
