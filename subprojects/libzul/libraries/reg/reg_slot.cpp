/*
 * Defines the read-only slot ROM image and two zeroed registers.
 */
#include "reg/reg_slot.h"

alignas(4) const u8 SlotRomImage[SLOT_ROM_IMAGE_SIZE] = {};
u16 SlotControlImage;
u32 SlotStatusImage;
