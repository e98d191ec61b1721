#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// A course of the library as the course list shows it: taken from the store
// by whoever fills the list, so the list itself knows no store.
struct CourseCard {
    QByteArray lid, cid;
    QString path;     // the course's storage folder
    QString segment;  // the licence's access segment, lowercase hexadecimal
    QJsonObject info; // the course's description: name, desc, img
    // The item the learner was last on, when the contents still list it.
    struct Last {
        int number = 0;
        QString name;
        bool media = false;
        int position = 0; // seconds into a media item
    };
    bool hasLast = false;
    Last last;
};
