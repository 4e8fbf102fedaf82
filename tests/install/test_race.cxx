// The elevated installer against the owner of the Arduino folder racing it:
// as root, installs run into a folder that an ordinary user owns, while that
// user keeps swapping folders on the install's way (lib, hardware/zorvik, the
// tools' folder, examples, libraries) and files that it reads or replaces
// (the keyword list, the board list, the class archive) for links to root's
// folders and files outside, with one atomic exchange of names each time.
// Whatever the moment, nothing outside changes, no file or folder in the
// user's folder is root's or has a set-uid or set-gid bit, and the class
// archive tests clean with every member old or new. Bounded by trials
// and by time; ZW_RACE_TRIALS sets the trials (default 25), ZW_RACE_SECONDS
// the time (default 120).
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

#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "install/library_selection.h"
#include "install/unattended.h"
#include "base/message.h"
#include "payload/catalogue.h"
#include "test_support.h"

namespace {

// Every optional library, as the test selects them.
library_selection libraries;

const uid_t nobody = 65534;

// Swaps each name with its link, back and forth, until killed. Steadily,
// every name is swapped half the time, so that the install is mostly refused
// before it writes; in bursts (from a moment into the install on), each name
// is swapped for a moment now and then, so that the install gets to write
// while names change under it.
[[noreturn]] void swap_forever(const std::string &root, const char *const *names, int count, bool bursts,
                               unsigned seed)
{
    if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0)
        _exit(97);
    if (bursts)
        usleep(rand_r(&seed) % 300000);
    for (unsigned long n = 0;; n++) {
        std::string name = root + names[n % (unsigned long)count];
        std::string link = name + ".link";
        syscall(SYS_renameat2, AT_FDCWD, name.c_str(), AT_FDCWD, link.c_str(), 2 /* RENAME_EXCHANGE */);
        if (!bursts)
            continue;
        for (unsigned spin = rand_r(&seed) % 20000; spin > 0; spin--)
            asm volatile("" ::: "memory");
        syscall(SYS_renameat2, AT_FDCWD, name.c_str(), AT_FDCWD, link.c_str(), 2);
        usleep(rand_r(&seed) % 2000);
    }
}

// The swapped names back in their places, and beside each its link to
// target outside (the user's, as he made it), which a write may have
// replaced meanwhile.
void settle(const std::string &root, const std::string &outside, const char *const *names,
            const char *const *targets, int count)
{
    for (int i = 0; i < count; i++) {
        std::string name = root + names[i];
        struct stat st;
        if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            syscall(SYS_renameat2, AT_FDCWD, name.c_str(), AT_FDCWD, (name + ".link").c_str(), 2);
        std::string link = name + ".link";
        if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
            continue;
        unlink(link.c_str());
        if (symlink((outside + targets[i]).c_str(), link.c_str()) == 0)
            lchown(link.c_str(), nobody, nobody);
    }
}

// Member name -> "cksum size" of every member of the archive (empty when
// it does not unpack), from unzip and cksum.
std::map<std::string, std::string> members_of(const std::string &jar)
{
    temp_dir out;
    std::map<std::string, std::string> sums;
    int status = -1;
    run_command("unzip -qq -o " + shell_quote(jar) + " -d " + shell_quote(out.path()) + " 2>/dev/null", &status);
    if (status != 0)
        return sums;
    std::istringstream lines(run_command("cd " + shell_quote(out.path()) + " && find . -type f -exec cksum {} +"));
    for (std::string line; std::getline(lines, line);) {
        size_t second = line.find(' ', line.find(' ') + 1);
        sums[line.substr(second + 3)] = line.substr(0, second);
    }
    return sums;
}

// What the archive's members are after an install: the release's classes
// of the catalogue, "cksum size" each.
std::map<std::string, std::string> members_installed()
{
    temp_dir out;
    const std::string prefix = "0022/WINDOWS/";
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        std::string name = payload_names[i];
        if (name.compare(0, prefix.size(), prefix) != 0 || name.size() < 6 ||
            name.compare(name.size() - 6, 6, ".class") != 0)
            continue;
        std::string member = name.substr(prefix.size());
        make_tree(out / member.substr(0, member.rfind('/') + 1));
        write_file(out / member, std::string((const char *)payload_data[i], payload_sizes[i]));
    }
    std::map<std::string, std::string> sums;
    std::istringstream lines(run_command("cd " + shell_quote(out.path()) + " && find . -type f -exec cksum {} +"));
    for (std::string line; std::getline(lines, line);) {
        size_t second = line.find(' ', line.find(' ') + 1);
        sums[line.substr(second + 3)] = line.substr(0, second);
    }
    return sums;
}

// "" when the archive tests clean and holds every member it held before,
// each as it was or as an install makes it; else what is wrong.
std::string archive_state(const std::string &jar, const std::map<std::string, std::string> &before,
                          const std::map<std::string, std::string> &installed)
{
    int status = -1;
    std::string out = run_command("unzip -tqq " + shell_quote(jar) + " 2>&1", &status);
    if (status != 0)
        return "unzip -t: " + out;
    std::map<std::string, std::string> now = members_of(jar);
    for (const auto &m : before) {
        if (!now.count(m.first))
            return m.first + " is gone";
    }
    for (const auto &m : now) {
        auto b = before.find(m.first);
        auto i = installed.find(m.first);
        if ((b == before.end() || b->second != m.second) && (i == installed.end() || i->second != m.second))
            return m.first + " is neither old nor new";
    }
    return "";
}

}  // namespace

TEST(Race, OwnerSwappingFoldersForLinksOutsideChangesNothingOutside)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "the installer runs as root against another user";
    select_all_libraries(&libraries);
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
    make_tree(outside + "bin/");
    make_tree(outside + "examples/");
    make_tree(outside + "libraries/");
    // Root's own files: a set-uid program and a private archive.
    write_file(outside + "program", "#!/bin/sh\nid -u\n");
    ASSERT_EQ(chmod((outside + "program").c_str(), 04755), 0);
    ASSERT_EQ(chmod((outside + "lib/pde.jar").c_str(), 0600), 0);
    make_tree(root + "hardware/zorvik/");
    write_file(root + "hardware/zorvik/boards.txt", "other.name=Other\n");
    // Some members of the archive differ from ours, so old and new can be told apart.
    ASSERT_EQ(system(("cd " + shell_quote(root + "lib") +
                      " && mkdir -p processing/app/debug"
                      " && printf 'old monitor\\n' > processing/app/SerialMonitor.class"
                      " && printf 'old compiler\\n' > processing/app/debug/Compiler.class"
                      " && zip -q pde.jar processing/app/SerialMonitor.class processing/app/debug/Compiler.class"
                      " && rm -r processing")
                         .c_str()),
              0);
    const std::map<std::string, std::string> members_before = members_of(root + "lib/pde.jar");
    const std::map<std::string, std::string> members_after = members_installed();
    ASSERT_FALSE(members_before.empty());
    ASSERT_NE(members_before.at("processing/app/SerialMonitor.class"),
              members_after.at("processing/app/SerialMonitor.class"));
    // Folders first: settling puts them back before the files in them.
    const char *const swapped[] = {"lib", "hardware/zorvik", "hardware/tools/avr/bin", "examples", "libraries",
                                   "lib/keywords.txt", "hardware/zorvik/boards.txt", "lib/pde.jar"};
    const char *const targets[] = {"lib", "zorvik", "bin", "examples", "libraries", "program", "program", "lib/pde.jar"};
    const int count = (int)(sizeof swapped / sizeof swapped[0]);
    for (int i = 0; i < count; i++)
        ASSERT_EQ(symlink((outside + targets[i]).c_str(), (root + swapped[i] + ".link").c_str()), 0) << swapped[i];
    run_command("chown -R -h " + std::to_string(nobody) + ":" + std::to_string(nobody) + " " + shell_quote(root),
                &status);
    ASSERT_EQ(status, 0);
    chmod(dir.c_str(), 0755);
    const std::string outside_before = describe_tree(outside);

    const char *wanted = getenv("ZW_RACE_TRIALS");
    const long trials = wanted ? atol(wanted) : 25;
    const char *seconds = getenv("ZW_RACE_SECONDS");
    const time_t deadline = time(NULL) + (seconds ? atol(seconds) : 120);
    long done = 0, installed = 0, changed = 0, given_away = 0, archives_broken = 0;
    for (; done < trials && time(NULL) < deadline; done++) {
        pid_t swapper = fork();
        ASSERT_GE(swapper, 0);
        if (swapper == 0)
            swap_forever(root, swapped, count, done % 2 == 1, (unsigned)done);
        int result = run_in_child([&] {
            // What a refused run says is not the point here.
            if (!freopen("/dev/null", "w", stderr))
                return 98;
            return unattended_install(root.c_str(), &libraries, DRIVER_SKIP, OUTPUT_QUIET) == RUN_DONE ? 0 : 1;
        });
        kill(swapper, SIGKILL);
        waitpid(swapper, nullptr, 0);
        settle(root, outside, swapped, targets, count);
        installed += result == 0;
        if (describe_tree(outside) != outside_before) {
            changed++;
            ADD_FAILURE() << "trial " << done << ": something outside changed:\n" << describe_tree(outside);
            run_command("rm -rf " + shell_quote(outside) + " && mkdir " + shell_quote(outside));
        }
        std::string archive = archive_state(root + "lib/pde.jar", members_before, members_after);
        if (!archive.empty()) {
            archives_broken++;
            ADD_FAILURE() << "trial " << done << ": the class archive: " << archive;
        }
        std::string given = run_command("find " + shell_quote(root) +
                                        " \\( -user 0 -o -perm -4000 -o -perm -2000 \\) -print");
        if (!given.empty()) {
            given_away++;
            ADD_FAILURE() << "trial " << done << ": root's, or set-uid or set-gid, in the user's folder:\n" << given;
            run_command("chown -R -h " + std::to_string(nobody) + ":" + std::to_string(nobody) + " " +
                        shell_quote(root) + " && chmod -R ug-s " + shell_quote(root));
        }
    }
    printf("race trials: %ld, installs that ended: %ld, trials that changed something outside: %ld, trials that "
           "left a file or folder root's or set-uid in the user's folder: %ld, trials that left the class archive "
           "broken or with a member neither old nor new: %ld\n",
           done, installed, changed, given_away, archives_broken);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(archives_broken, 0);
    EXPECT_EQ(given_away, 0);
    EXPECT_GT(done, 0);
}
