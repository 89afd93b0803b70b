#pragma once

#include <cstddef>
#include <string>

namespace uvcbridge {

// Copies text into a field of capacity bytes, NUL-terminated, cutting it
// before a character that would not fit whole.
void copyUtf8Truncated(char* field, size_t capacity, const std::string& text);

}  // namespace uvcbridge
