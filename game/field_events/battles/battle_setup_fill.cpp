/*
 * Fills battle setups from the save and the field, and writes the player's results back
 * afterwards. The field fill and the two link fills choose background, terrain and party in their
 * own ways, then meet in TakeSaveParts for the rest of the player's side. The catching
 * demonstration is built separately, with its own trainer, creatures and balls. Part of a setup is
 * copied and part points at the save's own blocks: changes to the copies reach the save only
 * through the copy-back functions at the end of a battle.
 */
#include "game/field_events/battles/battle_setup_fill.h"

#include "game/data/blocks/block_access.h"
#include "game/data/blocks/link_records.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/voice_recording.h"
#include "game/data/items/bag.h"
#include "game/data/kinds/growth_table.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/battles/battle_setup.h"
#include "game/field/map/map_header.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/link/comm_state.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"

namespace {

constexpr u16 kFlagContestPages = 2424;
constexpr u16 kFlag2430 = 2430;
constexpr u32 kTerrainAfterRulesRule = 12;

// Indexed by background, 0 to 22. Background 1 gives terrain 7 and background 6 gives 9, while 12
// to 22 map to themselves. Raising BATTLE_BACKGROUND_LAST without adding values here would still
// compile, and the new backgrounds would read terrain 0.
constexpr u8 kTerrainByBackground[BATTLE_BACKGROUND_LAST + 1] = {
    0, 7, 9, 2, 4, 6, 9, 9, 9, 5, 5, 5, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22,
};

// Link services whose rooms show players by their appearance.
constexpr u32 kAppearanceServices[] = { 7, 9, 13, 18, 26 };

// A save without a flags block counts as having the flag unset.
bool CheckSaveFlag(SaveData *save, u16 flag)
{
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    return flags != nullptr && VarsFlags_CheckFlag(flags, flag);
}

// Borrowed blocks and copies of the rest of the player's side, as every fill
// takes them.
void TakeSaveParts(BattleSetup *setup, SaveData *save, u32 mapId, JournalPage *journalPage, BagCursor *bagCursor,
    void *linkRecord)
{
    // Bag, index and options are copied, so the battle can change them without touching the save.
    Bag_Copy(SaveData_GetBag(save), setup->bag);
    IndexProgress_Copy(SaveData_GetIndexProgress(save), setup->indexProgress);
    Options_Copy(SaveData_GetOptions(save), setup->options);
    BattleSetup_CopyVoiceRecording(setup, SaveData_GetVoiceRecording(save), 0);
    // From here the setup holds pointers, not copies. Whatever is changed through them changes the
    // owner's data at once, and the save must outlive the setup.
    setup->boxStorage = SaveData_GetBoxStorage(save);
    setup->watchData = SaveData_GetWatchSaveData(save);
    setup->globeData = SaveData_GetGlobeData(save);
    setup->gameRecords = SaveData_GetGameRecords(save);
    setup->linkContacts = SaveData_GetLinkRecords(save);
    setup->saveData = save;
    setup->journalPage = journalPage;
    setup->bagCursor = bagCursor;
    setup->linkRecord = linkRecord;
    setup->mapId = mapId;
    setup->timeOfDay = Clock_GetTimeOfDay();
}

// The level is not written directly: the creature gets the experience its species needs for that
// level, and the stats are worked out again afterwards. Any progress beyond that threshold is
// lost, so callers pass a copy and not the saved creature.
void SetLevel(CreatureRecord *creature, u32 level)
{
    const u32 species = Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    u32 experience = Species_GetExpForLevel(species, level);
    Creature_SetValue(creature, CREATURE_VALUE_EXPERIENCE, &experience);
    Creature_CalcStats(creature);
}

// Leaves background, terrain, trainer info and party to the caller. Without a location the map id
// is 0.
void InitLinkCommon(BattleSetup *setup, FieldSystem *fieldSystem)
{
    SaveData *save = fieldSystem->saveData;
    TakeSaveParts(setup, save, fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0,
        static_cast<JournalPage *>(fieldSystem->journalPage), fieldSystem->bagCursor, nullptr);
}

bool ServiceShowsAppearance()
{
    const u32 service = CommState_GetServiceType();
    for (u32 kind : kAppearanceServices) {
        if (kind == service) {
            return true;
        }
    }
    return false;
}

} // namespace

u32 BattleTerrain_FromBehavior(u32 behavior, u32 background)
{
    // The fixed cases compare just the low byte, so 0x0120 counts as 0x20 and gives terrain 8; the
    // water test gets the full value. They are tried first, so a tile such as 0xA5 gives terrain
    // 10 whatever the background is.
    const u32 b = behavior & 0xFF;
    if (b == 0x20) {
        return 8;
    }
    if (b == 0x02 || b == 0x03) {
        return 2;
    }
    if (b == 0x21) {
        return 1;
    }
    if (b == 0xA1 || b == 0xA2 || b == 0xA3 || b == 0xA8) {
        return 6;
    }
    if (b >= 0xA4 && b <= 0xA7) {
        return 10;
    }
    if (b == 0x08) {
        return 5;
    }
    if (TileBehavior_IsWater(behavior)) {
        return 7;
    }
    // Keeps the index inside the table, whose last entry is 22.
    if (background > BATTLE_BACKGROUND_LAST) {
        Debug_AssertFailed();
        return BATTLE_TERRAIN_NONE;
    }
    return kTerrainByBackground[background];
}

u32 FieldSystem_GetBattleTerrain(FieldSystem *fieldSystem, u32 background)
{
    const PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    // 0 matches no behaviour of its own: the background decides.
    u32 behavior = 0;
    // A non-null avatar implies a non-null field system, so terrainAttributes is not read through
    // a null pointer.
    if (avatar != nullptr && fieldSystem->terrainAttributes != nullptr) {
        behavior = TerrainAttributes_GetBehavior(fieldSystem, PlayerAvatar_GetX(avatar), PlayerAvatar_GetZ(avatar));
    }
    return BattleTerrain_FromBehavior(behavior, background);
}

void BattleSetup_SetBackgroundAndTerrain(BattleSetup *setup, FieldSystem *fieldSystem)
{
    const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    setup->background = MapHeader_GetBattleBackground(mapId);
    FieldSaveState *state = SaveData_GetFieldSaveState(fieldSystem->saveData);
    // Surfing replaces the map's own background. This has to come before the terrain is looked up,
    // because the terrain can fall back on the background: 1 gives terrain 7 when the tile has no
    // case of its own.
    if (PlayerSaveState_GetForm(FieldSaveState_GetPlayerAvatarState(state)) == PLAYER_FORM_SURFING) {
        setup->background = BATTLE_BACKGROUND_SURFING;
    }
    setup->terrain = FieldSystem_GetBattleTerrain(fieldSystem, setup->background);
}

void BattleSetup_InitFromSave(BattleSetup *setup, FieldSystem *fieldSystem, SaveData *save, u32 mapId,
    JournalPage *journalPage, BagCursor *bagCursor, void *linkRecord)
{
    if (setup == nullptr || save == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // With a field system, its current location decides the background and mapId does not, so both
    // should name the same map. Without one there is no tile to read, and the link terrain is
    // used.
    if (fieldSystem != nullptr) {
        BattleSetup_SetBackgroundAndTerrain(setup, fieldSystem);
    } else {
        setup->background = MapHeader_GetBattleBackground(mapId);
        setup->terrain = BATTLE_TERRAIN_LINK;
    }
    BattleSetup_CopyTrainerInfo(setup, SaveData_GetTrainerInfo(save), 0);
    BattleSetup_CopyParty(setup, SaveData_GetParty(save), 0);
    TakeSaveParts(setup, save, mapId, journalPage, bagCursor, linkRecord);
    setup->placeNameId = MapHeader_GetPlaceNameId(mapId);
    setup->mapBattleEffect = BattleSetup_GetMapBattleEffect(mapId);
    setup->contestPagesUnlocked = CheckSaveFlag(save, kFlagContestPages) ? 1 : 0;
    setup->flag2430 = CheckSaveFlag(save, kFlag2430) ? 1 : 0;
    setup->weather = FieldSaveState_GetWeather(SaveData_GetFieldSaveState(save));
}

// Adds the player-side trainers, a step that BattleSetup_InitFromSave leaves to its callers.
void BattleSetup_InitFromFieldSystem(BattleSetup *setup, FieldSystem *fieldSystem)
{
    if (setup == nullptr || fieldSystem == nullptr) {
        Debug_AssertFailed();
        return;
    }
    const u32 mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    BattleSetup_InitFromSave(setup, fieldSystem, fieldSystem->saveData, mapId,
        static_cast<JournalPage *>(fieldSystem->journalPage), fieldSystem->bagCursor, nullptr);
    BattleSetup_SetPlayerSideTrainers(setup);
}

void BattleSetup_InitForLinkWithLevel(BattleSetup *setup, FieldSystem *fieldSystem, u32 level)
{
    if (setup == nullptr || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SaveData *save = fieldSystem->saveData;
    setup->background = BATTLE_BACKGROUND_LINK;
    setup->terrain = BATTLE_TERRAIN_LINK;
    BattleSetup_CopyTrainerInfo(setup, SaveData_GetTrainerInfo(save), 0);
    const Party *own = SaveData_GetParty(save);
    const u32 count = Party_GetCount(own);
    Party_InitWithCapacity(setup->parties[0], count);
    for (u32 slot = 0; slot < count; slot++) {
        CreatureRecord copy;
        Creature_Copy(Party_GetCreature(own, slot), &copy);
        // Level 0 skips the change. A creature already at the wanted level is also left alone, so
        // it keeps experience gained beyond that level's threshold; with level 50, one at 73 is
        // brought down and one at 50 is untouched.
        if (level != 0 && Creature_GetValue(&copy, CREATURE_VALUE_LEVEL, nullptr) != level) {
            SetLevel(&copy, level);
        }
        Party_AddCreature(setup->parties[0], &copy);
    }
    InitLinkCommon(setup, fieldSystem);
    BattleSetup_SetPlayerSideTrainers(setup);
}

void BattleSetup_InitForLinkWithParty(BattleSetup *setup, FieldSystem *fieldSystem, const Party *party,
    const u8 *selection)
{
    if (setup == nullptr || fieldSystem == nullptr || fieldSystem->saveData == nullptr || party == nullptr) {
        Debug_AssertFailed();
        return;
    }
    SaveData *save = fieldSystem->saveData;
    setup->background = BATTLE_BACKGROUND_LINK;
    setup->terrain = BATTLE_TERRAIN_LINK;
    BattleSetup_CopyTrainerInfo(setup, SaveData_GetTrainerInfo(save), 0);
    const u32 available = Party_GetCount(party);
    // The picks are counted first because the party is created with exactly that capacity. Both
    // loops must use the same test, or the count and the creatures added would differ. For a party
    // of four, the bytes 2, 0, 5, 1, 0, 0 count as 2 picks: index 1, then index 0.
    u32 picked = 0;
    if (selection != nullptr) {
        for (u32 i = 0; i < LINK_SELECTION_SIZE; i++) {
            picked += selection[i] != 0 && selection[i] <= available ? 1 : 0;
        }
    }
    // Covers a null selection as well as one without a usable byte, so the other branch can read
    // selection without a test of its own.
    if (picked == 0) {
        Party_Copy(party, setup->parties[0]);
    } else {
        Party_InitWithCapacity(setup->parties[0], picked);
        for (u32 i = 0; i < LINK_SELECTION_SIZE; i++) {
            if (selection[i] != 0 && selection[i] <= available) {
                Party_AddCreature(setup->parties[0], Party_GetCreature(party, selection[i] - 1u));
            }
        }
    }
    const auto *rules = static_cast<const EntryRules *>(fieldSystem->entryRules);
    if (rules != nullptr && EntryRules_GetValue(rules, kTerrainAfterRulesRule) != 0) {
        setup->rulesFlag = 1;
    }
    InitLinkCommon(setup, fieldSystem);
    BattleSetup_SetPlayerSideTrainers(setup);
    // Comes after BattleSetup_SetPlayerSideTrainers so that the class chosen from gender and
    // appearance is the one that stays. Entry 2 then takes the whole of entry 0, not just its
    // class.
    if (ServiceShowsAppearance()) {
        const TrainerInfo *info = setup->trainerInfos[0];
        setup->trainers[0].data.trainerClass = static_cast<u8>(TrainerAppearance_Get(TrainerInfo_GetGender(info),
            TrainerInfo_GetAppearance(info), TRAINER_APPEARANCE_BATTLE_CLASS));
        setup->trainers[2] = setup->trainers[0];
    }
}

void BattleSetup_InitForLinkWithOwnParty(BattleSetup *setup, FieldSystem *fieldSystem, const u8 *selection)
{
    // Tested here because the save is read to find the party; a null setup is caught by the
    // function called below.
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        Debug_AssertFailed();
        return;
    }
    BattleSetup_InitForLinkWithParty(setup, fieldSystem, SaveData_GetParty(fieldSystem->saveData), selection);
}

// The saved party is replaced as a whole by side 0, so a setup with picked or level-forced
// creatures would overwrite the player's real ones. The options were copied in by the fill but are
// not copied back. Neither argument is tested for null.
void BattleSetup_CopyResultsToSave(BattleSetup *setup, FieldSystem *fieldSystem)
{
    SaveData *save = fieldSystem->saveData;
    TrainerInfo_Copy(setup->trainerInfos[0], SaveData_GetTrainerInfo(save));
    Party_Copy(setup->parties[0], SaveData_GetParty(save));
    Bag_Copy(setup->bag, SaveData_GetBag(save));
    IndexProgress_Copy(setup->indexProgress, SaveData_GetIndexProgress(save));
    *FieldSaveState_GetCatchingZoneCounter(SaveData_GetFieldSaveState(save)) = static_cast<u16>(setup->ballCount);
}

// Carries over what the index gained and leaves party, bag and trainer info in the save as they
// were.
void BattleSetup_CopyIndexToSave(BattleSetup *setup, FieldSystem *fieldSystem)
{
    IndexProgress_Copy(setup->indexProgress, SaveData_GetIndexProgress(fieldSystem->saveData));
}

void BattleSetup_ApplyResults(BattleSetup *setup, FieldSystem *fieldSystem)
{
    if ((setup->battleType & BATTLE_TYPE_NO_RESULTS) != 0) {
        return;
    }
    BattleSetup_CopyResultsToSave(setup, fieldSystem);
}

namespace {

constexpr u32 kDemoNameBank = 553;
constexpr u16 kStarterVar = 0x4030;
constexpr u32 kDemoBall = 4;
constexpr u32 kDemoBalls = 20;
constexpr u32 kDemoPlayerLevel = 5;
constexpr u32 kDemoWildSpecies = 399;
constexpr u32 kDemoWildLevel = 2;

// The result differs from the player's own starter in each case: 387 gives 393, 390 gives 387, and
// 393 gives 390. An unset variable, 0, also ends at 390.
u32 DemoSpecies(u32 starter)
{
    switch (starter) {
    case 387:
        return 393;
    case 390:
        return 387;
    default:
        return 390;
    }
}

void AddDemoCreature(BattleSetup *setup, u32 species, u32 level, u32 slot)
{
    CreatureRecord creature;
    Creature_Init(&creature, species, level, CREATURE_IVS_RANDOM, 0, 0, CREATURE_OWNER_ID_RANDOM_NOT_SHINY, 0);
    BattleSetup_AddCreatureToParty(setup, &creature, slot);
}

// If the loader, the entry or the string is missing, the trainer keeps the name already in the
// setup. The string is freed once the name is set, and the loader on each path that opened it.
void SetDemoName(TrainerInfo *info, u32 entry, u32 heapId)
{
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, kDemoNameBank, heapId);
    if (loader == nullptr) {
        return;
    }
    if (entry < MessageLoader_GetCount(loader)) {
        if (String *name = MessageLoader_GetNewString(loader, entry)) {
            TrainerInfo_SetNameFromString(info, name);
            String_Free(name);
        }
    }
    MessageLoader_Free(loader);
}

} // namespace

BattleSetup *BattleSetup_NewCatchDemo(u32 heapId, FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    BattleSetup *setup = BattleSetup_New(heapId, BATTLE_TYPE_CATCH_DEMO);
    if (setup == nullptr) {
        return nullptr;
    }
    SaveData *save = fieldSystem->saveData;
    // XOR with 1 swaps 0 and 1, so a player of gender 0 gets companion 1. The same number picks
    // the name entry in the message bank.
    const u32 companion = TrainerInfo_GetGender(SaveData_GetTrainerInfo(save)) ^ 1u;
    SetDemoName(setup->trainerInfos[0], companion, heapId);
    TrainerInfo_SetGender(setup->trainerInfos[0], companion);
    BattleSetup_SetBackgroundAndTerrain(setup, fieldSystem);
    Options_Copy(SaveData_GetOptions(save), setup->options);
    setup->timeOfDay = Clock_GetTimeOfDay();
    // The player's bag is not copied into this setup, so the balls thrown here are not taken from
    // it.
    Bag_TryAddItem(setup->bag, kDemoBall, kDemoBalls, heapId);
    // A missing variable is treated as 0 and so leads to species 390.
    const u16 *starter = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kStarterVar);
    AddDemoCreature(setup, DemoSpecies(starter != nullptr ? *starter : 0), kDemoPlayerLevel, 0);
    AddDemoCreature(setup, kDemoWildSpecies, kDemoWildLevel, 1);
    // These blocks are borrowed from the save and the field system, as in TakeSaveParts. The
    // finished setup belongs to the caller.
    setup->boxStorage = SaveData_GetBoxStorage(save);
    setup->bagCursor = fieldSystem->bagCursor;
    setup->gameRecords = SaveData_GetGameRecords(save);
    setup->journalPage = static_cast<JournalPage *>(fieldSystem->journalPage);
    setup->mapId = fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
    setup->saveData = save;
    BattleSetup_SetPlayerSideTrainers(setup);
    return setup;
}
