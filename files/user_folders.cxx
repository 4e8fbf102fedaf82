// The user's folders on Linux and other POSIX systems: the documents folder
// that the desktop's user-dirs file names, and the mounted file systems.
#include "files/user_folders.h"

#include <dirent.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "base/limits.h"

static const char system_mount_table[] = "/proc/self/mounts";
static char mount_table[4096] = "/proc/self/mounts";

void set_mount_table(const char *path)
{
    snprintf(mount_table, sizeof mount_table, "%s", path ? path : system_mount_table);
}

static bool is_directory(const char *path)
{
    DIR *dir = opendir(path);
    if (!dir)
        return false;
    closedir(dir);
    return true;
}

// Copies the value of XDG_DOCUMENTS_DIR="..." with its shell escapes
// resolved and a leading $HOME replaced; false when it does not fit.
static bool parse_documents_line(const char *line, const char *home, char *path, size_t capacity)
{
    static const char key[] = "XDG_DOCUMENTS_DIR=\"";
    if (strncmp(line, key, sizeof key - 1) != 0)
        return false;
    const char *p = line + sizeof key - 1;
    size_t length = 0;
    if (strncmp(p, "$HOME", 5) == 0 && (p[5] == '/' || p[5] == '"')) {
        int n = snprintf(path, capacity, "%s", home);
        if (n < 0 || (size_t)n >= capacity)
            return false;
        length = (size_t)n;
        p += 5;
    } else if (*p != '/') {
        return false;  // only absolute paths and $HOME/... are allowed there
    }
    for (; *p && *p != '"'; p++) {
        if (*p == '\\' && p[1])
            p++;
        if (length + 1 >= capacity)
            return false;
        path[length++] = *p;
    }
    if (*p != '"')
        return false;
    path[length] = '\0';
    return length > 0;
}

static bool documents_from_user_dirs(const char *home, char *path, size_t capacity)
{
    char file_name[4096];
    const char *config = getenv("XDG_CONFIG_HOME");
    int n = config && config[0] == '/' ? snprintf(file_name, sizeof file_name, "%s/user-dirs.dirs", config)
                                       : snprintf(file_name, sizeof file_name, "%s/.config/user-dirs.dirs", home);
    if (n < 0 || (size_t)n >= sizeof file_name)
        return false;
    FILE *file = fopen(file_name, "r");
    if (!file)
        return false;
    char line[4096];
    bool found = false;
    while (!found && fgets(line, sizeof line, file))
        found = parse_documents_line(line, home, path, capacity);
    fclose(file);
    return found && is_directory(path);
}

bool get_documents_folder(char *path, size_t capacity)
{
    const char *home = getenv("HOME");
    if (!home || home[0] != '/' || capacity == 0)
        return false;
    if (documents_from_user_dirs(home, path, capacity))
        return true;
    int n = snprintf(path, capacity, "%s/Documents", home);
    return n >= 0 && (size_t)n < capacity && is_directory(path);
}

// File systems that hold no files of the user's: the kernel's views,
// memory-backed and control file systems.
static bool is_pseudo_file_system(const char *type)
{
    static const char *const pseudo[] = {
        "proc",     "sysfs",     "cgroup",      "cgroup2",   "tmpfs",      "devtmpfs",   "devpts",
        "mqueue",   "debugfs",   "tracefs",     "securityfs", "pstore",    "bpf",        "configfs",
        "fusectl",  "hugetlbfs", "autofs",      "binfmt_misc", "rpc_pipefs", "nsfs",     "ramfs",
        "efivarfs", "selinuxfs", "rootfs",      "nfsd",      "devfs",      "usbfs",
        "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "squashfs",
    };
    for (const char *name : pseudo) {
        if (strcmp(type, name) == 0)
            return true;
    }
    return false;
}

// Undoes the octal escapes of the mount table (\040 for a blank and so on).
static void unescape_mount_point(char *text)
{
    char *out = text;
    for (const char *p = text; *p; p++) {
        if (p[0] == '\\' && p[1] >= '0' && p[1] <= '3' && p[2] >= '0' && p[2] <= '7' && p[3] >= '0' &&
            p[3] <= '7') {
            *out++ = (char)((p[1] - '0') * 64 + (p[2] - '0') * 8 + (p[3] - '0'));
            p += 3;
        } else {
            *out++ = *p;
        }
    }
    *out = '\0';
}

int for_each_drive(void (*add)(const char *root, void *data), void *data)
{
    FILE *file = fopen(mount_table, "r");
    if (!file)
        return 0;
    // Mount points already given, so that a folder mounted twice appears once.
    enum { MAX_MOUNTS = 256 };
    static char seen[MAX_MOUNTS][MAX_PATH_BYTES + 1];
    int count = 0;
    char line[4096];
    while (fgets(line, sizeof line, file)) {
        char *save = NULL;
        char *device = strtok_r(line, " \t\n", &save);
        char *point = device ? strtok_r(NULL, " \t\n", &save) : NULL;
        char *type = point ? strtok_r(NULL, " \t\n", &save) : NULL;
        if (!type || point[0] != '/' || is_pseudo_file_system(type))
            continue;
        unescape_mount_point(point);
        char root[MAX_PATH_BYTES + 1];
        size_t length = strlen(point);
        int n = point[length - 1] == '/' ? snprintf(root, sizeof root, "%s", point)
                                         : snprintf(root, sizeof root, "%s/", point);
        if (n < 0 || (size_t)n >= sizeof root)
            continue;
        bool known = false;
        for (int i = 0; i < count && !known; i++)
            known = strcmp(seen[i], root) == 0;
        if (known || count >= MAX_MOUNTS)
            continue;
        snprintf(seen[count], sizeof seen[count], "%s", root);
        count++;
        add(root, data);
    }
    fclose(file);
    return count;
}
