// Points HOME at a fresh temporary folder (and clears XDG_CONFIG_HOME) for
// the life of the object, so that the documents folder is the test's own.
#ifndef ZW_TESTS_ARDUINO_HOME_FOLDER_H
#define ZW_TESTS_ARDUINO_HOME_FOLDER_H

#include <stdlib.h>

#include <string>

#include "test_support.h"

struct home_folder {
    temp_dir dir;
    std::string old_home, old_config;
    bool had_home, had_config;
    home_folder()
    {
        const char *h = getenv("HOME"), *c = getenv("XDG_CONFIG_HOME");
        had_home = h != nullptr;
        had_config = c != nullptr;
        old_home = h ? h : "";
        old_config = c ? c : "";
        std::string home = dir.path().substr(0, dir.path().size() - 1);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    ~home_folder()
    {
        if (had_home)
            setenv("HOME", old_home.c_str(), 1);
        else
            unsetenv("HOME");
        if (had_config)
            setenv("XDG_CONFIG_HOME", old_config.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
};

#endif
