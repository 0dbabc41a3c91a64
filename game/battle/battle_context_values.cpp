/*
 * Gives numbered access to the battle state. One get/set pair reaches a battler's record by ids
 * 0-98, another the context-wide values by ids 0-14, and both pairs assert on an id they do not
 * handle. Ids 61-86 are bit fields in two words, and kPacked describes them for the record pair
 * and the BattlerRecord counter functions alike. BattleContext_SetupEffect splits an effect
 * request and looks up its script number. The small queries and resets after it wrap their battler
 * index with & 3 instead of refusing a large one.
 */
#include "game/battle/battle_context.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/damage_calc.h"
#include "game/data/items/item_data.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

// The value ids end at 98, so 100 cannot clash with one.
constexpr u32 kScriptParamId = 100;

// A packed counter: its word (0 A, 1 B), first bit and width.
struct Packed {
    // 0 selects counterWordA; PackedWord takes anything else as counterWordB.
    u8 word;
    u8 shift;
    u8 width;
};
// Indexed by id minus 61, so a row's position is its id. Id 75 is row 14: four bits of
// counterWordB from bit 2. The rows of word 0 fill all 32 bits; those of word 1 end at bit 29, and
// bits 30 and 31 belong to no id. Rows of one word must not overlap, or setting one counter would
// change another.
constexpr Packed kPacked[] = {
    { 0, 0, 3 }, { 0, 3, 3 }, { 0, 6, 2 }, { 0, 8, 3 }, { 0, 11, 2 }, { 0, 13, 2 }, { 0, 15, 3 }, { 0, 18, 3 },
    { 0, 21, 3 }, { 0, 24, 3 }, { 0, 27, 3 }, { 0, 30, 1 }, { 0, 31, 1 }, // ids 61-73
    { 1, 0, 2 }, { 1, 2, 4 }, { 1, 6, 2 }, { 1, 8, 2 }, { 1, 10, 3 }, { 1, 13, 3 }, { 1, 16, 3 }, { 1, 19, 3 },
    { 1, 22, 1 }, { 1, 23, 4 }, { 1, 27, 1 }, { 1, 28, 1 }, { 1, 29, 1 }, // ids 74-86
};

// Indexed by the effect number in the low 23 bits of a request. An entry put in the middle would
// shift the script of each effect after it.
constexpr u16 kEffectScripts[BATTLE_EFFECT_COUNT] = { 0, 18, 22, 25, 27, 31, 47, 37, 14, 55, 56, 48, 13, 58, 63,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 64, 66, 85, 86, 93, 119, 115, 130, 138, 147, 12, 12,
    12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 44, 142, 149, 150, 148, 151, 152, 24, 33, 34, 35, 43, 45, 46,
    49, 52, 54, 62, 67, 68, 70, 73, 77, 78, 79, 80, 81, 82, 84, 87, 88, 89, 91, 92, 95, 96, 97, 126, 100, 101,
    103, 105, 106, 109, 112, 113, 114, 120, 122, 123, 124, 125, 127, 128, 129, 131, 132, 134, 135, 140, 141, 143,
    145, 154, 155, 156, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 170, 171, 173, 175, 218, 219, 220,
    226, 246, 247, 248, 249, 260, 261, 118 };

u32 Mask(u32 width)
{
    // Shifting a 32-bit value by 32 is undefined, hence the separate answer for a full word. Width
    // 3 gives 8 - 1 = 7.
    return width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
}

u8 ReadByte(const void *source)
{
    return *static_cast<const u8 *>(source);
}

u16 ReadU16(const void *source)
{
    u16 value;
    // Copied as bytes because source is untyped and need not be aligned for a u16.
    std::memcpy(&value, source, sizeof value);
    return value;
}

u32 ReadU32(const void *source)
{
    u32 value;
    std::memcpy(&value, source, sizeof value);
    return value;
}

u32 *PackedWord(BattlerRecord *record, u32 word)
{
    // Returns a pointer for the setters; the getters pick between the same two words themselves,
    // since their record is const.
    return word == 0 ? &record->counterWordA : &record->counterWordB;
}

// Id 100 stands for the id scriptParam holds; a scriptParam of 100 would
// name itself and is refused like any id out of the table.
bool ResolveId(const BattleContext *context, u32 *id)
{
    // The lookup is done once, and its result then passes the same check as a direct id. A
    // negative scriptParam turns into a huge u32 and fails it.
    if (*id == kScriptParamId) {
        *id = static_cast<u32>(context->scriptParam);
    }
    // Leaves 0-98, as 99 has no value behind it. The id was replaced in place, so the callers go
    // on with the resolved one.
    return *id < kScriptParamId && *id != 99;
}

u16 MoveBasePp(const BattleContext *context, u32 move)
{
    // The bound keeps the read inside moveTable; a move outside it has a base of 0, and so a
    // maximum of 0.
    return move < MOVE_COUNT ? static_cast<u16>(MoveData_GetRecordField(&context->aiArea.moveTable[move], MOVE_VALUE_PP))
                             : 0;
}

} // namespace

// Runs of ids are answered by ranges that index arrays, single ones by the switch. Only ids 45, 46
// and 49 write to destination, and they return 0: it must have room for the whole nickname array,
// be a String, or have room for the whole trainer name array. Other ids return their value and
// leave destination alone.
u32 BattleContext_GetBattlerValue(const BattleContext *context, u32 battler, u32 id, void *destination)
{
    if (battler >= BATTLE_MAX_BATTLERS || !ResolveId(context, &id)) {
        Debug_AssertFailed();
        return 0;
    }
    const BattlerRecord &r = context->battlers[battler];
    if (id <= 5) {
        // The order here is the meaning of ids 0-5 and must match the pointer list in the setter.
        const u16 values[] = { r.species, r.attack, r.defense, r.speed, r.spAttack, r.spDefense };
        return values[id];
    }
    if (id <= 9) {
        return r.moves[id - 6];
    }
    if (id <= 15) {
        // Six five-bit fields from bit 0 upwards: id 12 is shifted by 10 and gives bits 10-14, a
        // value of 0-31.
        return (r.individualValues >> ((id - 10) * 5)) & 0x1F;
    }
    if (id <= 17) {
        // Ids 16 and 17 are the two bits left above the six fields.
        return (r.individualValues >> (id == 16 ? 30 : 31)) & 1;
    }
    if (id <= 25) {
        // Widening through s32 keeps the sign: a stage of -1 returns 0xFFFFFFFF, which the caller
        // has to read as signed.
        return static_cast<u32>(static_cast<s32>(r.statStages[id - 18]));
    }
    if (id >= 31 && id <= 42) {
        if (id <= 34) {
            return r.pp[id - 31];
        }
        if (id <= 38) {
            return r.ppUps[id - 35];
        }
        const u32 slot = id - 39;
        const u32 base = MoveBasePp(context, r.moves[slot]);
        // A stored count above 3 cannot raise the maximum any further.
        const u32 ups = r.ppUps[slot] < 3 ? r.ppUps[slot] : 3;
        // Each up adds a fifth of the base. Multiplying first means the division truncates only
        // once: base 35 with 3 ups gives 35 + 105 / 5 = 56.
        return base + base * ups / 5;
    }
    if (id >= 61 && id <= 86) {
        const Packed &p = kPacked[id - 61];
        const u32 word = p.word == 0 ? r.counterWordA : r.counterWordB;
        return (word >> p.shift) & Mask(p.width);
    }
    switch (id) {
    case 26:
        return r.ability;
    case 27:
    case 28:
        // A creature whose type follows its held item shows that type.
        return Battler_GetTypeValue(context, battler, id);
    case 29:
        return r.genderAndOrigin & 0xF;
    case 30:
        // formFlags serves two ids: bit 5 here and the low five bits under id 98.
        return (r.formFlags >> 5) & 1;
    case 43:
        return r.level;
    case 44:
        return r.friendship;
    case 45:
        std::memcpy(destination, r.nickname, sizeof r.nickname);
        return 0;
    case 46:
        String_CopyChars(static_cast<String *>(destination), r.nickname);
        return 0;
    case 47:
        return static_cast<u32>(r.hp);
    // A negative hp comes back sign-extended, as a very large u32.
    case 48:
        return r.maxHp;
    case 49:
        std::memcpy(destination, r.trainerName, sizeof r.trainerName);
        return 0;
    case 50:
        return r.experience;
    case 51:
        return r.personality;
    case 52:
        return r.status;
    case 53:
        return r.volatileStatus;
    case 54:
        return r.trainerId;
    case 55:
        return r.heldItem;
    case 56:
        return r.timesHit;
    case 57:
        return r.scriptByte;
    case 58:
        return r.genderAndOrigin >> 4;
    case 59:
        return r.battlerEffectFlags;
    case 60:
        return r.battlerEffectFlagsPrev;
    case 87:
        return r.scriptTurn;
    case 88:
        return r.entryTurn;
    case 89:
        return r.entryTurn2;
    case 90:
        return r.shieldHp;
    case 91:
        return r.transformPersonality;
    case 92:
        return r.disabledMove;
    case 93:
        return r.forcedMove;
    case 94:
        return r.scriptHalfWord;
    case 95:
        return r.lastScriptWord;
    case 96:
        // Bits 6 and 7 are the only ones of entryChecksDone that have an id.
        return (r.entryChecksDone >> 6) & 1;
    case 97:
        return (r.entryChecksDone >> 7) & 1;
    case 98:
        return r.formFlags & 0x1F;
    default:
        Debug_AssertFailed();
        return 0;
    }
}

// The id decides how many bytes are read from source: one for 10-38, 43, 44, 56-58, 61-86 and
// 96-98; two for 0-9, 47, 48, 55 and 92-94; four for 50-54, 59, 60, 87-91 and 95; the whole array
// for 45 and 49. A smaller source would be read past its end. No value is clamped, and no other
// value is recomputed from it.
void BattleContext_SetBattlerValue(BattleContext *context, u32 battler, u32 id, const void *source)
{
    // Some ids can be read but not written: 39-42 are computed from the move and its ups, and 46
    // is the nickname as a String, set through 45 instead. They are tested after ResolveId, so a
    // scriptParam that names one is refused too.
    if (battler >= BATTLE_MAX_BATTLERS || !ResolveId(context, &id) || (id >= 39 && id <= 42) || id == 46) {
        Debug_AssertFailed();
        return;
    }
    BattlerRecord &r = context->battlers[battler];
    if (id <= 5) {
        u16 *fields[] = { &r.species, &r.attack, &r.defense, &r.speed, &r.spAttack, &r.spDefense };
        *fields[id] = ReadU16(source);
        return;
    }
    if (id <= 9) {
        r.moves[id - 6] = ReadU16(source);
        return;
    }
    if (id <= 17) {
        // For id 11 the shift is 5 and the mask 0x3E0. Source bits above the field's width are
        // dropped and do not spill into the next field.
        const u32 shift = id <= 15 ? (id - 10) * 5 : (id == 16 ? 30 : 31);
        const u32 mask = (id <= 15 ? 0x1Fu : 1u) << shift;
        r.individualValues = (r.individualValues & ~mask) | ((static_cast<u32>(ReadByte(source)) << shift) & mask);
        return;
    }
    if (id <= 25) {
        // The byte is taken as signed, so 0xFF stores -1.
        r.statStages[id - 18] = static_cast<s8>(ReadByte(source));
        return;
    }
    if (id >= 31 && id <= 38) {
        (id <= 34 ? r.pp[id - 31] : r.ppUps[id - 35]) = ReadByte(source);
        return;
    }
    if (id >= 61 && id <= 86) {
        const Packed &p = kPacked[id - 61];
        u32 *word = PackedWord(&r, p.word);
        // Id 64 has width 3 and shift 8, so its mask is 0x700; a source byte of 9 stores 9 & 7 =
        // 1.
        const u32 mask = Mask(p.width) << p.shift;
        *word = (*word & ~mask) | ((static_cast<u32>(ReadByte(source)) << p.shift) & mask);
        return;
    }
    switch (id) {
    case 26:
        r.ability = ReadByte(source);
        break;
    case 27:
        // Sets the stored type. Reads of 27 and 28 go through Battler_GetTypeValue, so what is
        // read back need not be what was written.
        r.type1 = ReadByte(source);
        break;
    case 28:
        r.type2 = ReadByte(source);
        break;
    case 29:
        // Two four-bit fields share this byte; the upper one, id 58, is kept.
        r.genderAndOrigin = static_cast<u8>((r.genderAndOrigin & 0xF0) | (ReadByte(source) & 0xF));
        break;
    case 30:
        r.formFlags = static_cast<u8>((r.formFlags & ~0x20) | ((ReadByte(source) & 1) << 5));
        break;
    case 43:
        r.level = ReadByte(source);
        break;
    case 44:
        r.friendship = ReadByte(source);
        break;
    case 45:
        std::memcpy(r.nickname, source, sizeof r.nickname);
        break;
    case 47:
        r.hp = static_cast<s16>(ReadU16(source));
        break;
    case 48:
        r.maxHp = ReadU16(source);
        break;
    case 49:
        std::memcpy(r.trainerName, source, sizeof r.trainerName);
        break;
    case 50:
        r.experience = ReadU32(source);
        break;
    case 51:
        r.personality = ReadU32(source);
        break;
    case 52:
        r.status = ReadU32(source);
        break;
    case 53:
        r.volatileStatus = ReadU32(source);
        break;
    case 54:
        r.trainerId = ReadU32(source);
        break;
    case 55:
        r.heldItem = ReadU16(source);
        break;
    case 56:
        r.timesHit = ReadByte(source);
        break;
    case 57:
        r.scriptByte = ReadByte(source);
        break;
    case 58:
        r.genderAndOrigin = static_cast<u8>((r.genderAndOrigin & 0x0F) | ((ReadByte(source) & 0xF) << 4));
        break;
    case 59:
        r.battlerEffectFlags = ReadU32(source);
        break;
    case 60:
        r.battlerEffectFlagsPrev = ReadU32(source);
        break;
    case 87:
        r.scriptTurn = ReadU32(source);
        break;
    case 88:
        r.entryTurn = ReadU32(source);
        break;
    case 89:
        r.entryTurn2 = ReadU32(source);
        break;
    case 90:
        r.shieldHp = ReadU32(source);
        break;
    case 91:
        r.transformPersonality = ReadU32(source);
        break;
    case 92:
        r.disabledMove = ReadU16(source);
        break;
    case 93:
        r.forcedMove = ReadU16(source);
        break;
    case 94:
        r.scriptHalfWord = ReadU16(source);
        break;
    case 95:
        r.lastScriptWord = ReadU32(source);
        break;
    case 96:
    case 97: {
        // Id 96 gives bit 6 and id 97 bit 7. Only the lowest bit of the source byte counts, so a 2
        // clears the flag.
        const u16 bit = static_cast<u16>(1u << (id - 90));
        r.entryChecksDone = static_cast<u16>((r.entryChecksDone & ~bit) | ((ReadByte(source) & 1) != 0 ? bit : 0));
        break;
    }
    case 98:
        r.formFlags = static_cast<u8>((r.formFlags & ~0x1F) | (ReadByte(source) & 0x1F));
        break;
    default:
        Debug_AssertFailed();
        break;
    }
}

u32 BattlerRecord_GetCounterWidth(u32 id)
{
    // An id outside the table has width 0, which no packed counter has.
    return id >= 61 && id <= 86 ? kPacked[id - 61].width : 0;
}

u32 BattlerRecord_GetCounter(const BattlerRecord *record, u32 id)
{
    // Unlike BattleContext_GetBattlerValue, this neither looks up id 100 nor asserts; the 0 for an
    // unknown id looks the same as a counter at 0.
    if (id < 61 || id > 86) {
        return 0;
    }
    const Packed &p = kPacked[id - 61];
    return ((p.word == 0 ? record->counterWordA : record->counterWordB) >> p.shift) & Mask(p.width);
}

void BattlerRecord_SetCounter(BattlerRecord *record, u32 id, u32 value)
{
    if (id < 61 || id > 86) {
        return;
    }
    const Packed &p = kPacked[id - 61];
    u32 *word = PackedWord(record, p.word);
    // Excess bits of value are cut, not clamped: a two-bit counter given 5 stores 1.
    const u32 mask = Mask(p.width) << p.shift;
    *word = (*word & ~mask) | ((value << p.shift) & mask);
}

u32 BattleContext_GetValue(BattleSystem *system, const BattleContext *context, u32 id, u32 battler)
{
    // Wrapped, so 5 means battler 1. Ids 0 and 1 use the battler only to find its side; ids 3-5,
    // 9, 10, 13 and 14 ignore it.
    battler &= 3;
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    switch (id) {
    case 0:
        return context->sideConditions[side];
    case 1:
        // A three-bit field at bits 12-14 of the side's counter word.
        return static_cast<u32>(context->sideCounters[side] >> 12) & 7;
    case 2:
        return context->partySlot[battler];
    case 3:
        return static_cast<u32>(context->turnCount);
    case 4:
        return context->levelUpSlots;
    case 5:
        return context->scriptStage;
    case 6:
        return context->faintCount[battler];
    case 7:
        return context->hpLostTotal[battler];
    case 8:
        return static_cast<u32>(context->actions[battler].handlerStep);
    case 9:
        return context->aiArea.state.defender;
    case 10:
        return context->absentMask;
    case 11:
        return context->aiArea.state.chosenTarget[battler];
    case 12:
        return static_cast<u32>(context->actions[battler].choice);
    case 13:
        return static_cast<u32>(context->controllerStep);
    case 14:
        return static_cast<u32>(context->returnStep);
    default:
        Debug_AssertFailed();
        return 0;
    }
}

// Accepts only ids 0-3, 9 and 11. The others that BattleContext_GetValue can read assert here and
// change nothing.
void BattleContext_SetValue(BattleSystem *system, BattleContext *context, u32 id, u32 battler, u32 value)
{
    battler &= 3;
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    switch (id) {
    case 0:
        context->sideConditions[side] = value;
        break;
    case 1:
        // The mask is built as u64 so that its complement keeps the upper half of the word; a
        // 32-bit complement would be zero-extended and clear it.
        context->sideCounters[side] = (context->sideCounters[side] & ~(u64 { 7 } << 12)) | (u64 { value & 7 } << 12);
        break;
    case 2:
        context->partySlot[battler] = static_cast<u8>(value);
        break;
    case 3:
        context->turnCount = static_cast<s32>(value);
        break;
    case 9:
        context->aiArea.state.defender = static_cast<u8>(value);
        break;
    case 11:
        context->aiArea.state.chosenTarget[battler] = static_cast<u8>(value);
        break;
    default:
        Debug_AssertFailed();
        break;
    }
}

// Bits 0-22 of request are the effect, bits 23-31 the flags. 0x40000001 stores effect 1 with flag
// bit 30, aims at the attacker and returns script 18. The context is written before the effect is
// checked, so a refused request has changed it too. A return of 0 means either a refusal or effect
// 0, whose entry is 0.
u32 BattleContext_SetupEffect(BattleContext *context, u32 sourceKind, u32 request)
{
    context->effectSource = static_cast<s32>(sourceKind);
    context->effectId = static_cast<s32>(request & 0x7FFFFF);
    context->effectFlags = request & 0xFF800000u;
    // Bit 30 wins over bit 31, and both win over 28 and 29. With none of the four set,
    // effectTarget keeps its earlier value.
    if ((request & (1u << 30)) != 0) {
        context->effectTarget = context->attacker;
    } else if ((request & (1u << 31)) != 0) {
        context->effectTarget = context->defender;
    } else if ((request & ((1u << 29) | (1u << 28))) != 0) {
        context->effectTarget = 0;
    }
    const u32 effect = request & 0x7FFFFF;
    if (effect >= BATTLE_EFFECT_COUNT) {
        Debug_AssertFailed();
        return 0;
    }
    return kEffectScripts[effect];
}

u32 BattleContext_GetReplyFirstByte(const BattleContext *context, u32 battler)
{
    return context->replyArea[battler & 3][0];
}

bool BattleContext_HasReply(const BattleContext *context, u32 battler)
{
    // Either sign is enough: a non-zero first byte counts even while replyPresent is 0.
    return context->replyPresent[battler & 3] != 0 || context->replyArea[battler & 3][0] != 0;
}

bool BattleContext_HasNoAction(const BattleContext *context, u32 battler)
{
    return context->actions[battler & 3].handlerStep == static_cast<s32>(BATTLE_ACTION_NONE);
}

bool BattleRules_ShieldTookHit(const BattleContext *context, u32 battler)
{
    return (context->hitRecords[battler & 3].outcomeFlags & (1u << 3)) != 0;
}

u32 BattleRules_GetPendingSlot(BattleSystem *system, u32 battler)
{
    // BATTLE_NO_SLOT also answers for a system that has no context yet.
    return system->ctx != nullptr ? system->ctx->pendingSlot[battler & 3] : BATTLE_NO_SLOT;
}

void BattleContext_ClearMoveHistory(BattleContext *context, u32 battler)
{
    // The size is that of one battler's row, so the other rows are kept.
    std::memset(context->aiArea.state.seenMoves[battler & 3], 0, sizeof context->aiArea.state.seenMoves[0]);
}

void BattleContext_ClearBattlerFlagByte(BattleContext *context, u32 battler)
{
    context->aiArea.state.knownAbilities[battler & 3] = 0;
}

void BattleContext_ClearBattlerWord(BattleContext *context, u32 battler)
{
    context->aiArea.state.knownItems[battler & 3] = 0;
}

bool BattleRules_CheckStopRequest(BattleSystem *system, BattleContext *context)
{
    constexpr s32 kStopStep = 42;
    // While playback has not been stopped, controllerStep is left alone; true tells the caller
    // that its step was replaced.
    if (!BattleSystem_IsPlaybackStopped(system)) {
        return false;
    }
    context->controllerStep = kStopStep;
    return true;
}
