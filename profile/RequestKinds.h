#pragma once

#include <cstdint>

// The first byte of a body posted to the course service: what is asked.
// The client writes it, the reference server dispatches on it.
enum class RequestKind : uint8_t {
    Sync = 11,     // a course's licence and contents
    Activate = 20, // a licence code
    Wait = 50,     // the time left before an exam may be taken again
    Watch = 110,   // a watch report
    Exam = 111,    // an exam result
};
