// Shared by the install tests that use the fixture catalogue in fixture/.
#ifndef ZW_TEST_INSTALL_FIXTURE_H
#define ZW_TEST_INSTALL_FIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include "arduino/recognise.h"
#include "install/install_inputs.h"
#include "opened_root.h"
#include "payload/catalogue.h"
#include "test_support.h"

// The install's inputs of the test that runs: the release that recognise_as
// found last and the libraries that the test selects.
inline install_inputs &inputs()
{
    static install_inputs in;
    return in;
}

// Those inputs with root as the opened folder, as each call of a test opens
// the folder afresh.
inline const install_inputs *inputs_at(struct root *root)
{
    inputs().root = root;
    return &inputs();
}

// The fixture's release rules only ask for a folder "zw-<tag>", so this makes
// dir an Arduino folder of release tag and recognises it.
inline void recognise_as(const temp_dir &dir, const std::string &tag)
{
    make_tree(dir / ("zw-" + tag + "/"));
    ASSERT_TRUE(recognise_arduino_folder(opened_root(dir.c_str()), &inputs().release));
    ASSERT_EQ(std::string(inputs().release.tag), tag);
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
