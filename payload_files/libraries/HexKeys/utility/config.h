/* utility/config.h - settings of HexKeys
 *
 * Change a value here, or #define it before including HexKeys.h.
 */

#ifndef HEXKEYS_CONFIG_H
#define HEXKEYS_CONFIG_H

/* a key must be steady this long */
#ifndef HEXKEYS_DEBOUNCE_MS
#define HEXKEYS_DEBOUNCE_MS 20
#endif

/* held this long, a key repeats */
#ifndef HEXKEYS_REPEAT_MS
#define HEXKEYS_REPEAT_MS 600
#endif

/* time between repeats */
#ifndef HEXKEYS_RATE_MS
#define HEXKEYS_RATE_MS 120
#endif

#endif
