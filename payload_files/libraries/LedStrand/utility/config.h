/* utility/config.h - settings of LedStrand
 *
 * Change a value here, or #define it before including LedStrand.h.
 */

#ifndef LEDSTRAND_CONFIG_H
#define LEDSTRAND_CONFIG_H

/* chips when the sketch does not say */
#ifndef LEDSTRAND_DEFAULT_CHIPS
#define LEDSTRAND_DEFAULT_CHIPS 1
#endif

#endif
