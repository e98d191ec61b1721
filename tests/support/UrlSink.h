#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Takes the addresses the program would hand to the desktop (browser, file
// manager) for as long as it lives, so tests can read them.
class UrlSink : public QObject {
    Q_OBJECT
public:
    explicit UrlSink(const QStringList &schemes = {"https", "http", "file"});
    ~UrlSink() override;
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    QStringList schemes;
};
