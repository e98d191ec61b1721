#include "WQuestion.h"

#include "CourseFiles.h"
#include "ExamRules.h"
#include "LImage.h"
#include "RichText.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// A course text's own direction, by its first strong character outside
// tags and entities; one with none (a formula, a number) follows the
// interface. A plain scan: a long exam has hundreds of these texts.
Qt::LayoutDirection DirectionOf(const QString &html) {
    QChar skipTo;
    for (const QChar c : html) {
        if (!skipTo.isNull()) {
            if (c == skipTo) skipTo = QChar();
            continue;
        }
        if (c == '<' || c == '&') {
            skipTo = c == '<' ? QChar('>') : QChar(';');
            continue;
        }
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL) return Qt::LeftToRight;
        if (d == QChar::DirR || d == QChar::DirAL) return Qt::RightToLeft;
    }
    return QGuiApplication::layoutDirection();
}

QChar Mark(Qt::LayoutDirection direction) {
    return QChar(direction == Qt::RightToLeft ? 0x200F : 0x200E);
}
} // namespace

WQuestion::WQuestion(int number, const ExamQuestion &question, const QVector<int> &cells,
                     const QString &folder, QWidget *parent)
    : QWidget(parent), id(question.id), group(new QButtonGroup(this)) {
    // The question lays out in its own direction (an English question in a
    // Farsi interface reads left to right), and so does its answer grid.
    const QString desc = RichText::Safe(question.desc);
    const Qt::LayoutDirection direction = DirectionOf(desc);
    setLayoutDirection(direction);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(15);
    // The mark again after the number keeps it on the paragraph's side.
    const QChar mark = Mark(direction);
    auto *text = new QLabel(QString("<div>%1%2.%1 %3</div>").arg(mark).arg(number).arg(desc), this);
    text->setObjectName("text");
    text->setWordWrap(true);
    // Rich text from the service: nothing in it may open or fetch anything.
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(text);
    if (!question.image.isEmpty()) {
        // Only a plain name inside the picture folder is read.
        const QString path = CourseFiles::IsPictureName(question.image) && !folder.isEmpty()
                                 ? QDir(folder).filePath(question.image)
                                 : QString();
        layout->addWidget(new LImage(path, this), 0, Qt::AlignHCenter);
    }
    auto *answers = new QWidget(this);
    answers->setObjectName("answers");
    auto *grid = new QGridLayout(answers);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    for (int i = 0; i < question.options.size() && i < cells.size(); ++i) {
        // A layout, not a widget, per cell: a long exam has hundreds of them.
        auto *row = new QHBoxLayout;
        auto *button = new QRadioButton(answers);
        button->setFixedWidth(20);
        group->addButton(button, i);
        const QString option = RichText::Safe(question.options[i]);
        const Qt::LayoutDirection own = DirectionOf(option);
        auto *label = new QLabel(QString("<div>%1%2</div>").arg(Mark(own)).arg(option), answers);
        // Aligned to its own start, whichever side the grid begins on.
        label->setLayoutDirection(own);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setBuddy(button);
        if (i == 0) label->setObjectName("answer");
        row->addWidget(button);
        row->addWidget(label, 1);
        grid->addLayout(row, cells[i] / 2, cells[i] % 2);
    }
    if (question.options.isEmpty()) {
        auto *note = new QLabel(ExamRules::Text(ExamRules::noOptions), answers);
        note->setObjectName("error");
        grid->addWidget(note, 0, 0, 1, 2);
    }
    layout->addWidget(answers);
    connect(group, &QButtonGroup::idClicked, this, &WQuestion::Chosen);
}

void WQuestion::Clear() {
    // An exclusive group keeps one button checked; lift that for the reset.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}
