#pragma once

#include <QString>
#include <QStringList>

class QApplication;
class QTranslator;
class Settings;
struct StoreStart;

// The start-up steps of the program, in the order main runs them; split out
// so that tests can run each one.
namespace Startup {
// Before the application object exists: thread priority, scaling, OpenGL.
void PrepareToolkit();
// Fonts, name and version, icon, palette and theme.
void SetUpApplication(QApplication &app);
// Shown when the store cannot be opened; returns what its modal run returns.
int FatalStoreDialog();
// What the desktop asks the programs to speak, most wanted first.
QStringList DesktopLanguages();
// The catalogue that speaks a desktop's language name ("en_US.UTF-8",
// "fa-IR", "C"); empty when none of ours does.
QString CatalogueFor(const QString &desktopLanguage);
// The row the language question preselects among `names`: the desktop's
// language when one of them speaks it, else the build's default (a name or
// a code), else the second name.
QString PreselectedLanguage(const QStringList &names, const QString &defaultLanguage,
                            const QStringList &desktop = DesktopLanguages());
// The language whose catalogue speaks before the settings can be read: the
// one the language question would preselect.
QString FallbackLanguage();
// Tells the user, once the catalogue is installed, what happened to the
// store at start: a damaged one set aside, one that cannot be written, a
// key file made anew (its courses need activating again). Returns how many
// messages it showed.
int TellStoreStart(const StoreStart &start, bool keyRenewed);
// The language name to use: asks when the build offers more than one.
QString AskLanguage(const QString &languages, const QString &defaultLanguage);
// Asks for the language on the first start and stores the answer at once.
void SettleLanguage(Settings &settings);
// Where an installed program keeps its catalogues: share/orvella/translations
// beside its bin/ folder (empty when the program runs from its build folder).
QString InstalledCatalogues();
// Loads "<name>.qm" from `folder` when it is there, otherwise ":/qm/<name>",
// into the translator and installs it; false if both are missing.
bool InstallCatalogue(QTranslator &translator, const QString &language,
                      const QString &folder = InstalledCatalogues());
// Loads a language's catalogue without installing it.
bool LoadCatalogue(QTranslator &translator, const QString &language, const QString &folder);
// True when the installed catalogue says the language reads left to right.
bool LanguageIsLtr();
// The direction of the installed catalogue's language, for the settings
// and for the application, whose direction the views and dialogs follow.
void FollowLanguageDirection(Settings &settings);
// The whole program: start-up, main window, event loop.
int Run(int argc, char **argv);
} // namespace Startup
