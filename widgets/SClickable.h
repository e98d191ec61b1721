#pragma once

#include <QProxyStyle>

// Makes a left click move a slider straight to the clicked place instead of
// one page toward it.
class SClickable : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};
