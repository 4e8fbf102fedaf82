/* utility/config.h - settings of SerialFrames
 *
 * Change a value here, or #define it before including SerialFrames.h.
 */

#ifndef SERIALFRAMES_CONFIG_H
#define SERIALFRAMES_CONFIG_H

/* start value of the CRC */
#ifndef SERIALFRAMES_CRC_INIT
#define SERIALFRAMES_CRC_INIT 0xFFFF
#endif

#endif
