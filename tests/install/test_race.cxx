// The elevated installer against the owner of the Arduino folder racing it:
// as root, installs run into a folder that an ordinary user owns, while that
// user keeps swapping folders on the install's way (lib, hardware/zorvik) for
// links to folders of root's outside, with one atomic exchange of names each
// time. Whatever the moment, nothing outside changes. Bounded by trials and
// by time; ZW_RACE_TRIALS sets the trials (default 25), ZW_RACE_SECONDS the
// time (default 120).
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "install/unattended.h"
#include "payload/message.h"
#include "test_support.h"

namespace {

const uid_t nobody = 65534;

// Swaps each folder with its link, back and forth, until killed.
[[noreturn]] void swap_forever(const std::string &root, const char *const *folders, int count)
{
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0)
        _exit(97);
    for (unsigned long n = 0;; n++) {
        std::string folder = root + folders[n % (unsigned long)count];
        syscall(SYS_renameat2, AT_FDCWD, folder.c_str(), AT_FDCWD, (folder + ".link").c_str(), 2 /* RENAME_EXCHANGE */);
    }
}

// The swapped folders back in their places, the links beside them.
void settle(const std::string &root, const char *const *folders, int count)
{
    for (int i = 0; i < count; i++) {
        std::string folder = root + folders[i];
        struct stat st;
        if (lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            syscall(SYS_renameat2, AT_FDCWD, folder.c_str(), AT_FDCWD, (folder + ".link").c_str(), 2);
    }
}

}  // namespace

TEST(Race, OwnerSwappingFoldersForLinksOutsideChangesNothingOutside)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the installer runs as root against another user";
    ASSERT_EQ(choose_libraries("all"), 0);
    temp_dir dir;
    const std::string root = dir / "root/";
    const std::string outside = dir / "outside/";
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " 0022 " + shell_quote(root) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
    // Root's own folders outside, shaped like the ones they stand in for.
    make_tree(outside);
    run_command("cp -a " + shell_quote(root + "lib") + " " + shell_quote(outside), &status);
    ASSERT_EQ(status, 0);
    make_tree(outside + "zorvik/cores/");
    write_file(outside + "zorvik/boards.txt", "outside.name=Outside\n");
    make_tree(root + "hardware/zorvik/");
    const char *const folders[] = {"lib", "hardware/zorvik"};
    ASSERT_EQ(symlink((outside + "lib").c_str(), (root + "lib.link").c_str()), 0);
    ASSERT_EQ(symlink((outside + "zorvik").c_str(), (root + "hardware/zorvik.link").c_str()), 0);
    run_command("chown -R -h " + std::to_string(nobody) + ":" + std::to_string(nobody) + " " + shell_quote(root),
                &status);
    ASSERT_EQ(status, 0);
    chmod(dir.c_str(), 0755);
    const std::string outside_before = describe_tree(outside);

    const char *wanted = getenv("ZW_RACE_TRIALS");
    const long trials = wanted ? atol(wanted) : 25;
    const char *seconds = getenv("ZW_RACE_SECONDS");
    const time_t deadline = time(NULL) + (seconds ? atol(seconds) : 120);
    long done = 0, installed = 0, changed = 0;
    for (; done < trials && time(NULL) < deadline; done++) {
        pid_t swapper = fork();
        ASSERT_GE(swapper, 0);
        if (swapper == 0)
            swap_forever(root, folders, 2);
        int result = run_in_child([&] {
            // What a refused run says is not the point here.
            if (!freopen("/dev/null", "w", stderr))
                return 98;
            return unattended_install(root.c_str(), DRIVER_SKIP, OUTPUT_QUIET);
        });
        kill(swapper, SIGKILL);
        waitpid(swapper, nullptr, 0);
        settle(root, folders, 2);
        installed += result == EXIT_DONE;
        if (describe_tree(outside) != outside_before) {
            changed++;
            ADD_FAILURE() << "trial " << done << ": something outside changed:\n" << describe_tree(outside);
            run_command("rm -rf " + shell_quote(outside) + " && mkdir " + shell_quote(outside));
        }
    }
    printf("race trials: %ld, installs that ended: %ld, trials that changed something outside: %ld\n", done,
           installed, changed);
    EXPECT_EQ(changed, 0);
    EXPECT_GT(done, 0);
}
