// The message buffer: the text of the most recent failure.
#ifndef ZW_BASE_MESSAGE_H
#define ZW_BASE_MESSAGE_H

#if defined(__GNUC__)
#define ZW_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ZW_PRINTF(f, a)
#endif

// Formats into the buffer, cut to 511 bytes between whole characters and
// always terminated.
void set_failure_message(const char *format, ...) ZW_PRINTF(1, 2);
const char *failure_message(void);

#endif
