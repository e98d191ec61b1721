#include "WText.h"

WText::WText(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
             bool open, const QDir &courseFolder, QWidget *parent)
    : WContent(number, element, rowSegment, rowGate, open, Text, parent),
      page(element.value("text").toString().replace("/img", courseFolder.filePath("data"))),
      title(element.value("name").toString()) {}
