/* utility/config.h - settings of QuadServo
 *
 * Change a value here, or #define it before including QuadServo.h.
 */

#ifndef QUADSERVO_CONFIG_H
#define QUADSERVO_CONFIG_H

/* time slot of each servo */
#ifndef QUADSERVO_SLOT_US
#define QUADSERVO_SLOT_US 5000
#endif

#endif
