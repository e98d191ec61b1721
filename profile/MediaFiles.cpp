/*
 * Gives the header length for each file version and the file name an item's media is stored under.
 */
#include "MediaFiles.h"

int MediaFiles::HeaderLength(int version) {
    // Even versions have the long header and odd ones the short. Any version outside 0 to
    // newestVersion gives -1.
    static const int lengths[] = {longHeader, shortHeader, longHeader, shortHeader};
    return version >= 0 && version <= newestVersion ? lengths[version] : -1;
}

// The hex of the item id, with "L" for the low copy.
QString MediaFiles::Name(const QByteArray &itemId, bool low) {
    return QString::fromLatin1(itemId.toHex()) + (low ? "L" : "") + ".kavo";
}
