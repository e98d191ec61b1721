#pragma once

// Sizes fixed by the formats the program shares with the course service and
// the content hosts: every part that handles ids and keys uses these.
namespace Formats {
// Licence, course and item ids.
constexpr int idLength = 12;
// A course's content key, as the scrambler takes it.
constexpr int contentKeyLength = 31;
} // namespace Formats
