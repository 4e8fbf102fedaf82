/* WMath.cpp - random numbers and map()
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

extern "C" {
#include <stdlib.h>
}

void randomSeed(unsigned int seed)
{
    if (seed != 0)
        srandom(seed);
}

long random(long howbig)
{
    if (howbig == 0)
        return 0;
    return random() % howbig;
}

long random(long howsmall, long howbig)
{
    if (howsmall >= howbig)
        return howsmall;
    return random(howbig - howsmall) + howsmall;
}

long map(long x, long in_min, long in_max, long out_min, long out_max)
{
    return (x - in_min) * (out_max - out_min) / (in_max - in_min) + out_min;
}

unsigned int makeWord(unsigned int w)
{
    return w;
}

unsigned int makeWord(unsigned char h, unsigned char l)
{
    return (h << 8) | l;
}
