#pragma once

#include "Items.h"

#include <QList>
#include <QString>

class WTranscript;
class Win;

// The captions of the item that plays: the track of the chosen language is
// read from the course's picture folder when the item starts, shown over
// the picture (unless switched off) and listed in the transcript under the
// contents, whose lines seek when clicked. Settings changes apply at once.
WTranscript *WireCaptions(Win &win);

// The track to show for a language: that language's, else the first one;
// -1 when the item has none.
int ChooseCaptionTrack(const QList<CaptionTrack> &tracks, const QString &lang);
