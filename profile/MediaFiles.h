#pragma once

#include <QByteArray>
#include <QString>

// What the player, the download list, the packer and the content hosts agree
// on about a media file outside its payload: its name and its header length.
namespace MediaFiles {
// The newest header version this build reads and writes.
constexpr int newestVersion = 3;
// Header lengths: versions 1 and 3, and versions 0 and 2 with their two
// spare bytes.
constexpr int shortHeader = 184;
constexpr int longHeader = 186;

// The header length of a version, -1 for a version this build does not know.
int HeaderLength(int version);

// A media file's name in a course folder and on the hosts: the item id in
// lowercase hexadecimal, "L" for the low-complexity variant, ".kavo".
QString Name(const QByteArray &itemId, bool low);
// The same rule as a pattern for a whole name: the id's 24 digits, then
// "L" or nothing (case-insensitive when asked so by the reader of a folder).
constexpr const char *namePattern = "^([0-9a-f]{24})(L?)\\.kavo$";
} // namespace MediaFiles
