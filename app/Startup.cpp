#include "Startup.h"

#include "BuildProfile.h"
#include "Profile.h"
#include "Settings.h"
#include "Store.h"
#include "Theme.h"
#include "WDialog.h"
#include "Win.h"

#include <QApplication>
#include <QFontDatabase>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTranslator>

namespace {
// Shows each language also in its own script, so that a reader of only
// that language finds it; the row text stays the catalogue name.
class LanguageDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        static const QHash<QString, QString> native = {
            {"Farsi", QString::fromUtf8("فارسی")},
            {"Arabic", QString::fromUtf8("العربية")},
            {"Kurdi", QString::fromUtf8("کوردی")},
        };
        const QString own = native.value(index.data().toString());
        if (own.isEmpty()) return;
        painter->save();
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(option.rect.adjusted(0, 0, -10, 0), Qt::AlignRight | Qt::AlignVCenter,
                          own);
        painter->restore();
    }
};
} // namespace

void Startup::PrepareToolkit() {
    QThread::currentThread()->setPriority(QThread::TimeCriticalPriority);
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
    QApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
}

void Startup::SetUpApplication(QApplication &app) {
    for (const char *font : {":/font/fn.ttf", ":/font/fb.ttf", ":/font/ft.ttf"})
        QFontDatabase::addApplicationFont(font);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication::setApplicationName("Orvella");
    QApplication::setApplicationVersion("5.3.3.33");
    QApplication::setWindowIcon(QIcon(":/skin/icon"));

    // Disabled texts lose the light embossed shadow.
    QPalette palette = QApplication::palette();
    palette.setBrush(QPalette::Disabled, QPalette::Light, QBrush(Qt::transparent));
    QApplication::setPalette(palette);
    app.setStyleSheet(Theme());
}

int Startup::FatalStoreDialog() {
    WDialog dialog;
    dialog.AddButton(QObject::tr("Close APP"));
    dialog.SetMessage(QObject::tr("DbErr."));
    return dialog.exec();
}

QString Startup::AskLanguage(const QString &languages, const QString &defaultLanguage) {
    const QStringList names = languages.split('&');
    if (names.size() == 1) return names.first();

    WDialog dialog;
    dialog.SetTitle(QApplication::applicationName() + " Language");
    auto *list = new QListWidget(&dialog);
    list->addItems(names);
    list->setItemDelegate(new LanguageDelegate(list));
    // Every name stays in view; the dialog grows to fit the list.
    list->ensurePolished();
    list->setMinimumHeight(list->sizeHintForRow(0) * names.size() + 2 * list->frameWidth());
    dialog.SetBody(list);
    dialog.AddButton("Select", [&dialog] { dialog.setResult(1); });

    const QString wanted = defaultLanguage.isEmpty()
                               ? QLocale::languageToString(QLocale::system().language())
                               : defaultLanguage;
    const int row = names.indexOf(wanted);
    list->setCurrentRow(row >= 0 ? row : 1);
    dialog.exec();
    return list->currentItem() ? list->currentItem()->text() : names.value(1);
}

void Startup::SettleLanguage(Settings &settings) {
    if (settings.plang.isEmpty())
        settings.SetLanguage(AskLanguage(BuildProfile::languages, BuildProfile::defaultLanguage));
}

bool Startup::InstallCatalogue(QTranslator &translator, const QString &language) {
    // The catalogues are stored without the ".qm" ending; the loader's
    // fallback that drops the ending finds them.
    const bool loaded = translator.load(":/qm/" + language + ".qm");
    QApplication::installTranslator(&translator);
    return loaded;
}

bool Startup::LanguageIsLtr() {
    return QObject::tr("direction") == QLatin1String("ltr");
}

int Startup::Run(int argc, char **argv) {
    PrepareToolkit();
    QApplication app(argc, argv);
    SetUpApplication(app);

    if (!OpenStore()) return FatalStoreDialog();

    auto *settings = new Settings; // lives as long as the process
    Settings::Install(settings);
    SettleLanguage(*settings);
    Profile::SetHelpBase(settings->plang);

    QTranslator translator;
    InstallCatalogue(translator, settings->plang);
    settings->ltr = LanguageIsLtr();

    int result;
    {
        Win win;
        result = app.exec();
    }
    return result;
}
