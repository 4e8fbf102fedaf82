#include "install/class_archive.h"

#include <stdio.h>

#include <zip.h>

#include "arduino/location.h"
#include "payload/catalogue.h"
#include "payload/file_ops.h"
#include "payload/message.h"
#include "payload/writer.h"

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

    // No ZIP_CREATE: a missing archive is an error, never a new file. The
    // library would rename its new copy over a read-only archive, so one that
    // does not open for writing is opened read-only and never committed.
    int flags = 0;
    FILE *file = file_ops.open_file(path, "r+b");
    if (file)
        file_ops.close_file(file);
    else
        flags = ZIP_RDONLY;
    int error = 0;
    zip_t *archive = zip_open(path, flags, &error);
    if (!archive) {
        set_failure_message("Unable to open file \"%s\".", jar);
        return -1;
    }
    // The catalogue's bytes are static: the library must never free them.
    zip_source_t *source = zip_source_buffer(archive, payload_data[index], payload_sizes[index], 0);
    if (!source) {
        zip_discard(archive);
        set_failure_message("Error decompression allocating buffer.");
        return -1;
    }
    zip_int64_t found = zip_name_locate(archive, member, 0);
    const char *operation = found >= 0 ? "replacing" : "adding";
    if (flags & ZIP_RDONLY) {
        // The change itself is fine; it is the commit that a read-only archive refuses.
        zip_source_free(source);
        zip_discard(archive);
        set_failure_message("Unable to write changes to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    zip_int64_t done = found >= 0 ? zip_file_replace(archive, (zip_uint64_t)found, source, 0)
                                  : zip_file_add(archive, member, source, 0);
    if (done < 0) {
        // Still ours after a refusal; dropping the archive keeps the file as it was.
        zip_source_free(source);
        zip_discard(archive);
        set_failure_message("Unable to write to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    if (zip_close(archive) != 0) {
        // A failed commit leaves the archive open and the file unchanged.
        zip_discard(archive);
        set_failure_message("Unable to write changes to \"%s\", %s object \"%s\".", jar, operation, member);
        return -1;
    }
    return 0;
}
