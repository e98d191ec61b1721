#pragma once

#include <QString>

// Bits of the action bar of the error overlay.
namespace ButtonSet {
enum : int {
    BarOnly = 1, // no button of its own; only makes the bar visible
    Support = 2,
    Retry = 4,
    Redownload = 8,
    GoExam = 16,
    CourseRetry = 32,
};
} // namespace ButtonSet

// What the overlay shows for one error pair.
struct ErrorView {
    enum Kind { Hidden, Plain, Help, Update };
    Kind kind = Hidden;
    QString message;    // translated
    int buttons = 0;    // ButtonSet bits
    QString helpLabel;  // translated; Help only
    QString helpAnchor; // Help and Update
    bool warning = false;
};

// Maps an error pair to its message, help page and buttons. A code the
// catalogue does not know still shows both numbers, or its own text.
ErrorView DescribeError(int code, int detail, const QString &text);
