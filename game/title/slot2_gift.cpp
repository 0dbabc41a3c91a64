/*
 * Forwards gift cartridge access to an installed reader. Only the reader's pointer is kept, so its
 * record must stay alive while installed.
 */
#include "game/title/slot2_gift.h"

#include <cstring>

namespace {

const Slot2GiftReader *sReader = nullptr;
u32 sHeapId = 0;

} // namespace

void Slot2Gift_SetReader(const Slot2GiftReader *reader)
{
    sReader = reader;
}

void Slot2Gift_SetHeap(u32 heapId)
{
    sHeapId = heapId;
}

u32 Slot2Gift_Probe()
{
    return sReader != nullptr && sReader->probe != nullptr ? sReader->probe() : 0;
}

void Slot2Gift_Read(void *destination, u32 length)
{
    // Clearing first leaves defined contents even when the probe fails.
    std::memset(destination, 0, length);
    if (sReader != nullptr && sReader->read != nullptr && Slot2Gift_Probe() != 0) {
        sReader->read(destination, length);
    }
}
