// The file calls that change the disk, behind one table so that a test can
// make any of them fail. Every writer reaches them through payload/safe_file.
#ifndef ZW_PAYLOAD_FILE_OPS_H
#define ZW_PAYLOAD_FILE_OPS_H

#include <stdio.h>

struct file_ops {
    int (*make_dir)(const char *path);  // one level; 0 on success
    // Modes: "rb" reads a regular file; "wb" writes a regular file of one
    // link, made when missing and not emptied (the safe file layer empties
    // it once it knows where it is); "r+b" updates such a file; "wn" makes a
    // new file that did not exist, "wx" the same with mode 0600.
    // Links are never followed for writing, and nothing that could block
    // (a FIFO, a device) is ever opened.
    FILE *(*open_file)(const char *path, const char *mode);
    size_t (*write_file)(const void *bytes, size_t size, FILE *file);
    int (*flush_file)(FILE *file);
    int (*sync_file)(FILE *file);  // the flushed bytes onto the disk
    int (*close_file)(FILE *file);
    int (*remove_file)(const char *path);
    int (*rename_file)(const char *from, const char *to);
};

// The calls in use; starts as the real ones.
extern struct file_ops file_ops;
// The real calls, for a test to restore.
extern const struct file_ops real_file_ops;

#endif
