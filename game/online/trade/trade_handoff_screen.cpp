// Sub-screen 9: the trade film of a deposit, a return or an exchange as the
// frame's child, then the evolution a trade brings, written back where the
// received creature was stored.
#include "game/online/trade/trade_entry_screen.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_transfer_screen.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_evolution.h"
#include "game/data/items/bag.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/data/world/watch_save_data.h"
#include "game/scenes/evolution/evolution_scene.h"
#include "game/scenes/trade_film/trade_anim.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kOnlineFilm = 3; // the film's background for the online service
// Box numbers run from 0 to 17; CopyStored and TradeApp_StoreEvolved both refuse a box outside
// that range.
constexpr s32 kBoxes = 18;

// The kind of handoff arrives in work->screenArg. It picks the film's mode and creatures in Init
// and decides in StartEvolution whether a trade evolution may follow: 7 rules it out, 8 and 10
// allow it unless the creature is the player's own, and 9 allows it without that test.
enum HandoffKind : s32 {
    HANDOFF_SENT = 7,
    HANDOFF_RECEIVED = 8,
    HANDOFF_EXCHANGED = 9,
    HANDOFF_OWN_RECORD = 10,
};

// HANDOFF_FILM also covers the case with no film: with a null child, Main goes on to the evolution
// check in its first call.
enum HandoffState : s32 {
    HANDOFF_FILM = 0,
    HANDOFF_EVOLUTION = 1,
};

// The creature as it was stored, copied for the evolution scene; false
// when the place holds none.
bool CopyStored(TradeExchangeWork *work, CreatureRecord *out)
{
    TradeExchangeArgs *args = work->args;
    if (work->storedBox == TRADE_BOX_PARTY) {
        // The sign is tested before the cast, because a negative slot turned into u32 would become
        // a huge number. The slot must also lie below the party's present count: with three
        // creatures, slots 0 to 2 pass and 3 is refused.
        if (work->storedSlot < 0 || static_cast<u32>(work->storedSlot) >= Party_GetCount(args->party)) {
            return false;
        }
        Creature_Copy(Party_GetCreature(args->party, static_cast<u32>(work->storedSlot)), out);
        return true;
    }
    // The box and slot are checked before the storage is asked, so a place outside the boxes or
    // the grid counts as holding no creature.
    if (work->storedBox < 0 || work->storedBox >= kBoxes || work->storedSlot < 0
        || work->storedSlot >= TRADE_GRID_SLOTS) {
        return false;
    }
    const BoxCreatureRecord *boxed
        = BoxStorage_GetCreature(args->boxStorage, work->storedBox, static_cast<u32>(work->storedSlot));
    if (boxed == nullptr) {
        return false;
    }
    BoxCreature_ToCreature(boxed, out);
    // A record may exist for an empty slot, so species 0 is what marks emptiness here. By then out
    // has been overwritten, and a caller that gets false must not use its contents.
    return Creature_GetValue(out, CREATURE_VALUE_SPECIES, nullptr) != 0;
}

// The player's own creature come back evolves no more than it left.
bool IsOwnCreature(TradeExchangeWork *work, const CreatureRecord *received)
{
    // The trade block still holds the creature the player deposited, and the received one is
    // compared with it. Species and personality must both match: another creature of the same
    // species with a different personality is not the player's own.
    CreatureRecord deposited {};
    TradeExchangeSave_GetCreature(work->args->tradeBlock, &deposited);
    return Creature_GetValue(received, CREATURE_VALUE_SPECIES, nullptr)
            == Creature_GetValue(&deposited, CREATURE_VALUE_SPECIES, nullptr)
        && Creature_GetValue(received, CREATURE_VALUE_PERSONALITY, nullptr)
            == Creature_GetValue(&deposited, CREATURE_VALUE_PERSONALITY, nullptr);
}

// Starts the evolution scene on the stored creature when the kind's trade
// evolves it; false when there is none to run.
bool StartEvolution(TradeExchangeWork *work)
{
    const s32 kind = work->screenArg;
    if (kind != HANDOFF_EXCHANGED && kind != HANDOFF_RECEIVED && kind != HANDOFF_OWN_RECORD) {
        return false;
    }
    // The stored creature is copied over handoffCreature, which may have been the film's sent
    // creature until now. Main calls this after freeing the film's process, so the film no longer
    // reads it.
    CreatureRecord *creature = work->handoffCreature;
    if (creature == nullptr || !CopyStored(work, creature)) {
        return false;
    }
    // An exchange skips the test. The other two kinds can bring the deposited creature itself
    // back, and that must not evolve merely by returning.
    if (kind != HANDOFF_EXCHANGED && IsOwnCreature(work, creature)) {
        return false;
    }
    // The held item goes into the lookup because a trade evolution can depend on it. The lookup
    // answers with the target species, 0 for none, and fills method, which the scene takes later.
    const u32 item = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    u32 method = 0;
    const u32 target = Creature_GetEvolution(nullptr, creature, EVOLUTION_CLASS_TRADE, item, &method);
    if (target == 0) {
        return false;
    }
    TradeExchangeArgs *args = work->args;
    SaveData *save = args->save;
    work->evolution = EvolutionScene_New(nullptr, creature, target, static_cast<const Options *>(args->options),
        args->contestPages, static_cast<IndexProgress *>(args->creatureIndex),
        static_cast<Bag *>(args->bag), args->records, save != nullptr ? SaveData_GetWatchSaveData(save) : nullptr,
        static_cast<s32>(method), EVOLUTION_SCENE_FLAGS_TRADE, TRADE_EXCHANGE_HEAP);
    // Main compares the creature's species with this target after the scene to learn whether the
    // change really took place.
    work->evolvedKind = target;
    return work->evolution != nullptr;
}

// An evolved creature has changed the storage, so the transfer screen runs its save sequence next.
// Without a change the menu follows directly.
void Finish(TradeExchangeWork *work, bool evolved)
{
    if (evolved) {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, TRADE_SEQUENCE_SAVE);
    } else {
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    }
}

} // namespace

// The result is a new block on the exchange heap that the caller must free; Init keeps it in
// handoffTrainer and Exit releases it. It is null when the allocation fails, and without a record
// it comes back with no name, version or language set here.
TrainerInfo *TradeRecord_MakeTrainerInfo(const TradeExchangeRecord *record)
{
    TrainerInfo *info = TrainerInfo_New(TRADE_EXCHANGE_HEAP);
    if (info == nullptr || record == nullptr) {
        return info;
    }
    // The service's name may come unended: eight places at most.
    u16 name[8];
    // All 16 bytes are copied whether or not an end mark is among them, and the last place is then
    // forced to be one. A full eight-character name keeps its first seven, while a shorter name
    // still stops at its own mark.
    std::memcpy(name, record->trainerName, sizeof name);
    name[7] = 0xFFFF;
    TrainerInfo_SetNameChars(info, name);
    TrainerInfo_SetGameVersion(info, record->gameVersion);
    TrainerInfo_SetLanguage(info, record->language);
    return info;
}

// The pointer leads into the work itself and is not a copy, so it holds only as long as the work
// and its record stay unchanged. HANDOFF_SENT gets null here; Init reads ownRecord directly for
// that kind.
TradeExchangeRecord *TradeApp_GetHandoffRecord(TradeExchangeWork *work, s32 kind)
{
    switch (kind) {
    case HANDOFF_RECEIVED:
    case HANDOFF_OWN_RECORD:
        return &work->ownRecord;
    case HANDOFF_EXCHANGED:
        // The index must name one of the TRADE_RESULTS_MAX results. For any other index the caller
        // gets null, and Init then plays no film.
        if (work->resultIndex < 0 || work->resultIndex >= TRADE_RESULTS_MAX) {
            return nullptr;
        }
        return &work->results[work->resultIndex];
    default:
        return nullptr;
    }
}

// A party creature is overwritten in its own slot. A boxed one is cleared away and stored anew in
// its box form, so it may end up in another place than before.
void TradeApp_StoreEvolved(TradeExchangeWork *work, const CreatureRecord *evolved)
{
    TradeExchangeArgs *args = work->args;
    if (work->storedBox == TRADE_BOX_PARTY) {
        if (work->storedSlot >= 0 && static_cast<u32>(work->storedSlot) < Party_GetCount(args->party)) {
            Creature_Copy(evolved, Party_GetCreature(args->party, static_cast<u32>(work->storedSlot)));
        }
        return;
    }
    if (work->storedBox < 0 || work->storedBox >= kBoxes || work->storedSlot < 0
        || work->storedSlot >= TRADE_GRID_SLOTS) {
        return;
    }
    // Clearing comes before the search so that even full boxes have one place to offer. If box 3,
    // slot 7 held the creature and everything else is taken, that place is the one left to find.
    BoxStorage_ClearSlot(args->boxStorage, work->storedBox, static_cast<u32>(work->storedSlot));
    s32 box = 0;
    s32 slot = 0;
    // The slot just cleared is free, so a place is always found.
    if (BoxStorage_FindFreeBox(args->boxStorage, &box, &slot) != 0
        && BoxStorage_StoreInBox(args->boxStorage, box, Creature_GetBoxForm(evolved)) != 0) {
        // The remembered place follows the creature once the store has succeeded, so code that
        // reads it afterwards does not look in the cleared slot.
        work->storedBox = box;
        work->storedSlot = slot;
    }
}

s32 TradeHandoffScreen_Init(TradeExchangeWork *work)
{
    work->state = HANDOFF_FILM;
    // The pointers are cleared before the first early return, because Exit frees whatever it finds
    // non-null, however far Init got.
    work->child = nullptr;
    work->evolution = nullptr;
    work->evolvedKind = 0;
    work->handoffTrainer = nullptr;
    work->handoffCreature = Creature_New(TRADE_EXCHANGE_HEAP);
    auto *film = static_cast<TradeAnimArgs *>(Heap_AllocFromHead(TRADE_EXCHANGE_HEAP, sizeof(TradeAnimArgs)));
    // The block is recorded before the null check, so Exit releases it even when the creature's
    // allocation was the one that failed.
    work->childArgs = film;
    if (work->handoffCreature == nullptr || film == nullptr) {
        return 2; // nothing to play: main goes on at once
    }
    // The film's arguments start from zero, which gives the fields not filled below a defined
    // value.
    std::memset(film, 0, sizeof *film);
    const s32 kind = work->screenArg;
    const TradeExchangeRecord *incoming = nullptr;
    switch (kind) {
    case HANDOFF_SENT:
    case HANDOFF_RECEIVED:
        incoming = &work->ownRecord;
        // Sending and receiving involve one creature, so both sides point at the player's own
        // record and the mode alone tells the direction. These are pointers into the work, not
        // copies.
        film->sentCreature = Creature_GetBoxForm(&work->ownRecord.creature);
        film->receivedCreature = film->sentCreature;
        film->mode = kind == HANDOFF_SENT ? TRADE_ANIM_MODE_SEND : TRADE_ANIM_MODE_RECEIVE;
        break;
    case HANDOFF_EXCHANGED:
    case HANDOFF_OWN_RECORD:
        incoming = TradeApp_GetHandoffRecord(work, kind);
        if (incoming == nullptr) {
            return 2;
        }
        // The deposited creature is read into handoffCreature rather than a local, since the film
        // keeps a pointer to it after Init has returned.
        TradeExchangeSave_GetCreature(work->args->tradeBlock, work->handoffCreature);
        film->sentCreature = Creature_GetBoxForm(work->handoffCreature);
        film->receivedCreature = Creature_GetBoxForm(&incoming->creature);
        film->mode = TRADE_ANIM_MODE_EXCHANGE;
        break;
    default:
        return 2; // no trade of this kind: straight back to the menu
    }
    // A tree without the exchange's sprites runs the logic alone: no film.
    if (const auto *display = static_cast<const TradeExchangeDisplay *>(work->display);
        display == nullptr || display->spriteSystem == nullptr) {
        // The child stays null, so Main still runs the evolution check and a traded creature can
        // evolve without its film.
        return 2;
    }
    work->handoffTrainer = TradeRecord_MakeTrainerInfo(incoming);
    film->partner = work->handoffTrainer;
    film->timeOfDay = kOnlineFilm;
    film->options = static_cast<const Options *>(work->args->options);
    // The process works from film and from the trainer and creatures it points to. All of these
    // must stay alive until the process has been freed.
    work->child = Process_Create(&TradeAnim_ProcessTemplate, film, TRADE_EXCHANGE_HEAP);
    work->rebuildDisplay = 1;
    return 2;
}

// Each call does one step and returns 3 to be called again or 4 once the next screen is set. The
// film runs out first, then a possible evolution scene, and the changed creature is stored last.
s32 TradeHandoffScreen_Main(TradeExchangeWork *work)
{
    if (work->state == HANDOFF_FILM) {
        if (work->child != nullptr) {
            // Zero means the film still has frames to play. The process is freed only after it
            // reports its end.
            if (Process_Run(work->child) == 0) {
                return 3;
            }
            Process_Free(work->child);
            work->child = nullptr;
        }
        if (!StartEvolution(work)) {
            Finish(work, false);
            return 4;
        }
        work->state = HANDOFF_EVOLUTION;
        return 3;
    }
    auto *scene = static_cast<EvolutionScene *>(work->evolution);
    if (scene != nullptr && !EvolutionScene_IsDone(scene)) {
        return 3;
    }
    if (scene != nullptr) {
        EvolutionScene_Free(scene);
        work->evolution = nullptr;
    }
    // A scene that could not run, or ended without the change, leaves the
    // creature as it is stored: nothing to store again, nothing to save.
    if (Creature_GetValue(work->handoffCreature, CREATURE_VALUE_SPECIES, nullptr) != work->evolvedKind) {
        work->evolvedKind = 0;
        Finish(work, false);
        return 4;
    }
    // The creature goes into the storage before the save sequence is chosen, so that the save
    // includes it.
    TradeApp_StoreEvolved(work, work->handoffCreature);
    Finish(work, true);
    return 4;
}

// The film and the scene are taken down first, because both hold pointers to the blocks freed in
// the loop below.
s32 TradeHandoffScreen_Exit(TradeExchangeWork *work)
{
    if (work->child != nullptr) {
        Process_End(work->child);
        Process_Free(work->child);
        work->child = nullptr;
    }
    if (work->evolution != nullptr) {
        EvolutionScene_Free(static_cast<EvolutionScene *>(work->evolution));
        work->evolution = nullptr;
    }
    // The loop goes through the addresses of the fields, so each one is also set to null once its
    // block is freed. Fields that Init never filled are skipped.
    for (void **block : { &work->childArgs, reinterpret_cast<void **>(&work->handoffCreature),
             reinterpret_cast<void **>(&work->handoffTrainer) }) {
        if (*block != nullptr) {
            Heap_Free(*block);
            *block = nullptr;
        }
    }
    TradeExchange_AdvanceScreen(work);
    return 1;
}
