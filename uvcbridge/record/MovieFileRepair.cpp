#include "MovieFileRepair.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct FileCloser {
    int fd;
    ~FileCloser() { ::close(fd); }
};

struct BoxHeader {
    uint64_t size = 0;  // whole box, header included
    char type[4] = {};
};

uint64_t ReadBigEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 8) | bytes[i];
    return value;
}

// Reads the box header at offset; false when it does not fit in the file or
// is malformed.
bool ReadBoxHeader(int fd, uint64_t offset, uint64_t fileSize, BoxHeader& box)
{
    std::array<uint8_t, 16> bytes{};
    if (fileSize - offset < 8 || ::pread(fd, bytes.data(), 8, static_cast<off_t>(offset)) != 8)
        return false;
    std::memcpy(box.type, bytes.data() + 4, 4);
    box.size = ReadBigEndian(bytes.data(), 4);
    if (box.size == 0) {  // runs to the end of the file
        box.size = fileSize - offset;
    } else if (box.size == 1) {  // 64-bit size follows the type
        if (fileSize - offset < 16 || ::pread(fd, bytes.data() + 8, 8, static_cast<off_t>(offset + 8)) != 8)
            return false;
        box.size = ReadBigEndian(bytes.data() + 8, 8);
        if (box.size < 16)
            return false;
    } else if (box.size < 8) {
        return false;
    }
    return true;
}

// End of the last box that a player can use: complete, and not a fragment
// header whose data is missing.
uint64_t EndOfCompleteBoxes(int fd, uint64_t fileSize)
{
    uint64_t offset = 0;
    uint64_t goodEnd = 0;
    BoxHeader box;
    while (ReadBoxHeader(fd, offset, fileSize, box) && box.size <= fileSize - offset) {
        offset += box.size;
        if (std::memcmp(box.type, "moof", 4) != 0)
            goodEnd = offset;
    }
    return goodEnd;
}

}  // namespace

bool CutToCompleteFragments(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    FileCloser closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    const uint64_t fileSize = static_cast<uint64_t>(info.st_size);
    const uint64_t goodEnd = EndOfCompleteBoxes(fd, fileSize);
    return goodEnd == fileSize || ::ftruncate(fd, static_cast<off_t>(goodEnd)) == 0;
}
