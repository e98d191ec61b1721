#pragma once

#include <QTextBrowser>
#include <QTextFragment>
#include <QVector>

// The text viewer of the player area: a course's text page as a scrolled
// rich-text document under a centred title, its pictures centred on lines
// of their own and never wider than the view. Pictures come only from the
// course's picture folder; links open in the browser, and only web links.
class MText : public QTextBrowser {
    Q_OBJECT
public:
    explicit MText(QWidget *parent = nullptr);

    // The course's picture folder; page pictures are plain names inside it.
    void SetFolder(const QString &folder);
    void Show(const QString &title, const QString &page);
    // Bands at the top and the bottom that the page keeps clear: the player
    // area's title bar above, its floating side-bar button below.
    void SetReserved(int top, int bottom);

    // The page with a line break before a picture or a preformatted block
    // dropped.
    static QString Prepare(const QString &page);
    // The file a page's picture reference names, or empty when it names
    // anything but a plain name in the folder.
    static QString PicturePath(const QString &folder, const QUrl &reference);
    // Only http and https addresses leave for the browser.
    static bool OutsideLink(const QUrl &url);

    // Image fragments of the shown document, in document order.
    int ImageCount() const { return images.size(); }

protected:
    bool event(QEvent *event) override;
    QVariant loadResource(int type, const QUrl &name) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void SizeImages();
    QTextFragment Fragment(int index) const;

    QString folder;
    QVector<int> images;    // positions of the image characters, refreshed as blocks go in
    unsigned shownPage = 0; // counts the pages shown, so late pictures find their own
};
