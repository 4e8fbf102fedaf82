/* utility/config.h - settings of KeyScan
 *
 * Change a value here, or #define it before including KeyScan.h.
 */

#ifndef KEYSCAN_CONFIG_H
#define KEYSCAN_CONFIG_H

/* scan code table of US keyboards */
#ifndef KEYSCAN_LAYOUT_US
#define KEYSCAN_LAYOUT_US 1
#endif

#endif
