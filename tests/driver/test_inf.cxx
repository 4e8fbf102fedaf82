// The driver INF copies, the Version fingerprint, the installed test and the
// hardware IDs, over the fake system with a store folder of test INFs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/inf.h"
#include "driver/platform.h"
#include "fake_platform.h"
#include "payload/catalogue.h"
#include "base/message.h"
#include "test_support.h"

namespace {

// The least a Version section needs to be read. Its signature opens every fingerprint made from
// it, as "$Windows NT$".
const char version_head[] = "[Version]\r\nSignature=\"$Windows NT$\"\r\n";

// The list of copies and the platform table are global, so each test starts on fresh folders and
// clears both afterwards.
class inf_logic : public ::testing::Test {
protected:
    void SetUp() override
    {
        make_tree(store / "");
        make_tree(temp / "");
        use_fake_platform(store.path(), temp.path());
    }
    void TearDown() override
    {
        clear_driver_infs();
        use_native_platform();
    }
    // Checks on every call that the returned length agrees with the text, so the tests can compare
    // the text alone. A bare file name is looked up in the store, a path with a folder is used as
    // it is.
    std::string print(const std::string &path)
    {
        char out[FINGERPRINT_SIZE];
        int n = read_version_fingerprint(path.c_str(), out, sizeof out);
        EXPECT_EQ((size_t)n, strlen(out));
        return out;
    }
    temp_dir store;
    temp_dir temp;
};

// Global because record_id is a plain function and leaves its last argument unused. It has to be
// cleared before each walk.
std::vector<std::string> ids_seen;
int record_id(const char *path, const char *id, void *)
{
    ids_seen.push_back(id);
    // 10 and not 1, so that the total shows the results being added up and not the calls being
    // counted.
    return 10;
}

}  // namespace

TEST_F(inf_logic, only_the_exact_inf_ending_is_copied_and_listed)
{
    EXPECT_EQ(1, prepare_inf_copies(&driver.infs));
    EXPECT_EQ(0, driver.infs.unwritten);
    ASSERT_EQ(1, driver.infs.count);
    EXPECT_EQ(temp.path() + "cdc_acm_class.inf", driver.infs.entry[0].path);
    EXPECT_EQ(0, driver.infs.entry[0].installed);
    int index = find_payload_entry("cdc_acm_class.inf");
    // Built with its length, so a zero byte in the payload would not cut the comparison short.
    EXPECT_EQ(std::string((const char *)payload_data[index], payload_sizes[index]),
              read_file(driver.infs.entry[0].path));
    // Three names that come close: the ending in capitals, the ending without its dot, and the
    // ending in the middle of the name.
    EXPECT_FALSE(file_exists(temp / "SHOUT.INF"));
    EXPECT_FALSE(file_exists(temp / "inf"));
    EXPECT_FALSE(file_exists(temp / "notes.inf.txt"));
}

TEST_F(inf_logic, a_second_prepare_writes_nothing)
{
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    // With the file gone, a second write would show, because it would bring the file back.
    ASSERT_EQ(0, remove(driver.infs.entry[0].path));
    const char *path = driver.infs.entry[0].path;
    EXPECT_EQ(1, prepare_inf_copies(&driver.infs));
    // Compares the pointers and not the text: the entry itself has been kept, not built again with
    // an equal path.
    EXPECT_EQ(path, driver.infs.entry[0].path);
    EXPECT_FALSE(file_exists(path));
}

TEST_F(inf_logic, copies_that_cannot_be_written_are_left_out_and_counted)
{
    fake.temp_folder = temp / "missing/";
    // The result counts the copies at hand, while unwritten counts those that failed, so a caller
    // can tell a failure from a payload without any INF.
    EXPECT_EQ(0, prepare_inf_copies(&driver.infs));
    EXPECT_EQ(1, driver.infs.unwritten);
    EXPECT_EQ(0, driver.infs.count);
    EXPECT_EQ("Directory \"" + temp.path() + "missing/\" does not exist!", failure_message());
}

TEST_F(inf_logic, without_a_temporary_folder_the_fallback_is_used_if_there_is_one)
{
    fake.temp_ok = false;
    temp_dir fallback;
    // Only a pointer into the local folder object is handed over, so the copies have to be
    // prepared while that object lives.
    driver_platform.fallback_temp_folder = fallback.c_str();
    EXPECT_EQ(1, prepare_inf_copies(&driver.infs));
    EXPECT_EQ(fallback.path() + "cdc_acm_class.inf", driver.infs.entry[0].path);
    EXPECT_TRUE(file_exists(fallback / "cdc_acm_class.inf"));
}

TEST_F(inf_logic, without_a_temporary_folder_or_fallback_nothing_is_written)
{
    fake.temp_ok = false;
    EXPECT_EQ(0, prepare_inf_copies(&driver.infs));
    // Having no folder at all counts the INF as unwritten, just like a folder that cannot be
    // written to.
    EXPECT_EQ(1, driver.infs.unwritten);
    EXPECT_STREQ("No temporary folder for the driver files.", failure_message());
}

TEST_F(inf_logic, fingerprint_of_the_driver_inf)
{
    // The values of the Version lines in file order, without their names. The comma within the
    // last value is kept.
    EXPECT_EQ("$Windows NT$Ports{4D36E978-E325-11CE-BFC1-08002BE10318}Zorvik Test Works01/01/2008,1.0.0.0",
              print(FIXTURE_DIR "cdc_acm_class.inf"));
}

TEST_F(inf_logic, fingerprints_run_together_without_separators)
{
    write_file(store / "two_one.inf", std::string(version_head) + "A=xy\r\nB=z\r\n");
    write_file(store / "one_two.inf", std::string(version_head) + "A=x\r\nB=yz\r\n");
    // The names of the lines leave no trace, and neither do the borders between values: xy and z
    // give xyz, as do x and yz.
    EXPECT_EQ("$Windows NT$xyz", print("two_one.inf"));
    EXPECT_EQ(print("two_one.inf"), print("one_two.inf"));
}

TEST_F(inf_logic, a_line_that_does_not_fit_is_left_out)
{
    // Too long even for an empty buffer. The line is dropped whole, not cut, and the shorter line
    // after it is still added.
    std::string big(FINGERPRINT_SIZE, 'L');
    write_file(store / "big.inf", std::string(version_head) + "Big=" + big + "\r\nAfter=tail\r\n");
    EXPECT_EQ("$Windows NT$tail", print("big.inf"));
    // Exactly filling the buffer with its terminator still fits.
    std::string fill(FINGERPRINT_SIZE - 1 - strlen("$Windows NT$"), 'F');
    // The signature takes 12 characters, so the filler is FINGERPRINT_SIZE - 13 long. Together
    // they make FINGERPRINT_SIZE - 1, the terminator takes the last byte, and the x of the next
    // line no longer fits.
    write_file(store / "fill.inf", std::string(version_head) + "Fill=" + fill + "\r\nMore=x\r\n");
    EXPECT_EQ("$Windows NT$" + fill, print("fill.inf"));
}

TEST_F(inf_logic, unreadable_infs_have_empty_fingerprints)
{
    write_file(store / "no_version.inf", "[Strings]\r\nA=b\r\n");
    write_file(store / "win31.inf", "[Version]\r\nSignature=\"$Windows 3.1$\"\r\nClass=Ports\r\n");
    for (const char *name : {"no_version.inf", "win31.inf", "missing.inf"}) {
        // Filled beforehand, to show that a failed read empties the buffer and does not leave the
        // old text in it.
        char out[FINGERPRINT_SIZE] = "old";
        EXPECT_EQ(0, read_version_fingerprint(name, out, sizeof out)) << name;
        EXPECT_STREQ("", out) << name;
    }
}

TEST_F(inf_logic, installed_when_a_system_inf_has_equal_version_lines)
{
    std::string shipped = read_file(FIXTURE_DIR "cdc_acm_class.inf");
    // Everything up to the manufacturer section, which includes all the Version lines.
    std::string version = shipped.substr(0, shipped.find("[Manufacturer]"));
    EXPECT_FALSE(inf_is_installed(FIXTURE_DIR "cdc_acm_class.inf"));  // empty store

    // Another file name and another list of devices, yet the same Version lines. The Strings
    // section is needed because a Version value refers to MFGNAME.
    write_file(store / "oem7.inf", version + "[DeviceList]\r\nX=DriverInstall,USB\\Other\r\n"
                                            "[Strings]\r\nMFGNAME=\"Zorvik Test Works\"\r\n");
    write_file(store / "other.inf", std::string(version_head) + "Class=Net\r\n");
    EXPECT_TRUE(inf_is_installed(FIXTURE_DIR "cdc_acm_class.inf"));

    // Only the DriverVer differs: not the same driver.
    std::string newer = version;
    // Replaces the 7 characters of the version number, so a single digit differs.
    newer.replace(newer.find("1.0.0.0"), 7, "1.0.0.1");
    // Overwrites the matching file; under a new name the old match would remain in the store.
    write_file(store / "oem7.inf", newer + "[Strings]\r\nMFGNAME=\"Zorvik Test Works\"\r\n");
    EXPECT_FALSE(inf_is_installed(FIXTURE_DIR "cdc_acm_class.inf"));
}

// Two empty fingerprints are equal, so comparing them alone would report an unreadable INF as
// installed whenever the store holds another unreadable one.
TEST_F(inf_logic, an_inf_with_an_empty_fingerprint_is_never_installed)
{
    write_file(store / "unsigned.inf", "[Version]\r\nClass=Ports\r\n");
    EXPECT_FALSE(inf_is_installed((temp / "missing.inf").c_str()));
    write_file(temp / "unsigned.inf", "[Version]\r\nClass=Ports\r\n");
    EXPECT_FALSE(inf_is_installed((temp / "unsigned.inf").c_str()));
}

TEST_F(inf_logic, count_sets_every_mark)
{
    EXPECT_EQ(0, count_infs_needing_install(&driver.infs));  // empty list
    ASSERT_EQ(1, prepare_inf_copies(&driver.infs));
    // A stale mark that the count has to take back, since the store is still empty. After the INF
    // is written there, the count has to set it again, so both directions are covered.
    driver.infs.entry[0].installed = 1;
    EXPECT_EQ(1, count_infs_needing_install(&driver.infs));
    EXPECT_EQ(0, driver.infs.entry[0].installed);
    write_file(store / "oem0.inf", read_file(FIXTURE_DIR "cdc_acm_class.inf"));
    EXPECT_EQ(0, count_infs_needing_install(&driver.infs));
    EXPECT_EQ(1, driver.infs.entry[0].installed);
}

TEST_F(inf_logic, hardware_ids_of_the_undecorated_device_list)
{
    ids_seen.clear();
    EXPECT_EQ(10, for_each_hardware_id(FIXTURE_DIR "cdc_acm_class.inf", record_id, nullptr));
    EXPECT_EQ((std::vector<std::string>{"USB\\Class_02&SubClass_02&Prot_01"}), ids_seen);

    // A has no ID and D names another install section. B is passed over because the section name
    // is compared with regard to case. C gives everything after its first comma as one ID, and F
    // stands in a decorated section, which is not read.
    write_file(temp / "ids.inf", std::string(version_head) +
                                     "[DeviceList]\r\n"
                                     "A=DriverInstall,\r\n"
                                     "B=driverinstall,USB\\Lower\r\n"
                                     "C=DriverInstall,USB\\One,USB\\Two\r\n"
                                     "D=OtherInstall,USB\\Three\r\n"
                                     "E=DriverInstall,USB\\Four\r\n"
                                     "[DeviceList.NTamd64]\r\n"
                                     "F=DriverInstall,USB\\Decorated\r\n");
    ids_seen.clear();
    // Two IDs at 10 each.
    EXPECT_EQ(20, for_each_hardware_id((temp / "ids.inf").c_str(), record_id, nullptr));
    EXPECT_EQ((std::vector<std::string>{"USB\\One,USB\\Two", "USB\\Four"}), ids_seen);

    ids_seen.clear();
    // An INF that cannot be opened gives 0 without a single call of the function.
    EXPECT_EQ(0, for_each_hardware_id((temp / "missing.inf").c_str(), record_id, nullptr));
    EXPECT_TRUE(ids_seen.empty());
}
