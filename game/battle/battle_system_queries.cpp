/*
 * Answers the battle's questions about its state and makes the small changes to it: who a battler
 * is, whose party and trainer it uses, what the options allow, and what goes into the records. A
 * battler's kind comes from its display record, and the battle type and that kind pick the entry
 * of the party, trainer, playback and voice arrays. Kinds, sides, partners and opponents rest on
 * the same lookup, so the display records should be in place before battlers are looked up by
 * kind. Link and playback bits then decide which calls may change progress, records or sound.
 */
#include "game/battle/battle_system.h"
#include "game/battle/menu/battle_menu.h"

#include "game/battle/display/battler_display.h"
#include "game/data/creature/creature.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"
#include "game/data/world/watch_save_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/window/window_frame.h"

#include <cstddef>
#include <iterator>

namespace {

constexpr u32 kFormCreature = 412;
// The alarm state takes bits 3 and 4 of vblankFlags and the counter starts at bit 5, so a write to
// either must keep the other bits of the byte.
constexpr u32 kAlarmStateShift = 3;
constexpr u32 kAlarmCounterShift = 5;
constexpr u32 kAlarmCounterMax = 14;
// Indexed by badge count, 0 to 8; a longer count is cut to the last entry by the caller.
constexpr u32 kMoneyBase[] = { 2, 4, 6, 9, 12, 16, 20, 25, 30 };

// Battler i keeps entry i, or shares entry i & 1 with its side's partner.
u32 MappedEntry(u32 type, u32 battler, u32 kind)
{
    // Tested in order: four players each have an entry, two opponents have one each on the odd
    // side only, and a single battle needs no sharing. With type 0x13 (trainer, double, two
    // opponents) battler 3 of kind 5 keeps entry 3, while battler 2 of kind 4 falls through to
    // entry 0.
    if ((type & BATTLE_BIT_FOUR_PLAYERS) != 0 || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && (kind & 1) != 0)
        || (type & BATTLE_BIT_DOUBLE) == 0) {
        return battler;
    }
    return battler & 1;
}

// A battler without a display record, or an index above 3, falls back to its parity: even is kind
// 0, odd is kind 1. The side (bit 0) therefore still has an answer while the displays are not
// built.
u32 KindOf(const BattleSystem *system, u32 battler)
{
    return battler < BATTLE_MAX_BATTLERS && system->battlers[battler] != nullptr
        ? system->battlers[battler]->battlerType
        : battler & 1;
}

u32 TerrainForm(u32 terrain)
{
    switch (terrain) {
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
        return 2;
    case 0:
    case 1:
    case 4:
    case 5:
    case 17:
    case 23:
        return 1;
    // Terrains 2, 3, 6, 7, 8, 10 and the cap of 24 end here.
    default:
        return 0;
    }
}

// The slot comes from the context, indexed by the battler itself and not by its mapped entry,
// since two partners sharing a party have different slots. Without a context slot 0 is taken. The
// battler must be in range, and the result is null when there is no party.
CreatureRecord *CurrentCreature(BattleSystem *system, u32 battler)
{
    return BattleSystem_GetPartyCreature(system, battler, system->ctx != nullptr ? system->ctx->partySlot[battler] : 0);
}

} // namespace

u32 BattleSystem_GetBattleType(const BattleSystem *system)
{
    return system->battleType;
}

BattleContext *BattleSystem_GetContext(BattleSystem *system)
{
    return system->ctx;
}

BattlerDisplay *BattleSystem_GetBattler(BattleSystem *system, u32 battler)
{
    return battler < BATTLE_MAX_BATTLERS ? system->battlers[battler] : nullptr;
}

u32 BattleSystem_GetBattlerCount(const BattleSystem *system)
{
    // Every loop over the battlers indexes arrays of four.
    return system->battlerCount < BATTLE_MAX_BATTLERS ? system->battlerCount : BATTLE_MAX_BATTLERS;
}

// The battler is masked to 0 to 3 first, so the result can index the arrays of four without a
// check. A battler of 4 is thus treated as battler 0, not refused.
u32 BattleSystem_GetPartyIndex(const BattleSystem *system, u32 battler)
{
    return MappedEntry(system->battleType, battler & 3, KindOf(system, battler & 3));
}

Party *BattleSystem_GetParty(BattleSystem *system, u32 battler)
{
    return system->parties[BattleSystem_GetPartyIndex(system, battler)];
}

u32 BattleSystem_GetPartyCount(BattleSystem *system, u32 battler)
{
    const Party *party = BattleSystem_GetParty(system, battler);
    return party != nullptr ? Party_GetCount(party) : 0;
}

CreatureRecord *BattleSystem_GetPartyCreature(BattleSystem *system, u32 battler, u32 slot)
{
    Party *party = BattleSystem_GetParty(system, battler);
    return party != nullptr ? Party_GetCreature(party, slot) : nullptr;
}

u16 BattleSystem_GetTrainerId(const BattleSystem *system, u32 battler)
{
    return system->trainerIds[BattleSystem_GetPartyIndex(system, battler)];
}

const u8 *BattleSystem_GetTrainer(const BattleSystem *system, u32 battler)
{
    return system->trainers[BattleSystem_GetPartyIndex(system, battler)];
}

const TrainerInfo *BattleSystem_GetTrainerInfo(const BattleSystem *system, u32 battler)
{
    // Refused here because the party index would wrap a battler above 3 onto another one's info.
    if (system == nullptr || battler >= BATTLE_MAX_BATTLERS) {
        return nullptr;
    }
    return system->trainerInfo[BattleSystem_GetPartyIndex(system, battler)];
}

// Reads the battler's own entry without the party mapping, unlike BattleSystem_GetTrainerInfo; an
// empty entry gives 0.
u32 BattleSystem_GetTrainerGender(const BattleSystem *system, u32 battler)
{
    const TrainerInfo *info = battler < BATTLE_MAX_BATTLERS ? system->trainerInfo[battler] : nullptr;
    return info != nullptr ? TrainerInfo_GetGender(info) : 0;
}

// `trainer` is a direct entry of the trainer array, not a battler to be mapped. Each record holds
// four items of two bytes.
u32 BattleSystem_GetTrainerItem(const BattleSystem *system, u32 trainer, u32 n)
{
    if (trainer >= BATTLE_MAX_BATTLERS || n >= 4) {
        return 0;
    }
    // The records are raw bytes, so the item is put together low byte first, which needs no
    // alignment: bytes 0x34, 0x12 give 0x1234.
    const u8 *items = system->trainers[trainer] + offsetof(TrainerDataRecord, items) + n * 2;
    return items[0] | (items[1] << 8);
}

u8 BattleSystem_GetPlaybackByte(const BattleSystem *system, u32 battler)
{
    return system->playbackBytes[BattleSystem_GetPartyIndex(system, battler)];
}

const VoiceRecord *BattleSystem_GetVoiceRecording(const BattleSystem *system, u32 battler)
{
    return system->voiceRecordings[BattleSystem_GetPartyIndex(system, battler)];
}

u32 BattleSystem_GetBattlerKind(BattleSystem *system, u32 battler)
{
    return KindOf(system, battler);
}

u32 BattleSystem_GetBattlerSide(BattleSystem *system, u32 battler)
{
    return KindOf(system, battler) & 1;
}

u32 BattleSystem_GetBattlerByKind(BattleSystem *system, u32 kind)
{
    for (u32 i = 0; i < system->battlerCount; i++) {
        if (KindOf(system, i) == kind) {
            return i;
        }
    }
    Debug_AssertFailed();
    return system->battlerCount;
}

// The inverse of BattleSystem_GetBattlerKinds: out is indexed by kind and needs room for six
// bytes. Kinds that no battler has are left untouched, so the caller must fill out beforehand to
// tell them apart. If two battlers share a kind, the later one stays.
u32 BattleSystem_MapBattlerKinds(BattleSystem *system, u8 *out)
{
    for (u32 i = 0; i < system->battlerCount; i++) {
        const u32 kind = KindOf(system, i);
        if (kind < 6) {
            out[kind] = static_cast<u8>(i);
        }
    }
    return system->battlerCount;
}

// Writes four bytes whatever the battler count; 255 marks an index with no battler.
void BattleSystem_GetBattlerKinds(BattleSystem *system, u8 *out)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        out[i] = i < system->battlerCount ? static_cast<u8>(KindOf(system, i)) : 255;
    }
}

// A battler is its own partner outside double battles. In a double battle with nobody else on the
// side the result is battlerCount, which callers must check before using it as an index.
u32 BattleSystem_GetPartner(BattleSystem *system, u32 battler)
{
    if ((system->battleType & BATTLE_BIT_DOUBLE) == 0) {
        return battler;
    }
    for (u32 i = 0; i < system->battlerCount; i++) {
        if (i != battler && BattleSystem_GetBattlerSide(system, i) == BattleSystem_GetBattlerSide(system, battler)) {
            return i;
        }
    }
    return system->battlerCount;
}

u32 BattleSystem_GetOpponent(BattleSystem *system, u32 battler, u32 position)
{
    if ((system->battleType & BATTLE_BIT_DOUBLE) == 0) {
        // Single battles pair 0 with 1, so flipping bit 0 gives the other one, and position is
        // ignored.
        return battler ^ 1;
    }
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    for (u32 i = 0; i < system->battlerCount; i++) {
        // Position is compared with bit 1 of the kind, so it must be 0 or 2; a 1 matches nobody.
        // Kinds 2 and 3 answer to position 2, and kinds 0, 1, 4 and 5 to position 0. No match
        // gives battlerCount.
        if (BattleSystem_GetBattlerSide(system, i) != side && (KindOf(system, i) & 2) == position) {
            return i;
        }
    }
    return system->battlerCount;
}

u32 BattleSystem_GetTerrain(const BattleSystem *system)
{
    return system->terrain > BATTLE_TERRAIN_MAX ? BATTLE_TERRAIN_MAX : system->terrain;
}

u32 BattleSystem_GetBackground(const BattleSystem *system)
{
    return system->background;
}

u32 BattleSystem_GetPlaceNameId(const BattleSystem *system)
{
    return system->placeNameId;
}

u32 BattleSystem_GetRecordFlags(const BattleSystem *system)
{
    return system->recordFlags;
}

u32 BattleSystem_GetTimeOfDay(const BattleSystem *system)
{
    return system->timeOfDay;
}

BattlePlatform *BattleSystem_GetPlatform(BattleSystem *system, u32 side)
{
    return &system->platforms[side & 1];
}

// Backgrounds above 5 have no time variants and give class 0. For the others, time 2 gives 1,
// times 3 and 4 give 2, and the rest give 0.
u32 BattleSystem_GetTimeOfDayClass(const BattleSystem *system)
{
    if (system->background > 5) {
        return 0;
    }
    if (system->timeOfDay <= 1 || system->timeOfDay > 4) {
        return 0;
    }
    return system->timeOfDay == 2 ? 1 : 2;
}

bool BattleSystem_IsHost(const BattleSystem *system)
{
    return system->isHost != 0;
}

bool BattleSystem_IsPlayback(const BattleSystem *system)
{
    return (system->recordFlags & BATTLE_RECORD_PLAYBACK) != 0;
}

u32 BattleSystem_GetSpecialBallCount(const BattleSystem *system)
{
    return system->specialBallCount;
}

void BattleSystem_SetSpecialBallCount(BattleSystem *system, u32 count)
{
    system->specialBallCount = count;
}

u8 BattleSystem_GetOutcome(const BattleSystem *system)
{
    return system->outcome;
}

void BattleSystem_SetOutcome(BattleSystem *system, u8 outcome)
{
    system->outcome = outcome;
}

void BattleSystem_SetCaughtBattler(BattleSystem *system, u32 battler)
{
    system->caughtBattler = battler;
}

void BattleSystem_SetBattleOver(BattleSystem *system, u8 value)
{
    system->battleOver = value;
}

void BattleSystem_SetDisplayState(BattleSystem *system, u8 state)
{
    system->displayState = state;
}

// One bit per party slot in a mask of eight bits, kept under the battler's own index; out-of-range
// calls are ignored. BattleSystem_ApplyTerrainForms reads battler 0's mask later.
void BattleSystem_MarkSentOut(BattleSystem *system, u32 battler, u32 slot)
{
    if (battler < BATTLE_MAX_BATTLERS && slot < 8) {
        system->sentOutMask[battler] |= static_cast<u8>(1u << slot);
    }
}

u32 BattleSystem_IncrementRecord(BattleSystem *system, u32 id)
{
    if (BattleSystem_IsPlayback(system)) {
        return 1;
    }
    if (system->gameRecords != nullptr) {
        GameRecords_Increment(system->gameRecords, id);
    }
    return 0;
}

u32 BattleSystem_GetAlarmState(const BattleSystem *system)
{
    return (system->vblankFlags >> kAlarmStateShift) & 3;
}

// Clears the two state bits and then sets them from the low two bits of state, so larger values
// wrap: 5 is stored as 1.
void BattleSystem_SetAlarmState(BattleSystem *system, u32 state)
{
    system->vblankFlags = static_cast<u8>((system->vblankFlags & ~(3u << kAlarmStateShift)) | ((state & 3) << kAlarmStateShift));
}

u32 BattleSystem_GetAlarmCounter(const BattleSystem *system)
{
    return system->vblankFlags >> kAlarmCounterShift;
}

void BattleSystem_SetAlarmCounter(BattleSystem *system, u32 counter)
{
    if (counter > kAlarmCounterMax) {
        Debug_AssertFailed();
        return;
    }
    system->vblankFlags = static_cast<u8>((system->vblankFlags & 0x1F) | ((counter & 7) << kAlarmCounterShift));
}

BattleCreaturePicture *BattleSystem_GetCreaturePicture(BattleSystem *system, u32 index)
{
    if (index >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &system->creaturePictures[index];
}

// Each call moves the shared state, so the number and order of calls decide every later result; an
// extra call shifts the whole sequence.
u16 BattleSystem_Random(BattleSystem *system)
{
    system->randomState = system->randomState * 1'103'515'245u + 24'691u;
    // The upper half is returned because the low bits of such a generator repeat after very few
    // steps.
    return static_cast<u16>(system->randomState >> 16);
}

u32 BattleSystem_GetExchangeSeed(const BattleSystem *system)
{
    return system->exchangeSeed;
}

void BattleSystem_SetExchangeSeed(BattleSystem *system, u32 seed)
{
    system->exchangeSeed = seed;
}

// With 3 badges and a highest level of 20 the loss is 9 x 20 x 4 = 720; a trainer holding 500
// loses just 500, so the money cannot go below zero.
u32 BattleSystem_CalcMoneyLoss(const Party *party, const TrainerInfo *trainerInfo)
{
    u32 badges = TrainerInfo_CountBadges(trainerInfo);
    if (badges >= std::size(kMoneyBase)) {
        badges = std::size(kMoneyBase) - 1;
    }
    u32 level = Party_GetHighestLevel(party);
    // A highest level of 0 counts as 1, so the amount is at least 2 x 1 x 4 = 8 before the money
    // limit.
    if (level == 0) {
        level = 1;
    }
    const u32 amount = kMoneyBase[badges] * level * 4;
    const u32 money = TrainerInfo_GetMoney(trainerInfo);
    return amount < money ? amount : money;
}

void BattleSystem_ApplyTerrainForms(BattleSystem *system)
{
    // In these battle types the party is left as it was.
    constexpr u32 kNoForms = BATTLE_BIT_LINK | BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_FIXED_LINK | BATTLE_BIT_PARK;
    if ((system->battleType & kNoForms) != 0) {
        return;
    }
    Party *party = BattleSystem_GetParty(system, 0);
    const u32 form = TerrainForm(BattleSystem_GetTerrain(system));
    for (u32 slot = 0; slot < Party_GetCount(party); slot++) {
        CreatureRecord *creature = Party_GetCreature(party, slot);
        // Both conditions are needed: a creature 412 that stayed in the party keeps its form. The
        // value is passed by address, so form must be a u32 that lives through the call.
        if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) == kFormCreature
            && (system->sentOutMask[0] & (1u << slot)) != 0) {
            Creature_SetValue(creature, CREATURE_VALUE_FORM, &form);
        }
    }
}

void BattleSystem_MarkSeen(BattleSystem *system, u32 battler)
{
    if ((system->battleType & (BATTLE_BIT_LINK | BATTLE_BIT_FIXED_LINK)) != 0 || system->indexProgress == nullptr) {
        return;
    }
    const CreatureRecord *creature = CurrentCreature(system, battler);
    if (creature == nullptr) {
        return;
    }
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    // 0x4A is double, four players and AI partner; 0x4B adds the trainer bit. In exactly these two
    // types creatures on the player's side are marked seen as well, while elsewhere just the
    // opposing side is.
    if (side == 1 || system->battleType == 0x4A || system->battleType == 0x4B) {
        IndexProgress_MarkSeen(system->indexProgress, creature);
    }
    // Creature 412 on the player's side is passed on as caught again each time, even though it is
    // already owned.
    if (side == 0 && Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr) == kFormCreature) {
        IndexProgress_MarkCaught(system->indexProgress, creature);
    }
}

// Counts for the opposing side alone, and not in link battles; a battler without a creature
// changes nothing.
void BattleSystem_MarkCaught(BattleSystem *system, u32 battler)
{
    if ((system->battleType & (BATTLE_BIT_LINK | BATTLE_BIT_FIXED_LINK)) != 0
        || BattleSystem_GetBattlerSide(system, battler) != 1) {
        return;
    }
    if (const CreatureRecord *creature = CurrentCreature(system, battler)) {
        IndexProgress_MarkCaught(system->indexProgress, creature);
    }
}

void BattleSystem_LogToWatch(BattleSystem *system, const CreatureRecord *creature)
{
    if (system->watchData != nullptr && creature != nullptr) {
        WatchSaveData_LogCreature(system->watchData, Creature_GetBoxForm(creature));
    }
}

bool BattleSystem_IsSpeciesCaught(const BattleSystem *system, u32 species)
{
    return system->indexProgress != nullptr && IndexProgress_IsCaught(system->indexProgress, species) != 0;
}

bool BattleSystem_IsPlaybackStopped(const BattleSystem *system)
{
    return (system->playbackState & 1) != 0;
}

bool BattleSystem_CanStopPlayback(const BattleSystem *system)
{
    constexpr s32 kEndStep = 43;
    // Step 43 refuses the stop whether it is the current step or the one to return to. A battle
    // without a context yet can still be stopped.
    return BattleSystem_IsPlayback(system) && !BattleSystem_IsPlaybackStopped(system)
        && (system->ctx == nullptr || (system->ctx->controllerStep != kEndStep && system->ctx->returnStep != kEndStep));
}

void BattleSystem_StopPlayback(BattleSystem *system, u32 reason)
{
    if (!BattleSystem_CanStopPlayback(system)) {
        return;
    }
    constexpr u32 kWipeMainOnly = 3;
    constexpr u32 kWipeSteps = 16;
    constexpr u32 kWipeFramesPerStep = 2;
    BattleMenu_ShowEndNotice(system->bottomScreen, reason);
    ScreenWipe_Start(kWipeMainOnly, 0, 0, SCREEN_WIPE_BLACK, kWipeSteps, kWipeFramesPerStep, BATTLE_HEAP);
    Sound_StopAll();
    Sound_SetMasterVolume(0);
    // Set last, after the check at the top has passed; from here on BattleSystem_CanStopPlayback
    // is false, so a second call does not restart the notice and the wipe. The other bits of
    // playbackState are kept.
    system->playbackState |= 1;
}

void BattleSystem_ShowPlaybackButtons(BattleSystem *system)
{
    if (BattleSystem_IsPlayback(system) && !system->playbackButtonsShown) {
        // The flag stays set after the task has ended, which is why it, and not the task pointer,
        // guards against a second start.
        system->playbackButtonsShown = true;
        system->playbackEndTask = BattleMenu_StartEndButtonTask(system);
    }
}

PartyLineup *BattleSystem_GetPartyLineup(const BattleSystem *system, u32 side)
{
    return system->partyLineups[side & 1];
}

// The previous pointer is overwritten and not freed, so whoever made that lineup must release it.
void BattleSystem_SetPartyLineup(BattleSystem *system, u32 side, PartyLineup *lineup)
{
    system->partyLineups[side & 1] = lineup;
}

void BattleSystem_SetWaitIcon(BattleSystem *system, WaitIcon *icon)
{
    // Setting the same icon again must not remove it, or the kept pointer would refer to a removed
    // icon. Passing null removes the kept one and clears the field.
    if (system->waitIcon != nullptr && system->waitIcon != icon) {
        WindowFrame_RemoveWaitIcon(system->waitIcon);
    }
    system->waitIcon = icon;
}

bool BattleSystem_AnimationsOn(const BattleSystem *system)
{
    if ((system->battleType & BATTLE_BIT_LINK) != 0 && !BattleSystem_IsPlayback(system)) {
        return true;
    }
    // The option stores 0 for animations on, hence the comparison.
    return system->options == nullptr || Options_GetBattleScene(system->options) == 0;
}

u32 BattleSystem_GetTextSpeed(const BattleSystem *system)
{
    if ((system->battleType & BATTLE_BIT_LINK) != 0 && !BattleSystem_IsPlayback(system)) {
        return 1;
    }
    return system->options != nullptr ? Options_GetTextFrameDelay(system->options) : 1;
}

u32 BattleSystem_GetFrameStyle(const BattleSystem *system)
{
    return system->options != nullptr ? Options_GetFrame(system->options) : 0;
}

u32 BattleSystem_GetBattleStyle(const BattleSystem *system)
{
    return system->options != nullptr ? Options_GetBattleStyle(system->options) : 0;
}
