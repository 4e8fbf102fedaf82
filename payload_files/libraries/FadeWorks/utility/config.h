/* utility/config.h - settings of FadeWorks
 *
 * Change a value here, or #define it before including FadeWorks.h.
 */

#ifndef FADEWORKS_CONFIG_H
#define FADEWORKS_CONFIG_H

/* 0 for a straight line */
#ifndef FADEWORKS_CURVE
#define FADEWORKS_CURVE 1
#endif

#endif
