/* utility/config.h - settings of TimerSlots
 *
 * Change a value here, or #define it before including TimerSlots.h.
 */

#ifndef TIMERSLOTS_CONFIG_H
#define TIMERSLOTS_CONFIG_H

/* slots */
#ifndef TIMERSLOTS_DEFAULT
#define TIMERSLOTS_DEFAULT 8
#endif

#endif
