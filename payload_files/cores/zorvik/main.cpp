/* main.cpp - what runs a sketch: init, setup once, loop for ever
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#include "WProgram.h"

int main(void)
{
    init();
    setup();
    for (;;)
        loop();
    return 0;
}
