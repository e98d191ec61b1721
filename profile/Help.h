#pragma once

#include <QString>
#include <QUrl>

// Where a help button leads. A build with web help (ORVELLA_WEB_HELP) opens
// the site's pages; any other opens the pages installed with the program
// (share/orvella/help/<language>/index.html beside its bin folder), in the
// learner's language when they exist there and in English otherwise.
namespace Help {
// webPath: the page under the site's "/player/" ("help/downloads");
// section: the part of the installed page that answers the same question.
QUrl Url(const QString &webPath, const QString &section);
// The installed help's folder, empty when there is none.
QString Folder();
// Tests and tools point the program at another folder, or at the web.
void SetFolder(const QString &folder);
void SetWeb(bool web);
bool Web();
} // namespace Help
