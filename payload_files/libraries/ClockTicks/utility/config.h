/* utility/config.h - settings of ClockTicks
 *
 * Change a value here, or #define it before including ClockTicks.h.
 */

#ifndef CLOCKTICKS_CONFIG_H
#define CLOCKTICKS_CONFIG_H

/* seconds in a day */
#ifndef CLOCKTICKS_DAY_SECONDS
#define CLOCKTICKS_DAY_SECONDS 86400UL
#endif

#endif
