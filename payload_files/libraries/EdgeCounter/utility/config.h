/* utility/config.h - settings of EdgeCounter
 *
 * Change a value here, or #define it before including EdgeCounter.h.
 */

#ifndef EDGECOUNTER_CONFIG_H
#define EDGECOUNTER_CONFIG_H

/* turn on the pin's pull-up for open collector sensors */
#ifndef EDGECOUNTER_PULLUP
#define EDGECOUNTER_PULLUP 1
#endif

#endif
