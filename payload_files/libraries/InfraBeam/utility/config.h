/* utility/config.h - settings of InfraBeam
 *
 * Change a value here, or #define it before including InfraBeam.h.
 */

#ifndef INFRABEAM_CONFIG_H
#define INFRABEAM_CONFIG_H

/* carrier of the remote control */
#ifndef INFRABEAM_CARRIER_KHZ
#define INFRABEAM_CARRIER_KHZ 38
#endif

#endif
