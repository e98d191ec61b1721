#pragma once

#include <QString>

// The one SQLite database of the program, opened on the default connection
// and used from the GUI thread only.

// How the store came up, for the start-up to tell the user.
struct StoreStart {
    // A damaged database was moved to this path (and a fresh one made).
    QString setAside;
    // The database opened but cannot be written: nothing will be saved.
    bool readOnly = false;
    // ... because the disk is full (else a file or folder refuses writes).
    bool full = false;
};

// Opens or creates the database, brings the schema up and takes over the
// older database file. A database that fails its check is moved aside (the
// installation key beside it stays) and a fresh one made. False only when
// no usable file can be opened.
bool OpenStore(StoreStart *start = nullptr);

// Folder that holds the database (created by OpenStore, owner-only like
// every file in it).
QString StoreFolder();
// Makes a file of the store's folder owner-only (read and write).
bool OwnerOnly(const QString &path);

// Closes the default connection and deletes the database file with any
// journal beside it, and nothing else. Returns whether the file is gone.
bool RemoveStoreFile();

// Removes the database file and quits this instance; a fresh one starts
// once this one has ended (Relaunch).
void ResetStore();
