// The platform layer on Linux: our own INF reader, an INF store folder of the
// installer's own with copies named oem0.inf, oem1.inf, ..., a private
// temporary folder, and the USB interfaces that sysfs lists, described with
// Windows-style IDs.
#include "driver/platform.h"
#include "driver/platform_linux.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "driver/id_list.h"
#include "driver/inf_reader.h"

#ifndef ZW_USB_DEVICES_ROOT
// A build may define its own root. It must end in a slash, because names are appended to it
// directly, as in root + "1-1:1.0".
#define ZW_USB_DEVICES_ROOT "/sys/bus/usb/devices/"
#endif
#ifndef ZW_INF_STORE_ROOT
#define ZW_INF_STORE_ROOT "/var/lib/zorvikware/inf/"
#endif

// Shared size of the path buffers below, counting the closing NUL.
enum { ROOT_SIZE = 1024 };

static char usb_devices_root[ROOT_SIZE] = ZW_USB_DEVICES_ROOT;
static char inf_store_root[ROOT_SIZE] = ZW_INF_STORE_ROOT;
// Empty means that no parent was set, and linux_temp_folder then asks TMPDIR.
static char temp_parent[ROOT_SIZE] = "";
// Made once per run, on the first request.
static char temp_folder_made[ROOT_SIZE] = "";
// An errno value, set where linux_copy_inf_to_store fails and handed out by linux_last_error. A
// successful copy does not clear it, so it means something only right after a failure.
static int copy_error = 0;

/* ---- Local operations ---- */

static void set_root(char (&root)[ROOT_SIZE], const char *folder, const char *fallback)
{
    // Taking the array by reference keeps its real size here; a plain pointer would make sizeof
    // give the pointer's size.
    snprintf(root, sizeof root, "%s", folder ? folder : fallback);
}

// Folds only the ASCII capitals of text, so tail must be given in lower case. "SETUP.INF" with
// ".inf" compares the four characters from index 5 on and matches.
static bool ends_with_any_case(const std::string &text, const char *tail)
{
    size_t n = strlen(tail);
    if (text.size() < n)
        return false;
    for (size_t i = 0; i < n; i++) {
        char c = text[text.size() - n + i];
        if (c >= 'A' && c <= 'Z')
            c = (char)(c - 'A' + 'a');
        if (c != tail[i])
            return false;
    }
    return true;
}

static bool read_whole_file(const char *path, std::string &out)
{
    // When the file cannot be opened, out keeps its old content; after a read error it holds what
    // was read so far. Callers must go by the result.
    FILE *file = fopen(path, "rb");
    if (!file)
        return false;
    out.clear();
    char chunk[8192];
    size_t got;
    // Reads until nothing more comes instead of asking for the size first, because sysfs
    // attributes do not report their true length.
    while ((got = fread(chunk, 1, sizeof chunk, file)) > 0)
        out.append(chunk, got);
    // fread returns 0 both at the end and on an error, so the stream has to be asked which it was
    // before fclose destroys it.
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Folder names in a folder, sorted; only those that keep() accepts.
static std::vector<std::string> folder_names(const char *folder, bool (*keep)(const char *name))
{
    std::vector<std::string> names;
    // A folder that cannot be opened gives the same empty list as one without matches.
    DIR *dir = opendir(folder);
    if (!dir)
        return names;
    while (struct dirent *entry = readdir(dir))
        if (entry->d_name[0] != '.' && keep(entry->d_name))
            names.push_back(entry->d_name);
    closedir(dir);
    // readdir promises no order. Sorting is by bytes, so "oem10.inf" comes before "oem2.inf".
    std::sort(names.begin(), names.end());
    return names;
}

/* ---- The system ---- */

// Not Windows: the driver goes its own way here, into the installer's store.
static void linux_release(system_release *out)
{
    // Zeroing also leaves the windows flag false, which tells callers that this is not Windows.
    memset(out, 0, sizeof *out);
}

/* ---- Temporary folder ---- */

static bool linux_temp_folder(char *out, size_t size)
{
    // Later calls return the same folder. The name is recorded only after mkdtemp succeeds, so a
    // failed attempt is tried again on the next call.
    if (!temp_folder_made[0]) {
        const char *parent = temp_parent[0] ? temp_parent : getenv("TMPDIR");
        if (!parent || !parent[0])
            parent = "/tmp";
        size_t len = strlen(parent);
        // One byte smaller than temp_folder_made, which has to hold the same path plus a closing
        // slash.
        char pattern[ROOT_SIZE - 1];
        int n = snprintf(pattern, sizeof pattern, "%s%szorvikware-XXXXXX", parent,
                         (len && parent[len - 1] == '/') ? "" : "/");
        // Rejects a pattern that snprintf cut short, since mkdtemp needs the six X characters at
        // its end. The longest accepted n is 1021; with the slash and the NUL that makes 1023
        // bytes, which fit in temp_folder_made.
        if (n < 0 || (size_t)n + 2 > sizeof pattern)
            return false;
        // mkdtemp makes a fresh folder only we can enter, so nobody can have
        // planted a link where the INF copies go.
        if (!mkdtemp(pattern))
            return false;
        // mkdtemp has replaced the X characters in pattern itself, so this stores the real name.
        snprintf(temp_folder_made, sizeof temp_folder_made, "%s/", pattern);
    }
    // If out is too small the call fails, but the folder stays recorded and a call with a larger
    // buffer still gets it.
    int n = snprintf(out, size, "%s", temp_folder_made);
    return n >= 0 && (size_t)n < size;
}

/* ---- INF reading ---- */

namespace {
// What an inf_line_context holds on Linux.
struct linux_line {
    // Borrowed, not owned: a context must not be used after linux_close_inf has freed its INF.
    const inf_text *inf;
    int line;
};
}  // namespace
static_assert(sizeof(linux_line) <= sizeof(inf_line_context::opaque), "line context too small");

// The caller owns the result and gives it back through linux_close_inf. NULL stands both for a
// file that could not be read or parsed and for one that is not in Win4 style.
static inf_handle linux_open_inf(const char *path_or_name)
{
    std::string path = path_or_name;
    // A bare name is looked up in the store; it holds no "/" and so cannot
    // lead outside it.
    if (!strchr(path_or_name, '/'))
        path = std::string(inf_store_root) + path_or_name;
    inf_text *inf = inf_read_file(path.c_str());
    if (inf && !inf_is_win4_style(inf)) {
        inf_free(inf);
        return NULL;
    }
    return inf;
}

static bool linux_first_line(inf_handle inf, const char *section, inf_line_context *context)
{
    // A negative number means that there is no such line; the context is then left unwritten.
    linux_line line = {(const inf_text *)inf, inf_first_line((const inf_text *)inf, section)};
    if (line.line < 0)
        return false;
    memcpy(context->opaque, &line, sizeof line);
    return true;
}

static bool linux_next_line(inf_line_context *context)
{
    // Works on a local copy, as opaque is only raw storage. When no line follows, the context
    // keeps pointing to the last line found.
    linux_line line;
    memcpy(&line, context->opaque, sizeof line);
    line.line = inf_next_line(line.inf, line.line);
    if (line.line < 0)
        return false;
    memcpy(context->opaque, &line, sizeof line);
    return true;
}

static bool linux_line_text(inf_line_context *context, inf_handle inf, const char *section,
                            char *out, size_t size)
{
    // The context already carries both the INF and the line number, so these alone select the
    // text.
    linux_line line;
    memcpy(&line, context->opaque, sizeof line);
    return inf_line_text(line.inf, line.line, out, size);
}

static void linux_close_inf(inf_handle inf)
{
    inf_free((inf_text *)inf);
}

static bool named_inf(const char *name)
{
    return ends_with_any_case(name, ".inf");
}

// Builds a multi-string of the store's Win4 INF names. Callers can ask for the size first, with a
// null out and size 0, and then call again with a buffer of that many bytes.
static bool linux_inf_file_list(char *out, size_t size, size_t *required)
{
    std::string list;
    for (const std::string &name : folder_names(inf_store_root, named_inf)) {
        std::string path = std::string(inf_store_root) + name;
        struct stat st;
        // stat follows links, so a link to a regular file counts, while a folder named "x.inf" is
        // passed over.
        if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        inf_text *inf = inf_read_file(path.c_str());
        // The style has to be taken before inf_free, after which the parsed INF is gone.
        bool win4 = inf && inf_is_win4_style(inf);
        inf_free(inf);
        if (win4) {
            list += name;
            list += '\0';
        }
    }
    // The extra NUL closes the list. With "oem0.inf" and "oem1.inf" the size is 9 + 9 + 1 = 19; an
    // empty store gives 1.
    list += '\0';
    if (required)
        *required = list.size();
    if (!out)
        return size == 0;
    // Nothing is written when the buffer is too small, but required has already been set.
    if (size < list.size())
        return false;
    memcpy(out, list.data(), list.size());
    return true;
}

/* ---- INF store ---- */

// Makes every missing level of the store folder.
static int make_store_folder(void)
{
    std::string path = inf_store_root;
    // Starts at 1 to skip the leading slash, then makes the part before each further slash. For
    // "/var/lib/x/" these are "/var", "/var/lib" and "/var/lib/x". A last part without a slash
    // after it would not be made.
    for (size_t i = 1; i < path.size(); i++) {
        if (path[i] != '/')
            continue;
        std::string level = path.substr(0, i);
        if (mkdir(level.c_str(), 0755) != 0 && errno != EEXIST)
            return -1;
    }
    // mkdir also reports EEXIST when a plain file has the name, so the finished path is checked to
    // be a folder.
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return -1;
    if (!S_ISDIR(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

static bool store_name(const char *name)
{
    unsigned number;
    char tail[8];
    // "oem12.inf" gives 12 and ".inf". The tail is read up to 7 characters, so "oem1.inf.bak"
    // gives ".inf.ba" and is refused. The comparison is case-sensitive.
    return sscanf(name, "oem%u%7s", &number, tail) == 2 && strcmp(tail, ".inf") == 0;
}

// Writes bytes to a new file that did not exist; 0, or -1 with errno.
static int write_new_file(const std::string &path, const std::string &bytes)
{
    // O_EXCL makes the test for an existing name and the creation one step. It fails with EEXIST
    // when the name is taken, which linux_copy_inf_to_store uses to move on to the next number.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0)
        return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // close and unlink may change errno, and the caller reports the cause of the failed
            // write. The half-written file is removed so that the store does not keep a broken
            // INF.
            int saved = errno;
            close(fd);
            unlink(path.c_str());
            errno = saved;
            return -1;
        }
        done += (size_t)n;
    }
    if (fsync(fd) != 0 || close(fd) != 0) {
        int saved = errno;
        unlink(path.c_str());
        errno = saved;
        return -1;
    }
    return 0;
}

// As Windows does: an INF already in the store with the same bytes is used
// again, any other goes in under the first free name oemN.inf.
static bool linux_copy_inf_to_store(const char *path)
{
    // The file is read once, and the same bytes are checked, compared and stored, so a change to
    // the source in between has no effect.
    std::string bytes;
    if (!read_whole_file(path, bytes)) {
        copy_error = errno;
        return false;
    }
    // Only an INF the store's readers can open goes in.
    inf_text *inf = inf_parse(bytes.data(), bytes.size());
    bool win4 = inf && inf_is_win4_style(inf);
    inf_free(inf);
    if (!win4) {
        copy_error = EINVAL;
        return false;
    }
    if (make_store_folder() != 0) {
        copy_error = errno;
        return false;
    }
    // This search comes before a new name is taken, so copying the same INF again does not fill
    // the store with duplicates. A stored file that cannot be read is skipped.
    for (const std::string &name : folder_names(inf_store_root, store_name)) {
        std::string stored;
        if (read_whole_file((std::string(inf_store_root) + name).c_str(), stored) && stored == bytes)
            return true;
    }
    // With oem0.inf and oem1.inf taken, the copy becomes oem2.inf. Trying to create each name,
    // rather than looking first, also copes with another process taking a name meanwhile. An error
    // other than EEXIST ends the search.
    for (unsigned number = 0; number < 100000; number++) {
        std::string target = std::string(inf_store_root) + "oem" + std::to_string(number) + ".inf";
        if (write_new_file(target, bytes) == 0)
            return true;
        if (errno != EEXIST) {
            copy_error = errno;
            return false;
        }
    }
    copy_error = ENOSPC;
    return false;
}

static unsigned long linux_last_error(void)
{
    return (unsigned long)copy_error;
}

static size_t linux_error_text(unsigned long code, char *out, size_t size)
{
    if (size == 0)
        return 0;
    // Codes are errno values here, as linux_last_error returns them, so strerror can explain them.
    int n = snprintf(out, size, "%s", strerror((int)code));
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    // snprintf returns the length of the full text even when it was cut, so the length of what
    // really stands in out is measured.
    return strlen(out);
}

/* ---- Devices ---- */

namespace {
// A USB interface with its Windows-style ID lists.
struct usb_interface {
    std::string name;
    std::string hardware_ids;    // multi-string
    std::string compatible_ids;  // multi-string
    std::string driver;          // the kernel driver serving it, or ""
};
struct linux_device {
    // Just a position in the list, so an entry is meaningful only together with the list it was
    // taken from.
    unsigned index;
};
}  // namespace
static_assert(sizeof(linux_device) <= sizeof(device_entry::opaque), "device entry too small");

// A missing or unreadable attribute comes back as "", which hex_digits then refuses in
// read_interface.
static std::string sysfs_value(const std::string &folder, const char *attribute)
{
    std::string text;
    if (!read_whole_file((folder + attribute).c_str(), text))
        return std::string();
    // sysfs ends its values with a newline; left in place, "1d6b\n" would have five characters and
    // fail the check for four digits.
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

static std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return text;
}

static bool hex_digits(const std::string &text, size_t count)
{
    if (text.size() != count)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    return true;
}

// Adds one string with its NUL. The caller adds one more NUL after the last string to close the
// multi-string.
static void add_id(std::string &list, const std::string &id)
{
    list += id;
    list += '\0';
}

static bool interface_name(const char *name)
{
    // Interfaces such as "1-1:1.0" carry a colon; devices such as "1-1" and root hubs such as
    // "usb1" do not.
    return strchr(name, ':') != NULL;
}

// Reads one interface ("1-1:1.0") and its device ("1-1"); false when the
// descriptors are not there.
static bool read_interface(const std::string &name, usb_interface &out)
{
    std::string folder = std::string(usb_devices_root) + name + "/";
    // IDs and revision belong to the device, the class codes to the interface, so two folders are
    // read. The colon is there because interface_name selected the name.
    std::string device = std::string(usb_devices_root) + name.substr(0, name.find(':')) + "/";
    std::string vendor = sysfs_value(device, "idVendor");
    std::string product = sysfs_value(device, "idProduct");
    std::string revision = sysfs_value(device, "bcdDevice");
    std::string cls = sysfs_value(folder, "bInterfaceClass");
    std::string sub = sysfs_value(folder, "bInterfaceSubClass");
    std::string prot = sysfs_value(folder, "bInterfaceProtocol");
    // Checked before out is touched, so an interface that vanishes during the reading leaves no
    // half-filled entry.
    if (!hex_digits(vendor, 4) || !hex_digits(product, 4) || !hex_digits(revision, 4) ||
        !hex_digits(cls, 2) || !hex_digits(sub, 2) || !hex_digits(prot, 2))
        return false;
    out.name = name;
    // IDs go from the most specific to the most general. Vendor 1d6b, product 0104 and revision
    // 0100 give "USB\VID_1D6B&PID_0104&REV_0100", then the same without the revision.
    std::string vid_pid = "USB\\VID_" + upper(vendor) + "&PID_" + upper(product);
    out.hardware_ids.clear();
    add_id(out.hardware_ids, vid_pid + "&REV_" + upper(revision));
    add_id(out.hardware_ids, vid_pid);
    out.hardware_ids += '\0';
    out.compatible_ids.clear();
    // Class 02, subclass 02 and protocol 01 give "USB\Class_02&SubClass_02&Prot_01", then the ID
    // without the protocol, then the class alone.
    add_id(out.compatible_ids, "USB\\Class_" + cls + "&SubClass_" + sub + "&Prot_" + prot);
    add_id(out.compatible_ids, "USB\\Class_" + cls + "&SubClass_" + sub);
    add_id(out.compatible_ids, "USB\\Class_" + cls);
    out.compatible_ids += '\0';
    out.driver.clear();
    char target[ROOT_SIZE];
    // The link's target ends in the driver's name. Without a bound driver there is no link,
    // readlink fails and driver stays empty. One byte is kept back because readlink adds no NUL.
    ssize_t n = readlink((folder + "driver").c_str(), target, sizeof target - 1);
    if (n > 0) {
        target[n] = '\0';
        const char *slash = strrchr(target, '/');
        out.driver = slash ? slash + 1 : target;
    }
    return true;
}

// The caller owns the list: linux_update_driver deletes it itself, while lists from
// linux_all_devices go back through linux_free_device_list. NULL means only that the list object
// could not be allocated; without interfaces the list is empty.
static std::vector<usb_interface> *list_interfaces(void)
{
    std::vector<usb_interface> *list = new (std::nothrow) std::vector<usb_interface>;
    if (!list)
        return NULL;
    for (const std::string &name : folder_names(usb_devices_root, interface_name)) {
        usb_interface found;
        if (read_interface(name, found))
            list->push_back(found);
    }
    return list;
}

// Linux binds drivers itself, and never needs a restart for it; the update
// succeeds when an interface with the ID in one of its lists (compared as the
// device update compares them) is present and served by the kernel's CDC-ACM
// driver.
static bool linux_update_driver(uintptr_t parent, const char *hardware_id, const char *inf_path, bool *restart)
{
    std::vector<usb_interface> *list = list_interfaces();
    if (!list)
        return false;
    bool served = false;
    for (const usb_interface &found : *list)
        if (found.driver == "cdc_acm" &&
            (id_list_contains(found.hardware_ids.c_str(), hardware_id) ||
             id_list_contains(found.compatible_ids.c_str(), hardware_id)))
            served = true;
    delete list;
    return served;
}

static device_list linux_all_devices(void)
{
    return list_interfaces();
}

static bool linux_device_at(device_list list, unsigned index, device_entry *device)
{
    std::vector<usb_interface> *interfaces = (std::vector<usb_interface> *)list;
    // A false result past the last index lets callers count up from 0 until it comes.
    if (index >= interfaces->size())
        return false;
    linux_device found = {index};
    memset(device->opaque, 0, sizeof device->opaque);
    memcpy(device->opaque, &found, sizeof found);
    return true;
}

static bool linux_read_property(device_list list, const device_entry *device,
                                device_property property, property_type *type, void *out,
                                size_t size)
{
    std::vector<usb_interface> *interfaces = (std::vector<usb_interface> *)list;
    linux_device found;
    memcpy(&found, device->opaque, sizeof found);
    if (found.index >= interfaces->size())
        return false;
    const usb_interface &iface = (*interfaces)[found.index];
    const std::string *ids = NULL;
    if (property == DEVICE_HARDWARE_IDS)
        ids = &iface.hardware_ids;
    else if (property == DEVICE_COMPATIBLE_IDS)
        ids = &iface.compatible_ids;
    else
        return false;  // Linux keeps no configuration flags
    // The size counts the NUL of each string and the closing one. A buffer that is too small gets
    // nothing, not a shortened list.
    if (ids->size() > size)
        return false;
    memcpy(out, ids->data(), ids->size());
    *type = PROPERTY_MULTI_STRING;
    return true;
}

static bool linux_write_config_flags(device_list list, const device_entry *device, uint32_t flags)
{
    return false;
}

// Linux lists only interfaces that are present: none is known but detached.
static bool linux_device_detached(const device_entry *device)
{
    return false;
}

static void linux_free_device_list(device_list list)
{
    // The cast back is needed, since deleting through the untyped handle would not run the
    // vector's destructor.
    delete (std::vector<usb_interface> *)list;
}

/* ---- Public operations ---- */

void set_usb_devices_root(const char *folder)
{
    set_root(usb_devices_root, folder, ZW_USB_DEVICES_ROOT);
}

void set_inf_store_root(const char *folder)
{
    set_root(inf_store_root, folder, ZW_INF_STORE_ROOT);
}

void set_temp_parent(const char *folder)
{
    set_root(temp_parent, folder, "");
    // linux_temp_folder tests just the first character, so this is enough to make it create a new
    // folder. The earlier folder stays on disk.
    temp_folder_made[0] = '\0';
}

// The entries are matched to the struct's members by position, so their order must follow the
// declaration of driver_platform.
const struct driver_platform native_driver_platform = {
    linux_release,
    linux_temp_folder,
    NULL,  // no fixed folder is safe to fall back on
    linux_open_inf,
    linux_first_line,
    linux_next_line,
    linux_line_text,
    linux_close_inf,
    linux_inf_file_list,
    linux_copy_inf_to_store,
    linux_last_error,
    linux_error_text,
    linux_update_driver,
    linux_all_devices,
    linux_device_at,
    linux_read_property,
    linux_write_config_flags,
    linux_device_detached,
    linux_free_device_list,
};

// A writable copy, so that single operations can be replaced while native_driver_platform keeps
// the originals.
struct driver_platform driver_platform = native_driver_platform;
