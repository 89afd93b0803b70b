#include "Utf8.h"

#include <cstring>

namespace uvcbridge {

void copyUtf8Truncated(char* field, size_t capacity, const std::string& text)
{
    if (capacity == 0)
        return;
    size_t length = text.size();
    if (length >= capacity) {
        length = capacity - 1;
        // The first byte left out continues a character: drop that character's start too.
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

}  // namespace uvcbridge
