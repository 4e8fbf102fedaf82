// The install into the system store and the device update, over the fake system.
#include <gtest/gtest.h>

#include <string>

#include "driver/driver_update.h"
#include "driver/inf.h"
#include "fake_platform.h"
#include "base/message.h"
#include "test_support.h"

namespace {

// The window whose handle parents the system's dialogs.
const uintptr_t parent_window = 0x1234;

// These tests run in the test process itself, so what they change in the global driver and
// driver_platform has to be undone after each one.
class driver_update : public ::testing::Test {
protected:
    void SetUp() override
    {
        use_fake_platform(store.path(), temp.path());
    }
    void TearDown() override
    {
        // A list left filled would make prepare_inf_copies in a later test write nothing and
        // return the old entries.
        clear_driver_infs();
        use_native_platform();
    }
    temp_dir store;
    temp_dir temp;
};

// The one ID that the shipped INF lists, so the tests that install the real copy expect it as
// well.
const char cdc_id[] = "USB\\Class_02&SubClass_02&Prot_01";

// Both lists are given as raw bytes, which lets a test pass one that is not properly ended. The
// flags start at 0x401, with the reinstall bit 0x20 clear and others set, so that a marked device
// reads 0x421 and a lost bit would show.
fake_device device(const std::string &hardware, const std::string &compatible, bool detached)
{
    fake_device d;
    d.hardware_ids = hardware;
    d.compatible_ids = compatible;
    d.detached = detached;
    d.flags = 0x401;
    return d;
}

}  // namespace

// An ID matches one whole string of the list. A longer string that begins with it does not count,
// and neither does a shorter one that it begins with.
TEST(id_list, whole_strings_in_any_letter_case)
{
    struct {
        std::string list;
        const char *id;
        bool found;
    } cases[] = {
        {multi({"USB\\VID_1209&PID_0001", "USB\\Class_02&SubClass_02&Prot_01"}), cdc_id, true},
        {multi({"usb\\class_02&subclass_02&prot_01"}), cdc_id, true},
        {multi({"USB\\Class_02&SubClass_02&Prot_01&MI_00"}), cdc_id, false},
        {multi({"USB\\Class_02&SubClass_02"}), cdc_id, false},
        {multi({"", "USB\\Class_02&SubClass_02&Prot_01"}), cdc_id, false},  // the empty string ends it
        {multi({}), cdc_id, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.found, id_list_contains(c.list.data(), c.id)) << c.list;
}

TEST_F(driver_update, attached_devices_count_once_through_the_plug_and_play_update)
{
    fake.update_result = true;
    fake.devices = {device(multi({cdc_id}), multi({}), false), device(multi({}), multi({cdc_id}), false)};
    // The system is asked once for the ID, not once per device, so two attached devices still give
    // 1.
    EXPECT_EQ(1, update_devices_for_id("C:/t/x.inf", cdc_id, parent_window, nullptr));
    EXPECT_EQ((std::vector<std::string>{std::string(cdc_id) + "|C:/t/x.inf"}), fake.updates);
    EXPECT_EQ(0x1234u, fake.update_parent);
    // Attached devices keep their flags.
    EXPECT_EQ(0x401u, fake.devices[0].flags);
    EXPECT_EQ(0x401u, fake.devices[1].flags);
    // Each list of devices that was opened has been freed again.
    EXPECT_EQ(0, fake.device_lists_open);
}

TEST_F(driver_update, detached_devices_are_marked_per_list_holding_the_id)
{
    // Nothing sets update_result here, so the count comes from the marking alone: 1 for the first
    // device, 2 for the second and 0 for the other two, which makes 3.
    fake.devices = {
        device(multi({"USB\\VID_1209&PID_0001"}), multi({"usb\\CLASS_02&subclass_02&PROT_01"}), true),
        device(multi({cdc_id}), multi({cdc_id, "USB\\Class_02"}), true),      // both lists: twice
        device(multi({"USB\\Class_02&SubClass_02&Prot_01x"}), multi({}), true),  // longer ID only
        device(multi({"USB\\Other"}), multi({"USB\\Class_ff"}), true),
    };
    EXPECT_EQ(3, update_devices_for_id("x.inf", cdc_id, parent_window, nullptr));
    EXPECT_EQ(0x421u, fake.devices[0].flags);
    // Counted twice but marked with the same bit, so the flags are no different from those of the
    // first device.
    EXPECT_EQ(0x421u, fake.devices[1].flags);
    EXPECT_EQ(0x401u, fake.devices[2].flags);
    EXPECT_EQ(0x401u, fake.devices[3].flags);
    EXPECT_EQ(0, fake.device_lists_open);
}

// The system may hand back a list without its closing terminator; what an
// earlier device's list left in the buffer must not be read as part of it.
TEST_F(driver_update, an_unterminated_list_ends_where_its_own_bytes_end)
{
    // The second list is nine characters and one terminator, 10 bytes in all. The first device's
    // list is longer and has the searched ID as its second string, beyond those 10 bytes. Reading
    // on into such leftovers would find it and give 1 instead of 0.
    fake.devices = {
        device(multi({}), multi({"USB\\VID_1209&PID_0001", cdc_id}), false),  // attached: counts 0
        device(std::string("USB\\Other", 10), multi({}), true),             // one string, no end mark
    };
    EXPECT_EQ(0, update_devices_for_id("x.inf", cdc_id, parent_window, nullptr));
    EXPECT_EQ(0x401u, fake.devices[1].flags);
}

// A device counts only if its list has the right type and its flags can be both read and written.
// Each of the three breaks one of these conditions.
TEST_F(driver_update, failures_of_the_update_add_nothing)
{
    fake_device unreadable = device(multi({cdc_id}), multi({}), true);
    unreadable.flags_readable = false;
    fake_device unwritable = device(multi({cdc_id}), multi({}), true);
    unwritable.flags_writable = false;
    fake_device other_type = device(multi({cdc_id}), multi({cdc_id}), true);
    other_type.lists_are_multi = false;
    fake.devices = {unreadable, unwritable, other_type};
    EXPECT_EQ(0, update_devices_for_id("x.inf", cdc_id, parent_window, nullptr));
    EXPECT_EQ(0x401u, fake.devices[1].flags);

    // Without a list of devices nothing can be marked, but the plug and play update does not
    // depend on it and still gives 1.
    fake.devices_available = false;
    fake.update_result = true;
    EXPECT_EQ(1, update_devices_for_id("x.inf", cdc_id, parent_window, nullptr));
}

TEST_F(driver_update, mark_for_reinstall_sets_only_the_reinstall_bit)
{
    fake.devices = {device(multi({}), multi({}), true), device(multi({}), multi({}), false)};
    // Every bit set except 0x20, so setting that one gives 0xFFFFFFFF.
    fake.devices[0].flags = 0xFFFFFFDFu;
    device_list list = driver_platform.all_devices();
    device_entry entry;
    ASSERT_TRUE(driver_platform.device_at(list, 0, &entry));
    EXPECT_EQ(1, mark_for_reinstall(list, &entry));
    EXPECT_EQ(0xFFFFFFFFu, fake.devices[0].flags);
    // The entry is filled again for the attached device, which must be neither marked nor counted.
    ASSERT_TRUE(driver_platform.device_at(list, 1, &entry));
    EXPECT_EQ(0, mark_for_reinstall(list, &entry));
    EXPECT_EQ(0x401u, fake.devices[1].flags);
    // The test opened this list itself, so it also has to free it.
    driver_platform.free_device_list(list);
}

TEST_F(driver_update, install_copies_updates_and_marks)
{
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    fake.update_result = true;
    // 0 means success and -1 failure; the number of devices is not reported here, though the
    // update did run.
    EXPECT_EQ(0, install_driver_infs(&driver.infs, parent_window, nullptr));
    EXPECT_EQ((std::vector<std::string>{driver.infs.entry[0].path}), fake.copied);
    EXPECT_EQ(1, driver.infs.entry[0].installed);
    EXPECT_EQ((std::vector<std::string>{std::string(cdc_id) + "|" + driver.infs.entry[0].path}), fake.updates);
    // Marked copies are not copied again.
    EXPECT_EQ(0, install_driver_infs(&driver.infs, parent_window, nullptr));
    EXPECT_EQ(1u, fake.copied.size());
    // The update of installed copies counts what the device update counts.
    fake.devices = {device(multi({cdc_id}), multi({cdc_id}), true)};
    // One for the update that succeeded and two for the detached device with the ID in both lists:
    // 1 + 2 = 3.
    EXPECT_EQ(3, update_installed_infs(&driver.infs, parent_window, nullptr));
}

// Tried with an empty list first, then with a copy that is prepared but not marked as installed.
// Neither may reach the system.
TEST_F(driver_update, update_with_nothing_installed_counts_zero)
{
    fake.update_result = true;
    EXPECT_EQ(0, update_installed_infs(&driver.infs, parent_window, nullptr));
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    EXPECT_EQ(0, update_installed_infs(&driver.infs, parent_window, nullptr));
    EXPECT_TRUE(fake.updates.empty());
}

TEST_F(driver_update, a_failed_copy_gives_the_install_failure_text)
{
    // A percent sign in the path must come through as it is.
    fake.temp_folder = temp / "100%s/";
    // The folder has to exist, or preparing the copies would fail before the install is tried.
    make_tree(fake.temp_folder);
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    std::string path = driver.infs.entry[0].path;
    fake.failing_paths = {path};
    struct {
        unsigned long code;
        const char *text;
    } cases[] = {
        {0x5, "Access is denied.\r\n"},
        {0xE0000203, ""},
    };
    // The same entry serves both rounds: a failed copy leaves its mark at 0, so the next install
    // tries it again.
    for (const auto &c : cases) {
        fake.error_code = c.code;
        fake.error_text = c.text;
        EXPECT_EQ(-1, install_driver_infs(&driver.infs, parent_window, nullptr));
        char code[16];
        // Eight digits and the terminator fit easily: 0x5 gives 00000005 and 0xE0000203 gives
        // E0000203. An empty system text leaves an empty pair of quotes.
        snprintf(code, sizeof code, "%08lX", c.code);
        EXPECT_EQ("Driver Installation Failed.\nAn error occurred while installing an INF file:\n" + path +
                      "\nWindows error: " + code + " = \"" + c.text + "\"",
                  failure_message());
        EXPECT_EQ(0, driver.infs.entry[0].installed);
    }
    // A copy that failed is not followed by a device update.
    EXPECT_TRUE(fake.updates.empty());
}

TEST_F(driver_update, a_long_failure_text_is_cut_to_the_message_buffer)
{
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    fake.failing_paths = {driver.infs.entry[0].path};
    fake.error_code = 1;
    fake.error_text = std::string(700, 'e');
    EXPECT_EQ(-1, install_driver_infs(&driver.infs, parent_window, nullptr));
    // The 700 letters alone exceed the buffer, so the text stops at 511 characters and the
    // terminator takes the 512th byte.
    EXPECT_EQ(511u, strlen(failure_message()));
}
