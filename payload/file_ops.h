// The C runtime file calls that the writer, the board list merge and the
// install rules make, behind one table so that a test can make any of them fail.
#ifndef ZW_PAYLOAD_FILE_OPS_H
#define ZW_PAYLOAD_FILE_OPS_H

#include <stdio.h>

struct file_ops {
    int (*make_dir)(const char *path);  // one level; 0 on success
    FILE *(*open_file)(const char *path, const char *mode);
    size_t (*write_file)(const void *bytes, size_t size, FILE *file);
    int (*flush_file)(FILE *file);
    int (*close_file)(FILE *file);
    int (*remove_file)(const char *path);
    int (*rename_file)(const char *from, const char *to);
};

// The calls in use; starts as the real ones.
extern struct file_ops file_ops;
// The real calls, for a test to restore.
extern const struct file_ops real_file_ops;

#endif
