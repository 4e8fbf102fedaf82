/* utility/config.h - settings of RadioPacket
 *
 * Change a value here, or #define it before including RadioPacket.h.
 */

#ifndef RADIOPACKET_CONFIG_H
#define RADIOPACKET_CONFIG_H

/* channel 76 is 2.476 GHz */
#ifndef RADIOPACKET_DEFAULT_CHANNEL
#define RADIOPACKET_DEFAULT_CHANNEL 76
#endif

#endif
