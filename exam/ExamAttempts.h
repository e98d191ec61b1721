#pragma once

#include <QByteArray>

// When each exam was last attempted, kept in the store's progress marks
// under the exam's id, so a retake wait survives a restart.
namespace ExamAttempts {
// Seconds since 1970-01-01 UTC; 0 when the exam was never attempted.
qint64 Last(const QByteArray &examId);
bool Store(const QByteArray &examId, qint64 time);
} // namespace ExamAttempts
