/* utility/config.h - settings of blinkQueue
 *
 * Change a value here, or #define it before including blinkQueue.h.
 */

#ifndef BLINKQUEUE_CONFIG_H
#define BLINKQUEUE_CONFIG_H

/* length of a short flash */
#ifndef BLINKQUEUE_SHORT_MS
#define BLINKQUEUE_SHORT_MS 150
#endif

#endif
