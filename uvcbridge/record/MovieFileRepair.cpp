#include "MovieFileRepair.h"

#include "MovieRemux.h"
#include "MovieWriteLock.h"
#include "MovieWriter.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A plain file opened with flags, and its size; closed with the object.
struct RegularFile {
    RegularFile(const std::string& path, int flags) : fd(::open(path.c_str(), flags | O_CLOEXEC))
    {
        struct stat info {};
        isOpen = fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
        size = isOpen ? static_cast<uint64_t>(info.st_size) : 0;
    }
    ~RegularFile()
    {
        if (fd >= 0)
            ::close(fd);
    }
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    int fd;
    bool isOpen = false;
    uint64_t size = 0;
};

struct BoxHeader {
    uint64_t size = 0;  // whole box, header included
    char type[4] = {};
};

bool IsBox(const BoxHeader& box, const char* type)
{
    return std::memcmp(box.type, type, 4) == 0;
}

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
        if (!IsBox(box, "moof"))
            goodEnd = offset;
    }
    return goodEnd;
}

// The movie header of a recording in fragments announces them with "mvex".
bool HeaderAnnouncesFragments(int fd, uint64_t offset, uint64_t end)
{
    BoxHeader child;
    while (ReadBoxHeader(fd, offset, end, child) && child.size <= end - offset) {
        if (IsBox(child, "mvex"))
            return true;
        offset += child.size;
    }
    return false;
}

bool HasFragments(int fd, uint64_t fileSize)
{
    uint64_t offset = 0;
    BoxHeader box;
    while (ReadBoxHeader(fd, offset, fileSize, box)) {
        if (IsBox(box, "moof"))
            return true;
        if (IsBox(box, "moov") && box.size <= fileSize - offset)
            return HeaderAnnouncesFragments(fd, offset + 8, offset + box.size);
        if (box.size > fileSize - offset)
            return false;
        offset += box.size;
    }
    return false;
}

}  // namespace

bool IsUnfinishedMovie(const std::string& path)
{
    const RegularFile file(path, O_RDONLY);
    return file.isOpen && HasFragments(file.fd, file.size);
}

MovieRepair RepairUnfinishedMovie(const std::string& path)
{
    // A movie still being recorded is unfinished only in appearance.
    if (IsMovieBeingWritten(path) || !IsUnfinishedMovie(path))
        return MovieRepair::NotNeeded;
    MovieSummary summary;
    if (!CutToCompleteFragments(path) || !ReadMovieSummary(path, summary))
        return MovieRepair::Failed;
    if (summary.frames == 0) {
        RemoveIfRegularFile(path);
        return MovieRepair::RemovedEmpty;
    }
    return RemuxToPlainMovie(path, summary) ? MovieRepair::Repaired : MovieRepair::Failed;
}

bool CutToCompleteFragments(const std::string& path)
{
    const RegularFile file(path, O_RDWR);
    if (!file.isOpen)
        return false;
    const uint64_t goodEnd = EndOfCompleteBoxes(file.fd, file.size);
    return goodEnd == file.size || ::ftruncate(file.fd, static_cast<off_t>(goodEnd)) == 0;
}
