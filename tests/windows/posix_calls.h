// POSIX calls that some Linux tests use and Windows lacks. On Windows they
// fail the test that calls them (test_support_win.cxx); the Windows runs leave
// those tests out by name.
#ifndef ZW_TEST_POSIX_CALLS_H
#define ZW_TEST_POSIX_CALLS_H

int symlink(const char *target, const char *link);

#endif
