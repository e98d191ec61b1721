#pragma once

#include <QFrame>
#include <QString>
#include <QVector>

class QVBoxLayout;

// The lines of the course's text pages and captions that hold the searched
// words, under the contents' search: each names its item, its time (for a
// caption) and the line. Choosing one emits its index.
class WHits : public QFrame {
    Q_OBJECT
public:
    // One hit as shown: the item's numbered title, the time text (empty for
    // a page), the language (empty for a page) and the line.
    struct Shown {
        QString title;
        QString time;
        QString lang;
        QString line;
    };
    // More would only make the list long; the words can be refined.
    static constexpr int mostShown = 100;

    explicit WHits(QWidget *parent = nullptr);
    // Shows the hits with the words marked in their lines; none hides it.
    void Show(const QVector<Shown> &hits, const QString &words);
    int Count() const { return count; }

signals:
    void Chosen(int index);

private:
    QVBoxLayout *list;
    QWidget *rows = nullptr;
    int count = 0;
};
