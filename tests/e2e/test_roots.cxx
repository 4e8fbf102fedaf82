// The test build's system folders: its INF store and the USB devices it
// looks at lie in the build folder. They are set before main runs, so the
// program's own start-up runs unchanged; the store root and the USB devices
// root are constant data of the platform layer, ready before any constructor.
#include "driver/platform_linux.h"

namespace {

struct test_roots {
    test_roots()
    {
        set_inf_store_root(ZW_E2E_INF_STORE_ROOT);
        set_usb_devices_root(ZW_E2E_USB_DEVICES_ROOT);
    }
};

const test_roots roots;

}  // namespace
