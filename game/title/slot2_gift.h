#pragma once
// The second slot's gift cartridge as the title menu's gift screens see
// it: a probe (0 when no valid gift cartridge is there) and a read of its
// 936-byte gift packet. The cartridge library finds no gift cartridge on
// this host, so without an installed reader the probe gives 0; a reader
// (tests, a later cartridge image) is installed as a services record.
// Main thread only. Sources: slot2_gift.cpp.
#include "zul/types.h"

struct Slot2GiftReader {
    u32 (*probe)();
    // Reads length bytes of the gift area; the destination holds length.
    void (*read)(void *destination, u32 length);
};

// Null restores the default (no cartridge).
void Slot2Gift_SetReader(const Slot2GiftReader *reader);
void Slot2Gift_SetHeap(u32 heapId);
u32 Slot2Gift_Probe();
// Zero-fills the destination when no cartridge is there.
void Slot2Gift_Read(void *destination, u32 length);
