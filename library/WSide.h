#pragma once

#include <QDir>
#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class QVBoxLayout;
class SCourse;
class SCourses;
class WPane;

// The side bar: owns its panes for the life of the main window and shows
// one of them at a time.
class WSide : public QFrame {
    Q_OBJECT
public:
    // With the program's main window as main, the course list is made and
    // filled at once.
    explicit WSide(QWidget *main);

    // The panes made once the main window has reached the side bar; they
    // connect their buttons to the main window here.
    void BuildPanes();

    // Takes the pane into the bar, hidden.
    void AddPane(WPane *pane);
    // Hides every other pane and shows this one.
    void ShowPane(WPane *pane);
    // Hides every pane; the course list shows itself again when it reloads.
    void ShowCourses();
    // An opened course: the list steps aside for its contents.
    void ShowCourse(const QDir &folder, const QJsonObject &info, const QJsonArray &data,
                    const QJsonObject &user);
    const QList<WPane *> &Panes() const { return panes; }
    SCourses *Courses() const { return courses; }
    SCourse *Course() const { return course; }

private:
    QWidget *main;
    QVBoxLayout *layout;
    QList<WPane *> panes;
    SCourses *courses = nullptr;
    SCourse *course = nullptr;
};
