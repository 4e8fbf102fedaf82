#include "driver/driver_steps.h"

#include <stdio.h>

#include "driver/driver_update.h"
#include "driver/inf.h"
#include "payload/message.h"

int driver_scan_done = 0;
int driver_installed = 0;

const char driver_installed_text[] = "USB Serial driver is installed.";
const char driver_administrator_text[] =
    "The USB Serial driver needs to be installed.\n\nYou must run this installer with Administrator "
    "access.  On Windows 7 or Vista, right click on this program and choose \"Run as "
    "administrator\".  On XP, right click and \"Run as...\" and select Administrator.";

// Why the driver INF copies could not be written, kept from the scan: the
// message buffer may hold other texts by the time the page is shown again.
static char unprepared_text[600] = "";

void scan_driver(void)
{
    if (driver_installed || driver_scan_done)
        return;
    prepare_inf_copies();
    int needing = count_infs_needing_install();
    driver_scan_done = 1;
    if (unwritten_inf_copies() > 0)
        snprintf(unprepared_text, sizeof unprepared_text,
                 "Driver Installation Failed.\nThe INF file could not be written to the temporary "
                 "folder:\n%s",
                 failure_message());
    // Copies that could not be written are not installed either.
    else if (needing == 0)
        driver_installed = 1;
}

const char *driver_unprepared_text(void)
{
    return unwritten_inf_copies() > 0 ? unprepared_text : NULL;
}

int install_driver(uintptr_t parent_window)
{
    driver_parent_window = parent_window;
    if (install_driver_infs() < 0)
        return -1;
    driver_installed = 1;
    return 0;
}

const char *update_driver(uintptr_t parent_window)
{
    static char text[64];
    driver_parent_window = parent_window;
    int count = update_installed_infs();
    snprintf(text, sizeof text, "USB Serial driver is installed.\n\n%d devices updated", count);
    return text;
}
