#pragma once

#include <QByteArray>
#include <QFrame>
#include <QList>
#include <QString>

// A chapter mark of a media item: its name and its time from the start.
struct Mark {
    QString name;
    int time = 0; // seconds
};

// A video or audio row of the course contents. The decoder carries it back
// with Started, and the player area reads the item from it. For now it holds
// only what playback and the player bars read.
class WMedia : public QFrame {
    Q_OBJECT
public:
    explicit WMedia(QWidget *parent = nullptr) : QFrame(parent) {}

    QByteArray id;    // 12 bytes
    int duration = 0; // seconds
    bool audio = false;
    QString name;
    QString picture; // "img": the picture of an audio item
    // The seek bar keeps a pointer to this list while the item plays.
    QList<Mark> marks;
};
