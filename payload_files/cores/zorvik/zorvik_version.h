/* zorvik_version.h - the version of the Zorvik core
 *
 * Zorvik core for Arduino. Copyright (c) Zorvik Labs.
 * Free to use, copy and change; keep this notice.
 */

#ifndef ZORVIK_VERSION_H
#define ZORVIK_VERSION_H

#define ZORVIK_CORE_VERSION_MAJOR 0
#define ZORVIK_CORE_VERSION_MINOR 99
#define ZORVIK_CORE_VERSION "0.99"
#endif
