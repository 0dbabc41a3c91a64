/*
 * Pairs each block's byte size with the function that sets its new-game state. Initialisers either
 * clear the block here, hand it to the module that owns its type, or leave it untouched. The sizes
 * are literals, so a change to a block's layout must be matched here.
 */
#include "game/data/blocks/save_blocks.h"

#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/underground/underground_block.h"

#include <cstring>

namespace {

constexpr u32 kSpeciesRecordsSize = 2976;
constexpr u32 kBattleRecordingSize = 7504;
constexpr u32 kNoLinkKey = 0xFFFFFFFF;

// The key overwrites the first four zeroed bytes, so the clear must come first and size must be at
// least 4.
void ClearLinked(void *data, u32 size)
{
    std::memset(data, 0, size);
    std::memcpy(data, &kNoLinkKey, sizeof kNoLinkKey);
}

} // namespace

u32 Party_GetSize()
{
    return 1'424;
}

// The cast selects the overload for Party *; passing the void pointer on would call this same
// function without end. The bag, mailbox and treat case rely on the same cast.
void Party_Init(void *block)
{
    Party_Init(static_cast<Party *>(block));
}

u32 Bag_GetSize()
{
    return 1'908;
}

void Bag_Init(void *block)
{
    Bag_Init(static_cast<Bag *>(block));
}

u32 VarsFlags_GetSize()
{
    return 940;
}

void VarsFlags_Init(void *block)
{
    // Taking the length from the size function keeps the clear and the reported size in step.
    std::memset(block, 0, VarsFlags_GetSize());
}

u32 FieldSaveState_GetSize()
{
    return 160;
}

// Offset of the heal spot in block 6; a new game starts at spot 1.
constexpr u32 kFieldSaveStateHealSpotOffset = 104;

void FieldSaveState_Init(void *block)
{
    std::memset(block, 0, FieldSaveState_GetSize());
    // Must follow the clear, which would otherwise reset the spot to 0.
    static_cast<u8 *>(block)[kFieldSaveStateHealSpotOffset] = 1;
}

u32 LinkContacts_GetSize()
{
    return 2'176;
}

// Writes nothing, so the area must already be zero: a block reused without clearing keeps its old
// contents. The same goes for the other empty initialisers below.
void LinkContacts_Init(void *block)
{
}

u32 SavedMapObjects_GetSize()
{
    return 5'120;
}

void SavedMapObjects_Init(void *block)
{
    std::memset(block, 0, SavedMapObjects_GetSize());
}

u32 UndergroundData_GetSize()
{
    return 2'484;
}

void UndergroundData_Init(void *block)
{
    UndergroundBlock_Init(block);
}

u32 Mailbox_GetSize()
{
    return 1'120;
}

void Mailbox_Init(void *block)
{
    Mailbox_Init(static_cast<Mailbox *>(block));
}

u32 TreatCase_GetSize()
{
    return 800;
}

void TreatCase_Init(void *block)
{
    TreatCase_Init(static_cast<TreatCase *>(block));
}

u32 Journal_GetSize()
{
    // Equals sizeof(Journal), 10 pages of 112 bytes; the two must change together.
    return 1'120;
}

void Journal_Init(void *block)
{
}

u32 BallCapsules_GetSize()
{
    return 368;
}

void BallCapsules_Init(void *block)
{
}

u32 EventRibbons_GetSize()
{
    // Must match sizeof(SpecialRibbons), one byte per ribbon.
    return 14;
}

void EventRibbons_Init(void *block)
{
}

u32 SpecialEncounters_GetSize()
{
    return 340;
}

void SpecialEncounters_Init(void *block)
{
}

u32 TvData_GetSize()
{
    return 3'016;
}

void TvData_Init(void *block)
{
}

u32 GlobeData_GetSize()
{
    return 4'088;
}

void GlobeData_Init(void *block)
{
}

u32 GiftData_GetSize()
{
    return 4'904;
}

void GiftData_Init(void *block)
{
}

u32 BoxStorage_GetSize()
{
    return 74'184;
}

void BoxStorage_Init(void *block)
{
    // Goes to a differently named function, so here the cast only supplies the type.
    BoxStorage_InitEmpty(static_cast<BoxStorage *>(block));
}

u32 SpeciesRecords_GetSize()
{
    return kSpeciesRecordsSize;
}

void SpeciesRecords_Init(void *data)
{
    ClearLinked(data, kSpeciesRecordsSize);
}

u32 BattleRecording_GetSize()
{
    return kBattleRecordingSize;
}

void BattleRecording_Init(void *data)
{
    // Leaves the key in bytes 0 to 3 and zeros in the other 7,500.
    ClearLinked(data, kBattleRecordingSize);
}
