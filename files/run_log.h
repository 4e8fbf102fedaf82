// The log a run appends every line it tells to, each with the time it was
// told, in UTF-8: what lab staff keep of the runs of many machines.
#ifndef ZW_FILES_RUN_LOG_H
#define ZW_FILES_RUN_LOG_H

struct run_log;

// Opens the file path to append to, made when it is missing. Never through a
// link at its name, nor into a file that has other names too or is no
// regular file: whoever may write the folder it is in cannot make an
// elevated run write anywhere else. 0 and *out, or -1 and a message.
int open_run_log(const char *path, struct run_log **out);
// Appends text: every line that it ends with "\n" gets the time in front of
// it; the start of a line waits for its end.
void log_text(struct run_log *log, const char *text);
// Writes a line still waiting and closes the log; NULL is no log.
void close_run_log(struct run_log *log);

#endif
