/* utility/config.h - settings of softUartLite
 *
 * Change a value here, or #define it before including softUartLite.h.
 */

#ifndef SOFTUARTLITE_CONFIG_H
#define SOFTUARTLITE_CONFIG_H

/* faster rates lose bits */
#ifndef SOFTUARTLITE_MAX_BAUD
#define SOFTUARTLITE_MAX_BAUD 19200
#endif

#endif
