#pragma once
// The second cartridge slot as the main processor sees it: the slot's ROM
// image (read-only, all zero here: nothing the slot library recognises is
// ever inserted), the slot status bit that would announce a device, and the
// slot access-control register.
#include "zul/types.h"

inline constexpr u32 SLOT_ROM_IMAGE_SIZE = 128 * 1024;

// Access control: bits 0-1 backup access, 2-3 ROM first access, 4 ROM
// second access, 5-6 the output setting, 15 the slot owner.
inline constexpr u16 SLOT_CONTROL_BACKUP_MASK = 0x0003;
inline constexpr u16 SLOT_CONTROL_FIRST_ACCESS_MASK = 0x000C;
inline constexpr u16 SLOT_CONTROL_SECOND_ACCESS_BIT = 0x0010;
inline constexpr u16 SLOT_CONTROL_OUTPUT_MASK = 0x0060;
inline constexpr u16 SLOT_CONTROL_OWNER_BIT = 0x8000;

// Set when a slot device announced itself at power-on; never set here.
inline constexpr u32 SLOT_STATUS_DEVICE = 0x0001;

alignas(4) extern const u8 SlotRomImage[SLOT_ROM_IMAGE_SIZE];
extern u16 SlotControlImage;
extern u32 SlotStatusImage;
