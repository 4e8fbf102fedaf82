#include "driver/driver_steps.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "driver/driver_update.h"
#include "driver/inf.h"
#include "driver/platform.h"
#include "base/message.h"

const char driver_installed_text[] = "USB Serial driver is installed.";
const char driver_administrator_text[] =
    "The USB Serial driver needs to be installed.\n\nYou must run this installer with Administrator "
    "access.  On Windows 7 or Vista, right click on this program and choose \"Run as "
    "administrator\".  On XP, right click and \"Run as...\" and select Administrator.";

// The page's texts end by naming its buttons, the command line's do not.
#define SYSTEM_DRIVER \
    "The USB Serial driver comes with Windows.\n\nFrom Windows 10 on, Windows sets it up by itself " \
    "when a Zorvik board is plugged in, so there is nothing to install."
#define SIGNED_ONLY \
    "The USB Serial driver cannot be installed on this Windows.\n\n64-bit Windows 8 and 8.1 install " \
    "only digitally signed drivers, and this driver is not signed."

const char driver_system_text[] = SYSTEM_DRIVER "\n\nJust click \"Next\" to go on.";
const char driver_system_command_text[] = SYSTEM_DRIVER;
const char driver_signed_only_text[] = SIGNED_ONLY "  Click \"Skip Driver Install\" to go on without it.";
const char driver_signed_only_command_text[] = SIGNED_ONLY "  --driver skip installs without it.";

driver_route driver_route_for(const system_release *release)
{
    if (!release->windows)
        return DRIVER_ROUTE_INF;
    // Tested before the 6.x releases, so from 10 on the word size plays no part.
    if (release->major >= 10)
        return DRIVER_ROUTE_SYSTEM;
    // 6.2 is Windows 8, 6.3 Windows 8.1.
    if (release->major == 6 && (release->minor == 2 || release->minor == 3) && release->windows_64_bit)
        return DRIVER_ROUTE_SIGNED_ONLY;
    // Windows 7 (6.1) lands here in either word size, and so does 32-bit Windows 8.1 (6.3).
    return DRIVER_ROUTE_INF;
}

driver_route system_driver_route(void)
{
    system_release release;
    driver_platform.release(&release);
    return driver_route_for(&release);
}

// The check itself, once per run.
static void scan_driver(struct driver_state *state)
{
    if (state->installed || state->scanned)
        return;
    if (system_driver_route() != DRIVER_ROUTE_INF) {
        state->scanned = true;
        return;
    }
    prepare_inf_copies(&state->infs);
    int needing = count_infs_needing_install(&state->infs);
    state->scanned = true;
    if (state->infs.unwritten > 0)
        snprintf(state->unprepared_text, sizeof state->unprepared_text,
                 "Driver Installation Failed.\nThe INF file could not be written to the temporary "
                 "folder:\n%s",
                 failure_message());
    // Copies that could not be written are not installed either.
    else if (needing == 0)
        state->installed = true;
}

driver_decision check_driver(struct driver_state *state)
{
    scan_driver(state);
    // Where the system serves the boards itself there is nothing to install
    // or update; where it takes only signed drivers, ours cannot be installed.
    driver_route route = system_driver_route();
    if (route == DRIVER_ROUTE_SYSTEM)
        return DRIVER_BY_SYSTEM;
    if (route == DRIVER_ROUTE_SIGNED_ONLY)
        return DRIVER_SIGNED_ONLY;
    if (state->installed)
        return DRIVER_INSTALLED;
    if (state->infs.unwritten > 0)
        return DRIVER_UNPREPARED;
    return DRIVER_MISSING;
}

int install_driver(struct driver_state *state, uintptr_t parent_window, bool *restart)
{
    if (install_driver_infs(&state->infs, parent_window, restart) < 0)
        return -1;
    state->installed = true;
    return 0;
}

const char *update_driver(struct driver_state *state, uintptr_t parent_window, bool *restart)
{
    static char text[64];
    int count = update_installed_infs(&state->infs, parent_window, restart);
    snprintf(text, sizeof text, "USB Serial driver is installed.\n\n%d devices updated", count);
    return text;
}

void forget_driver_state(struct driver_state *state)
{
    for (int i = 0; i < state->infs.count; i++)
        free(state->infs.entry[i].path);
    memset(state, 0, sizeof *state);
}
