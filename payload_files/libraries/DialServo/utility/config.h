/* utility/config.h - settings of DialServo
 *
 * Change a value here, or #define it before including DialServo.h.
 */

#ifndef DIALSERVO_CONFIG_H
#define DIALSERVO_CONFIG_H

/* time between pulses */
#ifndef DIALSERVO_FRAME_MS
#define DIALSERVO_FRAME_MS 20
#endif

#endif
