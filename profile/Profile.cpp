/*
 * Holds the web help base in one shared string: the bare site host until SetHelpBase derives it
 * from a language.
 */
#include "Profile.h"

namespace {
QString helpBase = QString::fromUtf8(BuildProfile::siteHost);
}

QString Profile::HelpBaseFor(const QString &language) {
    // Example: "PT_br" gives the site host + "/pt".
    return QString::fromUtf8(BuildProfile::siteHost) + '/' + language.left(2).toLower();
}

QString Profile::HelpBase() {
    return helpBase;
}

void Profile::SetHelpBase(const QString &language) {
    helpBase = HelpBaseFor(language);
}
