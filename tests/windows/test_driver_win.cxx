// The driver logic on the Windows platform layer, for real: the INF copies in
// the system's temporary folder, Version fingerprints through SetupAPI, the
// system INF list, the copy into the system INF store, a failing copy's
// Windows code and text, and the device list. Paths and texts are UTF-8, as
// in the program.
#include <windows.h>
#include <setupapi.h>
#include <cfgmgr32.h>

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/driver_update.h"
#include "driver/inf.h"
#include "driver/inf_reader.h"
#include "driver/platform.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "test_support.h"
#include "test_support_win.h"

namespace {

// The INF copies of the test's run, as the driver steps keep them.
driver_inf_list driver_infs;

std::string system_temp_folder()
{
    wchar_t folder[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    EXPECT_GT(n, 0u);
    return utf8_of(folder);
}

std::string system_inf_folder()
{
    wchar_t windows[MAX_PATH];
    EXPECT_GT(GetWindowsDirectoryW(windows, MAX_PATH), 0u);
    return utf8_of(windows) + "\\inf\\";
}

std::string entry_bytes(const char *name)
{
    int index = find_payload_entry(name);
    EXPECT_GE(index, 0) << name;
    return index < 0 ? "" : std::string((const char *)payload_data[index], payload_sizes[index]);
}

// The system INF folder's files whose bytes equal those given. Windows names
// a copy oem<N>.inf; Wine keeps the copy's own name, so any name counts.
std::vector<std::string> store_copies_of(const std::string &bytes)
{
    std::vector<std::string> copies;
    for (const std::string &name : names_in(system_inf_folder(), "*.inf"))
        if (read_file(system_inf_folder() + name) == bytes)
            copies.push_back(name);
    return copies;
}

// The system INF list through SetupGetInfFileListW with the INF folder named
// and, for the size query, room for every name of the folder: Wine answers
// the query with 0 and cannot list the folder when none is named.
bool list_infs_of_the_folder(char *out, size_t size, size_t *required)
{
    if (!out) {
        size_t room = 1;
        for (const auto &name : names_in(system_inf_folder(), "*.inf"))
            room += name.size() + 1;
        *required = room;
        return true;
    }
    std::vector<wchar_t> listed(size);
    if (!SetupGetInfFileListW(wide_of(system_inf_folder()).c_str(), INF_STYLE_WIN4, listed.data(), (DWORD)size,
                              nullptr))
        return false;
    std::string names;
    for (const wchar_t *at = listed.data(); *at; at += wcslen(at) + 1)
        names += utf8_of(at) + '\0';
    if (names.size() >= size)
        return false;
    memcpy(out, names.c_str(), names.size() + 1);
    return true;
}

// The fingerprint as our own reader builds it.
std::string reader_fingerprint(const std::string &path)
{
    inf_text *inf = inf_read_file(path.c_str());
    EXPECT_NE(inf, nullptr) << path;
    std::string out;
    char text[FINGERPRINT_SIZE];
    for (int line = inf_first_line(inf, "Version"); line >= 0; line = inf_next_line(inf, line))
        if (inf_line_text(inf, line, text, sizeof text))
            out += text;
    inf_free(inf);
    return out;
}

std::vector<std::string> seen_ids;
int record_id(const char *, const char *id, void *)
{
    seen_ids.push_back(id);
    return 1;
}

// The copies are made once per run; every test below starts from them.
struct DriverOnWindows : ::testing::Test {
    static void SetUpTestSuite() { ASSERT_EQ(prepare_inf_copies(&driver_infs), 1); }
    void TearDown() override { driver_platform = native_driver_platform; }
    static const char *copy_path() { return driver_infs.entry[0].path; }
};

}  // namespace

TEST_F(DriverOnWindows, TemporaryFolderIsTheSystemsWithItsSeparator)
{
    char folder[TEMP_FOLDER_SIZE];
    ASSERT_TRUE(driver_platform.temp_folder(folder, sizeof folder));
    EXPECT_EQ(std::string(folder), system_temp_folder());
    EXPECT_EQ(folder[strlen(folder) - 1], '\\');
    // A buffer too small for the path is refused, not cut.
    EXPECT_FALSE(driver_platform.temp_folder(folder, system_temp_folder().size()));
}

TEST_F(DriverOnWindows, OnlyTheLowerCaseInfEntryIsCopiedIntoTheTemporaryFolder)
{
    ASSERT_EQ(driver_infs.count, 1);
    EXPECT_EQ(std::string(copy_path()), system_temp_folder() + "cdc_acm_class.inf");
    EXPECT_EQ(read_file(copy_path()), entry_bytes("cdc_acm_class.inf")) << "byte for byte";
    EXPECT_FALSE(file_exists(system_temp_folder() + "SHOUT.INF") &&
                 read_file(system_temp_folder() + "SHOUT.INF") == entry_bytes("SHOUT.INF"))
        << "an upper-case ending is no INF copy";
    EXPECT_EQ(prepare_inf_copies(&driver_infs), 1) << "a second call writes nothing new";
}

TEST_F(DriverOnWindows, VersionFingerprintThroughSetupApiEqualsOurReaders)
{
    char print[FINGERPRINT_SIZE];
    int length = read_version_fingerprint(copy_path(), print, sizeof print);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(print, length), reader_fingerprint(copy_path()));
    EXPECT_EQ(std::string(print, length).find("$Windows NT$Ports{4D36E978-E325-11CE-BFC1-08002BE10318}"), 0u);
    EXPECT_EQ(read_version_fingerprint("C:\\no\\such.inf", print, sizeof print), 0);
}

TEST_F(DriverOnWindows, HardwareIdsThroughSetupApi)
{
    seen_ids.clear();
    EXPECT_EQ(for_each_hardware_id(copy_path(), record_id, nullptr), 1);
    EXPECT_EQ(seen_ids, std::vector<std::string>{"USB\\Class_02&SubClass_02&Prot_01"});
    EXPECT_EQ(for_each_hardware_id("C:\\no\\such.inf", record_id, nullptr), 0);
}

TEST_F(DriverOnWindows, SystemInfListCallAnswers)
{
    // Only the call's success is Wine's faithful answer: its size query gives
    // 0, and with no folder named (the system INF folder, as the driver logic
    // asks) Wine fills the list with a stray byte. Both are shown.
    size_t size = 12345;
    EXPECT_TRUE(driver_platform.inf_file_list(nullptr, 0, &size));
    char names[4096] = "";
    EXPECT_TRUE(driver_platform.inf_file_list(names, sizeof names, nullptr));
    printf("system INF list without a folder: size query %zu bytes, first byte 0x%02X\n", size,
           (unsigned char)names[0]);
}

TEST_F(DriverOnWindows, ListWithTheFolderNamedHoldsItsWindows4Infs)
{
    size_t size = 0;
    ASSERT_TRUE(list_infs_of_the_folder(nullptr, 0, &size));
    std::vector<char> names(size, '\x7f');
    ASSERT_TRUE(list_infs_of_the_folder(names.data(), names.size(), nullptr));
    std::vector<std::string> listed;
    for (const char *at = names.data(); *at; at += strlen(at) + 1)
        listed.push_back(at);
    // Names only, each a Windows-4-style INF of the folder, and all of those.
    std::vector<std::string> expected;
    for (const auto &name : names_in(system_inf_folder(), "*.inf")) {
        inf_handle inf = driver_platform.open_inf((system_inf_folder() + name).c_str());
        if (inf) {
            driver_platform.close_inf(inf);
            expected.push_back(name);
        }
    }
    EXPECT_EQ(listed, expected);
    EXPECT_FALSE(expected.empty());
}

TEST_F(DriverOnWindows, InstallCopiesTheInfIntoTheSystemStore)
{
    // The installed test runs on Wine's INF calls, with the list call given
    // the INF folder by name (see above).
    driver_platform.inf_file_list = list_infs_of_the_folder;
    const std::string bytes = read_file(copy_path());
    bool was_there = !store_copies_of(bytes).empty();
    EXPECT_EQ(count_infs_needing_install(&driver_infs), was_there ? 0 : 1);
    EXPECT_EQ(inf_is_installed(copy_path()), was_there);

    driver_infs.entry[0].installed = 0;
    set_failure_message("untouched");
    ASSERT_EQ(install_driver_infs(&driver_infs, 0, nullptr), 0) << failure_message();
    EXPECT_EQ(driver_infs.entry[0].installed, 1);
    std::vector<std::string> copies = store_copies_of(bytes);
    ASSERT_EQ(copies.size(), 1u) << "one copy in " << system_inf_folder() << ", byte for byte";
    printf("INF store copy: %s%s\n", system_inf_folder().c_str(), copies[0].c_str());

    // Now the system holds an INF with the same [Version] section.
    EXPECT_TRUE(inf_is_installed(copy_path()));
    EXPECT_EQ(count_infs_needing_install(&driver_infs), 0);
    // A second install of an INF already in the store makes no second copy.
    driver_infs.entry[0].installed = 0;
    ASSERT_EQ(install_driver_infs(&driver_infs, 0, nullptr), 0) << failure_message();
    EXPECT_EQ(store_copies_of(bytes).size(), 1u);
}

TEST_F(DriverOnWindows, FailedCopyReportsTheWindowsCodeAndText)
{
    temp_dir dir;
    std::string missing = dir / "missing.inf";
    for (char &c : missing)
        if (c == '/')
            c = '\\';
    // What the system itself answers for this copy.
    SetLastError(0);
    ASSERT_FALSE(SetupCopyOEMInfW(wide_of(missing).c_str(), nullptr, SPOST_NONE, 0, nullptr, 0, nullptr, nullptr));
    DWORD code = GetLastError();
    ASSERT_NE(code, 0u);
    wchar_t wide_text[800] = L"";
    FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, wide_text, 800,
                   nullptr);
    std::string text = utf8_of(wide_text);
    char expected[INSTALL_FAILURE_SIZE];
    snprintf(expected, sizeof expected,
             "Driver Installation Failed.\nAn error occurred while installing an INF file:\n%s\n"
             "Windows error: %08lX = \"%s\"",
             missing.c_str(), (unsigned long)code, text.c_str());
    printf("failed copy: %s\n", expected);

    // The list gets the missing file behind the installed copy.
    std::vector<char> path(missing.begin(), missing.end());
    path.push_back('\0');
    ASSERT_LT(driver_infs.count, DRIVER_INF_ROOM);
    driver_infs.entry[driver_infs.count] = {path.data(), 0};
    driver_infs.count++;
    driver_infs.entry[0].installed = 1;
    EXPECT_EQ(install_driver_infs(&driver_infs, 0, nullptr), -1);
    driver_infs.count--;
    EXPECT_EQ(std::string(failure_message()), std::string(expected).substr(0, 511));
    EXPECT_EQ(driver_infs.entry[1].installed, 0);
}

// What the system tells of one device: its two ID lists, its configuration
// flags and whether it is known but not attached, as one line.
std::string describe(bool ids_read, const char *ids, bool compatible_read, const char *compatible,
                     bool flags_read, uint32_t flags, bool detached)
{
    char flag_text[32];
    snprintf(flag_text, sizeof flag_text, "%08X", (unsigned)flags);
    return std::string(ids_read ? ids : "<none>") + " | " + (compatible_read ? compatible : "<none>") + " | " +
           (flags_read ? flag_text : "<none>") + (detached ? " | detached" : "");
}

TEST_F(DriverOnWindows, DeviceListMatchesTheSystemsOwn)
{
    // The platform's walk through every device of every class, against the
    // same walk made here with the SetupAPI and configuration manager calls.
    HDEVINFO direct = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
    ASSERT_NE(direct, INVALID_HANDLE_VALUE);
    std::vector<std::string> expected;
    SP_DEVINFO_DATA data;
    data.cbSize = sizeof data;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(direct, i, &data); i++) {
        std::vector<char> ids(ID_LIST_SIZE, '\0'), compatible(ID_LIST_SIZE, '\0');
        DWORD type = 0, compatible_type = 0, flags_type = 0, flags = 0;
        bool ids_read = SetupDiGetDeviceRegistryPropertyA(direct, &data, SPDRP_HARDWAREID, &type,
                                                          (BYTE *)ids.data(), ID_LIST_SIZE, nullptr) &&
                        type == REG_MULTI_SZ;
        bool compatible_read = SetupDiGetDeviceRegistryPropertyA(direct, &data, SPDRP_COMPATIBLEIDS, &compatible_type,
                                                                 (BYTE *)compatible.data(), ID_LIST_SIZE, nullptr) &&
                               compatible_type == REG_MULTI_SZ;
        bool flags_read = SetupDiGetDeviceRegistryPropertyA(direct, &data, SPDRP_CONFIGFLAGS, &flags_type,
                                                            (BYTE *)&flags, sizeof flags, nullptr);
        ULONG status = 0, problem = 0;
        bool detached = CM_Get_DevNode_Status(&status, &problem, data.DevInst, 0) == CR_NO_SUCH_DEVNODE;
        expected.push_back(describe(ids_read, ids.data(), compatible_read, compatible.data(), flags_read, flags,
                                    detached));
    }
    SetupDiDestroyDeviceInfoList(direct);

    device_list list = driver_platform.all_devices();
    ASSERT_NE(list, nullptr);
    std::vector<std::string> seen;
    device_entry device;
    for (unsigned i = 0; driver_platform.device_at(list, i, &device); i++) {
        std::vector<char> ids(ID_LIST_SIZE, '\0'), compatible(ID_LIST_SIZE, '\0');
        property_type type = PROPERTY_OTHER, compatible_type = PROPERTY_OTHER, flags_type = PROPERTY_OTHER;
        uint32_t flags = 0;
        bool ids_read = driver_platform.read_property(list, &device, DEVICE_HARDWARE_IDS, &type, ids.data(),
                                                      ids.size()) &&
                        type == PROPERTY_MULTI_STRING;
        bool compatible_read = driver_platform.read_property(list, &device, DEVICE_COMPATIBLE_IDS, &compatible_type,
                                                             compatible.data(), compatible.size()) &&
                               compatible_type == PROPERTY_MULTI_STRING;
        bool flags_read =
            driver_platform.read_property(list, &device, DEVICE_CONFIG_FLAGS, &flags_type, &flags, sizeof flags);
        if (flags_read) {
            EXPECT_EQ(flags_type, PROPERTY_NUMBER);
        }
        // The first ID of a device's own list is found in it, in any letter case.
        if (ids_read) {
            EXPECT_TRUE(id_list_contains(ids.data(), ids.data()));
            std::string upper = ids.data();
            for (char &c : upper)
                c = (char)toupper((unsigned char)c);
            EXPECT_TRUE(id_list_contains(ids.data(), upper.c_str()));
        }
        seen.push_back(describe(ids_read, ids.data(), compatible_read, compatible.data(), flags_read, flags,
                                driver_platform.device_detached(&device)));
    }
    driver_platform.free_device_list(list);
    EXPECT_EQ(seen, expected);
    printf("devices known to the system: %zu\n", seen.size());
    for (const auto &d : seen)
        printf("  %s\n", d.c_str());
}

// A user whose temporary folder no ANSI code page spells: the copy is made
// there, read there by SetupAPI and copied from there into the store.
TEST_F(DriverOnWindows, InfCopyInATemporaryFolderOutsideTheCodePage)
{
    temp_dir dir;
    const std::string folder = dir / "\xC5\x81ukasz \xE5\xB1\xB1\xE7\x94\xB0 \xF0\x9F\x98\x80/";
    make_tree(folder);
    wchar_t old_tmp[MAX_PATH * 8] = L"";
    DWORD had_tmp = GetEnvironmentVariableW(L"TMP", old_tmp, MAX_PATH * 8);
    std::string windows_form = folder;
    for (char &c : windows_form)
        if (c == '/')
            c = '\\';
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", wide_of(windows_form).c_str()));
    char temp[TEMP_FOLDER_SIZE] = "";
    bool told = driver_platform.temp_folder(temp, sizeof temp);

    // A fresh run's list, then the earlier one back.
    driver_inf_list kept = driver_infs;
    driver_infs.count = 0;
    int count = prepare_inf_copies(&driver_infs);
    std::string path = count > 0 ? driver_infs.entry[0].path : "";
    char print[FINGERPRINT_SIZE];
    int length = count > 0 ? read_version_fingerprint(path.c_str(), print, sizeof print) : 0;
    seen_ids.clear();
    int ids = count > 0 ? for_each_hardware_id(path.c_str(), record_id, nullptr) : 0;
    bool copied = count > 0 && driver_platform.copy_inf_to_store(path.c_str());
    for (int i = 0; i < driver_infs.count; i++)
        free(driver_infs.entry[i].path);
    driver_infs = kept;
    SetEnvironmentVariableW(L"TMP", had_tmp ? old_tmp : nullptr);

    ASSERT_TRUE(told);
    EXPECT_EQ(std::string(temp), windows_form);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(path, windows_form + "cdc_acm_class.inf");
    EXPECT_EQ(read_file(path), entry_bytes("cdc_acm_class.inf"));
    EXPECT_EQ(std::string(print, length > 0 ? length : 0).find("$Windows NT$Ports"), 0u);
    EXPECT_EQ(ids, 1);
    EXPECT_TRUE(copied);
    EXPECT_FALSE(store_copies_of(entry_bytes("cdc_acm_class.inf")).empty());
}

TEST_F(DriverOnWindows, TemporaryFolderTooLongForItsBufferFallsBackToTheDriveRoot)
{
    // GetTempPathW takes the folder from TMP; one longer than the 1024-byte
    // buffer is refused, and the copies go to "C:\" instead.
    wchar_t old_tmp[MAX_PATH * 8] = L"";
    DWORD had_tmp = GetEnvironmentVariableW(L"TMP", old_tmp, MAX_PATH * 8);
    std::string long_folder = "C:\\" + std::string(1100, 't');
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", wide_of(long_folder).c_str()));
    char folder[TEMP_FOLDER_SIZE];
    bool refused = !driver_platform.temp_folder(folder, sizeof folder);

    // A fresh run's list, then the earlier one back.
    driver_inf_list kept = driver_infs;
    driver_infs.count = 0;
    int count = prepare_inf_copies(&driver_infs);
    std::string path = count > 0 ? driver_infs.entry[0].path : "";
    for (int i = 0; i < driver_infs.count; i++)
        free(driver_infs.entry[i].path);
    driver_infs = kept;
    SetEnvironmentVariableW(L"TMP", had_tmp ? old_tmp : nullptr);

    EXPECT_TRUE(refused);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(path, "C:\\cdc_acm_class.inf");
    EXPECT_EQ(read_file("C:\\cdc_acm_class.inf"), entry_bytes("cdc_acm_class.inf"));
    DeleteFileW(L"C:\\cdc_acm_class.inf");
}
