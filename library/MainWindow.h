#pragma once

#include <QByteArray>
#include <QFontMetrics>
#include <QHash>
#include <QPixmap>
#include <QString>

class QSqlError;
class WContent;
class WMedia;

// What the panes and rows of the side bar ask of the main window. The
// window lives in the application shell above this folder, so the views see
// it only through this face.
class MainWindow {
public:
    virtual ~MainWindow() = default;

    virtual void Course(const QByteArray &lid, const QByteArray &cid, bool retry) = 0;
    virtual void CloseCourse(int code, int detail, const QString &text) = 0;
    virtual void Open(WContent *row) = 0;
    virtual void AddDownload(WMedia *row, bool low) = 0;
    virtual void DeleteFiles(WMedia *row) = 0;
    // True when an error occurred (and its dialog opened).
    virtual bool DbError(const QSqlError &error) = 0;
    // Asks for a licence code and adds its courses to the library.
    virtual void AddCourse() = 0;

    // Drawing helpers made once by the window and shared by every row.
    // Titles are elided to 2300 pixels with these metrics: their font has
    // an average character of about 78 pixels, so about 29 characters stay
    // whatever the screen.
    const QFontMetrics &Metrics() const { return *metrics; }
    QPixmap Icon(const QString &name) const { return icons.value(name); }
    QString Elide(const QString &text) const {
        return metrics->elidedText(text, Qt::ElideRight, 2300);
    }

protected:
    QFontMetrics *metrics = nullptr; // owned by the window
    QHash<QString, QPixmap> icons;
};
