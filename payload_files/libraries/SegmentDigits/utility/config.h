/* utility/config.h - settings of SegmentDigits
 *
 * Change a value here, or #define it before including SegmentDigits.h.
 */

#ifndef SEGMENTDIGITS_CONFIG_H
#define SEGMENTDIGITS_CONFIG_H

/* 0 for common anode displays */
#ifndef SEGMENTDIGITS_COMMON_CATHODE
#define SEGMENTDIGITS_COMMON_CATHODE 1
#endif

#endif
