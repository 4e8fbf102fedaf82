/* utility/config.h - settings of AmberLCD
 *
 * Change a value here, or #define it before including AmberLCD.h.
 */

#ifndef AMBERLCD_CONFIG_H
#define AMBERLCD_CONFIG_H

/* columns when begin() is not told */
#ifndef AMBERLCD_DEFAULT_COLS
#define AMBERLCD_DEFAULT_COLS 16
#endif

/* rows when begin() is not told */
#ifndef AMBERLCD_DEFAULT_ROWS
#define AMBERLCD_DEFAULT_ROWS 2
#endif

#endif
