#pragma once

#include <QStringList>

// orvella-pack course OUTLINE.json --out OUT [--version 1|2|3]
//
// Turns a course outline and its media and pictures into a course in two
// parts: OUT/publish/ for the content hosts (<course id>/ with the media
// files, img/ with the pictures) and OUT/private/ for the course service
// only (courses/<course id>/course.json, which holds the content key, and
// the outline's licences merged into licences.json). orvella-server serves
// OUT. docs/server-protocol.md describes the outline and the layout. args are the whole command
// line, the program name and "course" included. Returns the process's exit status; failures end
// with one line on stderr.
int RunCourseCommand(const QStringList &args);
