// --restore of the real program: after one install or more, a folder is as it
// was before the first (every name, byte, mode and owner); a file the user
// changed since stays and is named; the preview tells the same steps and
// writes nothing; a folder installed by a version that kept no originals
// loses what can be told to be ours and ends with status 1; and --verify
// then says that the folder holds no install.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "payload/catalogue.h"
#include "files/root.h"
#include "lock_holder.h"
#include "unattended_support.h"

namespace {

// The lines of out that begin with word and a blank.
std::vector<std::string> lines_with(const std::string &out, const std::string &word)
{
    std::vector<std::string> found;
    for (const std::string &line : lines_of(out))
        if (line.rfind(word + " ", 0) == 0)
            found.push_back(line);
    return found;
}

std::string padded(const std::string &text, size_t width)
{
    return text + std::string(text.size() < width ? width - text.size() : 0, ' ');
}

void replace_all(std::string &text, const std::string &from, const std::string &to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// A line of the preview as the restore tells the step once it is done.
std::string as_done(std::string line)
{
    static const std::pair<const char *, const char *> steps[] = {
        {"would remove", "removed"}, {"would restore", "restored"}, {"would clean", "cleaned"}, {"would leave", "left"}};
    for (const auto &step : steps) {
        const std::string prefix = padded(step.first, 13) + "  ";
        if (line.rfind(prefix, 0) == 0)
            return padded(step.second, 8) + "  " + line.substr(prefix.size());
    }
    replace_all(line, "Would restore ", "Restored ");
    replace_all(line, " to remove", " removed");
    replace_all(line, " to leave as they are", " left as they are");
    replace_all(line, "can be told would be removed", "can be told was removed");
    return line;
}

bool as_root()
{
    return geteuid() == 0;
}

// A sample Arduino folder of the release.
void make_sample(const std::string &folder, const std::string &tag)
{
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " " + tag + " " + shell_quote(folder) + " >/dev/null", &status);
    ASSERT_EQ(status, 0);
}

// As the elevated installer meets it: the folder an ordinary user's, with a
// few files of another owner and other modes.
void give_to_a_user(const std::string &folder)
{
    if (!as_root())
        return;
    int status = -1;
    run_command("chown -R 65534:65534 " + shell_quote(folder), &status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(chown((folder + "lib/keywords.txt").c_str(), 1234, 1235), 0);
    ASSERT_EQ(chmod((folder + "lib/keywords.txt").c_str(), 0640), 0);
    ASSERT_EQ(chmod((folder + "lib/pde.jar").c_str(), 0600), 0);
}

std::string the_library(size_t n)
{
    std::vector<std::string> names = optional_libraries();
    return names.at(n);
}

struct scenario {
    const char *what;
    std::function<void(const std::string &folder)> before;  // the folder as it was
    std::vector<std::vector<std::string>> installs;          // the options of each install
};

}  // namespace

// Every scenario of both releases: after the restore the folder is as it was
// before the first install, name for name, byte for byte, with every mode and
// owner; --verify says that it holds no install; a second restore finds none.
TEST(Restore, GivesTheFolderBackAsItWas)
{
    const scenario scenarios[] = {
        {"a pristine folder", nullptr, {}},
        {"one install", nullptr, {{}}},
        {"two installs", nullptr, {{"--libraries", "none"}, {}}},
        {"some libraries", nullptr, {{"--libraries", the_library(1) + "," + the_library(3)}}},
        {"another maker's board lines and user libraries",
         [](const std::string &folder) {
             make_tree(folder + "hardware/zorvik/");
             // CR LF line ends, and no line end after the last.
             write_file(folder + "hardware/zorvik/boards.txt",
                        "# boards of another maker\r\nother.name=Other Board\r\nother.build.mcu=atmega");
             make_tree(folder + "libraries/MyLib/");
             write_file(folder + "libraries/MyLib/MyLib.h", "// the user's own library\n");
             // A user's file in a library folder that the install writes into.
             make_tree(folder + "libraries/" + the_library(0) + "/");
             write_file(folder + "libraries/" + the_library(0) + "/notes.txt", "the user's notes\n");
             write_file(folder + "libraries/" + the_library(0) + "/" + the_library(0) + ".h", "the user's header\n");
         },
         {{}, {"--libraries", "none"}}},
    };
    for (const char *tag : {"0022", "1.0-rc1"}) {
        for (const scenario &s : scenarios) {
            SCOPED_TRACE(std::string(tag) + ", " + s.what);
            temp_dir work;
            const std::string folder = work / "arduino/";
            ASSERT_NO_FATAL_FAILURE(make_sample(folder, tag));
            if (s.before)
                s.before(folder);
            give_to_a_user(folder);
            const std::string before = describe_tree(folder);
            program_env env;
            for (std::vector<std::string> args : s.installs) {
                args.insert(args.begin(), {"--install", folder});
                run_result r = env.run(args);
                ASSERT_EQ(r.status, 0) << r.err;
            }
            if (!s.installs.empty()) {
                ASSERT_NE(describe_tree(folder), before);
                EXPECT_EQ(env.run({"--verify", folder, "--libraries", "none"}).status, 0);
            }
            run_result r = env.run({"--restore", folder});
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(describe_tree(folder), before);
            EXPECT_EQ(lines_with(r.out, "left"), std::vector<std::string>{}) << r.out;
            if (s.installs.empty()) {
                EXPECT_EQ(r.out, "\"" + folder + "\" holds no install of this installer: there is nothing to "
                                 "restore.\n");
            } else {
                EXPECT_NE(r.out.find("\nRestored \"" + folder + "\" as it was before the first install: "),
                          std::string::npos)
                    << r.out;
                EXPECT_FALSE(lines_with(r.out, "removed").empty());
                EXPECT_FALSE(lines_with(r.out, "restored").empty());
            }
            r = env.run({"--verify", folder});
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "\"" + folder + "\" holds no install of this installer.\n");
            r = env.run({"--restore", folder});
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.out, "\"" + folder + "\" holds no install of this installer: there is nothing to restore.\n");
            EXPECT_EQ(describe_tree(folder), before);
        }
    }
}

// A file changed since the install stays as it is and is named; the board
// list loses its Zorvik lines and keeps the user's; a folder of the install
// that now holds a file of the user's stays; everything else is as before.
TEST(Restore, WhatTheUserChangedStaysAndIsNamed)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    ASSERT_NO_FATAL_FAILURE(make_sample(folder, "0022"));
    give_to_a_user(folder);
    const std::string before = describe_tree(folder);
    program_env env;
    ASSERT_EQ(env.run({"--install", folder}).status, 0);

    const std::string example = "examples/Zorvik/Tutorial1/Blink/Blink.pde";
    write_file(folder + example, read_file(folder + example) + "// the user's change\n");
    write_file(folder + "lib/keywords.txt", "the user's keywords\n");
    const std::string list = folder + "hardware/zorvik/boards.txt";
    write_file(list, read_file(list) + "mine.name=My Board\n");
    write_file(folder + "examples/Zorvik/Tutorial1/notes.txt", "the user's notes\n");
    ASSERT_EQ(unlink((folder + "hardware/tools/avr/bin/zorvik.exe").c_str()), 0);
    const std::string changed_example = read_file(folder + example);

    run_result r = env.run({"--restore", folder});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines_with(r.out, "left"),
              (std::vector<std::string>{"left      lib/keywords.txt: changed since the install",
                                        "left      " + example + ": changed since the install",
                                        "left      examples/Zorvik/Tutorial1/Blink/: it is not empty",
                                        "left      examples/Zorvik/Tutorial1/: it is not empty",
                                        "left      hardware/zorvik/: it is not empty",
                                        "left      examples/Zorvik/: it is not empty"}))
        << r.out;
    EXPECT_EQ(lines_with(r.out, "cleaned"),
              std::vector<std::string>{"cleaned   hardware/zorvik/boards.txt: changed since the install, so only its "
                                       "Zorvik lines were taken out"});
    EXPECT_EQ(read_file(folder + example), changed_example);
    EXPECT_EQ(read_file(folder + "lib/keywords.txt"), "the user's keywords\n");
    // The user's board, after the menu titles and empty lines of our list.
    std::string ours_without_boards;
    for (const std::string &line : lines_of(bytes_of("0022/boards.txt")))
        if (line.rfind("zorvik", 0) != 0 && line.rfind("#zorvik", 0) != 0)
            ours_without_boards += line + "\n";
    EXPECT_EQ(read_file(list), ours_without_boards + "mine.name=My Board\n");
    // Everything else as it was: the tree but for the user's own changes.
    std::string now = describe_tree(folder);
    for (const std::string &line : lines_of(before)) {
        if (line.find("./lib/keywords.txt ") == 0)
            continue;
        EXPECT_NE(now.find(line + "\n"), std::string::npos) << line;
    }
    for (const std::string &line : lines_of(now)) {
        bool users = line.find("./examples/Zorvik") == 0 || line.find("./hardware/zorvik") == 0 ||
                     line.find("./lib/keywords.txt ") == 0 || line.find("./hardware ") == 0;
        if (!users) {
            EXPECT_NE(before.find(line + "\n"), std::string::npos) << line;
        }
    }
    EXPECT_FALSE(file_exists(folder + "zorvikware-originals"));
}

// The preview tells, in the conditional, every step the restore then takes,
// and writes nothing: here of two installs over one of an earlier version,
// which kept no originals, with a file changed since.
TEST(Restore, PreviewTellsTheStepsAndWritesNothing)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    make_old_install(folder, "1.0-rc1");
    program_env env;
    ASSERT_EQ(env.run({"--install", folder, "--libraries", "none"}).status, 0);
    ASSERT_EQ(env.run({"--install", folder}).status, 0);
    write_file(folder + "lib/keywords.txt", "the user's keywords\n");
    const std::string installed = describe_tree(folder);

    run_result preview = env.run({"--restore", folder, "--preview"});
    EXPECT_EQ(preview.status, 1) << preview.err;
    EXPECT_EQ(describe_tree(folder), installed);
    run_result restored = env.run({"--restore", folder});
    EXPECT_EQ(restored.status, 1) << restored.err;
    std::string told;
    for (const std::string &line : lines_of(preview.out))
        told += as_done(line) + "\n";
    EXPECT_EQ(told, restored.out);
    EXPECT_GT(lines_of(restored.out).size(), 300u);
    EXPECT_FALSE(lines_with(restored.out, "restored").empty());
    EXPECT_FALSE(lines_with(restored.out, "left").empty());
}

// A folder that a version of the installer that kept no originals installed
// into: what only we ship, with our bytes, goes, with the folders that held
// it; the board list loses its Zorvik lines (and goes, where they were all it
// held); the rest of what it wrote is named; the status is 1, again and
// again. An install of this version over it, restored, ends the same.
TEST(Restore, AnInstallThatKeptNoOriginals)
{
    for (const char *tag : {"0022", "1.0-rc1"}) {
        SCOPED_TRACE(tag);
        temp_dir work;
        const std::string plain = work / "plain/", upgraded = work / "upgraded/";
        ASSERT_NO_FATAL_FAILURE(make_sample(plain, tag));
        int status = -1;
        give_to_a_user(plain);
        const std::string pristine = describe_tree(plain);
        program_env env;
        ASSERT_EQ(env.run({"--install", plain}).status, 0);
        run_command("rm -r " + shell_quote(plain + "zorvikware-originals"), &status);
        ASSERT_EQ(status, 0);
        run_command("cp -a " + shell_quote(plain) + " " + shell_quote(upgraded), &status);
        ASSERT_EQ(status, 0);

        run_result r = env.run({"--restore", plain});
        EXPECT_EQ(r.status, 1) << r.err;
        std::vector<std::string> left = lines_with(r.out, "left");
        ASSERT_FALSE(left.empty()) << r.out;
        EXPECT_EQ(left[0], "left      lib/keywords.txt: holds the installer's version, and no original of it was kept");
        EXPECT_NE(r.out.find("left      lib/pde.jar: holds " + std::to_string(std::string(tag) == "0022" ? 95 : 98) +
                             " of the installer's classes, and no original of it was kept\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("\nAn install of this installer that kept no originals was there: "), std::string::npos);
        for (const char *gone : {"hardware/tools/avr/bin/zorvik.exe", "hardware/zorvik", "examples/Zorvik", "src"})
            EXPECT_FALSE(file_exists(plain + gone)) << gone;
        EXPECT_TRUE(is_directory(plain + "hardware/tools/avr/bin"));
        for (const std::string &library : optional_libraries())
            EXPECT_FALSE(file_exists(plain + "libraries/" + library)) << library;
        // Nothing of the pristine folder went.
        const std::string after = describe_tree(plain);
        for (const std::string &line : lines_of(pristine)) {
            std::string path = line.substr(0, line.find(' '));
            EXPECT_NE(after.find(path + " "), std::string::npos) << path;
        }
        r = env.run({"--verify", plain});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "\"" + plain + "\" holds no install of this installer.\n");
        r = env.run({"--restore", plain});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(describe_tree(plain), after);

        ASSERT_EQ(env.run({"--install", upgraded, "--libraries", "none"}).status, 0);
        r = env.run({"--restore", upgraded});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(describe_tree(upgraded), after);
    }
}

// One run at a time: while another holds the folder's lock, --install and
// --restore are refused with 1618 (82 on Linux, whose statuses have 8 bits)
// before they write, the preview still reads; once the holder dies, the
// install goes ahead. Two installs started together: one waits for nothing,
// the other is refused or runs after it, and the folder is as one install
// leaves it.
TEST(Restore, OneRunAtATime)
{
    temp_dir work;
    // Copies of one sample: a sample's archive carries the time it was made.
    const std::string pristine = work / "pristine/", folder = work / "arduino/", reference = work / "reference/";
    make_old_install(pristine, "0022");
    int status = -1;
    run_command("cp -a " + shell_quote(pristine) + " " + shell_quote(folder) + " && cp -a " + shell_quote(pristine) +
                    " " + shell_quote(reference),
                &status);
    ASSERT_EQ(status, 0);
    program_env env;
    ASSERT_EQ(env.run({"--install", reference, "--quiet"}).status, 0);
    const std::string installed = describe_tree(reference, {"./lib/pde.jar"});

    lock_holder holder;
    ASSERT_NO_FATAL_FAILURE(holder.start(folder));
    const std::string before = describe_tree(folder);
    const std::string refused = "Another run of the installer is working in \"" + folder +
                                "\" now, so this one wrote nothing there. Run it again once that one has ended.\n";
    for (const char *command : {"--install", "--restore"}) {
        SCOPED_TRACE(command);
        run_result r = env.run({command, folder, "--log", env.dir / "lab.log"});
        EXPECT_EQ(r.status, 1618 % 256);
        EXPECT_EQ(r.err, refused);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(describe_tree(folder), before);
    }
    EXPECT_NE(read_file(env.dir / "lab.log").find("  exit status 1618\n"), std::string::npos);
    EXPECT_EQ(env.run({"--restore", folder, "--preview"}).status, 1) << "an earlier install kept no originals";
    holder.end();
    EXPECT_EQ(env.run({"--install", folder, "--quiet"}).status, 0);
    EXPECT_EQ(describe_tree(folder, {"./lib/pde.jar"}), installed);

    for (int trial = 0; trial < 4; trial++) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        temp_dir race;
        const std::string both = race / "arduino/";
        run_command("cp -a " + shell_quote(pristine) + " " + shell_quote(both), &status);
        ASSERT_EQ(status, 0);
        program_env a, b;
        run_result first, second;
        pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            run_result r = b.run({"--install", both, "--quiet"});
            _exit(r.status);
        }
        first = a.run({"--install", both, "--quiet"});
        waitpid(other, &status, 0);
        second.status = WEXITSTATUS(status);
        second.err = read_file(b.dir / "err");
        EXPECT_TRUE((first.status == 0 && (second.status == 0 || second.status == 82)) ||
                    (first.status == 82 && second.status == 0))
            << first.status << " " << second.status << first.err << second.err;
        if (first.status == 82) {
            EXPECT_EQ(first.err.find("Another run of the installer is working in"), 0u);
        }
        if (second.status == 82) {
            EXPECT_EQ(second.err.find("Another run of the installer is working in"), 0u);
        }
        EXPECT_EQ(describe_tree(both, {"./lib/pde.jar"}), installed);
    }
}

// A later install keeps only what is not kept yet, and never writes over a
// kept original: the first original of a file that the user changed between
// two installs is the one given back, and a file of his that the second
// install replaced (where a library of ours goes) is kept then and given back.
TEST(Restore, ALaterInstallKeepsOnlyWhatIsNotKeptYet)
{
    temp_dir work;
    const std::string folder = work / "arduino/";
    ASSERT_NO_FATAL_FAILURE(make_sample(folder, "0022"));
    give_to_a_user(folder);
    const std::string pristine = describe_tree(folder);
    const std::string keywords = read_file(folder + "lib/keywords.txt");
    program_env env;
    ASSERT_EQ(env.run({"--install", folder, "--libraries", "none"}).status, 0);
    const std::string kept = folder + "zorvikware-originals/";
    const std::string record = read_file(kept + "record.txt");
    const std::string originals = describe_tree(kept, {"./record.txt"});

    write_file(folder + "lib/keywords.txt", "the user's keywords, between the installs\n");
    const std::string library = "libraries/" + the_library(0) + "/";
    const std::string header = library + the_library(0) + ".h";
    make_tree(folder + library);
    write_file(folder + header, "the user's own header\n");
    if (as_root())
        run_command("chown -R 65534:65534 " + shell_quote(folder + library));
    const std::string before_second = describe_tree(folder);
    ASSERT_EQ(env.run({"--install", folder}).status, 0);

    // The first install's originals and record lines stay as they were; the
    // header is one more original.
    const std::string now = describe_tree(kept, {"./record.txt"});
    for (const std::string &line : lines_of(originals))
        EXPECT_NE(now.find(line + "\n"), std::string::npos) << line;
    EXPECT_EQ(lines_of(now).size(), lines_of(originals).size() + 1);
    const std::string record_now = read_file(kept + "record.txt");
    EXPECT_EQ(record_now.compare(0, record.size(), record), 0);
    EXPECT_NE(record_now.find("\t" + header + "\n", record.size()), std::string::npos);

    run_result r = env.run({"--restore", folder});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(folder + "lib/keywords.txt"), keywords);
    EXPECT_EQ(read_file(folder + header), "the user's own header\n");
    // As before the first install, and the user's library folder with his header.
    std::vector<std::string> expected = lines_of(pristine);
    for (const std::string &line : lines_of(before_second))
        if (line.find("./" + library.substr(0, library.size() - 1)) == 0)
            expected.push_back(line);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines_of(describe_tree(folder)), expected);
}
