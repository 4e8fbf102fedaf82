#include "install/class_archive.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <zip.h>

#include "arduino/location.h"
#include "arduino/zip_rules.h"
#include "payload/catalogue.h"
#include "payload/file_ops.h"
#include "payload/message.h"
#include "payload/safe_file.h"
#include "payload/writer.h"

/* ---- The archive as a zip source ---- */

// The archive read whole into memory, and its new version made in memory and
// written as a whole new file through the safe file layer, so the commit
// never writes through a link and a fault leaves the old archive. In memory,
// because the zip library reads and writes its archive in small pieces with
// a seek before most: thousands of system calls per commit. The file itself
// is closed before the commit, so that it may be replaced on any system.
struct memory_file {
    unsigned char *bytes;
    zip_uint64_t size;
    zip_uint64_t capacity;
    zip_uint64_t position;
};

struct archive_io {
    const char *root;
    const char *path;  // the archive's real path
    struct memory_file in;
    time_t modified;
    struct memory_file out;
    struct safe_file file;
    bool writing;
    zip_error_t error;
};

static zip_int64_t fail_with(struct archive_io *io, int code)
{
    zip_error_set(&io->error, code, 0);
    return -1;
}

static zip_int64_t seek_memory(struct memory_file *m, void *data, zip_uint64_t length, zip_error_t *error)
{
    zip_int64_t offset = zip_source_seek_compute_offset(m->position, m->size, data, length, error);
    if (offset < 0)
        return -1;
    m->position = (zip_uint64_t)offset;
    return 0;
}

static zip_int64_t read_memory(struct memory_file *m, void *data, zip_uint64_t length)
{
    zip_uint64_t left = m->position < m->size ? m->size - m->position : 0;
    zip_uint64_t count = length < left ? length : left;
    if (count > 0)
        memcpy(data, m->bytes + m->position, (size_t)count);
    m->position += count;
    return (zip_int64_t)count;
}

static bool write_memory(struct memory_file *m, const void *data, zip_uint64_t length)
{
    if (length == 0)
        return true;
    zip_uint64_t end = m->position + length;
    if (end > m->capacity) {
        zip_uint64_t capacity = m->capacity ? m->capacity : 1 << 16;
        while (capacity < end)
            capacity *= 2;
        unsigned char *bytes = (unsigned char *)realloc(m->bytes, (size_t)capacity);
        if (!bytes)
            return false;
        m->bytes = bytes;
        m->capacity = capacity;
    }
    memcpy(m->bytes + m->position, data, (size_t)length);
    m->position = end;
    if (end > m->size)
        m->size = end;
    return true;
}

static void free_memory(struct memory_file *m)
{
    free(m->bytes);
    memset(m, 0, sizeof *m);
}

// Writes the new archive from memory to the file begun at BEGIN_WRITE and puts it in place.
static zip_int64_t commit_archive(struct archive_io *io)
{
    io->writing = false;
    size_t size = (size_t)io->out.size;
    bool written = file_ops.write_file(io->out.bytes, size, io->file.file) == size;
    free_memory(&io->out);
    if (!written || safe_flush(&io->file) != 0) {
        safe_abandon(&io->file);
        return fail_with(io, ZIP_ER_WRITE);
    }
    return safe_finish(&io->file) == 0 ? 0 : fail_with(io, ZIP_ER_RENAME);
}

static zip_int64_t archive_callback(void *state, void *data, zip_uint64_t length, zip_source_cmd_t command)
{
    struct archive_io *io = (struct archive_io *)state;
    switch (command) {
    case ZIP_SOURCE_OPEN:
        io->in.position = 0;
        return 0;
    case ZIP_SOURCE_READ:
        return read_memory(&io->in, data, length);
    case ZIP_SOURCE_CLOSE:
        return 0;
    case ZIP_SOURCE_STAT: {
        zip_stat_t *st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &io->error);
        if (!st)
            return -1;
        zip_stat_init(st);
        st->size = io->in.size;
        st->mtime = io->modified;
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof *st;
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&io->error, data, length);
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SEEK:
        return seek_memory(&io->in, data, length, &io->error);
    case ZIP_SOURCE_TELL:
        return (zip_int64_t)io->in.position;
    case ZIP_SOURCE_BEGIN_WRITE:
        if (safe_begin(&io->file, io->root, io->path, WRITE_WHOLE) != 0)
            return fail_with(io, ZIP_ER_TMPOPEN);
        io->writing = true;
        return 0;
    case ZIP_SOURCE_WRITE:
        return write_memory(&io->out, data, length) ? (zip_int64_t)length : fail_with(io, ZIP_ER_MEMORY);
    case ZIP_SOURCE_SEEK_WRITE:
        return seek_memory(&io->out, data, length, &io->error);
    case ZIP_SOURCE_TELL_WRITE:
        return (zip_int64_t)io->out.position;
    case ZIP_SOURCE_COMMIT_WRITE:
        return commit_archive(io);
    case ZIP_SOURCE_ROLLBACK_WRITE:
        io->writing = false;
        free_memory(&io->out);
        safe_abandon(&io->file);
        return 0;
    case ZIP_SOURCE_REMOVE:
        // Asked only for an archive left without members: it is never deleted.
        return fail_with(io, ZIP_ER_REMOVE);
    case ZIP_SOURCE_ACCEPT_EMPTY:
        return 0;  // an empty file is no archive of the editor
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                                              ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                                              ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_REMOVE,
                                              ZIP_SOURCE_ACCEPT_EMPTY, ZIP_SOURCE_SUPPORTS, -1);
    default:
        return fail_with(io, ZIP_ER_OPNOTSUPP);
    }
}

// Opens the archive read into io->in; NULL when it is no zip archive.
static zip_t *open_archive(struct archive_io *io)
{
    zip_error_init(&io->error);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_function_create(archive_callback, io, &error);
    zip_t *archive = source ? zip_open_from_source(source, 0, &error) : NULL;
    if (source && !archive)
        zip_source_free(source);
    zip_error_fini(&error);
    return archive;
}

static bool is_letter_or_digit(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Earlier versions let the zip library commit through its own new file,
// "<archive>.XXXXXX", which a killed run left behind. Such a file is ours
// when it has that name and is cut short: it begins as an archive (or is
// empty) but does not open as one. A complete archive of that name may be a
// user's copy and stays.
static void remove_old_commit_leftovers(const char *root, const char *archive)
{
    const char *slash = strrchr(archive, '/');
    if (!slash)
        return;
    char folder[MAX_PATH_CHARS + 1];
    snprintf(folder, sizeof folder, "%.*s", (int)(slash - archive) + 1, archive);
    const char *name = slash + 1;
    size_t name_length = strlen(name);
    DIR *dir = lies_within(root, folder) ? opendir(folder) : NULL;
    if (!dir)
        return;
    while (struct dirent *e = readdir(dir)) {
        const char *entry = e->d_name;
        if (strlen(entry) != name_length + 7 || strncmp(entry, name, name_length) != 0 || entry[name_length] != '.')
            continue;
        bool pattern = true;
        for (const char *c = entry + name_length + 1; *c; c++)
            pattern &= is_letter_or_digit(*c);
        char path[MAX_PATH_CHARS + 1];
        int n = snprintf(path, sizeof path, "%s%s", folder, entry);
        if (!pattern || n < 0 || (size_t)n >= sizeof path)
            continue;
        FILE *file = open_regular(path);
        if (!file)
            continue;
        unsigned char head[4];
        size_t got = fread(head, 1, sizeof head, file);
        fclose(file);
        bool begins_as_archive = got == 0 || (got == 4 && memcmp(head, "PK\3\4", 4) == 0);
        if (begins_as_archive && !zip_archive_opens(path))
            safe_remove(root, path);
    }
    closedir(dir);
}

// Reads the whole archive at path into io->in; false when it cannot be read.
static bool read_archive(struct archive_io *io, const char *path)
{
    FILE *file = open_regular(path);
    if (!file)
        return false;
    struct stat st;
    bool read = fstat(fileno(file), &st) == 0 && st.st_size >= 0;
    if (read) {
        io->in.size = (zip_uint64_t)st.st_size;
        io->modified = st.st_mtime;
        // One byte more, so that an empty file still has a buffer.
        io->in.bytes = (unsigned char *)malloc((size_t)io->in.size + 1);
        read = io->in.bytes && fread(io->in.bytes, 1, (size_t)io->in.size, file) == io->in.size;
    }
    fclose(file);
    return read;
}

static void close_io(struct archive_io *io)
{
    if (io->writing)
        safe_abandon(&io->file);
    free_memory(&io->in);
    free_memory(&io->out);
    zip_error_fini(&io->error);
}

/* ---- Public operations ---- */

int patch_class_archive(const char *root, int index, const char *member)
{
    char jar[256];
    if (required_location("ARDUINO_JAR_FILE", jar) < 0)
        return -1;
    char path[MAX_PATH_CHARS + 1];
    int n = snprintf(path, sizeof path, "%s%s", root, jar);
    if (n < 0 || (size_t)n >= sizeof path) {
        set_failure_message("Unable to open file \"%s\": the path is longer than %d characters.", jar,
                            MAX_PATH_CHARS);
        return -1;
    }
    struct archive_io io;
    memset(&io, 0, sizeof io);
    io.root = root;
    char real[MAX_PATH_CHARS + 1];
    int where = real_path_within(root, path, real);
    if (where == SAFE_OUTSIDE) {
        set_failure_message("Unable to open file \"%s\": it leads outside \"%s\".", jar, root);
        return -1;
    }
    if (where < 0) {
        set_failure_message("Unable to open file \"%s\".", jar);
        return -1;
    }
    io.path = real;
    remove_leftovers(root, real);
    remove_old_commit_leftovers(root, real);

    // No ZIP_CREATE: a missing archive is an error, never a new file. A
    // read-only archive fails at the commit: the safe file layer never
    // replaces a file that may not be written.
    zip_t *archive = read_archive(&io, real) ? open_archive(&io) : NULL;
    if (!archive) {
        close_io(&io);
        set_failure_message("Unable to open file \"%s\".", jar);
        return -1;
    }
    // The catalogue's bytes are static: the library must never free them.
    zip_source_t *source = zip_source_buffer(archive, payload_data[index], payload_sizes[index], 0);
    if (!source) {
        zip_discard(archive);
        close_io(&io);
        set_failure_message("Error decompression allocating buffer.");
        return -1;
    }
    zip_int64_t found = zip_name_locate(archive, member, 0);
    const char *operation = found >= 0 ? "replacing" : "adding";
    zip_int64_t done = found >= 0 ? zip_file_replace(archive, (zip_uint64_t)found, source, 0)
                                  : zip_file_add(archive, member, source, 0);
    if (done < 0) {
        // Still ours after a refusal; dropping the archive keeps the file as it was.
        zip_source_free(source);
        zip_discard(archive);
        close_io(&io);
        set_failure_message("Unable to write to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    int closed = zip_close(archive);
    if (closed != 0)
        zip_discard(archive);  // a failed commit leaves the archive open and the file unchanged
    close_io(&io);
    if (closed != 0) {
        set_failure_message("Unable to write changes to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    return 0;
}
