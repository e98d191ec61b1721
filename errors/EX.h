#pragma once

#include <QString>
#include <cstdint>

// The error pair carried from where a failure happens to the error overlay.
// Code 0 is a silent stop; 600 and above are media pipeline failures whose
// detail is FFmpeg's negative result.
struct EX {
    int32_t code = 0;
    int32_t detail = 0;
    QString text;

    EX() = default;
    explicit EX(int32_t errorCode, int32_t errorDetail = 0, QString errorText = {})
        : code(errorCode), detail(errorDetail), text(std::move(errorText)) {}
};
