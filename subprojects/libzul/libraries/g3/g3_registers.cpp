/*
 * Defines the geometry register image shared by settings and read-backs.
 */
#include "g3/g3_registers.h"

GeometryRegisterImage GeometryRegisters;
