#pragma once

#include <QByteArray>

// Turns the licence key kept by the older database into the form this
// program stores.
QByteArray ConvertOlderKey(const QByteArray &older);
