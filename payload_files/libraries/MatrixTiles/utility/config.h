/* utility/config.h - settings of MatrixTiles
 *
 * Change a value here, or #define it before including MatrixTiles.h.
 */

#ifndef MATRIXTILES_CONFIG_H
#define MATRIXTILES_CONFIG_H

/* brightness after begin() */
#ifndef MATRIXTILES_BRIGHTNESS
#define MATRIXTILES_BRIGHTNESS 4
#endif

#endif
