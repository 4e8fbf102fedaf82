/* utility/config.h - settings of WaveDimmer
 *
 * Change a value here, or #define it before including WaveDimmer.h.
 */

#ifndef WAVEDIMMER_CONFIG_H
#define WAVEDIMMER_CONFIG_H

/* gate pulse length */
#ifndef WAVEDIMMER_GATE_US
#define WAVEDIMMER_GATE_US 20
#endif

#endif
