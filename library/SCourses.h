#pragma once

#include "WSPane.h"

#include <QByteArray>

class BButton;
class WCourse;
struct CourseRow;
struct StoreFault;

// The side bar's home pane: the courses of the store, most recently opened
// first, rebuilt on every visit.
class SCourses : public WSPane {
    Q_OBJECT
public:
    explicit SCourses(QWidget *parent = nullptr);

    // False when the store holds no course (the pane then offers to add
    // one) or the query failed (the pane stays hidden).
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
    void StoreFailed(const StoreFault &fault);

protected:
    void Search(const QString &text) override;

private:
    // The course's "Continue" to the item last on, if the learner has one.
    static void ShowContinue(WCourse *entry, const CourseRow &course);
};
