#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QVBoxLayout;
class QHBoxLayout;

// The program's one dialog: frameless, application-modal, with an optional
// title, a body and a row of buttons that close it before they act (unless
// told to keep it open).
class WDialog : public QDialog {
    Q_OBJECT
public:
    explicit WDialog(QWidget *parent = nullptr);

    WDialog *SetTitle(const QString &text);
    void SetBody(QWidget *widget);
    WDialog *SetMessage(const QString &text, bool openNow = false);
    // Whether a button closes the dialog before it acts; one that keeps it
    // open (a form's submit) closes it itself when it is done.
    enum Closing { Closes, KeepsOpen };
    WDialog *AddButton(const QString &text, std::function<void()> action = {},
                       Closing closing = Closes);
    // Closes the dialog and lets the event loop delete it.
    void Dismiss();

protected:
    bool event(QEvent *e) override;

private:
    bool moving = false;
    QPoint lastPos;
    QWidget *body;
    QLabel *head;
    QVBoxLayout *column;
    QHBoxLayout *row;
};
