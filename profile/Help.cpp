#include "Help.h"

#include "BuildProfile.h"
#include "Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Set once at start-up or by a test, then only read; GUI thread.
bool web = BuildProfile::webHelp;
QString folderSet;
bool folderGiven = false;
} // namespace

QString Help::Folder() {
    if (folderGiven) return folderSet;
    const QString bin = QCoreApplication::applicationDirPath();
    // Installed under a prefix (bin/../share), or beside the program as on
    // Windows (help/).
    for (const QString &candidate : {bin + "/../share/orvella/help", bin + "/help"}) {
        if (QFileInfo::exists(candidate + "/en/index.html")) return QDir(candidate).canonicalPath();
    }
    return QString();
}

void Help::SetFolder(const QString &folder) {
    folderSet = folder;
    folderGiven = true;
}

void Help::SetWeb(bool on) {
    web = on;
}

bool Help::Web() {
    return web;
}

QUrl Help::Url(const QString &webPath, const QString &section) {
    const QString base = Profile::HelpBase();
    const QString folder = Folder();
    if (web || folder.isEmpty()) return QUrl("https://" + base + "/player/" + webPath);
    // The web base ends in the language's two letters.
    QString language = base.mid(base.lastIndexOf('/') + 1);
    if (!QFileInfo::exists(folder + '/' + language + "/index.html")) language = "en";
    QUrl url = QUrl::fromLocalFile(folder + '/' + language + "/index.html");
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}
