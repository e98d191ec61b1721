#include "MExam.h"

#include "BLoad.h"
#include "ExamClock.h"
#include "ExamRules.h"
#include "ExamRunner.h"
#include "WQuestion.h"

#include <QGuiApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QResizeEvent>
#include <QScrollBar>
#include <QScroller>
#include <QVBoxLayout>

namespace {
const char *const contentStyle =
    "QLabel {color: #333; font-size: 15px;}QRadioButton {color: #555; font-size: 13px;}"
    "QRadioButton::indicator::unchecked {border: 2px solid #AAA}"
    "QRadioButton::indicator::checked {border: 2px solid #AAA}QGroupBox {border: 0}"
    "BLoad {background: #409; border-radius: 5px}BLoad QLabel {color: #FFF; font-weight: bold}"
    "#question {border-top: 1px dotted #666}#image {border: 1px solid #999}"
    "#feature {color: #555; font-weight: bold; padding-top: 10px; font-size: 14px;}"
    "#result {font-size: 14px; font-weight: bold}"
    "#error {color: #B05; font-size: 14px; font-weight: bold}"
    "#head {background: #EEE; border-radius: 3px}";

QLabel *Notice(const QString &name, const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->hide();
    return label;
}
} // namespace

MExam::MExam(QWidget *parent, ExamClock *clock)
    : QScrollArea(parent), runner(new ExamRunner(clock ? clock : new SystemExamClock(this), this)),
      timer(new QLabel("00:00:00", this)) {
    setStyleSheet("QScrollArea {background: #FFF}QScrollBar::handle {background: #61D}");
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The view reads in the interface's language; each question and answer
    // then takes its own direction.
    setLayoutDirection(QGuiApplication::layoutDirection());
    QScroller::grabGesture(viewport(), QScroller::LeftMouseButtonGesture);
    timer->setObjectName("timer");
    // Dark enough over the white page for the white figures to read.
    timer->setStyleSheet("background: rgba(0,0,0,0.6); color: #FFF; font-size: 15px; "
                         "font-weight: bold; border-radius: 3px");
    timer->setFixedHeight(34);
    timer->setContentsMargins(15, 0, 15, 0);
    timer->hide();
    connect(runner, &ExamRunner::Changed, this, &MExam::Sync);
    connect(runner, &ExamRunner::WaitAsked, this, &MExam::WaitAsked);
    connect(runner, &ExamRunner::Reported, this, &MExam::Reported);
    connect(runner, &ExamRunner::ActiveChanged, this, &MExam::ActiveChanged);
    connect(runner, &ExamRunner::ChoicesCleared, this, [this] {
        for (WQuestion *question : qAsConst(questions))
            question->Clear();
    });
}

void MExam::SetFolder(const QString &value) {
    // Another course: any exam shown from the last one is gone. The same
    // course, opened again, keeps its exam (the folder can come late, once
    // the course picture has been fetched).
    if (!folder.isEmpty() && value != folder) runner->Close();
    folder = value;
}

bool MExam::Active() const {
    return runner->Active();
}

void MExam::Show(const ExamItem &exam) {
    // Build before the runner settles, so its first state finds the widgets.
    const bool same = runner->GetState() != ExamRunner::Closed && exam.id == runner->Exam().id;
    if (!same) {
        timer->hide();
        Build(exam);
    }
    show();
    runner->Open(exam);
    Sync();
}

void MExam::Build(const ExamItem &exam) {
    auto *content = new QWidget;
    content->setStyleSheet(contentStyle);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(5);

    auto *head = new QWidget(content);
    head->setObjectName("head");
    auto *headLayout = new QVBoxLayout(head);
    headLayout->setContentsMargins(20, 20, 20, 20);
    headLayout->setSpacing(0);
    auto *title =
        new QLabel("<div style='font-size: 18px; font-weight: bold; text-align: center'>" +
                       exam.title.toHtmlEscaped() + "</div>",
                   head);
    title->setWordWrap(true);
    headLayout->addWidget(title);
    const QString conditions = ExamRules::Conditions(exam);
    if (!conditions.isEmpty()) {
        auto *feature =
            new QLabel("<div style='white-space: pre-wrap; line-height: 1.3; "
                       "text-align: center'>" +
                           QString(QChar(layoutDirection() == Qt::RightToLeft ? 0x200F : 0x200E)) +
                           conditions + "</div>",
                       head);
        feature->setObjectName("feature");
        feature->setWordWrap(true);
        headLayout->addWidget(feature);
    }
    layout->addWidget(head);

    list = new QWidget(content);
    list->hide();
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(0);
    questions.clear();
    layout->addWidget(list);

    end = new BLoad(tr("End Exam"), content);
    end->hide();
    layout->addWidget(end);
    start = new BLoad(tr("Start Exam"), content);
    start->hide();
    layout->addWidget(start);
    layout->addSpacing(5);
    connect(end, &BLoad::Clicked, runner, &ExamRunner::End);
    connect(start, &BLoad::Clicked, runner, &ExamRunner::Start);

    connection = Notice("error", ExamRules::Text(ExamRules::noConnection), content);
    timeOver = Notice("error", ExamRules::Text(ExamRules::timeOver), content);
    result = Notice("result", QString(), content);
    wait = Notice("error", QString(), content);
    empty = Notice("error", ExamRules::Text(ExamRules::noQuestions), content);
    for (QLabel *label : {connection, timeOver, result, wait, empty})
        layout->addWidget(label);
    layout->addStretch(1);
    setWidget(content); // deletes the previous content
}

// The questions are made when they are first shown: a long exam opens at
// once, and one waiting out its retake never makes them.
void MExam::MakeQuestions() {
    const ExamItem &exam = runner->Exam();
    auto *listLayout = static_cast<QVBoxLayout *>(list->layout());
    for (int i = 0; i < exam.questions.size(); ++i) {
        const ExamQuestion &item = exam.questions[i];
        auto *question = new WQuestion(
            i + 1, item, ExamRules::Shuffle(item.options.size(), *QRandomGenerator::system()),
            folder, list);
        // The dotted rule stands between questions, not above the first.
        question->setObjectName(i ? "question" : "");
        connect(question, &WQuestion::Chosen, this,
                [this, i](int option) { runner->Choose(i, option); });
        listLayout->addWidget(question);
        questions << question;
    }
}

void MExam::Sync() {
    if (!start) return;
    const ExamRunner::State state = runner->GetState();
    const ExamItem &exam = runner->Exam();
    const bool attempt = state == ExamRunner::Attempt;
    const bool passed = state == ExamRunner::Passed;
    if ((attempt || passed) && questions.isEmpty()) MakeQuestions();
    // A new style sheet polishes every widget below again: only on a change.
    const QString answers =
        passed ? QString("#answer {color: %1}").arg(ExamRules::passColour) : QString();
    if (list->styleSheet() != answers) list->setStyleSheet(answers);
    list->setVisible(attempt || passed);
    end->setVisible(attempt);
    start->setVisible(!exam.questions.isEmpty() &&
                      (state == ExamRunner::Ready || state == ExamRunner::Asking));
    start->SetBusy(state == ExamRunner::Asking);
    empty->setVisible(exam.questions.isEmpty());
    connection->setVisible(runner->ConnectionFailed());
    timeOver->setVisible(runner->TimedOut());
    if (runner->ResultShown())
        result->setText(
            ExamRules::ResultText(passed, runner->CorrectCount(), exam.questions.size()));
    result->setVisible(runner->ResultShown());
    wait->setVisible(state == ExamRunner::Waiting);
    if (state == ExamRunner::Waiting) wait->setText(runner->CountdownText());
    timer->setVisible(attempt && exam.time > 0);
    timer->setText(runner->TimeText());
    timer->adjustSize();
}

void MExam::WaitAnswered(int error, int seconds) {
    runner->WaitAnswered(error, seconds);
}

void MExam::SetReserved(int top, int bottom) {
    // The page scrolls between the bands that the player's bars and its
    // floating buttons take, never under them.
    setViewportMargins(0, top, 0, bottom);
}

void MExam::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    timer->move(18, height() - 48);
}

bool MExam::event(QEvent *event) {
    const bool handled = QScrollArea::event(event);
    // The wheel over the page scrolls it and nothing else: at either end
    // the scroll bar lets it pass on, to the player's volume.
    if (event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return handled;
}
