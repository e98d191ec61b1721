#pragma once

#include <QFrame>
#include <QIcon>

class BButton;
class QPushButton;

// The title bar over the player: the program's name, which opens its web
// site, and the window buttons of the frameless main window.
class WHead : public QFrame {
    Q_OBJECT
public:
    explicit WHead(QWidget *parent = nullptr);

    void SetWindowState(bool maximized, bool fullScreen);
    void SetPinned(bool pinned);
    // The web site: the help base without its first label and language.
    static QString SiteAddress(const QString &helpBase);

    // The bar's buttons, public for tests; the window buttons' clicks leave
    // as the signals below.
    QPushButton *title;
    BButton *pin;
    BButton *min;
    BButton *max;
    BButton *norm;
    BButton *full;
    BButton *close;

signals:
    void PinAsked();
    void NormalAsked();
    void FullScreenAsked();
    void MinimizeAsked();
    void MaximizeAsked();
    void CloseAsked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QIcon pinIcon{":/img/pin.svg"};
    QIcon pinOnIcon{":/img/pin_on.svg"};
};
