/*
 * Runs whole-screen applications as child field tasks: a start function checks its input, fills a
 * work record on a heap and hands it to a step function, which moves through numbered states. A
 * step returns 0 to be run again and 1 once it has freed its record. Application arguments live in
 * or hang from that record, so they last as long as the child process that uses them. Results are
 * read in a state after the one that ran the application. The friend registration, link club and
 * trainer card calls keep no record here and pass straight on to other starters.
 */
#include "game/field/menu/field_app_flows.h"

#include "game/field/menu/friend_registration.h"

#include "game/data/blocks/block_access.h"
#include "game/data/blocks/link_records.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/data/items/coins.h"
#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/dress_up/dress_up_studio.h"
#include "game/field/menu/field_apps.h"
#include "game/field/menu/move_screen_launch.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/facilities/trainer_card_record.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm_state.h"
#include "game/link/union/union_room.h"
#include "game/minigames/minigame_apps.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/phrase_input/phrase_input.h"
#include "game/sound/sound.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_screen/trade_screen.h"
#include "game/system/frame/clock.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/phrase.h"

#include <cstring>
#include <initializer_list>

namespace {

// Given to the phrase input in place of a starting word when the caller passed no pointer for it.
constexpr u16 kNoWord = 0xFFFF;
constexpr u32 kSlotMachineHeap = 32;
constexpr u32 kSlotMachineScore = 5;
constexpr u16 kVarSlotMachineBest = 0x4040;
constexpr s64 kSecondsPerMinute = 60;
constexpr u32 kUnionRoomConfirmed = 1;
constexpr u32 kUnionRoomCancelled = 2;

template <typename Record>
Record *NewCleared()
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(FIELD_APP_HEAP, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

// The start functions test this before they touch the save, and the step functions then use the
// field system and save without testing them again.
bool CanStart(FieldTask *task)
{
    return task != nullptr && task->fieldSystem != nullptr && task->fieldSystem->saveData != nullptr;
}

// Starts the flow, or frees its record when the task cannot be made.
template <typename Record>
bool Call(FieldTask *task, FieldTaskFunc function, Record *work)
{
    // Accepts the null of a failed allocation, so callers can pass their record on without a check
    // of their own. Only the record itself is freed on failure; flows whose record owns further
    // buffers call FieldTask_Call directly and clean up themselves.
    if (work == nullptr) {
        return false;
    }
    if (FieldTask_Call(task, function, work) == nullptr) {
        Heap_Free(work);
        return false;
    }
    return true;
}

// The calling script may have closed the map already, so it is closed only while its process runs.
void CloseMapIfOpen(FieldTask *task)
{
    if (FieldSystem_IsMapProcessRunning(task->fieldSystem)) {
        FieldTask_CloseMap(task);
    }
}

void OpenMapIfClosed(FieldTask *task)
{
    // Tests for any process, not just the map's, so the map is not opened on top of another
    // running application.
    if (!FieldSystem_IsAnyProcessRunning(task->fieldSystem)) {
        FieldTask_OpenMap(task);
    }
}

// The menu arguments belong to the caller and are not freed here. The summary arguments belong to
// the loop and exist only from the end of one menu to the end of the summary it opened.
struct PartyLoop {
    PartyMenuArgs *menu;
    SummaryScreenArgs *summary;
};

enum PartyLoopState : u32 {
    PARTY_LOOP_CLOSE_MAP,
    PARTY_LOOP_MENU,
    PARTY_LOOP_MENU_ENDED,
    PARTY_LOOP_SUMMARY_ENDED,
};

s32 RunPartyLoop(FieldTask *task)
{
    auto *work = static_cast<PartyLoop *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case PARTY_LOOP_CLOSE_MAP:
        CloseMapIfOpen(task);
        *state = PARTY_LOOP_MENU;
        return 0;
    case PARTY_LOOP_MENU:
        FieldTask_RunChildProcess(task, &PartyMenu_ProcessTemplate, work->menu);
        *state = PARTY_LOOP_MENU_ENDED;
        return 0;
    case PARTY_LOOP_MENU_ENDED:
        // Slots below the confirm value are creatures. For confirm and cancel the summary stays
        // null, which is what ends the loop just below.
        if (work->menu->slot < PARTY_MENU_SLOT_CONFIRM) {
            work->summary = SummaryScreenArgs_New(FIELD_APP_HEAP, task->fieldSystem->saveData, SUMMARY_MODE_VIEW);
        }
        // Also taken when the summary arguments could not be made: with slot 2 chosen, the slot is
        // not confirm, so the cancel choice is sent and the loop ends.
        if (work->summary == nullptr) {
            UnionRoom_SendChoice(work->menu->slot == PARTY_MENU_SLOT_CONFIRM ? kUnionRoomConfirmed : kUnionRoomCancelled);
            break;
        }
        work->summary->index = work->menu->slot;
        FieldTask_RunChildProcess(task, &SummaryScreen_ProcessTemplate, work->summary);
        *state = PARTY_LOOP_SUMMARY_ENDED;
        return 0;
    default:
        // The menu comes back on the creature the summary showed last.
        work->menu->slot = work->summary->index;
        Heap_Free(work->summary);
        // The next menu's end tests this pointer. Left set, a confirm would be taken for a
        // creature choice and would use the freed summary.
        work->summary = nullptr;
        *state = PARTY_LOOP_MENU;
        return 0;
    }
    Heap_Free(work);
    return 1;
}

// The two-word and one-word questions of scripts.
struct PhraseFlow {
    // The input arguments are owned by the flow; the other pointers lead to the caller's
    // variables, and each may be null.
    PhraseInputArgs *args;
    u16 *entered;
    u16 *words[SENTENCE_WORD_COUNT];
};

void FinishPhrase(PhraseFlow *work)
{
    PhraseInputArgs *args = work->args;
    // A script hears of a word only when the player confirmed a change.
    const bool entered = PhraseInputArgs_IsCancelled(args) == 0 && PhraseInputArgs_IsChanged(args) != 0;
    if (entered) {
        // Both words are fetched into local storage first, because the caller may have given no
        // place for one of them.
        u16 words[SENTENCE_WORD_COUNT];
        PhraseInputArgs_GetWords(args, &words[0], &words[1]);
        for (u32 i = 0; i < SENTENCE_WORD_COUNT; ++i) {
            if (work->words[i] != nullptr) {
                *work->words[i] = words[i];
            }
        }
    }
    if (work->entered != nullptr) {
        *work->entered = entered ? 1 : 0;
    }
}

// States 0 to 2 close the map, run the input and reopen the map, one per step; state 3 delivers
// the answer and frees everything. The words are read before the arguments that hold them are
// freed.
s32 RunPhraseFlow(FieldTask *task)
{
    auto *work = static_cast<PhraseFlow *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        CloseMapIfOpen(task);
        break;
    case 1:
        FieldTask_RunChildProcess(task, &PhraseInput_ProcessTemplate, work->args);
        break;
    case 2:
        OpenMapIfClosed(task);
        break;
    default:
        FinishPhrase(work);
        PhraseInputArgs_Free(work->args);
        Heap_Free(work);
        return 1;
    }
    ++*state;
    return 0;
}

struct DressUpFlow {
    DressUpArgs args;
    // The studio writes its outcome here through args.result, so it has to live in the record and
    // not on a stack. It starts at 0, so a studio that writes nothing counts as not saved.
    s32 saved;
    u16 *result;
};

s32 RunDressUpFlow(FieldTask *task)
{
    auto *work = static_cast<DressUpFlow *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        CloseMapIfOpen(task);
        break;
    case 1:
        FieldTask_RunChildProcess(task, &DressUpStudio_ProcessTemplate, &work->args);
        break;
    case 2:
        OpenMapIfClosed(task);
        break;
    default:
        // The caller's variable is written only now, in the last state, after the map was asked to
        // reopen.
        if (work->result != nullptr) {
            *work->result = work->saved == 1 ? 1 : 0;
        }
        Heap_Free(work);
        return 1;
    }
    ++*state;
    return 0;
}

// The start block: it outlives the command that started the visit, so the
// application's results land here and not in a caller's frame.
struct SlotMachineVisit {
    // The count at the start is kept beside the running count, because the machine changes coins
    // through the pointer in args and the gain is worked out from both.
    u32 coinsBefore;
    s64 startSeconds;
    u32 coins;
    SlotMachineArgs args;
    // Whether the visit closed the map itself (a script may have closed it
    // first and reopens it itself).
    bool closedMap;
};

void FinishSlotMachineVisit(FieldSystem *fieldSystem, const SlotMachineVisit *visit)
{
    SaveData *save = fieldSystem->saveData;
    // The cap applies before the report as well as the store. From 49,500 coins, a visit ending at
    // 51,000 is stored as 50,000 and reported as that, a gain of 500.
    const u32 after = visit->coins < COINS_MAX ? visit->coins : COINS_MAX;
    const s64 now = Clock_GetSeconds();
    // Two equal readings are no time played, not the clock's whole wrap.
    const bool timed = visit->startSeconds >= 0 && now >= 0 && now != visit->startSeconds;
    // Whole minutes are reported, rounded down: 150 seconds count as 2. A negative clock reading
    // at either end counts as no time.
    const s64 seconds = timed ? Clock_SecondsBetween(visit->startSeconds, now) : 0;
    // Reported before the new count is stored; the writer keeps only gains of 1,000 or more.
    TvTopic_RecordSlotMachineWin(fieldSystem, static_cast<s32>(visit->coinsBefore), static_cast<s32>(after),
        static_cast<s32>(seconds / kSecondsPerMinute));
    Coins_Set(SaveData_GetCoins(save), after);
    u16 *best = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save), kVarSlotMachineBest);
    // The variable only ever rises. It holds 16 bits, so a longer streak is capped: 70,000 is
    // stored as 65,535 instead of wrapping to 4,464.
    if (best != nullptr && visit->args.bestStreak > *best) {
        *best = static_cast<u16>(visit->args.bestStreak > 0xFFFF ? 0xFFFF : visit->args.bestStreak);
    }
}

s32 RunSlotMachineVisit(FieldTask *task)
{
    auto *visit = static_cast<SlotMachineVisit *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        // The machine cannot run over a running map.
        visit->closedMap = FieldSystem_IsMapProcessRunning(task->fieldSystem);
        // The map's state was noted just above, before this call; noted afterwards, it would no
        // longer tell who closed the map.
        CloseMapIfOpen(task);
        ++*state;
        return 0;
    case 1:
        FieldTask_RunChildProcess(task, &SlotMachine_ProcessTemplate, &visit->args);
        ++*state;
        return 0;
    case 2:
        if (visit->closedMap) {
            OpenMapIfClosed(task);
        }
        ++*state;
        return 0;
    default:
        break;
    }
    // The results are settled after the reopening step, while the visit record still exists; the
    // machine's coin pointer leads into that record.
    FinishSlotMachineVisit(task->fieldSystem, visit);
    Heap_Free(visit);
    return 1;
}

// The linked trade: the trade screen, and after each completed exchange
// the film, a trade evolution and the count, then the screen again, which
// saves both games together before anything else.
struct LinkTrade {
    // The screen's and the film's arguments are part of the record and are reused for every
    // exchange of the session. The evolution pointer is set only while a scene runs.
    TradeScreenArgs args;
    TradeAnimArgs film;
    EvolutionScene *evolution;
};

enum LinkTradeState : u32 {
    LINK_TRADE_CLOSE_MAP,
    LINK_TRADE_SCREEN,
    LINK_TRADE_SCREEN_ENDED,
    LINK_TRADE_FILM_ENDED,
    LINK_TRADE_EVOLUTION,
};

constexpr u32 kLinkTradeEvolutionHeap = 26;
constexpr u32 kLinkTradeEvolutionHeapSize = 0x30000;
constexpr u32 kLinkTradeScore = 16;
constexpr u32 kLinkTradeOnlineRecord = 113;
constexpr u32 kLinkTradeOnlineVariant = 3;

// Copes with a partly filled record, since any of the three buffers may have failed to allocate.
// The evolution scene is not freed here, because its own state releases it before the screen can
// run again.
void FreeLinkTrade(LinkTrade *work)
{
    for (void *buffer : { static_cast<void *>(work->args.partnerInfo), static_cast<void *>(work->args.sentCreature),
             static_cast<void *>(work->args.receivedCreature) }) {
        if (buffer != nullptr) {
            Heap_Free(buffer);
        }
    }
    Heap_Free(work);
}

// The size may be given when a record needs more room than its type; the clearing covers the whole
// size asked for.
template <typename Record>
Record *NewTaskBuffer(u32 size = sizeof(Record))
{
    auto *buffer = static_cast<Record *>(Heap_AllocFromHead(HEAP_ID_FIELD_TASK, size));
    if (buffer != nullptr) {
        std::memset(buffer, 0, size);
    }
    return buffer;
}

// Fills in all it can and reports at the end whether the three buffers and the link records are
// there. It frees nothing on failure; the caller does that through FreeLinkTrade.
bool FillLinkTrade(FieldSystem *fieldSystem, LinkTrade *work)
{
    SaveData *save = fieldSystem->saveData;
    TradeScreenArgs &args = work->args;
    args.fieldSystem = fieldSystem;
    args.trainerInfo = SaveData_GetTrainerInfo(save);
    args.party = SaveData_GetParty(save);
    args.contacts = SaveData_GetLinkRecords(save);
    args.save = save;
    args.globe = SaveData_GetGlobeData(save);
    args.options = SaveData_GetOptions(save);
    args.journal = SaveData_GetJournal(save);
    args.records = SaveData_GetGameRecords(save);
    args.index = SaveData_GetIndexProgress(save);
    args.nationalIndex = static_cast<s32>(IndexProgress_IsNationalEnabled(SaveData_GetIndexProgress(save)));
    args.contestPages = SummaryScreen_AreContestPagesUnlocked(save);
    args.partnerInfo = NewTaskBuffer<TrainerInfo>();
    args.sentCreature = Creature_New(HEAP_ID_FIELD_TASK);
    args.receivedCreature = Creature_New(HEAP_ID_FIELD_TASK);
    return args.partnerInfo != nullptr && args.sentCreature != nullptr && args.receivedCreature != nullptr
        && args.contacts != nullptr;
}

// The film's background: day (morning too), evening, night (late night
// too); the online service has its own.
u32 LinkTradeFilmVariant()
{
    if (CommState_IsOnlineService() != 0) {
        return kLinkTradeOnlineVariant;
    }
    const u32 period = Clock_GetTimeOfDay();
    // An ordered test, so the periods numbered up to day share background 0. Evening gives 1, and
    // whatever comes later gives 2.
    if (period <= TIME_OF_DAY_DAY) {
        return 0;
    }
    return period == TIME_OF_DAY_EVENING ? 1 : 2;
}

void StartLinkTradeFilm(FieldTask *task, LinkTrade *work)
{
    TradeScreenArgs &args = work->args;
    // The film gets the box form of both creatures, taken from the buffers the flow owns, so those
    // buffers must stay allocated until it ends.
    work->film.sentCreature = Creature_GetBoxForm(args.sentCreature);
    work->film.receivedCreature = Creature_GetBoxForm(args.receivedCreature);
    work->film.partner = args.partnerInfo;
    work->film.timeOfDay = LinkTradeFilmVariant();
    work->film.mode = TRADE_ANIM_MODE_EXCHANGE;
    work->film.options = args.options;
    FieldTask_RunChildProcess(task, &TradeAnim_ProcessTemplate, &work->film);
}

// True when a scene runs; false (nothing to wait for) when the creature
// does not evolve by this trade or the scene cannot be made.
bool StartLinkTradeEvolution(LinkTrade *work)
{
    TradeScreenArgs &args = work->args;
    CreatureRecord *received = args.receivedCreature;
    const u32 item = Creature_GetValue(received, CREATURE_VALUE_HELD_ITEM, nullptr);
    u32 method = 0;
    const u32 kind = Creature_GetEvolution(args.party, received, EVOLUTION_CLASS_TRADE, item, &method);
    // The evolution is looked up first, so the heap is created only when there is a scene to put
    // on it. From here a failure must also destroy the heap, or the next trade evolution would
    // find its number taken.
    if (kind == 0 || !Heap_Create(HEAP_ID_APPLICATION, kLinkTradeEvolutionHeap, kLinkTradeEvolutionHeapSize)) {
        return false;
    }
    SaveData *save = args.save;
    work->evolution = EvolutionScene_New(nullptr, received, kind, args.options,
        SummaryScreen_AreContestPagesUnlocked(save), SaveData_GetIndexProgress(save), SaveData_GetBag(save),
        SaveData_GetGameRecords(save), SaveData_GetWatchSaveData(save), static_cast<s32>(method),
        EVOLUTION_SCENE_FLAGS_TRADE, kLinkTradeEvolutionHeap);
    if (work->evolution == nullptr) {
        Heap_Destroy(kLinkTradeEvolutionHeap);
        return false;
    }
    return true;
}

// Called once for each exchange: straight after the film when there is no evolution scene,
// otherwise when the scene is done. The online service adds a separate record on top of the shared
// score.
void CountLinkTrade(LinkTrade *work)
{
    TradeScreenArgs &args = work->args;
    auto *records = static_cast<GameRecords *>(args.records);
    args.tradeCount++;
    GameRecords_AddScore(records, kLinkTradeScore);
    if (CommState_IsOnlineService() != 0) {
        GameRecords_Increment(records, kLinkTradeOnlineRecord);
    }
}

// The screen plays in the field's own sound scene, so the reopened map
// would take whatever the screen left playing for its own music: after a
// film that is the screen's. Leaving the scene makes the map start its own.
void HandMusicBackToMap(FieldSystem *fieldSystem)
{
    // Without a location there is no map whose music could be compared.
    if (fieldSystem->location == nullptr) {
        return;
    }
    if (Sound_GetCurrentBgm() != FieldMusic_GetForMap(fieldSystem, fieldSystem->location->mapId)) {
        Sound_StoreScene(0);
    }
}

s32 RunLinkTrade(FieldTask *task)
{
    auto *work = static_cast<LinkTrade *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    TradeScreenArgs &args = work->args;
    switch (*state) {
    case LINK_TRADE_CLOSE_MAP:
        // The online service's trade starts from a screen, not the map.
        if (CommState_IsOnlineService() == 0) {
            CloseMapIfOpen(task);
        }
        *state = LINK_TRADE_SCREEN;
        return 0;
    case LINK_TRADE_SCREEN:
        // Cleared before every visit, because the flag still holds the last exchange; left set, a
        // screen closed without trading would play the film again.
        args.traded = 0;
        FieldTask_RunChildProcess(task, &TradeScreen_ProcessTemplate, &args);
        *state = LINK_TRADE_SCREEN_ENDED;
        return 0;
    case LINK_TRADE_SCREEN_ENDED:
        // The only way out of the loop. The map is not reopened here; that is left to the caller.
        if (args.traded == 0) {
            HandMusicBackToMap(task->fieldSystem);
            FreeLinkTrade(work);
            return 1;
        }
        StartLinkTradeFilm(task, work);
        *state = LINK_TRADE_FILM_ENDED;
        return 0;
    case LINK_TRADE_FILM_ENDED:
        *state = StartLinkTradeEvolution(work) ? LINK_TRADE_EVOLUTION : LINK_TRADE_SCREEN;
        // With no scene to wait for, the exchange is counted now and the screen opens in the next
        // step.
        if (*state == LINK_TRADE_SCREEN) {
            CountLinkTrade(work);
        }
        return 0;
    default:
        // The scene is polled once per step, and the flow stays in this state until it reports
        // that it is done.
        if (!EvolutionScene_IsDone(work->evolution)) {
            return 0;
        }
        EvolutionScene_Free(work->evolution);
        work->evolution = nullptr;
        // The scene was made on this heap, so it is freed first. Destroying the heap each time
        // lets the next trade evolution create it again under the same number.
        Heap_Destroy(kLinkTradeEvolutionHeap);
        // The scene worked on the flow's own copy, so the result is copied over the creature in
        // the party. The sign is tested before the cast, as -1 would otherwise turn into a huge
        // slot number.
        if (args.tradedSlot >= 0 && static_cast<u32>(args.tradedSlot) < Party_GetCount(args.party)) {
            Creature_Copy(args.receivedCreature, Party_GetCreature(args.party, static_cast<u32>(args.tradedSlot)));
        }
        CountLinkTrade(work);
        *state = LINK_TRADE_SCREEN;
        return 0;
    }
}

} // namespace

// The caller's menu arguments have to stay valid until the loop ends, since the task keeps only
// the pointer. They remain the caller's on failure too.
bool FieldTask_CallPartyMenuWithSummary(FieldTask *task, PartyMenuArgs *args)
{
    if (!CanStart(task) || args == nullptr) {
        return false;
    }
    auto *work = NewCleared<PartyLoop>();
    if (work != nullptr) {
        work->menu = args;
    }
    return Call(task, RunPartyLoop, work);
}

bool FieldTask_CallPhraseInput(FieldTask *task, u16 *entered, u16 *word1, u16 *word2)
{
    if (!CanStart(task)) {
        return false;
    }
    auto *work = NewCleared<PhraseFlow>();
    if (work == nullptr) {
        return false;
    }
    work->entered = entered;
    work->words[0] = word1;
    work->words[1] = word2;
    // The second pointer alone decides the mode, so a caller that wants two words must pass word2
    // even if it has no starting word to offer.
    const u32 mode = word2 != nullptr ? PHRASE_INPUT_TWO_WORDS : PHRASE_INPUT_ONE_WORD;
    work->args = PhraseInputArgs_New(mode, 0, task->fieldSystem->saveData, FIELD_APP_HEAP);
    if (work->args == nullptr) {
        Heap_Free(work);
        return false;
    }
    PhraseInputArgs_SetWords(work->args, word1 != nullptr ? *word1 : kNoWord, word2 != nullptr ? *word2 : kNoWord);
    // The shared Call helper would free only the work record, so the input arguments are released
    // here as well.
    if (FieldTask_Call(task, RunPhraseFlow, work) == nullptr) {
        PhraseInputArgs_Free(work->args);
        Heap_Free(work);
        return false;
    }
    return true;
}

bool FieldTask_CallDressUp(FieldTask *task, u32 slot, u32 mode, u16 *result)
{
    if (!CanStart(task)) {
        return false;
    }
    SaveData *save = task->fieldSystem->saveData;
    Party *party = SaveData_GetParty(save);
    // Refused before anything is allocated, so the studio is not handed a creature from outside
    // the party.
    if (party == nullptr || slot >= Party_GetCount(party)) {
        return false;
    }
    auto *work = NewCleared<DressUpFlow>();
    if (work != nullptr) {
        DressUpData *dressUp = SaveData_GetDressUpData(save);
        work->args.creature = Party_GetCreature(party, slot);
        work->args.photo = DressUpData_GetPhoto(dressUp, 0);
        work->args.accessoryCase = &dressUp->accessoryCase;
        work->args.options = SaveData_GetOptions(save);
        work->args.gameRecords = SaveData_GetGameRecords(save);
        work->args.trainerInfo = SaveData_GetTrainerInfo(save);
        // Points into the work record itself, which stays at the same address until the flow frees
        // it.
        work->args.result = &work->saved;
        // The script's mode value asks for the explanations first.
        work->args.tutorial = static_cast<s32>(mode);
        work->result = result;
    }
    return Call(task, RunDressUpFlow, work);
}

bool FieldTask_CallSlotMachine(FieldTask *task, u32 machine)
{
    if (!CanStart(task) || task->fieldSystem->processBlock == nullptr) {
        return false;
    }
    SaveData *save = task->fieldSystem->saveData;
    const s32 setting = SlotMachine_GetDailyType(save, machine);
    // A negative setting means the machine has none, and it must be caught before the cast to an
    // unsigned value below.
    if (setting < 0) {
        return false;
    }
    auto *visit = static_cast<SlotMachineVisit *>(Heap_AllocFromHead(kSlotMachineHeap, sizeof(SlotMachineVisit)));
    if (visit == nullptr) {
        return false;
    }
    *visit = {};
    visit->coinsBefore = Coins_Get(SaveData_GetCoins(save));
    // Starts equal to the saved count, so a machine that never writes its coins leaves the save
    // unchanged and shows no gain.
    visit->coins = visit->coinsBefore;
    visit->startSeconds = Clock_GetSeconds();
    visit->args.coins = &visit->coins;
    visit->args.setting = static_cast<u32>(setting);
    visit->args.gameRecords = SaveData_GetGameRecords(save);
    visit->args.frameStyle = Options_GetFrame(SaveData_GetOptions(save));
    // Call has already freed the visit when it fails, so there is nothing to release here, and no
    // score is added for a visit that did not start.
    if (!Call(task, RunSlotMachineVisit, visit)) {
        return false;
    }
    GameRecords_AddScore(visit->args.gameRecords, kSlotMachineScore);
    return true;
}

bool FieldTask_CallInGameTrade(FieldTask *task)
{
    if (!CanStart(task)) {
        return false;
    }
    auto *work = static_cast<LinkTrade *>(Heap_AllocFromHead(HEAP_ID_FIELD_TASK, sizeof(LinkTrade)));
    if (work == nullptr) {
        return false;
    }
    // Cleared before filling, so the screen's trade count starts at 0 and the evolution pointer at
    // null.
    std::memset(work, 0, sizeof *work);
    // Either failure ends in the same cleanup: the filling is tried first, and the task is made
    // only when all buffers are there.
    if (!FillLinkTrade(task->fieldSystem, work) || FieldTask_Call(task, RunLinkTrade, work) == nullptr) {
        FreeLinkTrade(work);
        return false;
    }
    return true;
}

bool FieldTask_CallFriendRegistration(FieldTask *task)
{
    return CanStart(task) && FieldSystem_StartFriendRegistration(task->fieldSystem);
}

namespace {

// Stays null until a starter is registered, and link club calls give false until then.
FieldLinkClubStarter sLinkClub = nullptr;

} // namespace

void FieldFlows_SetLinkClubStarter(FieldLinkClubStarter starter)
{
    // A later registration replaces the earlier one, and passing null switches the link club off
    // again.
    sLinkClub = starter;
}

bool FieldTask_CallLinkClub(FieldTask *task, u16 *result)
{
    // The checks run from left to right, so the starter is called only with a usable task, and its
    // own answer is what the caller gets.
    return CanStart(task) && sLinkClub != nullptr && sLinkClub(task, result);
}

bool FieldTask_StartLinkTrade(FieldTask *task)
{
    return FieldTask_CallInGameTrade(task);
}

bool FieldTask_CallPartnerTrainerCard(FieldTask *task)
{
    return CanStart(task) && TrainerCard_StartExchange(task->fieldSystem);
}

