#pragma once

#include "BuildProfile.h"

#include <QString>

namespace Profile {
// Web help base: site host + "/" + first two letters of the language, lower case.
// Computed once at start-up; every help or course page is "https://" + base + path.
QString HelpBase();
void SetHelpBase(const QString &language);
QString HelpBaseFor(const QString &language);
} // namespace Profile
