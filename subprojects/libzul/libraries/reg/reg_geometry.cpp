/*
 * Defines the one shared 3D register image, zero at start.
 */
#include "reg/reg_geometry.h"

GeometryRegisterImage GeometryRegisters;
