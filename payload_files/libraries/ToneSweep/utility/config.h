/* utility/config.h - settings of ToneSweep
 *
 * Change a value here, or #define it before including ToneSweep.h.
 */

#ifndef TONESWEEP_CONFIG_H
#define TONESWEEP_CONFIG_H

/* lowest frequency timer 3 makes */
#ifndef TONESWEEP_MIN_HZ
#define TONESWEEP_MIN_HZ 31
#endif

#endif
