/* The libc functions a V4L2 program reaches a camera through, replaced so
 * that emulated nodes answer them. Everything that is not about an emulated
 * node goes straight on to libc. */
#define _GNU_SOURCE
#include "Emulation.h"

#include <dirent.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

/* The stat calls below report this major number for emulated nodes. SysfsTree writes the same
   number into the nodes' dev and uevent files, so both must change together, or a program that
   matches st_rdev against sysfs finds no match. */
#define VIDEO_MAJOR 81
/* Room for emulated names in one /dev listing; korvex_emu_node_names is given it as the array's
   capacity. */
#define MAX_NODES 64

/* The next definition of a libc function, looked up once per call site. */
#define REAL(name)                                                        \
    ({                                                                    \
        static __typeof__(&name) next_##name;                             \
        if (!next_##name)                                                 \
            next_##name = (__typeof__(&name))real_symbol(#name);          \
        next_##name;                                                      \
    })

static void* real_symbol(const char* name)
{
    /* RTLD_NEXT starts the search behind the object that holds this code, so it finds libc's
       function. A plain lookup by name could return the replacement itself, which would then call
       itself without end. */
    return dlsym(RTLD_NEXT, name);
}

/* A path as libc should see it: the emulation's file when redirected. */
static const char* routed(const char* path, char* buffer)
{
    /* The result may point into buffer, so it is good only while the caller's buffer lives, and
       that buffer must have PATH_MAX bytes. */
    return korvex_emu_redirect(path, buffer, PATH_MAX) ? buffer : path;
}

static mode_t open_mode(int flags, va_list args)
{
    return (flags & (O_CREAT | O_TMPFILE)) ? (mode_t)va_arg(args, int) : 0;
}

/* ---- opening and closing ---- */

static int open_path(int dirfd, const char* path, int flags, mode_t mode, int at)
{
    /* The emulation sees the path as the program wrote it, before any redirection. -2 means the
       path is not its business; any other value, failures included, is the final answer, so a
       refused open does not fall through to a real device. */
    const int emulated = korvex_emu_open(path, flags);
    if (emulated != -2)
        return emulated;
    char buffer[PATH_MAX];
    path = routed(path, buffer);
    /* dirfd counts only for the openat family; the open forms pass AT_FDCWD and at = 0, and dirfd
       is then ignored. */
    if (at)
        return REAL(openat)(dirfd, path, flags, mode);
    return REAL(open)(path, flags, mode);
}

/* The open variants differ in three things: whether a mode is read from the variable arguments,
   whether O_LARGEFILE is added, and whether dirfd counts. open_path does the rest for them. */
int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = open_mode(flags, args);
    va_end(args);
    return open_path(AT_FDCWD, path, flags, mode, 0);
}

int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = open_mode(flags, args);
    va_end(args);
    /* open_path forwards to open, not open64, so the large-file flag that open64 implies has to be
       added here. */
    return open_path(AT_FDCWD, path, flags | O_LARGEFILE, mode, 0);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = open_mode(flags, args);
    va_end(args);
    return open_path(dirfd, path, flags, mode, 1);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = open_mode(flags, args);
    va_end(args);
    return open_path(dirfd, path, flags | O_LARGEFILE, mode, 1);
}

/* glibc's fortified headers call the _2 forms when open is used without a mode. Without these four
   entry points, a program built that way would go past the emulation. There is no mode to read,
   hence the 0. */
int __open_2(const char* path, int flags)
{
    return open_path(AT_FDCWD, path, flags, 0, 0);
}

int __open64_2(const char* path, int flags)
{
    return open_path(AT_FDCWD, path, flags | O_LARGEFILE, 0, 0);
}

int __openat_2(int dirfd, const char* path, int flags)
{
    return open_path(dirfd, path, flags, 0, 1);
}

int __openat64_2(int dirfd, const char* path, int flags)
{
    return open_path(dirfd, path, flags | O_LARGEFILE, 0, 1);
}

FILE* fopen(const char* path, const char* mode)
{
    char buffer[PATH_MAX];
    /* Streams get the path redirection but do not go through korvex_emu_open. That is enough for
       reading sysfs attributes such as idVendor from the tree. */
    return REAL(fopen)(routed(path, buffer), mode);
}

FILE* fopen64(const char* path, const char* mode)
{
    char buffer[PATH_MAX];
    return REAL(fopen64)(routed(path, buffer), mode);
}

int close(int fd)
{
    /* The emulation lets go of the descriptor before libc frees its number. In the other order,
       another thread could be given the same number in between, and korvex_emu_close would then
       hit the wrong file. */
    if (korvex_emu_is_fd(fd))
        korvex_emu_close(fd);
    return REAL(close)(fd);
}

ssize_t read(int fd, void* data, size_t size)
{
    /* uvcvideo offers no read() I/O. */
    if (korvex_emu_is_fd(fd)) {
        /* Failing here also protects the wait logic: a read that reached the eventfd behind the
           node would reset its counter and swallow the readiness that poll and select look for. */
        errno = EINVAL;
        return -1;
    }
    return REAL(read)(fd, data, size);
}

/* ---- ioctl and buffers ---- */

int ioctl(int fd, unsigned long request, ...)
{
    va_list args;
    va_start(args, request);
    /* The third argument is taken as one pointer-sized value whatever the request is, and handed
       on uninterpreted when the descriptor is not emulated. */
    void* argument = va_arg(args, void*);
    va_end(args);
    if (!korvex_emu_is_fd(fd))
        return REAL(ioctl)(fd, request, argument);
    const int result = korvex_emu_ioctl(fd, request, argument);
    /* korvex_emu_ioctl reports failure as a negative errno, the way a driver does: -EAGAIN becomes
       errno = EAGAIN and a return of -1. A result of zero or more becomes 0. */
    if (result < 0) {
        errno = -result;
        return -1;
    }
    return 0;
}

static void* map_buffer(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    /* Translates the camera descriptor into the one that holds the buffer's memory; a negative
       answer means no buffer fits this offset and length. */
    const int memory = korvex_emu_buffer_memory(fd, offset, length);
    /* A private mapping is refused too, since it would be a copy-on-write view and not the memory
       shared with the camera side. */
    if (memory < 0 || !(flags & MAP_SHARED)) {
        errno = EINVAL;
        return MAP_FAILED;
    }
    /* The offset goes along unchanged, so buffers must lie in the memory descriptor at the same
       offsets the program uses for mapping them. */
    return REAL(mmap)(address, length, protection, flags, memory, offset);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset)
{
    if (korvex_emu_is_fd(fd))
        return map_buffer(address, length, protection, flags, fd, offset);
    return REAL(mmap)(address, length, protection, flags, fd, offset);
}

void* mmap64(void* address, size_t length, int protection, int flags, int fd, off64_t offset)
{
    if (korvex_emu_is_fd(fd))
        return map_buffer(address, length, protection, flags, fd, offset);
    return REAL(mmap64)(address, length, protection, flags, fd, offset);
}

/* ---- waiting: poll and select ---- */

static int has_emulated(const struct pollfd* fds, nfds_t count)
{
    for (nfds_t i = 0; i < count; ++i) {
        if (korvex_emu_is_fd(fds[i].fd))
            return 1;
    }
    return 0;
}

/* Emulated descriptors wait for readability of their eventfd only; answers
 * that need no waiting (errors, an unplugged camera) come without it. */
static int prepare_poll(struct pollfd* fds, nfds_t count, short* asked)
{
    int immediate = 0;
    for (nfds_t i = 0; i < count; ++i) {
        /* The events of ordinary entries are saved as well, because finish_poll restores the whole
           array from asked. */
        asked[i] = fds[i].events;
        if (!korvex_emu_is_fd(fds[i].fd))
            continue;
        /* A value of zero or more is an answer that is ready now. One such descriptor is enough to
           make the whole call return without waiting. */
        immediate |= korvex_emu_poll_events(fds[i].fd) >= 0;
        fds[i].events = POLLIN;
    }
    return immediate;
}

static int finish_poll(struct pollfd* fds, nfds_t count, const short* asked, int result)
{
    if (result < 0)
        return result;
    int ready = 0;
    for (nfds_t i = 0; i < count; ++i) {
        if (korvex_emu_is_fd(fds[i].fd)) {
            /* The state is asked for again after the wait, because a camera can be unplugged while
               the program sleeps. */
            const int now = korvex_emu_poll_events(fds[i].fd);
            /* Example: a program asks for POLLIN and the eventfd fires. readable is POLLIN |
               POLLRDNORM, and the mask with asked leaves POLLIN. Had it asked for POLLOUT alone,
               the mask would leave 0 and the entry would not count as ready. An immediate answer
               is not masked, since poll reports errors whether or not they were asked for. */
            const short readable = (fds[i].revents & POLLIN) ? (POLLIN | POLLRDNORM) : 0;
            fds[i].revents = now >= 0 ? (short)now : (short)(readable & asked[i]);
        }
        fds[i].events = asked[i];
        /* The count is made anew because the rewriting above can clear or set revents: if libc
           counted two entries and one was masked to 0, the result is 1. */
        ready += fds[i].revents != 0;
    }
    return ready;
}

int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    /* Checking first lets a poll without emulated descriptors reach libc with its array untouched.
       The saved events live in a 1024-entry array on the stack, so longer lists are forwarded as
       they are. */
    if (!has_emulated(fds, count) || count > 1024)
        return REAL(poll)(fds, count, timeout);
    short asked[1024];
    /* The real poll still runs, with a zero timeout, so that ordinary descriptors in the same
       array report their present state too. */
    if (prepare_poll(fds, count, asked))
        timeout = 0;
    return finish_poll(fds, count, asked, REAL(poll)(fds, count, timeout));
}

int __poll_chk(struct pollfd* fds, nfds_t count, int timeout, size_t size)
{
    (void)size;
    /* Fortified builds call this form; passing it to the poll above gives them the same emulated
       answers. */
    return poll(fds, count, timeout);
}

int ppoll(struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask)
{
    if (!has_emulated(fds, count) || count > 1024)
        return REAL(ppoll)(fds, count, timeout, mask);
    short asked[1024];
    const struct timespec zero = {0, 0};
    /* The caller's timespec is const, so the pointer is switched to a local zero instead of
       changing the value. The signal mask still reaches libc. */
    if (prepare_poll(fds, count, asked))
        timeout = &zero;
    return finish_poll(fds, count, asked, REAL(ppoll)(fds, count, timeout, mask));
}

/* The caller's three sets as they were passed in. select overwrites its sets in place, and
   prepare_select changes them before that, so finish_select needs this copy to know what was
   asked. */
struct select_sets {
    fd_set read, write, except;
};

/* Emulated descriptors only ever become readable (a buffer is done); an
 * error makes them readable and writable at once, as the kernel reports it. */
static int emulated_in_sets(int count, fd_set* readable, fd_set* writable, fd_set* exceptional, int* immediate)
{
    int any = 0;
    /* The bound at FD_SETSIZE keeps FD_ISSET inside the set even if count is larger. */
    for (int fd = 0; fd < count && fd < FD_SETSIZE; ++fd) {
        const int asked = (readable && FD_ISSET(fd, readable)) || (writable && FD_ISSET(fd, writable)) ||
                          (exceptional && FD_ISSET(fd, exceptional));
        if (!asked || !korvex_emu_is_fd(fd))
            continue;
        /* Only emulated descriptors that appear in at least one set count. An open camera the
           program did not ask about must not cut the wait short. */
        any = 1;
        *immediate |= korvex_emu_poll_events(fd) >= 0;
    }
    return any;
}

static int finish_select(int count, fd_set* readable, fd_set* writable, fd_set* exceptional,
                         const struct select_sets* asked, int result)
{
    if (result < 0)
        return result;
    int ready = 0;
    for (int fd = 0; fd < count && fd < FD_SETSIZE; ++fd) {
        if (korvex_emu_is_fd(fd)) {
            /* Asked again after the wait, as in finish_poll, to catch a change that came while
               select was sleeping. */
            const int now = korvex_emu_poll_events(fd);
            const int isReadable = now >= 0 || (readable && FD_ISSET(fd, readable));
            if (readable) {
                /* The bit is cleared first and set again only if the program asked for reading.
                   prepare_select may have added it for a descriptor wanted for writing alone, and
                   that helper bit must not reach the program. */
                FD_CLR(fd, readable);
                if (isReadable && FD_ISSET(fd, &asked->read))
                    FD_SET(fd, readable);
            }
            /* Write readiness comes from an immediate answer alone; prepare_select removed the bit
               from the set, so it has to be put back here. */
            if (writable && now >= 0 && FD_ISSET(fd, &asked->write))
                FD_SET(fd, writable);
            if (exceptional)
                FD_CLR(fd, exceptional);
        }
        /* select counts bits, not descriptors: one that is both readable and writable adds 2. poll
           would count it once. */
        ready += (readable && FD_ISSET(fd, readable)) + (writable && FD_ISSET(fd, writable)) +
                 (exceptional && FD_ISSET(fd, exceptional));
    }
    return ready;
}

static void prepare_select(int count, fd_set* readable, fd_set* writable, fd_set* exceptional,
                           struct select_sets* asked)
{
    /* A set the caller left out as NULL must read as empty later: the loop below tests
       asked->write even when writable is NULL. */
    FD_ZERO(&asked->read);
    FD_ZERO(&asked->write);
    FD_ZERO(&asked->except);
    if (readable)
        asked->read = *readable;
    if (writable)
        asked->write = *writable;
    if (exceptional)
        asked->except = *exceptional;
    for (int fd = 0; fd < count && fd < FD_SETSIZE; ++fd) {
        if (!korvex_emu_is_fd(fd))
            continue;
        /* The eventfd is always writable and never exceptional; only its readability means something. */
        if (writable)
            FD_CLR(fd, writable);
        if (exceptional)
            FD_CLR(fd, exceptional);
        /* A descriptor wanted for writing is watched for reading as well, so that a signal on its
           eventfd wakes the call. finish_select takes the extra bit out again. */
        if (readable && FD_ISSET(fd, &asked->write))
            FD_SET(fd, readable);
    }
}

int select(int count, fd_set* readable, fd_set* writable, fd_set* exceptional, struct timeval* timeout)
{
    int immediate = 0;
    if (!emulated_in_sets(count, readable, writable, exceptional, &immediate))
        return REAL(select)(count, readable, writable, exceptional, timeout);
    struct select_sets asked;
    prepare_select(count, readable, writable, exceptional, &asked);
    struct timeval zero = {0, 0};
    /* With an immediate answer libc gets the local zero, so the caller's timeval is neither used
       nor updated. */
    const int result = REAL(select)(count, readable, writable, exceptional, immediate ? &zero : timeout);
    return finish_select(count, readable, writable, exceptional, &asked, result);
}

int pselect(int count, fd_set* readable, fd_set* writable, fd_set* exceptional, const struct timespec* timeout,
            const sigset_t* mask)
{
    int immediate = 0;
    if (!emulated_in_sets(count, readable, writable, exceptional, &immediate))
        return REAL(pselect)(count, readable, writable, exceptional, timeout, mask);
    struct select_sets asked;
    prepare_select(count, readable, writable, exceptional, &asked);
    const struct timespec zero = {0, 0};
    const int result = REAL(pselect)(count, readable, writable, exceptional, immediate ? &zero : timeout, mask);
    return finish_select(count, readable, writable, exceptional, &asked, result);
}

/* ---- looking at files: stat, access, links ---- */

static void as_video_node(struct stat* info, int minor)
{
    /* A negative minor marks something that is not an emulated node, and its stat result stays as
       libc gave it. */
    if (minor < 0)
        return;
    /* What libc looked at is not a device, so type, device number and size are replaced to show a
       character device. For minor 2, st_rdev becomes 81:2. */
    info->st_mode = S_IFCHR | 0660;
    info->st_rdev = makedev(VIDEO_MAJOR, minor);
    info->st_size = 0;
}

/* libc examines the routed path, but the minor is looked up by the path the program gave, since
   that one names the node. Results are changed only after success, so a missing node keeps libc's
   error. The cast relies on struct stat and struct stat64 having the same layout, as they do on
   64-bit glibc. */
#define STAT_BY_PATH(name, type)                                       \
    int name(const char* path, type* info)                             \
    {                                                                  \
        char buffer[PATH_MAX];                                         \
        const int result = REAL(name)(routed(path, buffer), info);    \
        if (result == 0)                                               \
            as_video_node((struct stat*)info, korvex_emu_node_minor(path)); \
        return result;                                                 \
    }

STAT_BY_PATH(stat, struct stat)
STAT_BY_PATH(stat64, struct stat64)
STAT_BY_PATH(lstat, struct stat)
STAT_BY_PATH(lstat64, struct stat64)

int fstat(int fd, struct stat* info)
{
    const int result = REAL(fstat)(fd, info);
    /* Here the node is known by its descriptor; without the change a program would see the
       eventfd's own mode instead of a character device. */
    if (result == 0)
        as_video_node(info, korvex_emu_fd_minor(fd));
    return result;
}

int fstat64(int fd, struct stat64* info)
{
    const int result = REAL(fstat64)(fd, info);
    if (result == 0)
        as_video_node((struct stat*)info, korvex_emu_fd_minor(fd));
    return result;
}

static int minor_at(int dirfd, const char* path, int flags)
{
    /* With AT_EMPTY_PATH and an empty path, dirfd is itself the file in question: fstatat(5, "",
       info, AT_EMPTY_PATH) asks about descriptor 5. Otherwise the path decides. */
    if ((flags & AT_EMPTY_PATH) && (!path || !*path))
        return korvex_emu_fd_minor(dirfd);
    return korvex_emu_node_minor(path);
}

int fstatat(int dirfd, const char* path, struct stat* info, int flags)
{
    char buffer[PATH_MAX];
    const int result = REAL(fstatat)(dirfd, routed(path, buffer), info, flags);
    if (result == 0)
        as_video_node(info, minor_at(dirfd, path, flags));
    return result;
}

int fstatat64(int dirfd, const char* path, struct stat64* info, int flags)
{
    char buffer[PATH_MAX];
    const int result = REAL(fstatat64)(dirfd, routed(path, buffer), info, flags);
    if (result == 0)
        as_video_node((struct stat*)info, minor_at(dirfd, path, flags));
    return result;
}

int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* info)
{
    char buffer[PATH_MAX];
    const int result = REAL(statx)(dirfd, routed(path, buffer), flags, mask, info);
    /* struct statx has another layout, with major and minor in separate fields, so as_video_node
       cannot be used and the same changes are made by hand. */
    const int minor = result == 0 ? minor_at(dirfd, path, flags) : -1;
    if (minor >= 0) {
        info->stx_mode = S_IFCHR | 0660;
        info->stx_rdev_major = VIDEO_MAJOR;
        info->stx_rdev_minor = (unsigned)minor;
        info->stx_size = 0;
    }
    return result;
}

int access(const char* path, int mode)
{
    char buffer[PATH_MAX];
    return REAL(access)(routed(path, buffer), mode);
}

int faccessat(int dirfd, const char* path, int mode, int flags)
{
    char buffer[PATH_MAX];
    return REAL(faccessat)(dirfd, routed(path, buffer), mode, flags);
}

ssize_t readlink(const char* path, char* target, size_t size)
{
    char buffer[PATH_MAX];
    /* The links that SysfsTree::add makes hold relative targets, so their text does not contain
       the private folder and needs no mapping back. */
    return REAL(readlink)(routed(path, buffer), target, size);
}

ssize_t readlinkat(int dirfd, const char* path, char* target, size_t size)
{
    char buffer[PATH_MAX];
    return REAL(readlinkat)(dirfd, routed(path, buffer), target, size);
}

char* realpath(const char* path, char* resolved)
{
    char buffer[PATH_MAX];
    char* result = REAL(realpath)(routed(path, buffer), resolved);
    /* A resolved path is absolute and would show the private folder, so its prefix is taken off in
       place. The text only gets shorter and still fits the buffer it is in. */
    korvex_emu_unredirect(result);
    return result;
}

char* __realpath_chk(const char* path, char* resolved, size_t size)
{
    (void)size;
    return realpath(path, resolved);
}

/* ---- folders: /dev lists the emulated nodes, and watching it sees them come and go ---- */

struct dev_listing {
    /* The key of the slot: the open stream it belongs to, or NULL while the slot is free. */
    DIR* dir;
    /* The node names as they were at opendir; next counts how many of them have been handed out. */
    char names[MAX_NODES][32];
    size_t count;
    size_t next;
    /* readdir returns a pointer into this slot, so an entry is overwritten by the next emulated
       one of the same stream and ends with closedir. */
    struct dirent entry;
    struct dirent64 entry64;
};

/* Up to eight /dev listings can be open with emulated names at once. If no slot is free, opendir
   still succeeds and lists just the real entries. */
static struct dev_listing g_listings[8];

static int is_dev_folder(const char* path)
{
    return path && (strcmp(path, "/dev") == 0 || strcmp(path, "/dev/") == 0);
}

DIR* opendir(const char* path)
{
    char buffer[PATH_MAX];
    DIR* dir = REAL(opendir)(routed(path, buffer));
    if (!dir || !is_dev_folder(path) || !korvex_emu_dev_folder())
        return dir;
    for (size_t i = 0; i < sizeof g_listings / sizeof g_listings[0]; ++i) {
        /* This must be reset for each slot: a failed exchange writes the slot's present owner into
           free_slot, and the next comparison would then look for that owner instead of NULL. */
        DIR* free_slot = NULL;
        /* Claiming the slot in one atomic step keeps two threads from taking the same one. */
        if (__atomic_compare_exchange_n(&g_listings[i].dir, &free_slot, dir, 0, __ATOMIC_ACQ_REL,
                                        __ATOMIC_ACQUIRE)) {
            g_listings[i].count = korvex_emu_node_names(g_listings[i].names, MAX_NODES);
            g_listings[i].next = 0;
            return dir;
        }
    }
    return dir;
}

static struct dev_listing* listing_of(DIR* dir)
{
    for (size_t i = 0; i < sizeof g_listings / sizeof g_listings[0]; ++i) {
        /* The acquire load pairs with the exchange in opendir and the release store in closedir. */
        if (__atomic_load_n(&g_listings[i].dir, __ATOMIC_ACQUIRE) == dir)
            return &g_listings[i];
    }
    return NULL;
}

/* The listing of dir with an emulated name still to give; NULL when done. */
static struct dev_listing* pending_listing(DIR* dir)
{
    struct dev_listing* listing = listing_of(dir);
    return listing && listing->next < listing->count ? listing : NULL;
}

/* After the real entries, the emulated nodes. */
#define DEV_READDIR(name, type, field)                                  \
    type* name(DIR* dir)                                                \
    {                                                                   \
        type* entry = REAL(name)(dir);                                  \
        if (entry)                                                      \
            return entry;                                               \
        struct dev_listing* listing = pending_listing(dir);             \
        if (!listing)                                                   \
            return NULL;                                                \
        const char* node = listing->names[listing->next++];             \
        memset(&listing->field, 0, sizeof listing->field);              \
        listing->field.d_type = DT_CHR;                                 \
        snprintf(listing->field.d_name, sizeof listing->field.d_name, "%s", node); \
        return &listing->field;                                         \
    }

/* Both forms share names and next, so a program that mixes them still gets each emulated name
   once. The entry storage is separate because the two types differ. */
DEV_READDIR(readdir, struct dirent, entry)
DEV_READDIR(readdir64, struct dirent64, entry64)

int closedir(DIR* dir)
{
    struct dev_listing* listing = listing_of(dir);
    /* The slot is freed before libc closes the stream. Afterwards the same DIR address could be
       given to a new opendir, and the stale slot would match it. */
    if (listing)
        __atomic_store_n(&listing->dir, NULL, __ATOMIC_RELEASE);
    return REAL(closedir)(dir);
}

int inotify_add_watch(int fd, const char* path, uint32_t mask)
{
    char buffer[PATH_MAX];
    const int watch = REAL(inotify_add_watch)(fd, routed(path, buffer), mask);
    /* Emulated nodes come and go in the emulation's own /dev folder; watch it too. */
    const char* devFolder = korvex_emu_dev_folder();
    /* Both watches report through the same inotify descriptor, each under its own watch number.
       The caller receives the number of the folder it named. */
    if (watch >= 0 && is_dev_folder(path) && devFolder)
        REAL(inotify_add_watch)(fd, devFolder, mask);
    return watch;
}
