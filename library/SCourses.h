#pragma once

#include "CourseCard.h"
#include "WSPane.h"

#include <QByteArray>
#include <QList>
#include <functional>

class BButton;
class WCourse;

// The side bar's home pane: the courses of the library, most recently
// opened first, rebuilt on every visit.
class SCourses : public WSPane {
    Q_OBJECT
public:
    // Fills the list with the library's courses; false when they could not
    // be read (whoever reads them tells the user why).
    using Lister = std::function<bool(QList<CourseCard> *cards)>;

    explicit SCourses(Lister lister, QWidget *parent = nullptr);

    // False when the library holds no course (the pane then offers to add
    // one) or it could not be read (the pane stays hidden).
    bool Reload();
    void Leave();

    // The header's buttons, public for tests; their clicks leave as the
    // signals below.
    BButton *downloads;
    BButton *settings;
    BButton *add;

signals:
    void DownloadsAsked();
    void SettingsAsked();
    void OpenAsked(const QByteArray &lid, const QByteArray &cid);
    // Open the course and go on where the learner left it.
    void ContinueAsked(const QByteArray &lid, const QByteArray &cid);
    void AddAsked();
    // What the courses' menus ask (see WCourse).
    void FolderChosen(const QByteArray &lid, const QByteArray &cid, const QString &folder);
    void DeleteFilesAsked(const QByteArray &lid, const QByteArray &cid, const QString &folder);
    void DeleteAsked(const QByteArray &lid, const QByteArray &cid);

protected:
    void Search(const QString &text) override;

private:
    // The course's "Continue" to the item last on, if the learner has one.
    static void ShowContinue(WCourse *entry, const CourseCard &course);

    Lister lister;
};
