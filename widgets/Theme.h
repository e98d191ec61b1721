#pragma once

#include <QString>

// The one application style sheet, assembled from the build's palette.
QString Theme();
