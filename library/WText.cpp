#include "WText.h"

WText::WText(MainWindow *main, int number, const QJsonObject &element, WSegment *segment,
             WExam *gate, bool accessible, const QDir &folder, QWidget *parent)
    : WContent(main, number, element, segment, gate, accessible, Text, parent),
      page(element.value("text").toString().replace("/img", folder.filePath("data"))),
      title(element.value("name").toString()) {}
