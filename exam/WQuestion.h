#pragma once

#include "ExamItem.h"

#include <QWidget>

class QButtonGroup;
class QDir;

// One question: its text, its picture when it has one, and its options in
// a shuffled 2 × 2 grid. Button ids are the options' places in the list.
class WQuestion : public QWidget {
    Q_OBJECT
public:
    // cells: the grid cell of each option (ExamRules::Shuffle). folder: the
    // course's picture folder; an unsafe picture name shows no picture.
    WQuestion(int number, const ExamQuestion &question, const QVector<int> &cells,
              const QString &folder, QWidget *parent = nullptr);
    void Clear();

    QByteArray id;
    QButtonGroup *group;

signals:
    void Chosen(int option);
};
