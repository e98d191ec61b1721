#pragma once

#include "SCourse.h"
#include "SCourses.h"

#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>

class QVBoxLayout;
class WContent;
class WMedia;
class WPane;

// The side bar: owns its panes for the life of the main window and shows
// one of them at a time. What the user asks of its panes and rows leaves
// through its signals.
class WSide : public QFrame {
    Q_OBJECT
public:
    explicit WSide(QWidget *parent);

    // Makes the course list, filled by the lister, and the course pane.
    void BuildPanes(SCourses::Lister lister);

    // Takes the pane into the bar, hidden.
    void AddPane(WPane *pane);
    // Hides every other pane and shows this one.
    void ShowPane(WPane *pane);
    // Hides every pane; the course list shows itself again when it reloads.
    void ShowCourses();
    // An opened course: the list steps aside for its contents.
    void ShowCourse(const QDir &folder, const QJsonObject &info, const QJsonArray &data,
                    const QJsonObject &user);
    // A widget that stands under the course's contents while they show
    // (the transcript); wanted: it has something to show.
    void SetAside(QWidget *widget);
    void ShowAside(bool wanted);
    // Rebuilds the course list if it is on show (a course's cover arrived).
    void RefreshCourses();

    // The open course's contents (see SCourse): what the learner has done
    // in the course about to be shown, where the learner is, what was
    // watched and read.
    void SetProgress(const LearnerProgress &progress);
    void SetLast(const QByteArray &id, int seconds);
    void ShowWatched(const QByteArray &id, int seconds);
    void ShowRead(const QByteArray &id);
    // Opens the item the learner was last on; false when there is none.
    bool Continue();
    // The rows around an item: the next one that may be opened, the
    // nearest media item either way (see SCourse::MediaNear), and a row's
    // numbered title.
    WContent *NextAfter(const WContent *item);
    WContent *MediaNear(const WContent *from, int direction);
    bool HasMediaNear(const WContent *from, int direction) const;
    QString ItemTitle(const WContent *item) const;
    // What finds words in the course's pages and captions for its search.
    void SetFindWords(decltype(SCourse::findWords) find);
    // Whether the rows' menus offer the low variant (see WMedia::PreferLow).
    void SetLowWanted(bool low);

    // The panes themselves, for tests; the window talks to the bar.
    const QList<WPane *> &Panes() const { return panes; }
    SCourses *Courses() const { return courses; }
    SCourse *Course() const { return course; }

signals:
    void OpenCourseAsked(const QByteArray &lid, const QByteArray &cid);
    // Open the course and go on with the item last on.
    void ContinueCourseAsked(const QByteArray &lid, const QByteArray &cid);
    void CloseCourseAsked();
    void AddCourseAsked();
    // The course list's buttons for the download list and the settings.
    void DownloadsAsked();
    void SettingsAsked();
    void OpenItemAsked(WContent *row);
    // Open the row at a moment (ms), or as it opens by itself (-1).
    void OpenItemAtAsked(WContent *row, qint64 ms);
    void DownloadAsked(WMedia *row, bool low);
    void DeleteFilesAsked(WMedia *row);
    // What the course list's menus ask (see WCourse).
    void CourseFolderChosen(const QByteArray &lid, const QByteArray &cid, const QString &folder);
    void DeleteCourseFilesAsked(const QByteArray &lid, const QByteArray &cid,
                                const QString &folder);
    void DeleteCourseAsked(const QByteArray &lid, const QByteArray &cid);

protected:
    void changeEvent(QEvent *event) override;

private:
    // Whether the keyboard focus is in the side bar now.
    bool HasFocus() const;
    // Puts the focus on the pane's first row, once the bar takes input.
    void FocusPane(WPane *pane);

    QPointer<WPane> focusDue;    // the pane to focus when the bar is enabled again
    bool keyboardOpened = false; // the course now opening was asked by a key
    QVBoxLayout *layout;
    QList<WPane *> panes;
    SCourses *courses = nullptr;
    SCourse *course = nullptr;
    QWidget *aside = nullptr;
    bool asideWanted = false;
};
