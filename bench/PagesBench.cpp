// Time to build and first paint a long text page and a long exam, each
// against a peer in the same run: the toolkit's own text browser given the
// same page, and the same exam's widgets laid out by hand without our view.
//   pages-bench  (any platform; offscreen is enough)

#include "ExamClock.h"
#include "ExamItem.h"
#include "ExamRunner.h"
#include "MExam.h"
#include "MText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int runs = 7;
constexpr QSize viewSize(1000, 800);

// Milliseconds of one run: build, show, lay out and paint once.
double Time(const std::function<QWidget *()> &build) {
    QElapsedTimer timer;
    timer.start();
    QWidget *widget = build();
    widget->resize(viewSize);
    widget->show();
    QApplication::processEvents();
    widget->grab();
    const double ms = timer.nsecsElapsed() / 1e6;
    delete widget;
    QApplication::processEvents();
    return ms;
}

// The median of runs, ours and the peer's taken in turn so both see the
// same machine load.
std::pair<double, double> Compare(const std::function<QWidget *()> &ours,
                                  const std::function<QWidget *()> &peer) {
    std::vector<double> a, b;
    Time(ours); // warm caches and fonts for both
    Time(peer);
    for (int i = 0; i < runs; ++i) {
        a.push_back(Time(ours));
        b.push_back(Time(peer));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return {a[runs / 2], b[runs / 2]};
}

QString Page(int paragraphs, int pictures) {
    QString page;
    for (int i = 0; i < paragraphs; ++i) {
        page += QString("<p>Paragraph %1: a lesson's text runs on for a few lines, with "
                        "<b>bold</b> words and a <a href='https://example.com/%1'>link</a>, "
                        "so that the layout has real work to do.</p>")
                    .arg(i);
        if (i % (paragraphs / pictures) == 0)
            page += QString("<img src='/img/p%1.png'>").arg(i % 20);
    }
    return page;
}

ExamItem Exam(int questions) {
    QJsonArray items;
    for (int i = 0; i < questions; ++i)
        items.append(QJsonObject{
            {"_id", QString("%1").arg(i, 24, 16, QChar('0'))},
            {"desc", QString("Question %1: which of these is right?").arg(i)},
            {"opts", QJsonArray{"The first", "The second", "The third", "The fourth"}}});
    return ExamItem::FromJson({{"_id", "e0e0e0e0e0e0e0e0e0e0e0e0"},
                               {"name", "Long exam"},
                               {"exam", QJsonObject{{"mark", 50}, {"time", 30}}},
                               {"items", items}},
                              false);
}

// The exam's widgets without the view: the same rich-text labels and
// style rules, four radio buttons with their labels in a grid, in a scroll
// area, all built and shown at once.
QWidget *PlainExam(const ExamItem &exam) {
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    for (const ExamQuestion &q : exam.questions) {
        auto *box = new QWidget(content);
        auto *v = new QVBoxLayout(box);
        auto *text = new QLabel("<div>" + q.desc + "</div>", box);
        text->setWordWrap(true);
        v->addWidget(text);
        auto *grid = new QGridLayout;
        auto *group = new QButtonGroup(box);
        for (int i = 0; i < q.options.size(); ++i) {
            auto *button = new QRadioButton(box);
            group->addButton(button, i);
            grid->addWidget(button, i / 2, (i % 2) * 2);
            auto *label = new QLabel("<div>" + q.options[i] + "</div>", box);
            label->setWordWrap(true);
            grid->addWidget(label, i / 2, (i % 2) * 2 + 1);
        }
        v->addLayout(grid);
        layout->addWidget(box);
    }
    content->setStyleSheet(
        "QLabel {color: #333; font-size: 15px;}QRadioButton {color: #555; font-size: 13px;}"
        "QRadioButton::indicator::unchecked {border: 2px solid #AAA}"
        "QRadioButton::indicator::checked {border: 2px solid #AAA}");
    area->setWidget(content);
    return area;
}
} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    for (int i = 0; i < 20; ++i) {
        QImage picture(1600 - i * 40, 600, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 18, 150, 200));
        picture.save(dir.filePath(QString("p%1.png").arg(i)));
    }
    const QString page = Page(200, 20);
    // The peer reads the same files by their paths.
    QString peerPage = page;
    peerPage.replace("/img/", dir.path() + "/");

    const auto text = Compare(
        [&] {
            auto *view = new MText;
            view->SetFolder(dir.path());
            view->resize(viewSize);
            view->Show("A long page", page);
            return static_cast<QWidget *>(view);
        },
        [&] {
            auto *view = new QTextBrowser;
            view->resize(viewSize);
            view->setHtml("<h2>A long page</h2>" + peerPage);
            return static_cast<QWidget *>(view);
        });
    std::printf("text page, 200 paragraphs and 20 pictures: ours %.1f ms, QTextBrowser %.1f ms, "
                "ratio %.2f\n",
                text.first, text.second, text.first / text.second);

    SettableExamClock clock(1800000000);
    const ExamItem exam = Exam(100);
    const auto exams = [&](bool start) {
        return Compare(
            [&] {
                auto *view = new MExam(nullptr, &clock);
                view->resize(viewSize);
                view->Show(exam);
                if (start) view->Runner()->Start(); // the questions on show
                return static_cast<QWidget *>(view);
            },
            [&] { return PlainExam(exam); });
    };
    const auto opened = exams(false);
    std::printf("exam of 100 questions, opened: ours %.1f ms, plain widgets shown %.1f ms, "
                "ratio %.2f\n",
                opened.first, opened.second, opened.first / opened.second);
    const auto started = exams(true);
    std::printf("exam of 100 questions, opened and started: ours %.1f ms, plain widgets shown "
                "%.1f ms, ratio %.2f\n",
                started.first, started.second, started.first / started.second);
    return 0;
}
