#include "install/rules.h"

#include <stdio.h>
#include <string.h>

#include "arduino/location.h"
#include "arduino/recognise.h"
#include "install/board_list.h"
#include "install/class_archive.h"
#include "install/library_page.h"
#include "payload/catalogue.h"
#include "payload/safe_file.h"
#include "payload/message.h"
#include "payload/writer.h"

bool antivirus_hint = false;

/* ---- Local operations ---- */

static bool starts_with(const char *name, const char *prefix)
{
    return strncmp(name, prefix, strlen(prefix)) == 0;
}

static bool ends_with(const char *name, const char *suffix)
{
    size_t name_length = strlen(name);
    size_t suffix_length = strlen(suffix);
    return name_length >= suffix_length && memcmp(name + name_length - suffix_length, suffix, suffix_length) == 0;
}

static bool is_obsolete_marker(int index)
{
    static const char marker[] = "// this file no longer used";
    return payload_sizes[index] == sizeof marker && memcmp(payload_data[index], marker, sizeof marker - 1) == 0;
}

// Removes the core file that a marker entry stands for, when it is there.
static int remove_obsolete_core(const char *root, const char *rest)
{
    char cores[256];
    if (required_location("CORES_SUBDIR", cores) < 0)
        return -1;
    char path[MAX_PATH_CHARS + 1];
    int n = snprintf(path, sizeof path, "%s%s%s", root, cores, rest);
    if (n < 0 || (size_t)n >= sizeof path) {
        set_failure_message("Unable to delete \"%s%s\": the path is longer than %d characters.", cores, rest,
                            MAX_PATH_CHARS);
        return -1;
    }
    // A folder of that name is no core file; a link goes itself, and nothing
    // is deleted where the cores folder leads outside the root.
    if (safe_remove(root, path) < 0) {
        set_failure_message("Unable to delete \"%s%s\".", cores, rest);
        return -1;
    }
    return 0;
}

static int install_core(const char *root, const char *rest, int index)
{
    if (is_obsolete_marker(index))
        return remove_obsolete_core(root, rest);
    char cores[256];
    if (required_location("CORES_SUBDIR", cores) < 0)
        return -1;
    // The core folder part of rest joins the subdir; a file straight under
    // cores/ goes into the cores folder itself.
    const char *slash = strrchr(rest, '/');
    size_t folder_length = slash ? (size_t)(slash - rest) + 1 : 0;
    char subdir[MAX_PATH_CHARS + 1];
    int n = snprintf(subdir, sizeof subdir, "%s%.*s", cores, (int)folder_length, rest);
    if (n < 0 || (size_t)n >= sizeof subdir) {
        set_failure_message("Unable to write file \"%s%s\": the path is longer than %d characters.", cores,
                             rest, MAX_PATH_CHARS);
        return -1;
    }
    return write_payload_entry(root, subdir, rest + folder_length, index);
}

static int install_optional_library(const char *root, const char *rest, int index)
{
    const char *slash = strchr(rest, '/');
    if (!slash)
        return 0;  // the library's picture and description
    size_t name_length = (size_t)(slash - rest);
    if (name_length > 255)
        return 0;
    char name[256];
    snprintf(name, sizeof name, "%.*s", (int)name_length, rest);
    if (!library_selected(name))
        return 0;
    return install_under_libraries(root, rest, index);
}

static bool is_tool(const char *name)
{
    static const char *const prefixes[] = {
        "zorvik_reboot", "zorvik_restart", "zorvik_post_compile", "zorvik_gateway", "mkdiskimg", "zorvik.app/",
    };
    for (const char *prefix : prefixes) {
        if (starts_with(name, prefix))
            return true;
    }
    return strcmp(name, "zorvik") == 0 || strcmp(name, "zorvik.exe") == 0;
}

/* ---- Public operations ---- */

int install_entry(const char *root, int index)
{
    antivirus_hint = false;
    if (index < 0 || index >= PAYLOAD_COUNT) {
        set_failure_message("No payload entry %d.", index);
        return -1;
    }
    const char *name = payload_names[index];
    const char *tag = version_tag();
    size_t tag_length = strlen(tag);
    // Without a release every entry would count as its own release's.
    if (tag_length == 0) {
        set_failure_message("No supported Arduino release is recognised in \"%s\".", root);
        return -1;
    }

    // The tag has at most 63 characters, so each of these fits.
    char release[80], board_list[96], keywords[96], windows[96], libraries[96], examples[96];
    snprintf(release, sizeof release, "%s/", tag);
    snprintf(board_list, sizeof board_list, "%s/boards.txt", tag);
    snprintf(keywords, sizeof keywords, "%s/keywords.txt", tag);
    snprintf(windows, sizeof windows, "%s/WINDOWS/", tag);
    snprintf(libraries, sizeof libraries, "%s/libraries/", tag);
    snprintf(examples, sizeof examples, "%s/examples/", tag);

    if (name[0] >= '0' && name[0] <= '9' && strncmp(name, tag, tag_length) != 0)
        return 0;
    if (ends_with(name, ".inf"))
        return 0;  // the driver page installs the driver
    if (strcmp(name, board_list) == 0)
        return merge_board_list(root, index);
    if (is_tool(name)) {
        antivirus_hint = true;
        return install_under_location("TOOL_SUBDIR", root, name, index);
    }
    if (starts_with(name, release) && ends_with(name, ".java"))
        return write_payload_entry(root, "src/", name + strlen(release), index);
    if (strcmp(name, keywords) == 0)
        return install_under_location("KEYWORDS_SUBDIR", root, "keywords.txt", index);
    if (starts_with(name, windows)) {
        // The manifest and the release's rule files never go into the archive.
        if (!ends_with(name, ".class"))
            return 0;
        antivirus_hint = true;
        return patch_class_archive(root, index, name + strlen(windows));
    }
    if (starts_with(name, "cores/"))
        return install_core(root, name + strlen("cores/"), index);
    if (starts_with(name, libraries))
        return install_under_libraries(root, name + strlen(libraries), index);
    if (starts_with(name, "examples/"))
        return install_under_examples(root, name + strlen("examples/"), index);
    if (starts_with(name, examples))
        return install_under_examples(root, name + strlen(examples), index);
    if (starts_with(name, "libraries/"))
        return install_optional_library(root, name + strlen("libraries/"), index);
    return 0;  // the wizard's own pictures
}
