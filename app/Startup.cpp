#include "Startup.h"

#include "AccessMaterial.h"
#include "BuildProfile.h"
#include "Profile.h"
#include "Relaunch.h"
#include "Settings.h"
#include "Store.h"
#include "Theme.h"
#include "WDialog.h"
#include "Win.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QListWidget>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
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
        // At the far end from the row's text, which a mirrored list puts on
        // the right.
        const bool mirrored = option.direction == Qt::RightToLeft;
        painter->drawText(option.rect.adjusted(10, 0, -10, 0),
                          (mirrored ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, own);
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

QStringList Startup::DesktopLanguages() {
#ifdef Q_OS_UNIX
    // As gettext reads them: the LANGUAGE list, then the messages locale.
    QStringList wanted = qEnvironmentVariable("LANGUAGE").split(':', Qt::SkipEmptyParts);
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        if (value.isEmpty()) continue;
        wanted << value;
        break;
    }
    return wanted;
#else
    return QLocale::system().uiLanguages();
#endif
}

QString Startup::CatalogueFor(const QString &desktopLanguage) {
    const QString name = desktopLanguage.section('.', 0, 0).section('@', 0, 0);
    // The plain C locale is what an English desktop without a region says.
    if (name == "C" || name == "POSIX") return "English";
    // An unknown code reads as the C locale: not a language of ours.
    if (name.isEmpty() || QLocale(name).language() == QLocale::C) return QString();
    switch (QLocale(name).language()) {
    case QLocale::English:
        return "English";
    case QLocale::Persian:
        return "Farsi";
    case QLocale::Arabic:
        return "Arabic";
    case QLocale::Kurdish:
    case QLocale::CentralKurdish:
        return "Kurdi";
    default:
        return QString();
    }
}

QString Startup::PreselectedLanguage(const QStringList &names, const QString &defaultLanguage,
                                     const QStringList &desktop) {
    // The desktop's own language first, in the order the desktop prefers.
    for (const QString &language : desktop) {
        const QString catalogue = CatalogueFor(language);
        if (names.contains(catalogue)) return catalogue;
    }
    // The build's default may be given by name or by code ("fa").
    if (names.contains(defaultLanguage)) return defaultLanguage;
    const QString byCode = CatalogueFor(defaultLanguage);
    return names.contains(byCode) ? byCode : names.value(1, names.value(0));
}

namespace {
int Tell(const QString &message, const QString &button) {
    WDialog dialog;
    dialog.AddButton(button);
    dialog.SetMessage(message);
    return dialog.exec();
}
} // namespace

QString Startup::FallbackLanguage() {
    return PreselectedLanguage(QString(BuildProfile::languages).split('&'),
                               BuildProfile::defaultLanguage);
}

int Startup::TellStoreStart(const StoreStart &start, bool keyRenewed) {
    QStringList messages;
    if (!start.setAside.isEmpty()) {
        // The path reads left to right inside any language.
        const QString path = QChar(0x202A) +
                             QDir::toNativeSeparators(start.setAside).toHtmlEscaped() +
                             QChar(0x202C) + QChar(0x200E);
        messages << QObject::tr("Db Aside %1.").arg(path);
    } else if (keyRenewed) {
        // A fresh store holds no course that could need activating.
        messages << QObject::tr("Key Renewed.");
    }
    if (start.full)
        messages << QObject::tr("Db Full.");
    else if (start.readOnly)
        messages << QObject::tr("Db ReadOnly.");
    for (const QString &message : messages)
        Tell(message, QObject::tr("Understand"));
    return messages.size();
}

int Startup::FatalStoreDialog() {
    return Tell(QObject::tr("DbErr."), QObject::tr("Close APP"));
}

QString Startup::AskLanguage(const QString &languages, const QString &defaultLanguage) {
    const QStringList names = languages.split('&');
    if (names.size() == 1) return names.first();

    WDialog dialog;
    auto *list = new QListWidget(&dialog);
    list->addItems(names);
    list->setItemDelegate(new LanguageDelegate(list));
    // Every name stays in view; the dialog grows to fit the list.
    list->ensurePolished();
    list->setMinimumHeight(list->sizeHintForRow(0) * names.size() + 2 * list->frameWidth());
    dialog.SetBody(list);
    dialog.AddButton("Select", [&dialog] { dialog.setResult(1); });

    // No language is settled yet: the question speaks the language that is
    // chosen in the list, and turns with it.
    QPushButton *select = dialog.findChild<QPushButton *>();
    const auto speak = [&dialog, select](const QString &language) {
        QTranslator catalogue;
        LoadCatalogue(catalogue, language, InstalledCatalogues());
        const auto say = [&catalogue](const char *key, const char *english) {
            const QString text = catalogue.translate("Startup", key);
            return text.isEmpty() ? QString(english) : text;
        };
        dialog.SetTitle(say(QT_TRANSLATE_NOOP("Startup", "Language Title %1"), "%1 Language")
                            .arg(QApplication::applicationName()));
        select->setText(say(QT_TRANSLATE_NOOP("Startup", "Select"), "Select"));
        dialog.setLayoutDirection(catalogue.translate("QObject", "direction") == "rtl"
                                      ? Qt::RightToLeft
                                      : Qt::LeftToRight);
    };
    QObject::connect(list, &QListWidget::currentTextChanged, &dialog, speak);
    list->setCurrentRow(names.indexOf(PreselectedLanguage(names, defaultLanguage)));
    if (list->currentItem()) speak(list->currentItem()->text());
    dialog.exec();
    return list->currentItem() ? list->currentItem()->text() : names.value(1);
}

void Startup::SettleLanguage(Settings &settings) {
    if (settings.plang.isEmpty())
        settings.SetLanguage(AskLanguage(BuildProfile::languages, BuildProfile::defaultLanguage));
}

QString Startup::InstalledCatalogues() {
    const QDir folder(QCoreApplication::applicationDirPath() + "/../share/orvella/translations");
    return folder.exists() ? folder.canonicalPath() : QString();
}

bool Startup::LoadCatalogue(QTranslator &translator, const QString &language,
                            const QString &folder) {
    // A catalogue installed beside the program may be newer than the one
    // built in. The built-in ones are stored without the ".qm" ending; the
    // loader's fallback that drops the ending finds them.
    const QString file = language + ".qm";
    return (!folder.isEmpty() && QFileInfo::exists(folder + '/' + file) &&
            translator.load(file, folder)) ||
           translator.load(":/qm/" + file);
}

bool Startup::InstallCatalogue(QTranslator &translator, const QString &language,
                               const QString &folder) {
    const bool loaded = LoadCatalogue(translator, language, folder);
    QApplication::installTranslator(&translator);
    return loaded;
}

bool Startup::LanguageIsLtr() {
    return QObject::tr("direction") == QLatin1String("ltr");
}

void Startup::FollowLanguageDirection(Settings &settings) {
    settings.ltr = LanguageIsLtr();
    QApplication::setLayoutDirection(settings.ltr ? Qt::LeftToRight : Qt::RightToLeft);
}

int Startup::Run(int argc, char **argv) {
    // The toolkit takes its options out of argv; a restarted instance gets
    // them as this one did.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    Relaunch::SetArguments(arguments);
    PrepareToolkit();
    QApplication app(argc, argv);
    SetUpApplication(app);

    StoreStart store;
    if (!OpenStore(&store)) {
        // No settings to read the language from.
        QTranslator fallback;
        InstallCatalogue(fallback, FallbackLanguage());
        return FatalStoreDialog();
    }
    const bool keyRenewed = AccessMaterial::RenewBrokenKey();

    auto *settings = new Settings; // lives as long as the process
    Settings::Install(settings);
    SettleLanguage(*settings);
    Profile::SetHelpBase(settings->plang);

    QTranslator translator;
    InstallCatalogue(translator, settings->plang);
    // Dialogs and the side bar follow the language; the main window sets
    // its own direction.
    FollowLanguageDirection(*settings);
    TellStoreStart(store, keyRenewed);
    // A window able to compose OpenGL loads the whole OpenGL stack when it
    // is made; the painted video surface does without it, and the window
    // is remade should the OpenGL surface be chosen later.
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets, !settings->vgpu);

    int result;
    {
        Win win;
        result = app.exec();
    }
    // A language change or a reset of the store asked for a new instance.
    Relaunch::StartPending();
    return result;
}
