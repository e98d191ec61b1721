#pragma once

#include <QByteArray>
#include <QStringList>
#include <QWidget>

class QLabel;
class QMenu;
class QVBoxLayout;
struct CourseCard;

// A course of the course list: its name and description. A left click
// opens it; the right button or a long touch opens its menu. What the menu
// changes in the store or on disk leaves as a signal.
class WCourse : public QWidget {
    Q_OBJECT
public:
    static constexpr int pictureSide = 64; // pixels
    WCourse(const CourseCard &course, QWidget *parent = nullptr);

    // The row's menu, built afresh; Menu runs it.
    QMenu *MakeMenu();
    void Menu(const QPoint &global);

    void ShowStorage();
    void ChangeStorage();
    void AskDeleteFiles();
    void AskDeleteCourse();
    // Offers to go on with the item last on, named by text.
    void SetContinue(const QString &item);

public slots:
    // Opens the course: a click, Enter, or the press action of assistive
    // technology.
    void Activate();

public:
    QLabel *name;
    QLabel *picture = nullptr;      // the course's picture, when it is on disk
    QWidget *continueRow = nullptr; // only when the learner was on an item
    QString searchName;
    QString searchDesc;
    QString path; // the storage folder
    QByteArray lid, cid;
    QString segment; // the licence's access segment, lowercase hexadecimal

signals:
    void OpenAsked(const QByteArray &lid, const QByteArray &cid);
    void ContinueAsked(const QByteArray &lid, const QByteArray &cid);
    // The course's files were moved to the folder by the learner.
    void FolderChosen(const QByteArray &lid, const QByteArray &cid, const QString &folder);
    // Delete the files the program wrote for the course in its folder.
    void DeleteFilesAsked(const QByteArray &lid, const QByteArray &cid, const QString &folder);
    // Take the course out of the library.
    void DeleteAsked(const QByteArray &lid, const QByteArray &cid);
    // After DeleteAsked: the list must be rebuilt.
    void Removed();

protected:
    bool event(QEvent *event) override;

private:
    QVBoxLayout *texts = nullptr; // name, description, continue
};
