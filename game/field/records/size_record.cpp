/*
 * Derives a 16-bit size value from a creature's personality and strength values, then turns it
 * into a factor, a size and finally inches. The steps feed each other: GetValue, GetRow,
 * GetFactor, GetSize, and then GetTenths for comparing or GetInches for printing. Because the
 * saved variable holds a value and no species, both sides of a comparison go through the same
 * species' height. The script-facing functions take a party slot and do nothing, or answer
 * smaller, when the creature or the variable cannot be had.
 */
#include "game/field/records/size_record.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/index_data.h"
#include "game/data/storage/party.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <iterator>

namespace {

// A row covers values from its own start up to the next row's; its factor climbs by 1 from base
// for every divisor steps of value.
struct SizeRow {
    u16 base;
    u16 divisor;
    u16 from;
};

// Starts must ascend and the first must be 0, so that any value finds a row. The rows also join
// up: value 109 gives 300 + 99 = 399, and 110 opens the next row at 400.
constexpr SizeRow kSizeRows[] = {
    { 290, 1, 0 }, { 300, 1, 10 }, { 400, 2, 110 }, { 500, 4, 310 },
    { 600, 20, 710 }, { 700, 50, 2710 }, { 800, 100, 7710 }, { 900, 150, 17710 },
    { 1000, 150, 32710 }, { 1100, 100, 47710 }, { 1200, 50, 57710 }, { 1300, 20, 62710 },
    { 1400, 5, 64710 }, { 1500, 2, 65210 }, { 1600, 1, 65410 }, { 1700, 1, 65510 },
};

u32 Field(const BoxCreatureRecord *creature, u32 field)
{
    return BoxCreature_GetValue(creature, field, nullptr);
}

const BoxCreatureRecord *PartyBox(FieldSystem *fieldSystem, u32 partySlot)
{
    Party *party = SaveData_GetParty(FieldSystem_GetSaveData(fieldSystem));
    if (party == nullptr || partySlot >= Party_GetCount(party)) {
        Debug_AssertFailed();
        return nullptr;
    }
    return Creature_GetBoxForm(Party_GetCreature(party, partySlot));
}

u16 *RecordVar(FieldSystem *fieldSystem)
{
    return FieldSystem_GetVarPointer(fieldSystem, VAR_SIZE_RECORD);
}

StringTemplate *Template(FieldSystem *fieldSystem)
{
    // The script field holds a pointer to the template pointer, hence the second dereference.
    auto **words = static_cast<StringTemplate **>(ScriptManager_GetField(fieldSystem, SCRIPT_FIELD_STRING_TEMPLATE));
    return words != nullptr ? *words : nullptr;
}

} // namespace

// Mixes each personality byte with three strength values cut to 4 bits. With personality 0x1234
// and strengths 1 to 6, high is 0x34 ^ ((2 ^ 3) * 1) = 0x35 and low is 0x12 ^ ((5 ^ 6) * 4) =
// 0x1E, giving 0x351E.
u16 CreatureSize_GetValue(const BoxCreatureRecord *creature)
{
    const u32 p = Field(creature, CREATURE_VALUE_PERSONALITY) & 0xFFFF;
    u32 s[6];
    for (u32 i = 0; i < 6; i++) {
        // Relies on the six strength fields having consecutive ids from CREATURE_VALUE_IV_HP.
        s[i] = Field(creature, CREATURE_VALUE_IV_HP + i) % 16;
    }
    const u32 high = ((p & 0xFF) ^ ((s[1] ^ s[2]) * s[0])) & 0xFF;
    const u32 low = ((p >> 8) ^ ((s[4] ^ s[5]) * s[3])) & 0xFF;
    return static_cast<u16>(high * 256 + low);
}

u32 CreatureSize_GetRow(u16 value)
{
    u32 row = 0;
    for (u32 i = 1; i < std::size(kSizeRows); i++) {
        if (kSizeRows[i].from <= value) {
            row = i;
        }
    }
    return row;
}

// The reset value 0x8200 (33280) falls in the row from 32710: 1000 + 570 / 150 = 1003. The whole
// range runs from 290 at value 0 to 1725 at 65535.
u32 CreatureSize_GetFactor(u16 value)
{
    const SizeRow &row = kSizeRows[CreatureSize_GetRow(value)];
    return row.base + (value - row.from) / row.divisor;
}

u32 CreatureSize_GetSize(u32 species, u16 value)
{
    IndexData *index = IndexData_New(HEAP_ID_FIELD_MAP);
    if (index == nullptr) {
        return 0;
    }
    IndexData_Load(index, 0, HEAP_ID_FIELD_MAP);
    const u32 height = IndexData_GetHeight(index, species);
    IndexData_Free(index);
    // Multiplying before dividing keeps the precision: height 7 with factor 1003 gives 7021 / 10 =
    // 702.
    return height * CreatureSize_GetFactor(value) / 10;
}

u32 CreatureSize_GetTenths(u32 size)
{
    // Treats size as millimetres: size * 500 / 127 is hundredths of an inch, and adding 5 before
    // the division by 10 rounds to the nearest tenth. Size 702 gives 2763, then 2768 / 10 = 276,
    // or 27.6 inches.
    return (((size * 1000u) >> 1) / 127 + 5) / 10;
}

u32 CreatureSize_Compare(u32 species, u16 creatureValue, u16 recordValue)
{
    const u32 creature = CreatureSize_GetTenths(CreatureSize_GetSize(species, creatureValue));
    const u32 record = CreatureSize_GetTenths(CreatureSize_GetSize(species, recordValue));
    if (creature == record) {
        return SIZE_EQUAL;
    }
    return record >= creature ? SIZE_SMALLER : SIZE_LARGER;
}

u32 CreatureSize_CompareWithRecord(FieldSystem *fieldSystem, u32 partySlot)
{
    const BoxCreatureRecord *creature = PartyBox(fieldSystem, partySlot);
    u16 *record = RecordVar(fieldSystem);
    if (creature == nullptr || record == nullptr) {
        return SIZE_SMALLER;
    }
    // The records feature that hears of a larger size comes with the records screens.
    return CreatureSize_Compare(Field(creature, CREATURE_VALUE_SPECIES), CreatureSize_GetValue(creature), *record);
}

// Stores the value without comparing, so the caller decides whether the creature deserves the
// record.
void CreatureSize_SetRecord(FieldSystem *fieldSystem, u32 partySlot)
{
    const BoxCreatureRecord *creature = PartyBox(fieldSystem, partySlot);
    u16 *record = RecordVar(fieldSystem);
    if (creature != nullptr && record != nullptr) {
        *record = CreatureSize_GetValue(creature);
    }
}

void CreatureSize_GetInches(u32 species, u16 value, u32 *whole, u32 *tenth)
{
    // The mask drops the same top bit that the shift in CreatureSize_GetTenths does, so printed
    // and compared sizes agree even when the product wraps. Size 702 gives t = 2768, hence 27 and
    // 6.
    const u32 t = ((CreatureSize_GetSize(species, value) * 500u) & 0x7FFFFFFF) / 127 + 5;
    *whole = t / 100;
    *tenth = (t / 10) % 10;
}

void CreatureSize_FormatSize(FieldSystem *fieldSystem, u32 slotA, u32 slotB, u32 species, u16 value)
{
    StringTemplate *words = Template(fieldSystem);
    if (words == nullptr) {
        return;
    }
    u32 whole = 0;
    u32 tenth = 0;
    CreatureSize_GetInches(species, value, &whole, &tenth);
    StringTemplate_SetNumber(words, slotA, static_cast<s32>(whole), 3, NUMBER_FILL_LEFT_ALIGN, 1);
    StringTemplate_SetNumber(words, slotB, static_cast<s32>(tenth), 1, NUMBER_FILL_LEFT_ALIGN, 1);
}

void CreatureSize_FormatCreature(FieldSystem *fieldSystem, u32 slotA, u32 slotB, u32 partySlot)
{
    const BoxCreatureRecord *creature = PartyBox(fieldSystem, partySlot);
    if (creature != nullptr) {
        CreatureSize_FormatSize(fieldSystem, slotA, slotB, Field(creature, CREATURE_VALUE_SPECIES),
            CreatureSize_GetValue(creature));
    }
}

void CreatureSize_FormatRecord(FieldSystem *fieldSystem, u32 slotA, u32 slotB, u32 species)
{
    const u16 *record = RecordVar(fieldSystem);
    if (record != nullptr) {
        CreatureSize_FormatSize(fieldSystem, slotA, slotB, species, *record);
    }
}
