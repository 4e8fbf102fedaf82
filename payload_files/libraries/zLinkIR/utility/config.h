/* utility/config.h - settings of zLinkIR
 *
 * Change a value here, or #define it before including zLinkIR.h.
 */

#ifndef ZLINKIR_CONFIG_H
#define ZLINKIR_CONFIG_H

/* pulse length in sixteenths of a bit */
#ifndef ZLINKIR_PULSE_FRACTION
#define ZLINKIR_PULSE_FRACTION 3
#endif

#endif
