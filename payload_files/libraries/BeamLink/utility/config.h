/* utility/config.h - settings of BeamLink
 *
 * Change a value here, or #define it before including BeamLink.h.
 */

#ifndef BEAMLINK_CONFIG_H
#define BEAMLINK_CONFIG_H

/* bytes of 0xAA before each message */
#ifndef BEAMLINK_PREAMBLE
#define BEAMLINK_PREAMBLE 8
#endif

#endif
