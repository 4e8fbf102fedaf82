// A folder opened as a root for a test, closed (and so flushed) when the
// object goes; converts to the struct root * that the calls take (NULL when
// the folder did not open).
#ifndef ZW_TEST_OPENED_ROOT_H
#define ZW_TEST_OPENED_ROOT_H

#include <string>

#include "files/root.h"

class opened_root {
public:
    explicit opened_root(const std::string &path, root_use use = ROOT_TO_WRITE)
    {
        if (root_open(path.c_str(), use, &root_) != ROOT_OK)
            root_ = nullptr;
    }
    ~opened_root() { root_close(root_); }
    opened_root(const opened_root &) = delete;
    opened_root &operator=(const opened_root &) = delete;
    operator struct root *() const { return root_; }
    // Closes it before the object goes.
    void close()
    {
        root_close(root_);
        root_ = nullptr;
    }

private:
    struct root *root_ = nullptr;
};

#endif
