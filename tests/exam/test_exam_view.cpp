// The exam view driven through its widgets: header, start, choosing,
// ending, the pass and failure displays, the countdown, pictures, and the
// time limit on a settable clock.

#include "BLoad.h"
#include "ExamClock.h"
#include "ExamItem.h"
#include "ExamRunner.h"
#include "LImage.h"
#include "MExam.h"
#include "Store.h"
#include "TestSupport.h"
#include "WQuestion.h"

#include <QButtonGroup>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTranslator>
#include <QtTest/qtestspontaneevent.h>
#include <QtTest>
#include <memory>

namespace {
QString Id(int n) {
    return QString("%1").arg(n, 24, 16, QChar('0'));
}

ExamItem Exam(const QJsonObject &conditions, const QString &image = QString(), int count = 2) {
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        QJsonObject q{{"_id", Id(0x100 + i)},
                      {"desc", QString("سوال %1").arg(i + 1)},
                      {"opts", QJsonArray{"درست", "نادرست", "شاید", "هرگز"}}};
        if (i == 0 && !image.isEmpty()) q["img"] = image;
        items.append(q);
    }
    return ExamItem::FromJson(
        {{"_id", Id(0xE0)}, {"name", "آزمون"}, {"exam", conditions}, {"items", items}}, false);
}

void Click(QWidget *widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

QLabel *Label(QWidget *root, const QString &text) {
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->text().contains(text)) return label;
    return nullptr;
}
// Stands where the player is: counts the wheel turns that reach it.
class Holder : public QWidget {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent *event) override {
        ++wheels;
        event->accept();
    }
};

// A wheel turn from the window system at the middle of the widget, passed on
// to the parents as long as no one takes it.
void Wheel(QWidget *widget, int delta) {
    const QPointF at = widget->rect().center();
    QWheelEvent wheel(at, widget->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(widget, &wheel);
}
} // namespace

class TestExamView : public QObject {
    Q_OBJECT
    std::unique_ptr<TempDataDir> data;
    std::unique_ptr<SettableExamClock> clock;
    std::unique_ptr<MExam> view;

    void Choose(int question, int option) {
        Click(view->Questions()[question]->group->button(option));
    }

    // The catalogue the program ships, and the direction it brings.
    std::unique_ptr<QTranslator> catalogue;
    void Use(const QString &language) {
        if (catalogue) QCoreApplication::removeTranslator(catalogue.get());
        catalogue = std::make_unique<QTranslator>();
        QVERIFY(catalogue->load(":/qm/" + language));
        QCoreApplication::installTranslator(catalogue.get());
        QGuiApplication::setLayoutDirection(language == "English" ? Qt::LeftToRight
                                                                  : Qt::RightToLeft);
    }

private slots:
    // The Farsi interface unless a test says otherwise.
    void initTestCase() { Use("Farsi"); }
    void init() {
        data = std::make_unique<TempDataDir>();
        QVERIFY(OpenStore());
        clock = std::make_unique<SettableExamClock>(1800000000);
        view = std::make_unique<MExam>(nullptr, clock.get());
        view->resize(800, 900);
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(QDir(data->path()).filePath("q.png")));
        view->SetFolder(data->path());
    }
    void cleanup() {
        view.reset();
        clock.reset();
        QSqlDatabase::database().close();
        data.reset();
    }

    // Start, answer one of two, end: mark 50 passes, the right options turn
    // green, and the record names the answers.
    void passThroughClicks() {
        QSignalSpy reported(view.get(), &MExam::Reported);
        view->Show(Exam({{"mark", 50}, {"preq", 1}}, "q.png"));
        QCOMPARE(view->layoutDirection(), Qt::RightToLeft);
        QLabel *feature = view->widget()->findChild<QLabel *>("feature");
        QVERIFY(feature && feature->text().contains("پیش نیاز مطالب بعدی"));
        QVERIFY(view->StartButton()->isVisible());
        QVERIFY(view->Questions().isEmpty()); // made when an attempt shows them
        Click(view->StartButton());
        QVERIFY(view->Active());
        QTRY_VERIFY(view->Questions()[1]->isVisible());
        QVERIFY(view->EndButton()->isVisible());
        QVERIFY(!view->StartButton()->isVisible());
        // The first question has no separator above it, the second has.
        QCOMPARE(view->Questions()[0]->objectName(), QString());
        QCOMPARE(view->Questions()[1]->objectName(), QString("question"));
        for (WQuestion *q : view->Questions())
            QCOMPARE(q->findChildren<QLabel *>("answer").size(), 1);
        Choose(0, 0);
        Choose(1, 2);
        Click(view->EndButton());
        QVERIFY(!view->Active());
        QCOMPARE(reported.size(), 1);
        QCOMPARE(reported[0][2].toBool(), true);
        QCOMPARE(reported[0][1].toByteArray().toHex(),
                 QByteArray(Id(0xE0).toLatin1() + "01" + Id(0x100).toLatin1() + "00" +
                            Id(0x101).toLatin1() + "02"));
        QLabel *result = view->widget()->findChild<QLabel *>("result");
        QVERIFY(result->isVisible());
        QVERIFY(result->text().contains("پاسخ صحیح به 1 از 2 سوال، حداقل نمره کسب شد."));
        QVERIFY(view->Questions()[0]->isVisible());
        QVERIFY(
            view->Questions()[0]->parentWidget()->styleSheet().contains("#answer {color: #076}"));
        QVERIFY(!view->EndButton()->isVisible());
    }

    // The wheel over an exam scrolls its questions; at the end it goes no
    // further, and never on to the player behind.
    void wheelStaysOnExam() {
        Holder player;
        view->setParent(&player);
        // The fixture deletes the view, however the test ends.
        const auto release = qScopeGuard([this] { view->setParent(nullptr); });
        player.resize(800, 400);
        view->resize(800, 400);
        view->Show(Exam({{"mark", 50}}, QString(), 20));
        player.show();
        QVERIFY(QTest::qWaitForWindowExposed(&player));
        Click(view->StartButton());
        QTRY_VERIFY(view->Questions()[19]->isVisible());
        QScrollBar *bar = view->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        Wheel(view->viewport(), -120);
        QVERIFY(bar->value() > 0);
        bar->setValue(bar->maximum());
        Wheel(view->viewport(), -120);
        Wheel(view->Questions()[19], -120); // over a question's own widgets
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(player.wheels, 0);
    }

    // A failure with a wait shows the countdown instead of "Start", which
    // comes back when the wait has run out.
    void failureCountdown() {
        QSignalSpy reported(view.get(), &MExam::Reported);
        view->Show(Exam({{"mark", 100}, {"wait", 90}}));
        Click(view->StartButton());
        Choose(0, 1);
        Click(view->EndButton());
        QVERIFY(reported.isEmpty());
        QVERIFY(Label(view->widget(), "حداقل نمره کسب نشد.")->isVisible());
        QVERIFY(!view->Questions()[0]->isVisible());
        QVERIFY(!view->StartButton()->isVisible());
        QLabel *wait = Label(view->widget(), "› شرکت مجدد در آزمون پس از: 1 ساعت و 30 دقیقه");
        QVERIFY(wait && wait->isVisible());
        clock->Advance(90 * 60);
        QVERIFY(view->StartButton()->isVisible());
        QVERIFY(!wait->isVisible());
    }

    // The view speaks the interface's language: English texts in the
    // English interface, Farsi ones in the Farsi interface, from start to
    // countdown, and lays out in its direction.
    void interfaceLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("English") << "English"
                                 << QStringList{
                                        "Start Exam", "End Exam", "Minimum correct: 100%",
                                        "below the minimum mark",
                                        "You can take the exam again in 1 hour, 30 minutes."};
        QTest::newRow("Farsi") << "Farsi"
                               << QStringList{"شروع آزمون", "پایان آزمون", "حداقل درصد صحیح: 100",
                                              "حداقل نمره کسب نشد",
                                              "شرکت مجدد در آزمون پس از: 1 ساعت و 30 دقیقه"};
    }
    void interfaceLanguage() {
        QFETCH(QString, language);
        QFETCH(QStringList, texts);
        Use(language);
        const auto back = qScopeGuard([this] { Use("Farsi"); });
        MExam exam(nullptr, clock.get());
        exam.resize(800, 900);
        exam.Show(Exam({{"mark", 100}, {"wait", 90}}));
        QCOMPARE(exam.layoutDirection(), QGuiApplication::layoutDirection());
        QStringList seen{exam.StartButton()->Text(), exam.EndButton()->Text()};
        seen << exam.widget()->findChild<QLabel *>("feature")->text();
        Click(exam.StartButton());
        Click(exam.Questions()[0]->group->button(1));
        Click(exam.EndButton());
        for (QLabel *label : exam.widget()->findChildren<QLabel *>())
            if (label->isVisible()) seen << label->text();
        const QString all = seen.join('\n');
        for (const QString &text : texts)
            QVERIFY2(all.contains(text), qPrintable(text + " not in:\n" + all));
        // Nothing of the other language: the course's own texts here are
        // Farsi, so only the English interface is checked for strays.
        if (language == "English") {
            const QString ours = QStringList(seen.mid(0, 3)).join(' ') +
                                 exam.widget()->findChild<QLabel *>("result")->text() +
                                 Label(exam.widget(), "›")->text();
            for (const QChar c : ours)
                QVERIFY2(c.script() != QChar::Script_Arabic, qPrintable(ours));
        }
    }

    // Each question and each answer in its own direction, whatever the
    // interface's: an English question in the Farsi interface reads left
    // to right with its buttons on the left, and the other way round.
    void questionDirection_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("option");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("English question, Farsi interface") << "Farsi"
                                                           << "<b>Which</b> shape is round?"
                                                           << "Circle" << false;
        QTest::newRow("Farsi question, English interface") << "English"
                                                           << "کدام شکل گرد است؟"
                                                           << "دایره" << true;
        QTest::newRow("Farsi question, Farsi interface") << "Farsi"
                                                         << "کدام؟"
                                                         << "دایره" << true;
        QTest::newRow("no letters: the interface's") << "English"
                                                     << "2 + 2 = ?"
                                                     << "4" << false;
    }
    void questionDirection() {
        QFETCH(QString, language);
        QFETCH(QString, question);
        QFETCH(QString, option);
        QFETCH(bool, rtl);
        Use(language);
        const auto back = qScopeGuard([this] { Use("Farsi"); });
        MExam exam(nullptr, clock.get());
        exam.resize(800, 600);
        QJsonArray items{QJsonObject{{"_id", Id(1)},
                                     {"desc", question},
                                     {"opts", QJsonArray{option, option, option, option}}}};
        exam.Show(ExamItem::FromJson({{"_id", Id(0xE5)}, {"items", items}}, false));
        exam.show();
        QVERIFY(QTest::qWaitForWindowExposed(&exam));
        Click(exam.StartButton());
        WQuestion *q = exam.Questions()[0];
        const Qt::LayoutDirection expected = rtl ? Qt::RightToLeft : Qt::LeftToRight;
        QCOMPARE(q->layoutDirection(), expected);
        QLabel *text = q->findChild<QLabel *>("text");
        QVERIFY(text->text().startsWith(QString("<div>") + QChar(rtl ? 0x200F : 0x200E) + "1."));
        QLabel *answer = q->findChild<QLabel *>("answer");
        QCOMPARE(answer->layoutDirection(), expected);
        QAbstractButton *button = q->group->button(0);
        QTRY_VERIFY(answer->width() > 0);
        // The button stands at the start of its answer, on the text's side.
        QVERIFY2(rtl ? button->x() > answer->x() : button->x() < answer->x(),
                 qPrintable(QString("button %1, answer %2").arg(button->x()).arg(answer->x())));
    }

    // A one-minute limit: the label starts at 00:01:00 and the attempt ends
    // itself after 61 seconds with the time-out notice.
    void timeLimit() {
        view->Show(Exam({{"time", 1}}));
        Click(view->StartButton());
        QVERIFY(view->TimeLabel()->isVisible());
        QCOMPARE(view->TimeLabel()->text(), QString("00:01:00"));
        QCOMPARE(view->TimeLabel()->pos(), QPoint(18, view->height() - 48));
        clock->Advance(60);
        QVERIFY(view->Active());
        clock->Advance(1);
        QVERIFY(!view->Active());
        QVERIFY(!view->TimeLabel()->isVisible());
        QVERIFY(Label(view->widget(), "› زمان آزمون پایان یافت.")->isVisible());
    }

    // Pictures keep their proportions; a name outside the folder reads nothing.
    void pictures() {
        view->Show(Exam({}, "q.png"));
        Click(view->StartButton());
        LImage *image = view->Questions()[0]->findChild<LImage *>("image");
        QVERIFY(image);
        QCOMPARE(image->ImageSize(), QSize(200, 100));
        image->resize(300, 10);
        QCOMPARE(image->height(), 150);
        QCOMPARE(LImage::HeightFor(333, 200, 100), 166);
        QCOMPARE(LImage::HeightFor(100, 0, 0), 1);

        QFile outside(QDir(data->path()).filePath("../outside.png"));
        view->Show(ExamItem::FromJson(
            {{"_id", Id(0xE1)},
             {"items",
              QJsonArray{QJsonObject{{"_id", Id(1)},
                                     {"img", "../" + QFileInfo(data->path()).fileName() + "/q.png"},
                                     {"opts", QJsonArray{"a"}}}}}},
            false));
        Click(view->StartButton());
        image = view->Questions()[0]->findChild<LImage *>("image");
        QVERIFY(image);
        QCOMPARE(image->ImageSize(), QSize(0, 0));
    }

    // A picture bomb leaves an empty area; a large picture takes its shape at
    // once and arrives decoded no wider than the screen.
    void largePictures() {
        QFile bomb(QDir(data->path()).filePath("bomb.png"));
        QVERIFY(bomb.open(QIODevice::WriteOnly) && bomb.write(PngHeaderOnly(16384, 16384)) > 0);
        bomb.close();
        QImage large(3000, 1500, QImage::Format_RGB32);
        large.fill(Qt::darkCyan);
        QVERIFY(large.save(QDir(data->path()).filePath("large.png")));

        view->Show(Exam({}, "bomb.png"));
        Click(view->StartButton());
        LImage *image = view->Questions()[0]->findChild<LImage *>("image");
        QVERIFY(image);
        QCOMPARE(image->ImageSize(), QSize(0, 0));
        QVERIFY(image->pixmap(Qt::ReturnByValue).isNull());

        view->Runner()->Close(); // the same exam again is built anew
        view->Show(Exam({}, "large.png"));
        Click(view->StartButton());
        image = view->Questions()[0]->findChild<LImage *>("image");
        QVERIFY(image);
        QCOMPARE(image->ImageSize(), QSize(3000, 1500));
        QVERIFY(image->pixmap(Qt::ReturnByValue).isNull());
        QTRY_VERIFY(!image->pixmap(Qt::ReturnByValue).isNull());
        const int screen = qRound(image->screen()->geometry().width() * image->devicePixelRatioF());
        QCOMPARE(image->pixmap(Qt::ReturnByValue).size(), QSize(screen, screen / 2));
    }

    // Markup in a question names nothing to load: a picture by absolute
    // path in its text or its options is not drawn.
    void questionMarkupLoadsNothing() {
        const QString outside = QDir(data->path()).filePath("q.png");
        QJsonArray items{QJsonObject{{"_id", Id(1)},
                                     {"desc", "<img src='" + outside + "'>?"},
                                     {"opts", QJsonArray{"<img src='" + outside + "'>a"}}}};
        view->Show(ExamItem::FromJson({{"_id", Id(0xE3)}, {"items", items}}, false));
        Click(view->StartButton());
        for (QLabel *label : view->Questions()[0]->findChildren<QLabel *>()) {
            QVERIFY2(!label->text().contains("<img"), qPrintable(label->text()));
            QVERIFY(label->sizeHint().height() < 100);
        }
    }

    // A question without options and an exam without questions still open.
    void badExams() {
        QJsonArray items{QJsonObject{{"_id", Id(1)}, {"desc", "?"}, {"opts", QJsonArray{}}}};
        view->Show(ExamItem::FromJson({{"_id", Id(0xE2)}, {"items", items}}, false));
        Click(view->StartButton());
        QVERIFY(Label(view->widget(), "این سوال گزینه‌ای ندارد")->isVisible());
        Click(view->EndButton());
        QVERIFY(Label(view->widget(), "پاسخ صحیح به 0 از 1 سوال")->isVisible());

        view->Show(ExamItem::FromJson({{"_id", Id(0xE3)}}, false));
        QVERIFY(view->isVisible());
        QVERIFY(!view->StartButton()->isVisible());
        QVERIFY(Label(view->widget(), "این آزمون سوالی ندارد")->isVisible());
    }
};

QTEST_MAIN(TestExamView)
#include "test_exam_view.moc"
