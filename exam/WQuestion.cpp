#include "WQuestion.h"

#include "CourseFiles.h"
#include "ExamRules.h"
#include "LImage.h"
#include "RichText.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

WQuestion::WQuestion(int number, const ExamQuestion &question, const QVector<int> &cells,
                     const QString &folder, QWidget *parent)
    : QWidget(parent), id(question.id), group(new QButtonGroup(this)) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 20, 0, 20);
    layout->setSpacing(15);
    auto *text = new QLabel(QString("<div>%1%2. %3</div>")
                                .arg(QChar(0x200F))
                                .arg(number)
                                .arg(RichText::Safe(question.desc)),
                            this);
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
        auto *label = new QLabel(
            QString("<div>%1%2</div>").arg(QChar(0x200F)).arg(RichText::Safe(question.options[i])),
            answers);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setBuddy(button);
        if (i == 0) label->setObjectName("answer");
        row->addWidget(button);
        row->addWidget(label, 1);
        grid->addLayout(row, cells[i] / 2, cells[i] % 2);
    }
    if (question.options.isEmpty()) {
        auto *note = new QLabel(QString::fromUtf8(ExamRules::noOptions), answers);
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
