// The Linux platform layer on a fake sysfs tree, a test store and a test
// temporary parent folder.
#include <gtest/gtest.h>

#include <errno.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/driver_steps.h"
#include "driver/driver_update.h"
#include "driver/inf.h"
#include "driver/platform.h"
#include "driver/platform_linux.h"
#include "base/message.h"
#include "test_support.h"

namespace {

// The driver state of the test that runs, as the unattended install keeps one.
driver_state driver;
// No window parents the system's dialogs.
const uintptr_t parent_window = 0;

// Makes a list of null-terminated strings comparable as one text: "A\0B\0\0" becomes "A|B|", and
// an empty list becomes "".
std::string multi_text(const char *bytes)
{
    std::string out;
    while (*bytes) {
        out += bytes;
        out += '|';
        // Steps over the string and its null. The next byte is either the start of another string
        // or the null that closes the list, which ends the loop.
        bytes += strlen(bytes) + 1;
    }
    return out;
}

// The values end in a line feed, as sysfs attributes do, so the platform layer has to drop it
// before it builds an ID.
void usb_device(const temp_dir &root, const std::string &name, const char *vendor, const char *product,
                const char *revision)
{
    make_tree(root / name + "/");
    write_file(root / name + "/idVendor", std::string(vendor) + "\n");
    write_file(root / name + "/idProduct", std::string(product) + "\n");
    write_file(root / name + "/bcdDevice", std::string(revision) + "\n");
}

// A bound driver shows as a link whose last part is the driver's name. Nothing here makes the
// link's target, so the name can only come from the text of the link. A null driver leaves the
// interface without a link, that is, unbound.
void usb_interface(const temp_dir &root, const std::string &name, const char *cls, const char *sub,
                   const char *prot, const char *driver)
{
    std::string folder = root / name + "/";
    make_tree(folder);
    write_file(folder + "bInterfaceClass", std::string(cls) + "\n");
    write_file(folder + "bInterfaceSubClass", std::string(sub) + "\n");
    write_file(folder + "bInterfaceProtocol", std::string(prot) + "\n");
    if (driver) {
        ASSERT_EQ(0, symlink((std::string("../../../bus/usb/drivers/") + driver).c_str(),
                             (folder + "driver").c_str()));
    }
}

class linux_platform : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver_platform = native_driver_platform;
        set_usb_devices_root(usb.c_str());
        set_inf_store_root((store / "var/lib/zw/inf/").c_str());
        set_temp_parent(temp.c_str());
        usb_device(usb, "usb1", "1d6b", "0002", "0601");
        usb_device(usb, "1-1", "1209", "a0b1", "0100");
        usb_interface(usb, "1-1:1.0", "02", "02", "01", "cdc_acm");
        usb_interface(usb, "1-1:1.1", "0a", "00", "00", "cdc_acm");
        usb_device(usb, "2-1", "2222", "0001", "0200");
        usb_interface(usb, "2-1:1.0", "02", "02", "01", "usbserial_generic");
        usb_interface(usb, "3-1:1.0", "02", "02", "01", nullptr);  // its device is gone
    }
    void TearDown() override
    {
        set_usb_devices_root(nullptr);
        set_inf_store_root(nullptr);
        set_temp_parent(nullptr);
        for (int i = 0; i < driver.infs.count; i++)
            free(driver.infs.entry[i].path);
        driver.infs.count = 0;
    }
    std::string store_folder() { return store / "var/lib/zw/inf/"; }
    std::vector<std::string> store_list()
    {
        size_t size = 0;
        EXPECT_TRUE(driver_platform.inf_file_list(nullptr, 0, &size));
        std::vector<char> names(size);
        EXPECT_TRUE(driver_platform.inf_file_list(names.data(), size, nullptr));
        std::vector<std::string> out;
        for (size_t at = 0; names[at]; at += strlen(&names[at]) + 1)
            out.push_back(&names[at]);
        return out;
    }
    temp_dir usb, store, temp;
};

// Both 1-1:1.0 and 2-1:1.0 carry this ID, but only the first is bound to cdc_acm.
const char cdc_id[] = "USB\\Class_02&SubClass_02&Prot_01";

}  // namespace

TEST_F(linux_platform, interfaces_with_windows_style_ids)
{
    device_list list = driver_platform.all_devices();
    ASSERT_NE(nullptr, list);
    std::vector<std::string> hardware, compatible;
    device_entry device;
    char ids[ID_LIST_SIZE];
    unsigned index = 0;
    // device_at fails past the last device, so index ends up as the number of devices.
    for (; driver_platform.device_at(list, index, &device); index++) {
        property_type type = PROPERTY_OTHER;
        ASSERT_TRUE(driver_platform.read_property(list, &device, DEVICE_HARDWARE_IDS, &type, ids, sizeof ids));
        EXPECT_EQ(PROPERTY_MULTI_STRING, type);
        hardware.push_back(multi_text(ids));
        ASSERT_TRUE(driver_platform.read_property(list, &device, DEVICE_COMPATIBLE_IDS, &type, ids, sizeof ids));
        compatible.push_back(multi_text(ids));
        uint32_t flags;
        // Configuration flags cannot be read on this platform. The read has to fail, so that a
        // caller does not use flags that were never filled in.
        EXPECT_FALSE(driver_platform.read_property(list, &device, DEVICE_CONFIG_FLAGS, &type, &flags, 4));
        EXPECT_FALSE(driver_platform.device_detached(&device));
    }
    driver_platform.free_device_list(list);
    // The three are 1-1:1.0, 1-1:1.1 and 2-1:1.0. The hub usb1 has no interface folder, and
    // 3-1:1.0 has no device folder to take a vendor and product from.
    EXPECT_EQ(3u, index);
    EXPECT_EQ((std::vector<std::string>{"USB\\VID_1209&PID_A0B1&REV_0100|USB\\VID_1209&PID_A0B1|",
                                        "USB\\VID_1209&PID_A0B1&REV_0100|USB\\VID_1209&PID_A0B1|",
                                        "USB\\VID_2222&PID_0001&REV_0200|USB\\VID_2222&PID_0001|"}),
              hardware);
    // Class digits stay as sysfs gives them, "0a", while the product a0b1 is turned into A0B1 in
    // the hardware IDs.
    EXPECT_EQ((std::vector<std::string>{"USB\\Class_02&SubClass_02&Prot_01|USB\\Class_02&SubClass_02|USB\\Class_02|",
                                        "USB\\Class_0a&SubClass_00&Prot_00|USB\\Class_0a&SubClass_00|USB\\Class_0a|",
                                        "USB\\Class_02&SubClass_02&Prot_01|USB\\Class_02&SubClass_02|USB\\Class_02|"}),
              compatible);
}

TEST_F(linux_platform, update_succeeds_only_for_an_id_served_by_cdc_acm)
{
    struct {
        const char *id;
        bool served;
    } cases[] = {
        {cdc_id, true},
        {"usb\\vid_1209&pid_a0b1", true},
        {"USB\\VID_2222&PID_0001", false},  // present, another driver
        {"USB\\VID_1209&PID_A0B", false},
        {"USB\\VID_9999&PID_0001", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.served, driver_platform.update_driver(0, c.id, "x.inf", nullptr)) << c.id;
    // Through the logic: the update counts once; nothing is known but detached.
    EXPECT_EQ(1, update_devices_for_id("x.inf", cdc_id, parent_window, nullptr));
    set_usb_devices_root((usb / "none/").c_str());
    EXPECT_FALSE(driver_platform.update_driver(0, cdc_id, "x.inf", nullptr));
    EXPECT_EQ(0, update_devices_for_id("x.inf", cdc_id, parent_window, nullptr));
}

TEST_F(linux_platform, store_copies_take_fresh_oem_names)
{
    write_file(temp / "other.inf", "[Version]\r\nSignature=\"$Chicago$\"\r\nClass=Net\r\n");
    ASSERT_TRUE(driver_platform.copy_inf_to_store(FIXTURE_DIR "cdc_acm_class.inf"));
    ASSERT_TRUE(driver_platform.copy_inf_to_store((temp / "other.inf").c_str()));
    // The same bytes again: the copy in the store is used.
    ASSERT_TRUE(driver_platform.copy_inf_to_store(FIXTURE_DIR "cdc_acm_class.inf"));
    EXPECT_EQ(read_file(FIXTURE_DIR "cdc_acm_class.inf"), read_file(store_folder() + "oem0.inf"));
    EXPECT_EQ(read_file(temp / "other.inf"), read_file(store_folder() + "oem1.inf"));
    EXPECT_FALSE(file_exists(store_folder() + "oem2.inf"));

    // None of these three may be listed: the first has a signature that is not accepted, the
    // second a good signature but the wrong extension, and the third is a folder.
    write_file(store_folder() + "old.inf", "[Version]\r\nSignature=\"$Windows 3.1$\"\r\n");
    write_file(store_folder() + "notes.txt", "[Version]\r\nSignature=\"$Windows NT$\"\r\n");
    make_tree(store_folder() + "folder.inf/");
    EXPECT_EQ((std::vector<std::string>{"oem0.inf", "oem1.inf"}), store_list());
    size_t size = 0;
    ASSERT_TRUE(driver_platform.inf_file_list(nullptr, 0, &size));
    // A buffer one byte short must make the call fail; a shortened list would lose its closing
    // null.
    std::vector<char> small(size - 1);
    EXPECT_FALSE(driver_platform.inf_file_list(small.data(), small.size(), nullptr));

    // A bare name opens from the store and nowhere else.
    inf_handle inf = driver_platform.open_inf("oem1.inf");
    ASSERT_NE(nullptr, inf);
    driver_platform.close_inf(inf);
    // old.inf lies in the store but is refused for its signature. The fixture's own name is
    // unknown there, because its copy was stored as oem0.inf.
    EXPECT_EQ(nullptr, driver_platform.open_inf("old.inf"));
    EXPECT_EQ(nullptr, driver_platform.open_inf("cdc_acm_class.inf"));
}

TEST_F(linux_platform, an_empty_store_lists_no_names)
{
    // The store's folder has not been made yet. The list still has to hold its closing null, or
    // store_list would read past an empty buffer.
    EXPECT_EQ(std::vector<std::string>{}, store_list());
}

TEST_F(linux_platform, a_failed_copy_gives_errno_and_its_text)
{
    char text[ERROR_TEXT_SIZE];
    EXPECT_FALSE(driver_platform.copy_inf_to_store((temp / "missing.inf").c_str()));
    EXPECT_EQ((unsigned long)ENOENT, driver_platform.last_error());
    // The returned length leaves out the closing null.
    EXPECT_EQ(strlen(strerror(ENOENT)), driver_platform.error_text(ENOENT, text, sizeof text));
    EXPECT_STREQ(strerror(ENOENT), text);

    write_file(temp / "unsigned.inf", "[Version]\r\nClass=Ports\r\n");
    EXPECT_FALSE(driver_platform.copy_inf_to_store((temp / "unsigned.inf").c_str()));
    EXPECT_EQ((unsigned long)EINVAL, driver_platform.last_error());
    // The file is checked before the store is touched, so a refused INF does not even create the
    // folder.
    EXPECT_FALSE(is_directory(store_folder()));

    // A plain file in the middle of the path makes the store's folder impossible to create, which
    // gives ENOTDIR.
    write_file(store / "file", "a file where the store's folder should be");
    set_inf_store_root((store / "file/inf/").c_str());
    EXPECT_FALSE(driver_platform.copy_inf_to_store(FIXTURE_DIR "cdc_acm_class.inf"));
    EXPECT_EQ((unsigned long)ENOTDIR, driver_platform.last_error());
}

TEST_F(linux_platform, a_store_without_write_permission_refuses_the_copy)
{
    make_tree(store_folder());
    make_tree(temp / "src/");
    // The source is copied to a folder opened to everyone, so that the unprivileged run can read
    // it and the store is the only thing that can refuse.
    write_file(temp / "src/cdc.inf", read_file(FIXTURE_DIR "cdc_acm_class.inf"));
    open_to_everyone(temp / "src/");
    open_to_everyone(store.path());
    // Everyone may pass, only root may add files.
    chmod(store_folder().c_str(), 0755);
    std::string source = temp / "src/cdc.inf";
    // The codes tell the failures apart: 3 means the copy went through, 4 that it failed with
    // another error than EACCES.
    int status = run_unprivileged([&] {
        if (driver_platform.copy_inf_to_store(source.c_str()))
            return 3;
        return driver_platform.last_error() == EACCES ? 0 : 4;
    });
    EXPECT_EQ(0, status);
    EXPECT_FALSE(file_exists(store_folder() + "oem0.inf"));
}

TEST_F(linux_platform, the_temporary_folder_is_private_and_made_once)
{
    char first[TEMP_FOLDER_SIZE], second[TEMP_FOLDER_SIZE];
    ASSERT_TRUE(driver_platform.temp_folder(first, sizeof first));
    ASSERT_TRUE(driver_platform.temp_folder(second, sizeof second));
    EXPECT_STREQ(first, second);
    std::string path = first;
    EXPECT_EQ(0u, path.find(temp.path() + "zorvikware-"));
    EXPECT_EQ('/', path.back());
    struct stat st;
    ASSERT_EQ(0, lstat(path.c_str(), &st));
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(0700u, st.st_mode & 0777);
    char tiny[8];
    // Eight bytes cannot hold the path, and the call fails instead of cutting it short.
    EXPECT_FALSE(driver_platform.temp_folder(tiny, sizeof tiny));
    // A parent given without its trailing "/".
    std::string parent = temp.path().substr(0, temp.path().size() - 1);
    // Setting the parent makes the layer forget the folder it made, so the next call creates
    // another one. The missing "/" is added, or the name would run into that of the parent.
    set_temp_parent(parent.c_str());
    ASSERT_TRUE(driver_platform.temp_folder(second, sizeof second));
    EXPECT_STRNE(first, second);
    EXPECT_EQ(0u, std::string(second).find(temp.path() + "zorvikware-"));
}

TEST_F(linux_platform, copies_scan_and_install_end_to_end)
{
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    std::string copy = driver.infs.entry[0].path;
    EXPECT_EQ(0u, copy.find(temp.path() + "zorvikware-"));
    EXPECT_EQ(read_file(FIXTURE_DIR "cdc_acm_class.inf"), read_file(copy));
    EXPECT_EQ(1, count_infs_needing_install(&driver.infs));
    ASSERT_EQ(0, install_driver_infs(&driver.infs, parent_window, nullptr));
    EXPECT_TRUE(file_exists(store_folder() + "oem0.inf"));
    EXPECT_EQ(0, count_infs_needing_install(&driver.infs));
    EXPECT_EQ(1, update_installed_infs(&driver.infs, parent_window, nullptr));
}
