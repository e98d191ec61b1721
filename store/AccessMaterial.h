#pragma once

#include <QByteArray>

// The licence key never lies in the database as it was issued: it is kept
// wrapped under a key of this installation that lives in a file of its own
// beside the database (owner-only), and unwrapped in memory when a course
// opens. The database file alone therefore opens no course.
namespace AccessMaterial {
// The stored form of a licence key; empty when the installation key cannot
// be made.
QByteArray Wrap(const QByteArray &licenceKey);
// The licence key again; empty when stored is not a value Wrap made with
// this installation's key.
QByteArray Unwrap(const QByteArray &stored);
// Replaces a key file of the wrong length (cut short by a crash while it was
// first written) with a new key. True when it did: what was wrapped under
// the old file opens no more, and its courses need activating again.
bool RenewBrokenKey();
// This installation's name to the course service, 32 hexadecimal digits,
// made at its first use and kept owner-only beside the database apart from
// the key, so that a reset of the store or a renewed key does not change
// it: the service lets the device that used a licence code use it again.
// Empty when it can be neither read nor made.
QByteArray DeviceToken();
} // namespace AccessMaterial

// Turns the licence key kept by the older database (as it was issued) into
// the wrapped form this program stores.
QByteArray ConvertOlderKey(const QByteArray &older);
