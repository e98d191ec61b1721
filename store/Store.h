#pragma once

#include <QString>

// The one SQLite database of the program, opened on the default connection
// and used from the GUI thread only.

// Opens or creates the database, brings the schema up and takes over the
// older database file. False only when the file cannot be opened.
bool OpenStore();

// Folder that holds the database (created by OpenStore).
QString StoreFolder();

// Closes the default connection and deletes the database file, and nothing
// else. Returns whether the file is gone.
bool RemoveStoreFile();

// Removes the database file, starts a fresh instance of the program and
// quits this one.
void ResetStore();
