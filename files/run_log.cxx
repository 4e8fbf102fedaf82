#include "files/run_log.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "base/message.h"
#include "base/text_out.h"
#include "base/unicode.h"

enum { LOG_LINE_SIZE = 4096 };

struct run_log {
    FILE *stream;
    char line[LOG_LINE_SIZE];  // the start of a line not yet ended
    size_t used;
};

/* ---- Local operations ---- */

// The local time now with its distance from UTC: "2026-01-31 14:05:09 +01:00".
static void time_stamp(char (&out)[64])
{
    time_t now = time(NULL);
    struct tm local = *localtime(&now);
    struct tm utc = *gmtime(&now);
    int days = local.tm_year != utc.tm_year ? (local.tm_year > utc.tm_year ? 1 : -1) : local.tm_yday - utc.tm_yday;
    int minutes = days * 24 * 60 + (local.tm_hour - utc.tm_hour) * 60 + (local.tm_min - utc.tm_min);
    int away = minutes < 0 ? -minutes : minutes;
    snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d %c%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
             local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, minutes < 0 ? '-' : '+', away / 60, away % 60);
}

// One line with its time, flushed at once: one write each, so that the
// lines of runs that append to one log at the same time stay whole, and a
// run that dies keeps what it told.
static void write_line(struct run_log *log)
{
    char when[64];
    time_stamp(when);
    print_text(log->stream, "%s  %.*s\n", when, (int)log->used, log->line);
    fflush(log->stream);
    log->used = 0;
}

static int refuse(const char *path, const char *why)
{
    set_failure_message("Unable to open the log \"%s\": %s.", path, why);
    return -1;
}

#if defined(_WIN32)
// The name itself is opened, a link there too (FILE_FLAG_OPEN_REPARSE_POINT),
// and kept only when it is a plain file of one name; it is appended to only.
static FILE *open_stream(const char *path)
{
    enum { PATH_UNITS = 4096 };
    WCHAR wide[PATH_UNITS];
    long n = utf16_from_utf8(path, strlen(path), wide, PATH_UNITS - 1);
    if (n <= 0) {
        refuse(path, "its name is not one the system takes");
        return NULL;
    }
    wide[n] = L'\0';
    HANDLE file = CreateFileW(wide, FILE_APPEND_DATA | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, NULL);
    if (file == INVALID_HANDLE_VALUE) {
        DWORD error = GetLastError();
        refuse(path, error == ERROR_ACCESS_DENIED ? "access is denied"
                     : error == ERROR_PATH_NOT_FOUND ? "its folder does not exist"
                                                     : "the system refused it");
        return NULL;
    }
    BY_HANDLE_FILE_INFORMATION info;
    const char *why = NULL;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info))
        why = "it is not a regular file";
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        why = "it is a link";
    else if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        why = "it is a folder";
    else if (info.nNumberOfLinks > 1)
        why = "it has other names";
    int fd = why ? -1 : _open_osfhandle((intptr_t)file, _O_APPEND | _O_WRONLY | _O_BINARY);
    FILE *stream = fd >= 0 ? _fdopen(fd, "ab") : NULL;
    if (!stream) {
        if (fd >= 0)
            _close(fd);
        else
            CloseHandle(file);
        refuse(path, why ? why : "the system refused it");
    }
    return stream;
}
#else
// O_NOFOLLOW: a link at the name is refused, never followed; O_NONBLOCK: a
// FIFO there does not hold the run up before it is refused.
static FILE *open_stream(const char *path)
{
    // What stands there, told in its own words (the open refuses it anyway).
    struct stat st;
    if (lstat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        refuse(path, S_ISLNK(st.st_mode) ? "it is a link" : S_ISDIR(st.st_mode) ? "it is a folder"
                                                                               : "it is not a regular file");
        return NULL;
    }
    int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) {
        refuse(path, errno == ELOOP ? "it is a link" : strerror(errno));
        return NULL;
    }
    const char *why = NULL;
    if (fstat(fd, &st) != 0)
        why = strerror(errno);
    else if (!S_ISREG(st.st_mode))
        why = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    else if (st.st_nlink > 1)
        why = "it has other names";
    int flags = why ? -1 : fcntl(fd, F_GETFL);
    if (!why && (flags == -1 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0))
        why = strerror(errno);
    FILE *stream = why ? NULL : fdopen(fd, "a");
    if (!stream) {
        close(fd);
        refuse(path, why ? why : strerror(errno));
    }
    return stream;
}
#endif

/* ---- Public operations ---- */

int open_run_log(const char *path, struct run_log **out)
{
    *out = NULL;
    struct run_log *log = (struct run_log *)calloc(1, sizeof *log);
    if (!log) {
        set_failure_message("Unable to allocate memory for the log \"%s\".", path);
        return -1;
    }
    log->stream = open_stream(path);
    if (!log->stream) {
        free(log);
        return -1;
    }
    *out = log;
    return 0;
}

void log_text(struct run_log *log, const char *text)
{
    if (!log)
        return;
    for (const char *c = text; *c; c++) {
        if (*c == '\n') {
            write_line(log);
            continue;
        }
        // A line longer than the room goes on in a line of its own, cut
        // between whole characters.
        if (log->used + 1 >= sizeof log->line) {
            size_t whole = whole_characters(log->line, log->used);
            if (whole == 0)
                whole = log->used;
            size_t rest = log->used - whole;  // less than one character
            char tail[4];
            memcpy(tail, log->line + whole, rest);
            log->used = whole;
            write_line(log);
            memcpy(log->line, tail, rest);
            log->used = rest;
        }
        log->line[log->used++] = *c;
    }
}

void close_run_log(struct run_log *log)
{
    if (!log)
        return;
    if (log->used > 0)
        write_line(log);
    fclose(log->stream);
    free(log);
}
