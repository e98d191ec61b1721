#include "AccessMaterial.h"

// The older database already holds the key in the form the licence rows of
// this program use; it passes through as it is.
QByteArray ConvertOlderKey(const QByteArray &older) {
    return older;
}
