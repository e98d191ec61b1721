#include "BButton.h"
#include "Contents.h"
#include "CourseCard.h"
#include "MLoad.h"
#include "Profile.h"
#include "Settings.h"
#include "Store.h"
#include "TestSupport.h"
#include "WCourse.h"
#include "WDialog.h"
#include "WLoad.h"
#include "WSPane.h"
#include "WSegment.h"
#include "WSide.h"
#include "WText.h"

#include "UrlSink.h"

#include <QImage>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

namespace {
// A searchable pane that records what it was asked to filter with.
class ListPane : public WSPane {
public:
    QStringList searches;
    QLineEdit *Field() const { return field; }
    WLoad *Busy() const { return busy; }
    QWidget *Head() const { return head; }
    QWidget *SearchRow() const { return searchRow; }
    QTimer *Debounce() const { return debounce; }

    // A row that every search with a "z" hides.
    void AddRow() { rows << new QLabel("row", content); }

protected:
    void Search(const QString &text) override {
        searches << text;
        for (QWidget *line : rows)
            line->setVisible(!text.contains('z'));
    }

private:
    QList<QWidget *> rows;
};

QImage Render(const QIcon &icon, int size) {
    return icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
}
} // namespace

class TestPanes : public QObject {
    Q_OBJECT
    TempDataDir *data = nullptr;
    ListPane *pane = nullptr;

    void Click(const char *name) {
        auto *button = pane->findChild<QPushButton *>(name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        data = new TempDataDir;
        QVERIFY(OpenStore());
        Settings::Install(new Settings);
    }
    void init() {
        pane = new ListPane;
        pane->resize(350, 500);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane));
    }
    void cleanup() { delete pane; }

    void button_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("padding");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("style");
        QTest::newRow("square") << 0 << 0 << QSize(30, 30) << QString();
        QTest::newRow("tall, padded")
            << 36 << 14 << QSize(30, 36) << QString("QPushButton {padding-bottom: 14}");
    }
    void button() {
        QFETCH(int, height);
        QFETCH(int, padding);
        BButton b("search", "Search", 18, 30, height, padding);
        QFETCH(QSize, size);
        QCOMPARE(b.minimumSize(), size);
        QCOMPARE(b.maximumSize(), size);
        QFETCH(QString, style);
        QCOMPARE(b.styleSheet(), style);
        // Reached by Tab, never by a click, and named by its tip.
        QCOMPARE(b.focusPolicy(), Qt::TabFocus);
        QCOMPARE(b.accessibleName(), QString("Search"));
        QCOMPARE(b.iconSize(), QSize(18, 18));
        QVERIFY(!b.icon().isNull());
        QCOMPARE(b.toolTip(), QString("Search"));
    }

    // The percentage is rounded half up; 1 and more hides the indicator.
    void busyText_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("shown");
        QTest::newRow("spinning only") << 0.0 << QString() << true;
        QTest::newRow("just started") << 0.004 << QString("0%") << true;
        QTest::newRow("half") << 0.425 << QString("43%") << true;
        QTest::newRow("almost") << 0.996 << QString("100%") << true;
        QTest::newRow("done") << 1.0 << QString() << false;
    }
    void busyText() {
        QFETCH(double, progress);
        QWidget area;
        area.resize(200, 200);
        area.show();
        WLoad load(&area, 80, 9, 14, QColor("#d3b105"));
        load.SetProgress(0.5); // running before, so that 1 has something to stop
        load.SetProgress(progress);
        QFETCH(bool, shown);
        QCOMPARE(load.isVisible(), shown);
        QCOMPARE(load.Spinning(), shown);
        if (shown) {
            QFETCH(QString, text);
            QCOMPARE(load.Text(), text);
        }
        QCOMPARE(load.size(), QSize(91, 91));
    }

    void loadingMessage_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("no message") << QString();
        QTest::newRow("fetcher message") << QString("Connecting");
    }
    void loadingMessage() {
        QFETCH(QString, message);
        QWidget area;
        area.resize(640, 360);
        MLoad load(&area);
        area.show();
        load.SetProgress(0.42, message);
        QVERIFY(load.isVisible());
        QVERIFY(!load.Stopped());
        QCOMPARE(load.findChild<QLabel *>("message")->isVisible(), !message.isEmpty());
        QCOMPARE(load.findChild<QPushButton *>("help")->isVisible(), !message.isEmpty());
        QCOMPARE(load.findChild<WLoad *>()->Text(), QString("42%"));
    }

    // Every painted frame asks the overlay to stop; only the first does.
    void loadingStopsOnce() {
        QWidget area;
        MLoad load(&area);
        area.show();
        load.SetProgress(0.1, QString());
        load.Stop();
        QVERIFY(load.isHidden());
        QVERIFY(load.Stopped());
        QVERIFY(!load.findChild<WLoad *>()->Spinning());
        load.show(); // whatever shows it now is not undone by a second stop
        load.Stop();
        QVERIFY(load.isVisible());
        load.SetProgress(0.2, QString()); // a new wait clears the flag
        QVERIFY(!load.Stopped());
        load.SetProgress(1.5, QString());
        QVERIFY(load.isHidden());
    }

    void networkHelp() {
        UrlSink sink;
        Profile::SetHelpBase("English");
        QWidget area;
        MLoad load(&area);
        load.resize(640, 360);
        area.show();
        load.SetProgress(0.3, "Waiting for the network");
        QTest::mouseClick(load.findChild<QPushButton *>("help"), Qt::LeftButton);
        QCOMPARE(sink.opened, QList<QUrl>{QUrl("https://" + Profile::HelpBase() + "/player/")});
    }

    void searchButtonOpensRow() {
        QVERIFY(pane->Head()->isVisible());
        QVERIFY(!pane->SearchRow()->isVisible());
        Click("find");
        QVERIFY(pane->SearchRow()->isVisible());
        QVERIFY(!pane->Head()->isVisible());
        QCOMPARE(pane->Field()->layoutDirection(), Qt::RightToLeft);
        QCOMPARE(pane->Field()->placeholderText(), QString("Search"));
    }

    // The list hides at the first keystroke and is filtered once, lower-cased,
    // when the typing has paused.
    void typingFiltersOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("erased");
        QTest::addColumn<QString>("filter");
        QTest::newRow("Ab") << "Ab" << 0 << "ab";
        QTest::newRow("typed and erased") << "Xy" << 2 << "";
        QTest::newRow("no trimming") << " MiXed " << 0 << " mixed ";
    }
    void typingFiltersOnce() {
        QFETCH(QString, typed);
        QFETCH(int, erased);
        Click("find");
        QTest::keyClicks(pane->Field(), typed);
        for (int i = 0; i < erased; ++i)
            QTest::keyClick(pane->Field(), Qt::Key_Backspace);
        QVERIFY(!pane->Scroll()->isVisible());
        QVERIFY(pane->Busy()->isVisible());
        QVERIFY(pane->searches.isEmpty());
        QVERIFY(pane->Debounce()->isActive());
        QCOMPARE(pane->Debounce()->interval(), 1500);
        QFETCH(QString, filter);
        QTRY_COMPARE_WITH_TIMEOUT(pane->searches, QStringList{filter}, 5000);
        QVERIFY(pane->Scroll()->isVisible());
        QVERIFY(!pane->Busy()->isVisible());
    }

    // A row's title laid out as the text engine lays it: the number keeps
    // its dot after it and stands at the start side of its name, in a
    // paragraph of the name's own direction, whatever the program's language.
    void numberedTitles_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("rtlProgram");
        QTest::addColumn<bool>("rtlName");
        const QString farsi =
            QString::fromUtf8("\u0627\u0644\u06af\u0648\u06cc \u0631\u0646\u06af");
        QTest::newRow("English name, Farsi program") << "Colour pattern" << true << false;
        QTest::newRow("English name, English program") << "Colour pattern" << false << false;
        QTest::newRow("Farsi name, Farsi program") << farsi << true << true;
        QTest::newRow("Farsi name, English program") << farsi << false << true;
        QTest::newRow("name starting with digits") << QString("2024 " + farsi) << true << true;
        QTest::newRow("digits only, Farsi program") << "2024" << true << true;
    }
    void numberedTitles() {
        QFETCH(QString, name);
        QFETCH(bool, rtlProgram);
        QFETCH(bool, rtlName);
        const QString text = Contents::NumberedTitle(12, name, rtlProgram);
        QCOMPARE(Contents::IsRightToLeft(text, !rtlProgram), rtlName);
        QTextLayout layout(text, pane->font());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(2000);
        layout.endLayout();
        QCOMPARE(layout.textOption().textDirection(), Qt::LayoutDirectionAuto);
        // The left edge of the character at a logical index.
        const auto left = [&](int i) { return std::min(line.cursorToX(i), line.cursorToX(i + 1)); };
        const int first = text.indexOf("12"), dot = text.indexOf('.', first);
        QVERIFY(first >= 0 && dot == first + 2);
        QVERIFY2(left(first) < left(first + 1) && left(first + 1) < left(dot),
                 "the number reads 12.");
        const int start = text.lastIndexOf(name);
        for (int i = start; i < start + name.size(); ++i) {
            if (name[i - start].isSpace()) continue;
            if (rtlName)
                QVERIFY2(left(i) < left(first), qPrintable(QString("name letter %1").arg(i)));
            else
                QVERIFY2(left(i) > left(dot), qPrintable(QString("name letter %1").arg(i)));
        }
    }

    // A search that matches no row says so, instead of leaving an empty
    // list that looks like one still loading; the next keystroke or closing
    // takes the line away.
    void emptySearchSaysSo() {
        pane->AddRow();
        Click("find");
        QTest::keyClicks(pane->Field(), "Zz");
        QTRY_VERIFY_WITH_TIMEOUT(pane->NoMatch()->isVisible(), 5000);
        QVERIFY(!pane->Busy()->isVisible());
        QVERIFY(!pane->Busy()->Spinning());
        QVERIFY(!pane->Scroll()->isVisible());
        QVERIFY(pane->NoMatch()->text().contains("Zz"));
        QTest::keyClick(pane->Field(), Qt::Key_Backspace);
        QVERIFY(!pane->NoMatch()->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(pane->NoMatch()->isVisible(), 5000);
        Click("closeSearch");
        QVERIFY(!pane->NoMatch()->isVisible());
        QVERIFY(pane->Scroll()->isVisible());
        QVERIFY(pane->Scroll()->widget()->findChild<QLabel *>()->isVisible());
        // A search that matches brings the list back without the line.
        Click("find");
        QTest::keyClicks(pane->Field(), "row");
        QTRY_VERIFY_WITH_TIMEOUT(pane->Scroll()->isVisible(), 5000);
        QVERIFY(!pane->NoMatch()->isVisible());
    }

    // Closing or resetting after a search that found nothing brings the
    // list back at once, rows and all, with nothing left waiting.
    void listBackAfterNoMatch_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("close") << false;
        QTest::newRow("reset") << true;
    }
    void listBackAfterNoMatch() {
        QFETCH(bool, reset);
        pane->AddRow();
        Click("find");
        QTest::keyClicks(pane->Field(), "zz");
        QTRY_VERIFY_WITH_TIMEOUT(pane->NoMatch()->isVisible(), 5000);
        if (reset) {
            // A new search typed, then the list rebuilt before it filters.
            QTest::keyClick(pane->Field(), 'z');
            QVERIFY(pane->Busy()->isVisible());
            pane->ResetSearch();
            QVERIFY(!pane->Debounce()->isActive());
            QVERIFY(!pane->Busy()->isVisible());
        } else {
            Click("closeSearch");
            QVERIFY(pane->Scroll()->widget()->findChild<QLabel *>()->isVisible());
        }
        QVERIFY(pane->Scroll()->isVisible());
        QVERIFY(!pane->NoMatch()->isVisible());
        QVERIFY(pane->Head()->isVisible());
        QVERIFY(!pane->SearchRow()->isVisible());
    }

    // Closing filters with the empty text at once; the pending timer still
    // fires, filters again and brings the list back.
    void closeWhileWaiting() {
        Click("find");
        QTest::keyClicks(pane->Field(), "Ab");
        Click("closeSearch");
        QCOMPARE(pane->searches, QStringList{QString()});
        QVERIFY(pane->Field()->text().isEmpty());
        QVERIFY(pane->Head()->isVisible());
        QVERIFY(!pane->SearchRow()->isVisible());
        QVERIFY(!pane->Scroll()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(pane->searches, (QStringList{QString(), QString()}), 5000);
        QVERIFY(pane->Scroll()->isVisible());
        QVERIFY(!pane->Busy()->isVisible());
    }

    // Clearing the field, by close or by reset, is no edit of the user's.
    void clearingStartsNoWait_data() {
        QTest::addColumn<bool>("reset");
        QTest::newRow("close") << false;
        QTest::newRow("reset") << true;
    }
    void clearingStartsNoWait() {
        QFETCH(bool, reset);
        Click("find");
        pane->Field()->setText("old text");
        if (reset)
            pane->ResetSearch();
        else
            Click("closeSearch");
        QVERIFY(!pane->Debounce()->isActive());
        QVERIFY(pane->Field()->text().isEmpty());
        QVERIFY(pane->Head()->isVisible());
        QVERIFY(!pane->SearchRow()->isVisible());
        QVERIFY(pane->Scroll()->isVisible());
        QCOMPARE(pane->searches, reset ? QStringList() : QStringList{QString()});
    }

    void direction_data() {
        QTest::addColumn<bool>("ltr");
        QTest::addColumn<QString>("arrow");
        QTest::addColumn<Qt::LayoutDirection>("flow");
        QTest::newRow("left to right") << true << "a1l" << Qt::LeftToRight;
        QTest::newRow("right to left") << false << "a1r" << Qt::RightToLeft;
    }
    void direction() {
        QFETCH(bool, ltr);
        // As the start-up does from the language's catalogue.
        QGuiApplication::setLayoutDirection(ltr ? Qt::LeftToRight : Qt::RightToLeft);
        QWidget window;
        WSide side(&window);
        auto *first = new ListPane;
        auto *second = new ListPane;
        side.AddPane(first);
        side.AddPane(second);
        window.show();
        QFETCH(QString, arrow);
        QCOMPARE(Render(first->Back()->icon(), 18), Render(QIcon(":/img/" + arrow + ".svg"), 18));
        QCOMPARE(first->Back()->toolTip(), QString("Back to Courses"));
        QFETCH(Qt::LayoutDirection, flow);
        QCOMPARE(side.layoutDirection(), flow);
        QCOMPARE(side.width(), 350);

        // One pane at a time.
        side.ShowPane(first);
        QVERIFY(first->isVisible() && !second->isVisible());
        side.ShowPane(second);
        QVERIFY(!first->isVisible() && second->isVisible());
        side.ShowCourses();
        QVERIFY(!first->isVisible() && !second->isVisible());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    // Links in the service's texts reach the desktop only as web
    // addresses: a file, a share or a custom handler stays unopened.
    void descriptionLinks_data() {
        QTest::addColumn<QString>("href");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://example.com/notes" << true;
        QTest::newRow("http") << "http://example.com/" << true;
        QTest::newRow("file") << "file:///etc/passwd" << false;
        QTest::newRow("share") << "smb://host/share" << false;
        QTest::newRow("handler") << "orvella-evil:run" << false;
    }
    void descriptionLinks() {
        QFETCH(QString, href);
        UrlSink sink({"https", "http", "file", "smb", "orvella-evil"});
        const QString link = "<a href='" + href + "'>" + QString(40, 'L') + "</a>";
        WSegment segment(QJsonObject{{"name", "Part"}, {"desc", link}});
        segment.SetExpanded(true);
        segment.resize(350, 200);
        segment.show();
        QVERIFY(QTest::qWaitForWindowExposed(&segment));
        auto *desc = segment.findChild<QLabel *>("desc");
        QVERIFY(desc && desc->isVisible());
        // The text stands centred in the label's height.
        const QPoint onLink(desc->contentsRect().left() + 12, desc->contentsRect().center().y());
        QTest::mouseClick(desc, Qt::LeftButton, {}, onLink);
        QFETCH(bool, opened);
        QCOMPARE(sink.opened, opened ? QList<QUrl>{QUrl(href)} : QList<QUrl>());
    }

    // A course's titles and descriptions name nothing a label would load: a
    // picture by absolute path is not drawn, wherever the text stands.
    void courseTextLoadsNothing_data() {
        QTest::addColumn<QString>("where");
        QTest::newRow("course name") << "name";
        QTest::newRow("course description") << "desc";
        QTest::newRow("segment name") << "segment name";
        QTest::newRow("segment description") << "segment desc";
    }
    void courseTextLoadsNothing() {
        QFETCH(QString, where);
        QTemporaryDir dir;
        QImage big(400, 400, QImage::Format_RGB32);
        big.fill(Qt::red);
        const QString path = dir.filePath("big.png");
        QVERIFY(big.save(path));
        const QString text = "x<img src='" + path + "'>";
        std::unique_ptr<QWidget> widget;
        if (where.startsWith("segment")) {
            auto *segment = new WSegment(where.endsWith("name")
                                             ? QJsonObject{{"name", text}}
                                             : QJsonObject{{"name", "Part"}, {"desc", text}});
            segment->SetExpanded(true);
            widget.reset(segment);
        } else {
            CourseCard row;
            row.lid = QByteArray(12, 'l');
            row.cid = QByteArray(12, 'c');
            row.info = where == "name" ? QJsonObject{{"name", text}}
                                       : QJsonObject{{"name", "C"}, {"desc", text}};
            widget = std::make_unique<WCourse>(row);
        }
        widget->resize(350, 200);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
        const QString label = where.endsWith("name") ? "name" : "desc";
        bool found = false;
        for (QLabel *shown : widget->findChildren<QLabel *>(label)) {
            found = true;
            QVERIFY2(!shown->text().contains("<img"), qPrintable(shown->text()));
            QVERIFY(shown->sizeHint().height() < 100);
            QVERIFY(!shown->toolTip().contains("<img"));
        }
        QVERIFY(found);
    }

    // A text page keeps its links as the course wrote them: only picture
    // names are mapped into the picture folder, and that by the text view.
    void textPageKeepsLinks() {
        const QString page = "<a href='https://example.com/img/notes'>/img notes</a>"
                             "<img src='/img/p.png'>";
        WText text(1, QJsonObject{{"_id", QString(24, '1')}, {"name", "T"}, {"text", page}},
                   nullptr, nullptr, true, QDir("/home/learner/course"));
        QCOMPARE(text.page, page);
    }

    // A course's card reads the way its name does; a name with no letters
    // of either direction reads the way the program's language does.
    void courseCardDirection_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Qt::LayoutDirection>("program");
        QTest::addColumn<Qt::LayoutDirection>("laidOut");
        const QString farsi = QString::fromUtf8("\u0627\u0644\u06af\u0648\u06cc");
        QTest::newRow("digits, English") << "2024" << Qt::LeftToRight << Qt::LeftToRight;
        QTest::newRow("digits, Farsi") << "2024" << Qt::RightToLeft << Qt::RightToLeft;
        QTest::newRow("Farsi name, English") << farsi << Qt::LeftToRight << Qt::RightToLeft;
        QTest::newRow("English name, Farsi") << "Colour" << Qt::RightToLeft << Qt::LeftToRight;
    }
    void courseCardDirection() {
        QFETCH(QString, name);
        QFETCH(Qt::LayoutDirection, program);
        QGuiApplication::setLayoutDirection(program);
        CourseCard card;
        card.info = QJsonObject{{"name", name}};
        WCourse course(card);
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        QFETCH(Qt::LayoutDirection, laidOut);
        QCOMPARE(course.layoutDirection(), laidOut);
    }

    // A course's menu changes neither the store nor the disk itself: once
    // the learner confirms, it asks, naming the course and its folder.
    void courseMenuAsks_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("files");
        QTest::newRow("delete files") << "Delete Files" << true;
        QTest::newRow("delete course") << "Delete Course" << false;
    }
    void courseMenuAsks() {
        QFETCH(QString, entry);
        QFETCH(bool, files);
        CourseCard card;
        card.lid = QByteArray(12, 'l');
        card.cid = QByteArray(12, 'c');
        card.path = "/home/learner/course";
        card.info = QJsonObject{{"name", "Course"}};
        WCourse course(card);
        QSignalSpy deleteFiles(&course, &WCourse::DeleteFilesAsked);
        QSignalSpy deleteCourse(&course, &WCourse::DeleteAsked);
        QSignalSpy removed(&course, &WCourse::Removed);
        QMenu *menu = course.MakeMenu();
        for (QAction *action : menu->actions())
            if (action->text() == entry) action->trigger();
        delete menu;
        auto *dialog = course.findChild<WDialog *>();
        QVERIFY(dialog);
        QVERIFY(deleteFiles.isEmpty() && deleteCourse.isEmpty());
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == entry) button->click();
        if (files) {
            QCOMPARE(deleteFiles.size(), 1);
            QCOMPARE(deleteFiles[0],
                     (QVariantList{card.lid, card.cid, QString("/home/learner/course")}));
            QVERIFY(deleteCourse.isEmpty() && removed.isEmpty());
        } else {
            QCOMPARE(deleteCourse.size(), 1);
            QCOMPARE(deleteCourse[0], (QVariantList{card.lid, card.cid}));
            QCOMPARE(removed.size(), 1);
            QVERIFY(deleteFiles.isEmpty());
        }
    }

    // A course name in a question is the service's text, shown as it
    // stands: markup in it is neither drawn nor followed.
    void courseNameAsPlainText() {
        CourseCard row;
        row.lid = QByteArray(12, 'l');
        row.cid = QByteArray(12, 'c');
        row.info = QJsonObject{{"name", "<b>bold</b> <img src='/etc/x.png'>"}};
        WCourse course(row);
        for (const char *entry : {"Delete Files", "Delete Course"}) {
            QMenu *menu = course.MakeMenu();
            for (QAction *action : menu->actions())
                if (action->text() == entry) action->trigger();
            delete menu;
            auto *dialog = course.findChild<WDialog *>();
            QVERIFY(dialog);
            QString text;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                text += label->text();
            QVERIFY2(text.contains("&lt;b&gt;bold&lt;/b&gt;") && !text.contains("<img"),
                     qPrintable(text));
            delete dialog;
        }
    }
};

QTEST_MAIN(TestPanes)
#include "test_panes.moc"
