#include "WSide.h"

#include "Settings.h"
#include "WPane.h"

#include <QVBoxLayout>

WSide::WSide(QWidget *main) : QFrame(main), main(main) {
    setObjectName("side");
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setFixedWidth(350);
    setMinimumHeight(0);
    setLayoutDirection(Settings::Instance().ltr ? Qt::LeftToRight : Qt::RightToLeft);
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void WSide::AddPane(WPane *pane) {
    pane->hide();
    layout->addWidget(pane);
    panes << pane;
}

void WSide::ShowPane(WPane *pane) {
    for (WPane *p : panes)
        if (p != pane) p->hide();
    pane->show();
}

void WSide::ShowCourses() {
    for (WPane *p : panes)
        p->hide();
}
