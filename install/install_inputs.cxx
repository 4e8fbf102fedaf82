#include "install/install_inputs.h"

bool open_install_folder(struct install_inputs *in, const char *folder, enum root_use use)
{
    struct root *root = NULL;
    if (root_open(folder ? folder : "", use, &root) != ROOT_OK)
        root = NULL;
    bool found = recognise_arduino_folder(root, &in->release);
    root_close(in->root);
    in->root = found ? root : NULL;
    if (!found)
        root_close(root);
    return found;
}

void close_install_folder(struct install_inputs *in)
{
    root_close(in->root);
    in->root = NULL;
    in->release.tag[0] = '\0';
    in->release.length = 0;
}
