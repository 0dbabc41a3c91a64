// Applications, scenes, gimmicks, props, special encounters, roamers, the
// in-game trade and the TV interviews from scripts. A roamer above 5, a
// trade above 3, a TV topic outside 1-19 and a party slot past the count
// give 0 and change nothing (logged); without a loaded trade 551-554 do
// nothing.
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_init.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/data/world/watch_save_data.h"
#include "game/field/day_care/day_care.h"
#include "game/field/map/map_header.h"
#include "game/field/menu/field_app_flows.h"
#include "game/field/process/field_system.h"
#include "game/field/process/field_watch.h"
#include "game/field/save/field_save_state.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_effects/progress/map_gimmick_init.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/field_effects/scenes/location_viewing.h"
#include "game/field_effects/scenes/ship_departure.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/battles/entry_rules_dialog.h"
#include "game/field_events/facilities/in_game_trade.h"
#include "game/field_events/gimmicks/lift_gimmick.h"
#include "game/field_events/gimmicks/prop_lift.h"
#include "game/field_events/scenes/camera_shake.h"
#include "game/field_events/scenes/egg_hatch_flow.h"
#include "game/field_events/scenes/field_scenes.h"
#include "game/field_events/scenes/hidden_move_effects.h"
#include "game/field_events/scenes/prop_events.h"
#include "game/field_events/scenes/script_scene_tasks.h"
#include "game/field_events/screens/accessory_exchange.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tv/tv_programmes.h"
#include "game/minigames/records_board/records_board.h"
#include "game/minigames/scratch_cards/scratch_cards.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/facilities/facility_app.h"
#include "game/scenes/script_scene_apps.h"
#include "game/scripts/engine/script_app_args.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/engine/script_sound_layer.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/trainer_info.h"
#include "game/system/records/misc_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/watch/watch_device.h"

#include <cstring>

namespace {

// Runs script commands that start applications and field scenes, keep their argument blocks or
// trade data in the script manager between commands, and feed the TV topics. A typical command
// reads its operands, checks that the run can go on, then starts a task or stores a value.
// Commands that start something return 1 only if the start succeeded, while plain queries store
// their answer and return 0. Some work spans several commands: the party screen, scratch cards and
// in-game trade each need a start or load first, then reads, then a free.
constexpr u32 kHeap = HEAP_ID_FIELD;
constexpr u8 kPartyModeChoose = 18;
// The party screen reports slot 7 for a cancelled choice and scripts are given 255 instead;
// ScriptCmd_GetChosenPartyCreature does the conversion.
constexpr u16 kPartyCancelled = 7;
constexpr u16 kSlotCancelled = 255;
// Scene ids that carry the field's facility record. Starting the application and waiting for it
// both test against this pair, so the two sides agree on when the record is involved.
constexpr u32 kFacilityKindsWithRecord[2] = { 5, 6 };
constexpr u32 kScoreInterview = 3;
constexpr u32 kSoundSceneGimmick6 = 65;
constexpr u32 kGimmickKind6 = 6;
constexpr u32 kGimmickKind7 = 7;
constexpr u32 kTvBankInterview = 621;
constexpr u32 kTvBankProgramme = 622;
constexpr u32 kTvBankInterlude = 623;
// Added to a topic number to get its entry in bank 621: topic 1 gives entry 3 and topic 19 gives
// entry 21.
constexpr u32 kTvTopicMessageOffset = 2;
constexpr u32 kTvTopicEggHatch = 8;
constexpr u32 kTvTopicMapWord = 6;
constexpr u32 kTvTopicCreature = 10;
constexpr u32 kTvTopic25 = 25;
constexpr u32 kTvTopic26 = 26;
// Byte offsets counted from the start of a TV record, not from the start of the TV block; callers
// add the record's own offset.
constexpr u32 kTvRecordKindByte = 1;
constexpr u32 kTvRecord2944Byte = 7;

// The TV block for reading: its CRC was checked when the save was loaded,
// and a fetch per command would check it again each time.
void *TvBlock(ScriptContext *context)
{
    return SaveData_GetBlock(ScriptContext_GetSaveData(context), SAVE_BLOCK_TV_DATA);
}

// No constructor runs here, so Block has to be a plain struct for which all zero bytes are a valid
// start. The result is null when the allocation fails, which is why callers test it before they
// fill in fields.
template <typename Block>
Block *NewCleared()
{
    auto *block = static_cast<Block *>(Heap_AllocFromHead(kHeap, sizeof(Block)));
    if (block != nullptr) {
        std::memset(block, 0, sizeof(Block));
    }
    return block;
}

s32 Started(bool started)
{
    return started ? 1 : 0;
}

// Registers the block under its kind, and later commands ask the manager for it by that same kind.
// The wait callback decides how long the block lives: ScriptApp_WaitAndFree suits screens with no
// result to read, while the other callbacks leave it for a later read or free it themselves.
s32 StartHeld(ScriptContext *context, ScriptAppKind kind, const ProcessTemplate *app, void *block,
    ScriptWaitCallback wait)
{
    return Started(ScriptApp_StartHeld(context, kind, app, block, wait));
}

using Flow = bool (*)(FieldTask *task);

// For flows that need nothing but the task. Without a flow task the flow is not called and the
// command returns 0.
s32 CallFlow(ScriptContext *context, Flow flow)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && flow(task));
}

// A field without a location reads as map 0, so the lookups built on this still get a number.
u32 CurrentMapId(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? static_cast<u32>(fieldSystem->location->mapId) : 0;
}

u32 PlaceNameId(const FieldSystem *fieldSystem)
{
    return MapHeader_GetPlaceNameId(CurrentMapId(fieldSystem));
}

// Valid slots run from 0 to count - 1: with three creatures, slot 2 is returned and slot 3 is
// logged and gives null. Callers take null as a reason to do nothing, so this is also their range
// check.
CreatureRecord *PartyCreature(ScriptContext *context, u32 slot)
{
    SaveData *save = ScriptContext_GetSaveData(context);
    if (save == nullptr) {
        return nullptr;
    }
    Party *party = SaveData_GetParty(save);
    if (slot >= Party_GetCount(party)) {
        Script_Log("script %u: party slot %u is past the party", context->scriptId, slot);
        return nullptr;
    }
    return Party_GetCreature(party, slot);
}

void SetSoundScene(u32 scene)
{
    ScriptSound_GetLayer()->setSceneAndPlayBgm(scene, 0, 1);
}

// The TV interview rows, topics 1-19.
using TvWordOp = void (*)(ScriptContext *context, void *tv, StringTemplate *words);
using TvTestOp = bool (*)(ScriptContext *context, void *tv);
using TvRecordOp = void (*)(ScriptContext *context, u32 topic, u32 value);

// Records the answer twice, once as a topic together with the current map's place name and once as
// an interview in the save. It reads the field system and save without testing them, so the caller
// checks Running first.
void RecordInterview(ScriptContext *context, u32 topic, u32 value)
{
    TvTopic_Record(topic, value, PlaceNameId(context->fieldSystem), 0);
    TvInterview_Record(ScriptContext_GetSaveData(context), topic, value);
}

// The first byte of a record tells whether it is filled; its contents start after that byte.
bool RecordPresent(void *tv, u32 offset)
{
    return TvData_GetByte(tv, offset) != 0;
}

bool Test2(ScriptContext *, void *tv)
{
    return RecordPresent(tv, TV_RECORD_2940);
}

// Asks the watch data in the save and ignores the TV block, so this topic does not depend on a
// stored record.
bool Test6(ScriptContext *context, void *)
{
    return WatchSaveData_HasWatch(SaveData_GetWatchSaveData(ScriptContext_GetSaveData(context))) != 0;
}

bool Test7(ScriptContext *, void *tv)
{
    return RecordPresent(tv, TV_RECORD_2892);
}

// Looks at photo 0 only; photos at other indexes do not make the topic available.
bool Test9(ScriptContext *context, void *)
{
    return DressUpData_HasPhoto(SaveData_GetDressUpData(ScriptContext_GetSaveData(context)), 0) != 0;
}

bool Test11(ScriptContext *, void *tv)
{
    return RecordPresent(tv, TV_RECORD_2938);
}

bool Test13(ScriptContext *, void *tv)
{
    return RecordPresent(tv, TV_RECORD_2902);
}

bool Test14(ScriptContext *, void *tv)
{
    return RecordPresent(tv, TV_RECORD_2952);
}

bool Test19(ScriptContext *, void *tv)
{
    return RecordPresent(tv, TV_RECORD_2982);
}

void Words4(ScriptContext *context, void *, StringTemplate *words)
{
    CreatureRecord *first = Party_GetFirstNonEgg(SaveData_GetParty(ScriptContext_GetSaveData(context)));
    // A party without a non-egg creature leaves word slot 0 as it was.
    if (first != nullptr) {
        StringTemplate_SetSpeciesName(words, 0, Creature_GetBoxForm(first));
    }
}

// The running applet's name; without a device the saved applet's.
void Words6(ScriptContext *context, void *, StringTemplate *words)
{
    s32 applet = WatchDevice_GetRunningApplet(FieldSystem_GetWatchDevice(context->fieldSystem));
    // A negative number means that no applet is running, so the saved one is used instead.
    if (applet < 0) {
        SaveData *save = ScriptContext_GetSaveData(context);
        const u32 saved = save != nullptr ? WatchSaveData_GetShownApplet(SaveData_GetWatchSaveData(save)) : 0;
        // A saved number at or past WATCH_APPLET_COUNT becomes 0, as does a missing save, so a bad
        // saved value cannot ask the text bank for an entry beyond the applets.
        applet = saved < WATCH_APPLET_COUNT ? static_cast<s32>(saved) : 0;
    }
    StringTemplate_SetFromBank457(words, 0, static_cast<u32>(applet));
}

void Words13(ScriptContext *, void *tv, StringTemplate *words)
{
    // The word is a 16-bit value two bytes into the record, past the filled marker at byte 0.
    // Topic 14 reads its own record in the same layout.
    StringTemplate_SetSpeciesWord(words, 0, TvData_GetU16(tv, TV_RECORD_2902 + 2));
}

void Words14(ScriptContext *, void *tv, StringTemplate *words)
{
    StringTemplate_SetSpeciesWord(words, 0, TvData_GetU16(tv, TV_RECORD_2952 + 2));
}

// Rebuilds the name stored in record 2982 as a String, one 16-bit code at a time, and puts it in
// word slot 0. If the string cannot be allocated, the slot keeps what it had.
void Words19(ScriptContext *, void *tv, StringTemplate *words)
{
    // One place more than the longest name leaves room for the end mark.
    String *name = String_New(TV_RECORD_NAME_LENGTH + 1, kHeap);
    if (name == nullptr) {
        return;
    }
    for (u32 i = 0; i < TV_RECORD_NAME_LENGTH; i++) {
        const u16 code = TvData_GetU16(tv, TV_RECORD_2982 + TV_RECORD_NAME_OFFSET + 2 * i);
        // A short name stops at its end mark, while a name that fills all its places has none and
        // is ended by the loop's limit.
        if (code == CHAR_END) {
            break;
        }
        String_AppendChar(name, code);
    }
    StringTemplate_SetSlot(words, 0, name, nullptr);
    // The string is temporary and is freed once the slot is set, so nothing may use this pointer
    // afterwards.
    String_Free(name);
}

// How one interview topic behaves. A null record means that an answer is not written to the TV
// data, null words mean that the question has no word to fill in, and a null test means that the
// topic has no condition beyond the general topic check.
struct TvInterviewRow {
    TvRecordOp record;
    TvWordOp words;
    TvTestOp test;
};

// The position is the topic number less one, so rows must not be moved or dropped: topic 13 is at
// index 12 and uses Words13 and Test13. The rows with three nulls (topics 1, 3, 5, 8 and 12) keep
// the numbering intact and are still accepted as interviews.
constexpr TvInterviewRow kTvInterviews[TV_INTERVIEW_TOPIC_LAST] = {
    { nullptr, nullptr, nullptr },
    { RecordInterview, nullptr, Test2 },
    { nullptr, nullptr, nullptr },
    { RecordInterview, Words4, nullptr },
    { nullptr, nullptr, nullptr },
    { RecordInterview, Words6, Test6 },
    { RecordInterview, nullptr, Test7 },
    { nullptr, nullptr, nullptr },
    { RecordInterview, nullptr, Test9 },
    { RecordInterview, nullptr, nullptr },
    { RecordInterview, nullptr, Test11 },
    { nullptr, nullptr, nullptr },
    { RecordInterview, Words13, Test13 },
    { RecordInterview, Words14, Test14 },
    { RecordInterview, nullptr, nullptr },
    { RecordInterview, nullptr, nullptr },
    { RecordInterview, nullptr, nullptr },
    { RecordInterview, nullptr, nullptr },
    { RecordInterview, Words19, Test19 },
};

// Guards the table lookup: topic 0 would wrap to a huge index and topic 20 would read past the
// last row. Both are logged and give null.
const TvInterviewRow *InterviewRow(ScriptContext *context, u32 topic)
{
    if (topic < TV_INTERVIEW_TOPIC_FIRST || topic > TV_INTERVIEW_TOPIC_LAST) {
        Script_Log("script %u: TV topic %u is no interview", context->scriptId, topic);
        return nullptr;
    }
    return &kTvInterviews[topic - 1];
}

// Two checks have to pass: the general one for the topic, then the row's own if it has one. A row
// without a test is therefore available as soon as Tv_CheckTopic accepts it.
bool InterviewAvailable(ScriptContext *context, u32 topic)
{
    const TvInterviewRow *row = InterviewRow(context, topic);
    void *tv = TvBlock(context);
    if (row == nullptr || Tv_CheckTopic(tv, 1, topic) == 0) {
        return false;
    }
    return row->test == nullptr || row->test(context, tv);
}

// Besides the run still going on, this promises a save, which the commands below then use without
// testing it again.
bool Running(ScriptContext *context)
{
    return !ScriptContext_HasEnded(context) && ScriptContext_GetSaveData(context) != nullptr;
}

// Gives null both after the run has ended and when no trade is loaded, so the trade commands need
// a single test. The manager keeps ownership; the pointer is only borrowed.
InGameTrade *HeldTrade(ScriptContext *context)
{
    if (ScriptContext_HasEnded(context)) {
        return nullptr;
    }
    void *held = ScriptEffect_Get(ScriptContext_GetManager(context), SCRIPT_EFFECT_IN_GAME_TRADE);
    return static_cast<InGameTrade *>(held);
}

// Gives the manager a callback that takes a void pointer, so it can free the trade without knowing
// its type.
void FreeTrade(void *trade)
{
    InGameTrade_Free(static_cast<InGameTrade *>(trade));
}

// Only waits and leaves the argument block held, because ScriptCmd_GetScratchCardResult reads the
// prizes from it later. ScriptCmd_FreeScratchCards ends its life.
s32 WaitScratchCards(ScriptContext *context)
{
    return ScriptApp_WaitNoProcess(context);
}

} // namespace

s32 ScriptCmd_HatchEgg(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    if (task == nullptr) {
        return 0;
    }
    CreatureRecord *egg = Party_FindHatchableEgg(SaveData_GetParty(ScriptContext_GetSaveData(context)));
    // Whether an application can start is settled before the topic is recorded, so a hatch refused
    // here leaves no TV entry.
    if (egg == nullptr || !ScriptApp_CanStart(context)) {
        return 0;
    }
    TvTopic_Record(kTvTopicEggHatch, Creature_GetValue(egg, CREATURE_VALUE_SPECIES, nullptr),
        PlaceNameId(context->fieldSystem), 0);
    TvTopic_RecordEggHatch(context->fieldSystem, egg);
    SaveData *save = ScriptContext_GetSaveData(context);
    const u32 mapId = CurrentMapId(context->fieldSystem);
    // This block is a local variable, so its address is good only until the command returns. The
    // music is taken from the current map's daytime entry whatever the hour.
    const EggHatchStart start { egg, SaveData_GetOptions(save), SaveData_GetTrainerInfo(save),
        static_cast<u16>(MapHeader_GetDayMusic(mapId)) };
    return Started(FieldSystem_StartEggHatch(task, &start));
}

static s32 ShowCertificate(ScriptContext *context, u32 kind)
{
    // Tested before the allocation, so a refused start leaves no block behind. The two certificate
    // commands differ only in the kind they pass, 0 or 1.
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<CertificateArgs>();
    if (args != nullptr) {
        *args = CertificateArgs { ScriptContext_GetSaveData(context), kind };
    }
    return StartHeld(context, SCRIPT_APP_CERTIFICATE, &Certificate_ProcessTemplate, args, ScriptApp_WaitAndFree);
}

s32 ScriptCmd_ShowCertificate(ScriptContext *context)
{
    return ShowCertificate(context, 0);
}

s32 ScriptCmd_ShowCertificate1(ScriptContext *context)
{
    return ShowCertificate(context, 1);
}

s32 ScriptCmd_ChoosePartyCreature(ScriptContext *context)
{
    // The operand is read before the start check, so the script position has moved past it even
    // when the command is refused.
    const u16 argument = ScriptContext_ReadValue(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    PartyMenuArgs *args = PartyMenuArgs_New(kHeap, ScriptContext_GetSaveData(context), context->fieldSystem,
        static_cast<u8>(argument), kPartyModeChoose);
    // The plain wait keeps the block after the screen closes; ScriptCmd_GetChosenPartyCreature
    // takes the choice out of it and frees it.
    return StartHeld(context, SCRIPT_APP_PARTY_MENU, &PartyMenu_ProcessTemplate, args, ScriptApp_WaitNoProcess);
}

// Reads the finished party screen's choice. It works once for each screen shown, because it frees
// the block that holds the answer.
s32 ScriptCmd_GetChosenPartyCreature(ScriptContext *context)
{
    u16 *slot = ScriptContext_ReadVarPointer(context);
    u16 *second = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    auto* args
        = static_cast<PartyMenuArgs*>(ScriptAppArgs_Get(ScriptContext_GetManager(context), SCRIPT_APP_PARTY_MENU));
    if (args == nullptr) {
        Script_Log("script %u: no party screen to read at offset 0x%X", context->scriptId, context->pc);
        return 0;
    }
    // Slot 2 is stored as 2, while the screen's cancel value 7 is stored as 255.
    ScriptVar_Store(slot, args->slot == kPartyCancelled ? kSlotCancelled : args->slot);
    // The second variable is a plain yes or no: any resultAction other than 1 gives 0.
    ScriptVar_Store(second, args->resultAction == 1 ? 1 : 0);
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
    return 0;
}

// The complex frees the tower's record with 134: when it ends in a tower
// room without the record, the field forgets it, so nothing freed stays
// reachable.
static s32 WaitFacilityApp(ScriptContext *context)
{
    // Returning 0 keeps the wait going, and nothing is read or freed until the application has
    // gone.
    if (ScriptApp_WaitNoProcess(context) == 0) {
        return 0;
    }
    const auto *args = static_cast<const FacilityAppArgs *>(
        ScriptAppArgs_Get(ScriptContext_GetManager(context), SCRIPT_APP_FACILITY_HOST));
    // The scene id is read from the block after the application has ended, so it is the id left
    // there that counts, not the script's operand.
    const bool towerRoom = args != nullptr
        && (args->sceneId == kFacilityKindsWithRecord[0] || args->sceneId == kFacilityKindsWithRecord[1]);
    // A null facilityState here tells the field to drop its own pointer as well. This has to
    // happen before the block is freed, because the decision is read from it.
    if (towerRoom && args->facilityState == nullptr && context->fieldSystem != nullptr) {
        context->fieldSystem->facilityCommandData = nullptr;
    }
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
    return 1;
}

s32 ScriptCmd_RunFacilityApp(ScriptContext *context)
{
    const u8 kind = ScriptContext_ReadByte(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<FacilityAppArgs>();
    if (args != nullptr) {
        FieldSystem *fieldSystem = context->fieldSystem;
        SaveData *save = fieldSystem->saveData;
        const bool withRecord = kind == kFacilityKindsWithRecord[0] || kind == kFacilityKindsWithRecord[1];
        // Kinds 5 and 6 get the field's own record, shared and not copied; another kind, such as
        // 4, gets null.
        args->facilityState = withRecord ? fieldSystem->facilityCommandData : nullptr;
        args->options = SaveData_GetOptions(save);
        args->save = save;
        args->journalPage = fieldSystem->journalPage;
        args->bagCursor = fieldSystem->bagCursor;
        args->mapId = CurrentMapId(fieldSystem);
        args->battleExtraState = fieldSystem->battleExtraState;
        // WaitFacilityApp reads this field again at the end to decide about the record.
        args->sceneId = kind;
    }
    return StartHeld(context, SCRIPT_APP_FACILITY_HOST, &FacilityApp_ProcessTemplate, args, WaitFacilityApp);
}

// The operands are 16 bits wide but the screen's fields are narrower. Mode and kind keep only
// their low byte, so 256 becomes 0, and species becomes signed, so 65535 is passed as -1.
s32 ScriptCmd_ShowRecordsBoard(ScriptContext *context)
{
    const u16 mode = ScriptContext_ReadValue(context);
    const u16 kind = ScriptContext_ReadValue(context);
    const u16 species = ScriptContext_ReadValue(context);
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<RecordsBoardArgs>();
    if (args != nullptr) {
        *args = RecordsBoardArgs { ScriptContext_GetSaveData(context), static_cast<u8>(mode), static_cast<u8>(kind),
            static_cast<s16>(species) };
    }
    return StartHeld(context, SCRIPT_APP_RECORDS_BOARD, &RecordsBoard_ProcessTemplate, args, ScriptApp_WaitAndFree);
}

s32 ScriptCmd_PlayScratchCards(ScriptContext *context)
{
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    auto *args = NewCleared<ScratchCardArgs>();
    if (args != nullptr) {
        // Only the save is filled in. The prize fields start at zero from NewCleared, so a card
        // for which nothing is written reads back as item 0 and count 0.
        args->save = ScriptContext_GetSaveData(context);
    }
    return StartHeld(context, SCRIPT_APP_SCRATCH_CARDS, &ScratchCard_ProcessTemplate, args, WaitScratchCards);
}

// Copies one card's prize into two variables. The block stays held, so a script can ask for each
// card in turn before it frees them.
s32 ScriptCmd_GetScratchCardResult(ScriptContext *context)
{
    const u16 card = ScriptContext_ReadValue(context);
    u16 *first = ScriptContext_ReadVarPointer(context);
    u16 *second = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    auto* args = static_cast<ScratchCardArgs*>(
        ScriptAppArgs_Get(ScriptContext_GetManager(context), SCRIPT_APP_SCRATCH_CARDS));
    // The card number is checked before it indexes the prize arrays. A bad number or a missing
    // block stores 0 in both variables, so no old value is taken for a prize.
    if (card >= SCRATCH_CARDS || args == nullptr) {
        Script_Log("script %u: scratch card %u has no result", context->scriptId, card);
        ScriptVar_Store(first, 0);
        ScriptVar_Store(second, 0);
        return 0;
    }
    ScriptVar_Store(first, args->prizeItems[card]);
    ScriptVar_Store(second, args->prizeCounts[card]);
    return 0;
}

// Drops the block that PlayScratchCards left held, so it belongs after the last result has been
// read. The call names no kind: it frees the arguments the manager is holding. It returns 1
// whatever was there.
s32 ScriptCmd_FreeScratchCards(ScriptContext *context)
{
    ScriptAppArgs_Free(ScriptContext_GetManager(context));
    return 1;
}

s32 ScriptCmd_PlaySlotMachine(ScriptContext *context)
{
    const u16 machine = ScriptContext_ReadValue(context);
    // The machine runs as the field's child process.
    FieldTask *task = ScriptApp_GetFlowTask(context);
    // With no flow task the machine is not called and the command returns 0.
    return Started(task != nullptr && FieldTask_CallSlotMachine(task, machine));
}

s32 ScriptCmd_ShowListScreen(ScriptContext *context)
{
    return CallFlow(context, AccessoryExchange_StartTask);
}

s32 ScriptCmd_RunCommActionScreen(ScriptContext *context)
{
    return CallFlow(context, FieldTask_CallCommActionScreen);
}

// Takes an operand besides the task, which the Flow signature has no room for, so the null test of
// CallFlow is repeated here.
s32 ScriptCmd_ShowRankingBoard(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && FieldTask_CallRankingBoard(task, kind));
}

s32 ScriptCmd_RunStoryScene(ScriptContext *context)
{
    // The cutscene is a child application: only where one can start.
    if (!ScriptApp_CanStart(context)) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    // The flow task is still tested on its own, because the cutscene is called through it.
    return Started(task != nullptr && FieldSystem_StartStoryCutscene(task, ScriptContext_GetSaveData(context)));
}

// The save itself is the application's argument. No block is allocated or held, so the plain wait
// is enough and there is nothing to free afterwards.
s32 ScriptCmd_RunTitleDemoScene(ScriptContext *context)
{
    return Started(ScriptApp_Start(
        context, &TitleDemo_ProcessTemplate, ScriptContext_GetSaveData(context), ScriptApp_WaitNoProcess));
}

s32 ScriptCmd_RunFieldScreen569(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    // The address of the variable goes to the dialog; this command stores no answer itself.
    return Started(task != nullptr && EntryRulesDialog_StartTask(context->fieldSystem, result));
}

// Runs one step at once and stores its answer before it returns 1. It returns 0 without touching
// the variable when the run has ended or there is no field.
s32 ScriptCmd_SceneControl(ScriptContext *context)
{
    const u8 step = ScriptContext_ReadByte(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context) || context->fieldSystem == nullptr) {
        return 0;
    }
    ScriptVar_Store(result, FieldScene_Control(context->fieldSystem, step));
    return 1;
}

s32 ScriptCmd_InitGimmickKind6(ScriptContext *context)
{
    if (!ScriptContext_HasEnded(context)) {
        MapGimmick_InitPropPosition(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_RunGimmickKind6Scene(ScriptContext *context)
{
    // The two operands are fetched differently: the first goes through ScriptContext_ReadVarIn and
    // the second is a raw 16-bit number. Script data has to keep this order.
    const u16 value = ScriptContext_ReadVarIn(context);
    const u16 b = ScriptContext_ReadU16(context);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    // Tested before the sound scene is set, so a ride with no task to run on leaves the music
    // alone.
    if (task == nullptr) {
        return 0;
    }
    SetSoundScene(kSoundSceneGimmick6);
    return Started(PropLift_StartRide(task, value, b));
}

s32 ScriptCmd_CheckGimmickKind6(ScriptContext *context)
{
    const u16 a = ScriptContext_ReadU16(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    // The block is fetched only to make sure that gimmick data can be reached. Its contents are
    // not used here; PropLift_IsAtStop works from the field system.
    void *state = ScriptContext_GetSaveBlock(context, SaveData_GetMapGimmickState);
    if (ScriptContext_HasEnded(context) || state == nullptr || context->fieldSystem == nullptr) {
        return 0;
    }
    ScriptVar_Store(result, PropLift_IsAtStop(context->fieldSystem, a));
    return 0;
}

s32 ScriptCmd_InitGimmickKind7(ScriptContext *context)
{
    // The save block serves as the guard: without one the lift is not set up.
    if (ScriptContext_GetSaveBlock(context, SaveData_GetMapGimmickState) != nullptr) {
        MapGimmick_InitLift(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_RunGimmickKind7Scene(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && LiftGimmick_Ride(context->fieldSystem, task));
}

// Stores 1 or 0 for the lift's entry flag. If the run has ended or the gimmick data cannot be
// reached, the variable keeps its old value, so a script should not count on a 0 in that case.
s32 ScriptCmd_CheckGimmickKind7(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    void *state = ScriptContext_GetSaveBlock(context, SaveData_GetMapGimmickState);
    if (ScriptContext_HasEnded(context) || state == nullptr) {
        return 0;
    }
    ScriptVar_Store(result, LiftGimmick_GetEntryFlag(context->fieldSystem) ? 1 : 0);
    return 0;
}

// The count goes to the event unchecked, so limits on it are up to PropEvent_PlacePieces.
// ScriptCmd_RunPropScene507 has the same shape with the quiet call.
s32 ScriptCmd_RunPropScene123(ScriptContext *context)
{
    const u16 count = ScriptContext_ReadValue(context);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && PropEvent_PlacePieces(task, count));
}

// Reads the animation first and the number of plays second; swapping the reads would swap their
// meaning for existing scripts.
s32 ScriptCmd_RunPropScene498(ScriptContext *context)
{
    const u16 animation = ScriptContext_ReadValue(context);
    const u16 plays = ScriptContext_ReadValue(context);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && PropEvent_PlayDoor(task, animation, plays));
}

s32 ScriptCmd_RunPropScene507(ScriptContext *context)
{
    const u16 count = ScriptContext_ReadValue(context);
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && PropEvent_PlacePiecesQuiet(task, count));
}

// Reads two bytes and then three values, all before any check, and returns 0 if the departure
// cannot start.
s32 ScriptCmd_RunPropScene573(ScriptContext *context)
{
    const u8 kind = ScriptContext_ReadByte(context);
    const u8 direction = ScriptContext_ReadByte(context);
    const u16 map = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    // The departure is a child of the run's own task, which is the field's
    // innermost one only while nothing else was called in this step.
    if (!Running(context) || ScriptContext_GetFlowTask(context) == nullptr) {
        return 0;
    }
    return Started(ShipDeparture_Start(context->fieldSystem, kind, direction, map, x, z));
}

// Loads the lift animations under a key. The two play commands read a key of the same form to say
// which animations they mean.
s32 ScriptCmd_CreatePropAnimation(ScriptContext *context)
{
    const u8 key = ScriptContext_ReadByte(context);
    if (!ScriptContext_HasEnded(context) && context->fieldSystem != nullptr) {
        PropEvent_LoadLiftAnims(context->fieldSystem, key);
    }
    return 0;
}

// Shared by the two play commands, which differ only in the index: 0 for the plain command and 1
// for the reverse one. The key is read even if the run has ended.
static s32 PlayLiftAnim(ScriptContext *context, u32 index)
{
    const u8 key = ScriptContext_ReadByte(context);
    if (!ScriptContext_HasEnded(context) && context->fieldSystem != nullptr) {
        PropEvent_PlayLiftAnim(context->fieldSystem, key, index);
    }
    return 0;
}

s32 ScriptCmd_PlayPropAnimation(ScriptContext *context)
{
    return PlayLiftAnim(context, 0);
}

s32 ScriptCmd_PlayPropAnimationReverse(ScriptContext *context)
{
    return PlayLiftAnim(context, 1);
}

// Takes no operands and works on the field at once, unlike the scene command after it, which needs
// a flow task to run on.
s32 ScriptCmd_SetProp496Animations(ScriptContext *context)
{
    if (context->fieldSystem != nullptr) {
        PropEvent_SetRestState(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_RunProp496Scene(ScriptContext *context)
{
    FieldTask *task = ScriptContext_GetFlowTask(context);
    return Started(task != nullptr && PropEvent_RunSequence(task));
}

s32 ScriptCmd_StartHiddenMoveEffect(ScriptContext *context)
{
    const u16 mode = ScriptContext_ReadValue(context);
    u16 *done = ScriptContext_ReadVarPointer(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    // The valid modes are 0 to HIDDEN_MOVE_EFFECT_KINDS - 1. A mode outside them starts no effect
    // and leaves the done variable unwritten, and the command still returns 1.
    if (mode >= HIDDEN_MOVE_EFFECT_KINDS) {
        Debug_AssertFailed();
        Script_Log("script %u: hidden-move effect mode %u is none", context->scriptId, mode);
        return 1;
    }
    // The effect receives the address of the done variable, so that variable's storage has to
    // outlast this command.
    HiddenMoveEffect_StartScriptEffect(context->fieldSystem, done, mode, HEAP_ID_FIELD_TASK);
    return 1;
}

s32 ScriptCmd_ShakeCamera(ScriptContext *context)
{
    const u16 kind = ScriptContext_ReadValue(context);
    // Only 0 selects the short shake; 1, 5 or another value gives the long one.
    return CallFlow(context, kind == 0 ? CameraShake_StartShort : CameraShake_StartLong);
}

s32 ScriptCmd_NewDailyEncounterPair(ScriptContext *context)
{
    if (Running(context)) {
        SpecialEncounter_NewDailyPair(ScriptContext_GetSaveData(context));
    }
    return 0;
}

// The variable is written only while the run is alive and has a save; otherwise it keeps its old
// value.
s32 ScriptCmd_GetDailyEncounter(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (Running(context)) {
        ScriptVar_Store(result, SpecialEncounter_GetDaily(ScriptContext_GetSaveData(context)));
    }
    return 0;
}

// The five-spot viewing of the area.
s32 ScriptCmd_RunSpecialEncounterSetup(ScriptContext *context)
{
    return CallFlow(context, LocationViewing_Call);
}

s32 ScriptCmd_MarkSpecialEncounterFlag(ScriptContext *context)
{
    if (Running(context)) {
        SpecialEncounter_MarkFlag(ScriptContext_GetSaveData(context));
    }
    return 0;
}

s32 ScriptCmd_StartRoamer(ScriptContext *context)
{
    const u8 roamer = ScriptContext_ReadByte(context);
    if (!Running(context)) {
        return 0;
    }
    // Checked after Running, so an ended run is not logged for a bad number. The save's roamers
    // are touched only once the number is known to be in range.
    if (roamer >= ROAMER_SLOT_COUNT) {
        Script_Log("script %u: roamer %u is none", context->scriptId, roamer);
        return 0;
    }
    Roamers_Create(ScriptContext_GetSaveData(context), roamer);
    return 0;
}

// First step of a trade: builds the offer and hands it to the script manager. The species queries,
// the trade itself and the free command all look it up there.
s32 ScriptCmd_LoadInGameTrade(ScriptContext *context)
{
    const u8 trade = ScriptContext_ReadByte(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (trade >= IN_GAME_TRADE_COUNT) {
        Script_Log("script %u: in-game trade %u is none", context->scriptId, trade);
        return 0;
    }
    InGameTrade *offer = InGameTrade_New(kHeap, trade);
    // The number was in range but the offer could not be built. Nothing is held in that case, so
    // the later trade commands find no trade and do nothing.
    if (offer == nullptr) {
        Script_Log("script %u: in-game trade %u cannot be read", context->scriptId, trade);
        return 0;
    }
    // From here on the manager owns the offer and FreeTrade is how it gets rid of it, so this
    // command must not free it.
    ScriptEffect_Hold(ScriptContext_GetManager(context), offer, SCRIPT_EFFECT_IN_GAME_TRADE, FreeTrade);
    return 0;
}

s32 ScriptCmd_GetTradeOfferedSpecies(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const InGameTrade *trade = HeldTrade(context);
    // Without a loaded trade the variable keeps its old value instead of getting 0. The query for
    // the wanted species behaves the same way.
    if (trade != nullptr) {
        ScriptVar_Store(result, InGameTrade_GetOfferedSpecies(trade));
    }
    return 0;
}

s32 ScriptCmd_GetTradeWantedSpecies(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const InGameTrade *trade = HeldTrade(context);
    if (trade != nullptr) {
        ScriptVar_Store(result, InGameTrade_GetRequestedSpecies(trade));
    }
    return 0;
}

s32 ScriptCmd_RunInGameTrade(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    InGameTrade *trade = HeldTrade(context);
    // The creature is fetched only to prove that the slot is in the party; the trade itself gets
    // the slot number. With three creatures, slot 3 is logged here and no task starts.
    if (trade == nullptr || PartyCreature(context, slot) == nullptr) {
        return 0;
    }
    FieldTask *task = ScriptContext_GetFlowTask(context);
    // The trade stays held after this call, because the task works with the same object. Scripts
    // release it with ScriptCmd_FreeInGameTrade once the task is done.
    return Started(InGameTrade_StartTask(task, trade, slot, kHeap));
}

s32 ScriptCmd_FreeInGameTrade(ScriptContext *context)
{
    // The release call names no kind, so this test comes first: without it, a different held
    // effect could be released when no trade is loaded.
    if (HeldTrade(context) != nullptr) {
        ScriptEffect_Release(ScriptContext_GetManager(context));
    }
    return 0;
}

// The first number picks a job, and each job has its own operand list. Those operands are read
// before Running is tested, so the script position comes out the same whether or not the job is
// done. An unknown number reads nothing more.
s32 ScriptCmd_TvControl(ScriptContext *context)
{
    const u16 sub = ScriptContext_ReadU16(context);
    FieldSystem *fieldSystem = context->fieldSystem;
    switch (sub) {
    case 0: {
        u16 *result = ScriptContext_ReadVarPointer(context);
        if (Running(context)) {
            ScriptVar_Store(result, TvBroadcast_GetState(fieldSystem));
        }
        break;
    }
    case 1: {
        const u16 kind = ScriptContext_ReadU16(context);
        u16 *bank = ScriptContext_ReadVarPointer(context);
        u16 *entry = ScriptContext_ReadVarPointer(context);
        if (Running(context)) {
            // The variables receive a text bank and an entry in it, here bank 622, so the script
            // can show the message itself.
            ScriptVar_Store(bank, kTvBankProgramme);
            ScriptVar_Store(entry, TvProgramme_GetMessageEntry(fieldSystem, kind));
        }
        break;
    }
    case 2:
        if (Running(context)) {
            TvBroadcast_SetSlotDone(fieldSystem);
        }
        break;
    case 3: {
        const u16 topic = ScriptContext_ReadValue(context);
        u16 *first = ScriptContext_ReadVarPointer(context);
        u16 *entry = ScriptContext_ReadVarPointer(context);
        StringTemplate *words = ScriptContext_GetStringTemplate(context);
        // The topic's text needs the word template as well, so without one neither variable is
        // passed on or changed.
        if (Running(context) && words != nullptr) {
            TvBroadcast_BroadcastTopic(fieldSystem, words, topic, first, entry);
        }
        break;
    }
    // Needs no input from the script: the field picks the entry, and the bank is always 623 when
    // one is stored.
    case 4: {
        u16 *bank = ScriptContext_ReadVarPointer(context);
        u16 *entry = ScriptContext_ReadVarPointer(context);
        if (Running(context)) {
            ScriptVar_Store(bank, kTvBankInterlude);
            ScriptVar_Store(entry, TvInterlude_Pick(fieldSystem));
        }
        break;
    }
    case 5: {
        const u16 own = ScriptContext_ReadValue(context);
        const u16 broadcast = ScriptContext_ReadValue(context);
        u16 *result = ScriptContext_ReadVarPointer(context);
        if (Running(context)) {
            // Takes two topic numbers from the script as candidates, whereas job 6 chooses without
            // any and needs only the result variable.
            ScriptVar_Store(result, TvBroadcast_ChooseTopic(fieldSystem, own, broadcast));
        }
        break;
    }
    case 6: {
        u16 *result = ScriptContext_ReadVarPointer(context);
        if (Running(context)) {
            ScriptVar_Store(result, TvBroadcast_ChooseTopicAny(fieldSystem));
        }
        break;
    }
    default:
        break;
    }
    return 0;
}

// Sub 0 prepares a question and gives back its bank and entry; sub 1 takes the answer. Topic 13,
// for example, fills word slot 0 through Words13 and gives bank 621 and entry 15, and the answer
// then goes through RecordInterview.
s32 ScriptCmd_TvInterview(ScriptContext *context)
{
    const u16 sub = ScriptContext_ReadU16(context);
    if (sub == 0) {
        const u16 topic = ScriptContext_ReadValue(context);
        u16 *bank = ScriptContext_ReadVarPointer(context);
        u16 *entry = ScriptContext_ReadVarPointer(context);
        // Running comes before the row lookup, so an ended run is not logged as a bad topic.
        const TvInterviewRow *row = Running(context) ? InterviewRow(context, topic) : nullptr;
        if (row == nullptr) {
            // Entry 0 marks the failure. Real entries start at 3, so the two cannot be confused;
            // the bank variable is left as it was.
            ScriptVar_Store(entry, 0);
            return 0;
        }
        StringTemplate *words = ScriptContext_GetStringTemplate(context);
        if (row->words != nullptr && words != nullptr) {
            row->words(context, TvBlock(context), words);
        }
        ScriptVar_Store(bank, kTvBankInterview);
        ScriptVar_Store(entry, topic + kTvTopicMessageOffset);
    } else if (sub == 1) {
        const u16 topic = ScriptContext_ReadValue(context);
        const u16 value = ScriptContext_ReadValue(context);
        // The third operand is not used but has to be read, or the next command would start in the
        // middle of this one's data.
        ScriptContext_ReadValue(context);
        const TvInterviewRow *row = Running(context) ? InterviewRow(context, topic) : nullptr;
        if (row == nullptr) {
            return 0;
        }
        // A row without a record step, such as topic 8, skips this, and the interview still adds
        // to the score below.
        if (row->record != nullptr) {
            row->record(context, topic, value);
        }
        GameRecords_AddScore(SaveData_GetGameRecords(ScriptContext_GetSaveData(context)), kScoreInterview);
    }
    return 0;
}

s32 ScriptCmd_CheckTvInterviewAvailable(ScriptContext *context)
{
    const u16 topic = ScriptContext_ReadValue(context);
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (Running(context)) {
        // A topic outside the table is logged and stored as 0, the same answer as for an interview
        // that is not available.
        ScriptVar_Store(result, InterviewAvailable(context, topic) ? 1 : 0);
    }
    return 0;
}

// The second operand means different things: for sub 0 it is a party slot and for subs 1 and 2 it
// is a value to store. It is read before the switch, so an unknown sub consumes it too and changes
// nothing.
s32 ScriptCmd_SetTvRecord2902(ScriptContext *context)
{
    const u16 sub = ScriptContext_ReadU16(context);
    const u16 value = ScriptContext_ReadValue(context);
    if (!Running(context)) {
        return 0;
    }
    void *tv = TvBlock(context);
    switch (sub) {
    case 0:
        // A slot past the party gives null, and the record then keeps its old contents.
        if (CreatureRecord *creature = PartyCreature(context, value); creature != nullptr) {
            TvRecord2902_FillFromCreature(tv, creature, 4);
        }
        break;
    case 1:
        TvRecord2902_SetKind1(tv, value);
        break;
    case 2:
        TvRecord2902_SetKind2(tv, value);
        break;
    default:
        break;
    }
    return 0;
}

s32 ScriptCmd_RecordTvTopic6(ScriptContext *context)
{
    const u16 value = ScriptContext_ReadValue(context);
    if (Running(context)) {
        // Unlike topic 10, this entry carries the current map's place name.
        TvTopic_Record(kTvTopicMapWord, value, PlaceNameId(context->fieldSystem), 0);
        TvTopic_RecordItemAtPlace(context->fieldSystem, value);
    }
    return 0;
}

s32 ScriptCmd_RecordTvTopic10(ScriptContext *context)
{
    const u16 slot = ScriptContext_ReadValue(context);
    // The party is looked up only in a live run, so this single null test covers an ended run, a
    // missing save and a bad slot.
    CreatureRecord *creature = Running(context) ? PartyCreature(context, slot) : nullptr;
    if (creature != nullptr) {
        // The third argument is the party slot here, where topics 6 and 8 pass a place name id.
        TvTopic_Record(kTvTopicCreature, Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr), slot, 0);
        TvTopic_RecordNickname(context->fieldSystem, creature);
    }
    return 0;
}

s32 ScriptCmd_RecordTvPartyTopic(ScriptContext *context)
{
    if (Running(context)) {
        // The count is the whole party's, with no filter for eggs here.
        TvTopic_Record(TV_TOPIC_PARTY, Party_GetCount(SaveData_GetParty(ScriptContext_GetSaveData(context))), 0, 0);
        TvTopic_RecordSameGenderParty(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_RecordTvTopic25(ScriptContext *context)
{
    if (Running(context)) {
        // Carries no data besides the topic number, which is why this command has no operands.
        TvTopic_Record(kTvTopic25, 0, 0, 0);
        TvTopic_RecordScriptEvent(context->fieldSystem);
    }
    return 0;
}

s32 ScriptCmd_RecordTvTopic26(ScriptContext *context)
{
    const u16 value = ScriptContext_ReadValue(context);
    if (Running(context)) {
        // The value is passed on twice, first with the topic and then for the field's own record,
        // so both calls see the same number.
        TvTopic_Record(kTvTopic26, value, 0, 0);
        TvTopic_RecordScriptValue(context->fieldSystem, value);
    }
    return 0;
}

s32 ScriptCmd_GetTvRecord2944Value(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    if (Running(context)) {
        // Adds the byte's place in the record, 7, to the record's start in the TV block. The byte
        // is widened to fit the script's 16-bit variable.
        ScriptVar_Store(result, TvData_GetByte(TvBlock(context), TV_RECORD_2944 + kTvRecord2944Byte));
    }
    return 0;
}

// Fills four variables from a fixed table, with the row chosen by the kind byte of record 2982.
// The filled marker of the record is not tested here.
s32 ScriptCmd_GetTvRecord2982Values(ScriptContext *context)
{
    u16 *vars[4];
    // All four addresses are read before the run is tested, so the script position is past them on
    // either path.
    for (u16 *&var : vars) {
        var = ScriptContext_ReadVarPointer(context);
    }
    if (!Running(context)) {
        return 0;
    }
    static constexpr u16 kValues[5][4] = {
        { 47, 21, 0, 14 },
        { 72, 36, 0, 14 },
        { 37, 61, 1, 15 },
        { 25, 36, 0, 14 },
        { 59, 61, 1, 15 },
    };
    const u8 kind = TvData_GetByte(TvBlock(context), TV_RECORD_2982 + kTvRecordKindByte);
    // Row 0 serves kinds 0 and 1 and also any kind above 6, so an unexpected byte still lands
    // inside the table.
    u32 row = 0;
    // Kinds 2 and 3 share row 1, and kinds 4 to 6 take rows 2 to 4. Kind 5 gives row 3, so the
    // variables become 25, 36, 0 and 14.
    if (kind == 2 || kind == 3) {
        row = 1;
    } else if (kind >= 4 && kind <= 6) {
        row = kind - 2;
    }
    for (u32 i = 0; i < 4; i++) {
        ScriptVar_Store(vars[i], kValues[row][i]);
    }
    return 0;
}

// Does no work but still reads its one operand, so that the script goes on at the next command.
s32 ScriptCmd_Nop495(ScriptContext *context)
{
    ScriptContext_ReadVarPointer(context);
    return 0;
}
