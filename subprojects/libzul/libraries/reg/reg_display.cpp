/*
 * Defines the one shared display register image, zero at program start.
 */
#include "reg/reg_display.h"

DisplayRegisterImage DisplayRegisters;
