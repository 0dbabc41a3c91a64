/*
 * Defines the stored viewport word, which starts at zero.
 */
#include "g3/g3_viewport_image.h"

u32 GeometryViewportImage;
