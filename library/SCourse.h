#pragma once

#include "WSPane.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

class MainWindow;

// The contents of the open course: folding segments of numbered rows, with
// the access rules of the course's licence applied.
class SCourse : public WSPane {
    Q_OBJECT
public:
    explicit SCourse(MainWindow *main, QWidget *parent = nullptr);

    void Build(const QDir &folder, const QJsonObject &info, const QJsonArray &data,
               const QJsonObject &user);
    QWidget *List() const { return content; }

protected:
    void Search(const QString &text) override;

private:
    MainWindow *main;
};
