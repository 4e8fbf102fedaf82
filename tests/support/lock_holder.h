// Another process that opens a folder and holds its lock until end(), or
// until the object goes: killed, as a holder that dies. POSIX only.
#ifndef ZW_TEST_LOCK_HOLDER_H
#define ZW_TEST_LOCK_HOLDER_H

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "files/root.h"

class lock_holder {
public:
    lock_holder() = default;
    ~lock_holder() { end(); }
    lock_holder(const lock_holder &) = delete;
    lock_holder &operator=(const lock_holder &) = delete;
    // Returns once the process holds the lock; fails the test where it never does.
    void start(const std::string &path)
    {
        ASSERT_EQ(pipe(ready_), 0);
        pid_ = fork();
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            struct root *held;
            if (root_open(path.c_str(), ROOT_TO_WRITE, &held) != ROOT_OK || root_lock(held) != ROOT_OK)
                _exit(1);
            if (write(ready_[1], "x", 1) != 1)
                _exit(1);
            pause();
            _exit(0);
        }
        char c;
        ASSERT_EQ(read(ready_[0], &c, 1), 1);
    }
    void end()
    {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            int status;
            waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        if (ready_[0] >= 0) {
            close(ready_[0]);
            close(ready_[1]);
        }
        ready_[0] = ready_[1] = -1;
    }

private:
    pid_t pid_ = -1;
    int ready_[2] = {-1, -1};
};

#endif
