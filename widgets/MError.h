#pragma once

#include <QFrame>
#include <QPixmap>

class QLabel;
class QPushButton;
class QWidget;

// The error overlay of the player area: an icon, one message and the action
// buttons that fit the failure.
class MError : public QFrame {
    Q_OBJECT
public:
    explicit MError(QWidget *parent = nullptr);

    void Show(int code, int detail, const QString &text);
    void SetMessage(const QString &text, int buttons);
    void SetHelpMessage(const QString &text, const QString &anchor, int buttons,
                        const QString &helpLabel);
    void SetUpdateMessage(const QString &text);

    QString HelpAnchor() const { return helpAnchor; }
    // The help page of the message on show.
    QUrl HelpUrl() const;

signals:
    void Retry();
    void Redownload();
    void CourseRetry();
    void GoExam();
    void Support();

private:
    QPixmap errorIcon;
    QPixmap warningIcon;
    QLabel *icon;
    QLabel *message;
    QWidget *foot;
    QPushButton *redownload;
    QPushButton *retry;
    QPushButton *courseRetry;
    QPushButton *goExam;
    QPushButton *support;
    QPushButton *help;
    QString helpAnchor;
};
