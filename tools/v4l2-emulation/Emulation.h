/* The emulation as the system-call layer sees it: plain C calls, so the
 * interposed libc functions can be written in C with libc's own prototypes. */
#ifndef KORVEX_V4L2_EMULATION_H
#define KORVEX_V4L2_EMULATION_H

#include <stddef.h>
#include <sys/types.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the emulated cameras by those of a description file: the old
 * ones are unplugged, the new ones plugged in. 0 on success, -1 when the file
 * cannot be used (the reason goes to the standard error stream). Exported for
 * tests that plug cameras in and out. */
int korvex_v4l2_emulation_load(const char* path);

/* Writes where an absolute /sys or /dev path really lives; 0 when it is not redirected. */
int korvex_emu_redirect(const char* path, char* out, size_t size);
/* Turns a resolved path inside the emulation's folder back into the path the program sees. */
void korvex_emu_unredirect(char* resolved);
/* The folder that stands for /dev, for watching nodes come and go; NULL when inactive. */
const char* korvex_emu_dev_folder(void);

/* Opens an emulated node: its file descriptor, -1 with errno set, or -2 when path is no emulated node. */
int korvex_emu_open(const char* path, int flags);
int korvex_emu_is_fd(int fd);
void korvex_emu_close(int fd);
/* 0 or a negative errno. */
int korvex_emu_ioctl(int fd, unsigned long request, void* argument);
/* The memory file to map for a buffer, -1 when the offset names none. */
int korvex_emu_buffer_memory(int fd, off_t offset, size_t length);
/* Poll events to report at once, or -1 to wait on the descriptor itself. */
int korvex_emu_poll_events(int fd);
/* The minor number of an emulated node by path or descriptor; -1 for anything else. */
int korvex_emu_node_minor(const char* path);
int korvex_emu_fd_minor(int fd);
/* Names of the emulated nodes now present ("video0", ...), at most max; their count. */
size_t korvex_emu_node_names(char (*names)[32], size_t max);

#ifdef __cplusplus
}
#endif

#endif
