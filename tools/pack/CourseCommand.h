#pragma once

#include <QStringList>

// orvella-pack course OUTLINE.json --out ROOT [--version 1|2|3]
//
// Turns a course outline and its media and pictures into a course that
// orvella-server serves from ROOT: ROOT/courses/<course id>/ with the
// course's description, its media files and its pictures, and the outline's
// licences merged into ROOT/licences.json. docs/server-protocol.md describes
// the outline and the layout. args are the whole command line, the program
// name and "course" included. Returns the process's exit status; failures
// end with one line on stderr.
int RunCourseCommand(const QStringList &args);
