#include "Journal.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>

Journal::Journal(const QString &stateFolder) : folder(stateFolder) {}

void Journal::Received(const QJsonObject &entry) {
    Append("received.jsonl", entry);
}

void Journal::Request(const QJsonObject &entry) {
    Append("requests.jsonl", entry);
}

void Journal::Append(const QString &name, QJsonObject entry) {
    entry["t"] = double(QDateTime::currentMSecsSinceEpoch());
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    std::lock_guard<std::mutex> locker(lock);
    QFile file(QDir(folder).filePath(name));
    // Reopened for each line and closed at once, so a reader never sees a
    // half-written buffer.
    if (file.open(QIODevice::Append)) file.write(line);
}
