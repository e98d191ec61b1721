#pragma once

#include <QJsonObject>
#include <QString>
#include <mutex>

// The server's record of what reached it, as JSON lines in the state folder
// so that tests and people can read it while the server runs: every posted
// body in received.jsonl, every answered request in requests.jsonl. Secrets
// (content keys, licence keys) never enter either file.
class Journal {
public:
    explicit Journal(const QString &stateFolder);
    void Received(const QJsonObject &entry);
    void Request(const QJsonObject &entry);

private:
    void Append(const QString &name, QJsonObject entry);

    const QString folder;
    std::mutex lock; // one writer at a time, so lines never interleave
};
