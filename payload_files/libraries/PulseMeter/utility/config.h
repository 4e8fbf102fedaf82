/* utility/config.h - settings of PulseMeter
 *
 * Change a value here, or #define it before including PulseMeter.h.
 */

#ifndef PULSEMETER_CONFIG_H
#define PULSEMETER_CONFIG_H

/* default timeout */
#ifndef PULSEMETER_TIMEOUT_US
#define PULSEMETER_TIMEOUT_US 1000000UL
#endif

#endif
