#pragma once

#include <cstdint>

// The codes an error carries from where it happens to the error overlay
// (EX, DescribeError). The content hosts answer their refusals with the
// same numbers as HTTP statuses, so the reference server uses them too.
// Codes 600 and above name the place in the media pipeline that failed;
// their detail is FFmpeg's negative result.
namespace ErrorCode {
enum : int32_t {
    Stopped = 0,     // a silent stop: no overlay
    NewVersion = 1,  // a newer release is offered
    Network = 3,     // detail: the network error
    SoundOutput = 4, // detail: the output's error
    ExamFirst = 5,   // the item opens after an exam is passed
    FileOpen = 11,   // detail: the file error
    FileRead = 12,   // detail: the file error, 99 for a short header
    FileWrite = 13,  // detail: the file error
    NoSpace = 14,    // detail: MiB missing; text: the volume
    FileParse = 15,  // the file is not a media file of this item
    Offline = 18,    // the course could not be synchronised; detail: network error
    LicenceKeyLost = 19,
    UpdateRequired = 550,
    HostUnknownFile = 580,
    NeedsNewer = 581, // a header version newer than this build reads
    HostIncomplete = 582,
    AccessExpired = 583,
    AccessLimited = 584,
    HostMissing = 585, // detail: the host's status
    HostRefused = 586, // detail: the host's status
    PipelineFirst = 600,
};
} // namespace ErrorCode
