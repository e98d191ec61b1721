#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// A small library in the store for the main window's tests and pictures:
// one licence with two courses (plus a course whose licence is missing),
// and the contents of "Intro Course" with its two playable clips.
namespace CourseFixture {
QByteArray Lid();
QByteArray Cid();      // Intro Course; media file headers carry this id
QByteArray OtherCid(); // Advanced Topics, opened earlier
QByteArray Did();
QByteArray VideoId();
QByteArray AudioId();

// Generated once per run into folder: a video and an audio clip packed for
// Intro Course. Returns their payload sizes through the two pointers.
// The video's picture size can be chosen (pictures for the eye want more
// than the tests' 160 x 90).
bool MakeClips(const QString &folder, qint64 *videoSize, qint64 *audioSize, int width = 160,
               int height = 90);
// Pictures of the course's picture folder: the cover "cover.png" and the
// page pictures "a.png" and "b.png".
void Pictures(const QString &folder);

// The Intro Course contents:
//   1 seg "Getting started"  2 vid "Welcome" (1.)  3 exm "Entry quiz" (2., prerequisite)
//   4 txt "Reading list" (3.)  5 seg "Deeper"  6 aud "Interview" (4.)
//   7 vid "Locked video" (5., outside the licence's range 1 to 6)
QJsonArray IntroData(qint64 videoSize, qint64 audioSize);
QJsonObject IntroInfo();
QJsonObject User();

// Inserts the licence and the three courses; Intro Course keeps its files
// in courseFolder. False when a statement fails.
bool Seed(const QString &courseFolder, qint64 videoSize, qint64 audioSize);
} // namespace CourseFixture
