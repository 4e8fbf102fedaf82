// Shared by the install tests that use the fixture catalogue in fixture/.
#ifndef ZW_TEST_INSTALL_FIXTURE_H
#define ZW_TEST_INSTALL_FIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "test_support.h"

// The fixture's release rules only ask for a folder "zw-<tag>", so this makes
// dir an Arduino folder of release tag and recognises it.
inline void recognise_as(const temp_dir &dir, const std::string &tag)
{
    make_tree(dir / ("zw-" + tag + "/"));
    ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str())));
    ASSERT_EQ(std::string(version_tag()), tag);
}

inline int entry(const std::string &name)
{
    int index = find_payload_entry(name.c_str());
    EXPECT_GE(index, 0) << name;
    return index;
}

inline std::string entry_bytes(const std::string &name)
{
    int index = find_payload_entry(name.c_str());
    if (index < 0)
        return "<no entry " + name + ">";
    return std::string((const char *)payload_data[index], payload_sizes[index]);
}

#endif
