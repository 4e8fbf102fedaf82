/*
 * Prepares the folders the unattended tests start from and turns what an install leaves behind
 * into strings, so that two installs can be compared with a plain equality check. Most of the work
 * is done by shell tools through run_command, which is why paths go through shell_quote first. The
 * gtest checks in these helpers mark the running test as failed but do not end it.
 */
#include "unattended_support.h"

#include <sstream>

#include <gtest/gtest.h>

#include "payload/catalogue.h"

std::string bytes_of(const std::string &name)
{
    int index = find_payload_entry(name.c_str());
    if (index < 0)
        return "<no entry " + name + ">";
    // The size is given because the bytes may hold zeros, where a C string would end.
    return std::string((const char *)payload_data[index], payload_sizes[index]);
}

void make_old_install(const std::string &folder, const std::string &tag)
{
    int status = -1;
    run_command("sh " + shell_quote(SAMPLE_SCRIPT) + " " + shell_quote(tag) + " " + shell_quote(folder) +
                    " >/dev/null",
                &status);
    ASSERT_EQ(status, 0);
    const std::string jar = shell_quote(folder + "lib/pde.jar");
    // The inner single quotes keep the shell from expanding $1 in the class name.
    run_command("zip -q -d " + jar + " processing/app/debug/Compiler.class 'processing/app/Editor$1.class'",
                &status);
    ASSERT_EQ(status, 0);
    temp_dir stale;
    make_tree(stale / "processing/app/");
    write_file(stale / "processing/app/BoardMenus.class", "stale class of an earlier install\n");
    // Run from inside stale so that the entry is stored under its relative path; folder must
    // therefore be absolute.
    run_command("cd " + shell_quote(stale.path()) + " && zip -q " + jar + " processing/app/BoardMenus.class",
                &status);
    ASSERT_EQ(status, 0);
    make_tree(folder + "hardware/zorvik/");
    write_file(folder + "hardware/zorvik/boards.txt",
               "# boards of another maker\nother.name=Other Board\nzorvik_old.name=Old Zorvik\n"
               "#zorvik_old.upload.tool=gone\r\nother.build.mcu=atmega\r\n");
}

std::string snapshot(const std::string &folder)
{
    // Sorting in the C locale makes the text independent of directory order and language settings.
    // Times and permissions are left out.
    return run_command("cd " + shell_quote(folder) +
                       " && find . -mindepth 1 -printf '%P %y\\n' | LC_ALL=C sort"
                       " && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 -r cksum");
}

std::string archive_members(const std::string &jar, const std::string &into)
{
    int status = -1;
    run_command("unzip -tq " + shell_quote(jar), &status);
    EXPECT_EQ(status, 0) << jar;
    run_command("unzip -q " + shell_quote(jar) + " -d " + shell_quote(into), &status);
    EXPECT_EQ(status, 0) << jar;
    return run_command("unzip -Z1 " + shell_quote(jar)) + snapshot(into);
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::vector<std::string> optional_libraries(void)
{
    std::vector<std::string> names;
    for (int i = 0; i < PAYLOAD_COUNT; i++) {
        std::string name = payload_names[i];
        if (name.rfind("libraries/", 0) != 0)
            continue;
        // 10 is the length of "libraries/": "libraries/Foo/Foo.h" has its next slash at 13, which
        // gives "Foo".
        size_t slash = name.find('/', 10);
        if (slash == std::string::npos)
            continue;
        std::string library = name.substr(10, slash - 10);
        // Compares with the last name only, so a library's entries must be adjacent in the
        // catalogue to be listed once.
        if (names.empty() || names.back() != library)
            names.push_back(library);
    }
    return names;
}

run_result run_program(const std::string &program, const std::vector<std::string> &args, const temp_dir &env)
{
    // timeout ends a hung program after 120 seconds with status 124.
    std::string command = "env -i PATH=/usr/bin:/bin HOME=" + shell_quote(env / "home") +
                          " TMPDIR=" + shell_quote(env / "tmp") + " timeout 120 " + shell_quote(program);
    for (const std::string &a : args)
        command += " " + shell_quote(a);
    command += " >" + shell_quote(env / "out") + " 2>" + shell_quote(env / "err");
    run_result r;
    run_command(command, &r.status);
    r.out = read_file(env / "out");
    r.err = read_file(env / "err");
    return r;
}

program_env::program_env()
{
    make_tree(dir / "home/");
    make_tree(dir / "tmp/");
    open_to_everyone(dir.path());
}
