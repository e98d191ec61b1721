/*
 * Builds a text row from a course element: its "text" becomes the page and its "name" the title.
 */
#include "WText.h"

WText::WText(int number, const QJsonObject &element, WSegment *rowSegment, WExam *rowGate,
             bool open, const QDir &, QWidget *parent)
    : WContent(number, element, rowSegment, rowGate, open, Text, parent),
      page(element.value("text").toString()), title(element.value("name").toString()) {}
