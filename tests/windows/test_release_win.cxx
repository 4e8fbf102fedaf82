// The platform layer's description of the system against what the registry
// says of it, whatever this program's manifest says (it has none), and its
// width against the program's own and WOW64's.
#include <windows.h>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "driver/platform.h"

namespace {

const char current_version[] = "Software\\Microsoft\\Windows NT\\CurrentVersion";

bool registry_number(const char *name, unsigned long *out)
{
    DWORD value = 0, size = sizeof value, type = 0;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, current_version, name, RRF_RT_REG_DWORD, &type, &value, &size) !=
        ERROR_SUCCESS)
        return false;
    *out = value;
    return true;
}

std::string registry_text(const char *name)
{
    char text[64] = "";
    DWORD size = sizeof text;
    if (RegGetValueA(HKEY_LOCAL_MACHINE, current_version, name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return "";
    return text;
}

TEST(Release, IsWindowsOwnVersionAndWidth)
{
    system_release release;
    native_driver_platform.release(&release);
    EXPECT_TRUE(release.windows);
    // Windows 10 on keeps "6.3" in CurrentVersion and names itself in the numbers.
    unsigned long major = 0, minor = 0;
    if (!registry_number("CurrentMajorVersionNumber", &major) ||
        !registry_number("CurrentMinorVersionNumber", &minor)) {
        std::string version = registry_text("CurrentVersion");
        ASSERT_FALSE(version.empty());
        major = strtoul(version.c_str(), nullptr, 10);
        minor = strtoul(version.c_str() + version.find('.') + 1, nullptr, 10);
    }
    EXPECT_EQ(major, release.major);
    EXPECT_EQ(minor, release.minor);
    EXPECT_EQ(strtoul(registry_text("CurrentBuildNumber").c_str(), nullptr, 10), release.build);

    BOOL wow64 = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &wow64));
    EXPECT_EQ(sizeof(void *) == 8 || wow64, release.windows_64_bit);
}

}  // namespace
