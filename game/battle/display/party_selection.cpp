/*
 * Swaps the command menu for a party list and back, in two tasks that run one step per call and
 * wait by leaving head->state unchanged. The way out is a fade, BattleSystem_SuspendBottomScreen
 * and BattlePartyList_Open; the way back is BattleSystem_ResumeBottomScreen, the opposite fade,
 * the reply and the done message. An argument block allocated here carries the request's values to
 * the list and brings the choice back, hanging on request->list meanwhile. That pointer is the
 * shared state: null means no list, both to the last step of each task and to the early clean-up.
 */
#include "game/battle/display/party_selection.h"

#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/undrawn_answers.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/party_list/battle_party_list.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/bg/window.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstdio>
#include <cstring>

namespace {

// Real replies are a slot plus one, so they start at 1 and stay far below this value.
constexpr u32 kCancelled = 255;
constexpr u8 kForcedReplacement = 1;
constexpr u16 kUpperKinds = (1u << PALETTE_KIND_MAIN_BG) | (1u << PALETTE_KIND_MAIN_OBJ);
constexpr u16 kLowerKinds = (1u << PALETTE_KIND_SUB_BG) | (1u << PALETTE_KIND_SUB_OBJ);
// Bits 10 and 11: the upper screen's fades name just these two palettes, while the lower screen's
// pass 0xFFFF.
constexpr u16 kUpperPalettes = 0x0C00;
constexpr s8 kFadeDelay = -8;
// Leave fades from 0 up to these levels and ComeBack from them down to 0; with different values in
// the two directions the colours would jump.
constexpr u8 kUpperDark = 7;
constexpr u8 kLowerDark = 16;
// Two trainers with kShownPerTrainer places each fill exactly these six, so the two constants
// change together.
constexpr u32 kBlankCreatures = 6;
constexpr u32 kShownPerTrainer = 3;
constexpr u32 kBattleType203 = 203;

// Kept in head->state between calls. The steps follow in this order, except that PARTY_OPEN goes
// straight to PARTY_REPLY when the list cannot be allocated.
enum PartyState : u8 {
    PARTY_LEAVE,
    PARTY_OPEN,
    PARTY_WAIT_LIST,
    PARTY_REPLY,
};

// Without palette data this is false, so the steps that wait for a fade pass at once instead of
// hanging.
bool Fading(BattleSystem *system)
{
    return system->paletteData != nullptr && PaletteData_GetFadingKinds(system->paletteData) != 0;
}

void Fade(BattleSystem *system, u16 kinds, u16 palettes, u8 from, u8 to)
{
    if (system->paletteData != nullptr) {
        PaletteData_StartFade(system->paletteData, kinds, palettes, kFadeDelay, from, to, 0);
    }
}

void SetBlink(BattleSystem *system, u32 request)
{
    if (system->hpBlink != nullptr) {
        PaletteBlink_SetMode(system->hpBlink, request);
    }
}

// The done message reads head, so it goes out before DisplayRequest_End takes the request. The
// callers leave the task right after this and do not touch head again.
void Finish(SysTask *task, DisplayRequest *head)
{
    BattleChannel_SendDone(head->system, head->battler, head->command);
    DisplayRequest_End(task, head);
}

bool ShowsList(BattleSystem *system)
{
    return !system->undrawn && system->bottomScreen != nullptr;
}

// The list's arguments and the party it shows, freed together.
BattlePartyListArgs *NewArgs(bool ownParty)
{
    auto *args = static_cast<BattlePartyListArgs *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattlePartyListArgs)));
    if (args == nullptr) {
        return nullptr;
    }
    // The waiting steps poll done, which has to start at 0; fields that a caller does not set,
    // such as unused order entries, stay 0 as well.
    std::memset(args, 0, sizeof *args);
    args->heapId = BATTLE_HEAP;
    // With ownParty true no party is made: the caller lends an existing one by setting args->party
    // itself. FreeArgs must later get the same flag.
    if (!ownParty) {
        args->party = Party_New(BATTLE_HEAP);
        if (args->party == nullptr) {
            Heap_Free(args);
            return nullptr;
        }
    }
    return args;
}

void FreeArgs(BattlePartyListArgs *args, bool ownParty)
{
    if (args == nullptr) {
        return;
    }
    // A lent party is the battler's live one and has to outlive the list, so only a party made by
    // NewArgs is freed.
    if (!ownParty && args->party != nullptr) {
        Heap_Free(args->party);
    }
    Heap_Free(args);
}

// Maps list place k to a party slot. With count 3 and order[1] = 5 the entry is out of range, so
// place 1 shows slot 1. Both callers keep k below count, so the fallback is k itself.
u32 OrderEntry(const u8 *order, u32 k, u32 count)
{
    if (order[k] < count) {
        return order[k];
    }
    std::fprintf(stderr, "battle party list: order entry %u names slot %u of %u; listed in place\n", k, order[k],
        count);
    return k < count ? k : 0;
}

// Two trainers' parties in six places, each trainer its first three.
void FillInterleaved(BattleSystem *system, PartyRequest *request, BattlePartyListArgs *args)
{
    const u32 battler = request->head.battler;
    const u32 partner = BattleSystem_GetPartner(system, battler);
    Party_InitWithCapacity(args->party, BATTLE_PARTY_LIST_SLOTS);
    CreatureRecord *blank = Creature_New(BATTLE_HEAP);
    if (blank == nullptr) {
        return;
    }
    // Party_ReplaceCreature below writes to places out of order, so all six must exist first.
    // Places beyond a trainer's creatures keep the blank.
    for (u32 i = 0; i < kBlankCreatures; i++) {
        Party_AddCreature(args->party, blank);
    }
    Heap_Free(blank);
    // The even places go to the battler when its kind is BATTLER_KIND_PLAYER_1, otherwise to its
    // partner; the other trainer gets the odd ones.
    const bool ownFirst = BattleSystem_GetBattlerKind(system, battler) == BATTLER_KIND_PLAYER_1;
    const u32 trainers[2] = { ownFirst ? battler : partner, ownFirst ? partner : battler };
    for (u32 t = 0; t < 2; t++) {
        const u32 who = trainers[t];
        // Checked before who indexes partyOrder; a trainer with no battler leaves its places
        // blank.
        if (who >= BattleSystem_GetBattlerCount(system)) {
            continue;
        }
        Party *party = BattleSystem_GetParty(system, who);
        const u32 count = party != nullptr ? Party_GetCount(party) : 0;
        for (u32 k = 0; k < kShownPerTrainer && k < count; k++) {
            const u32 slot = OrderEntry(request->partyOrder[who], k, count);
            // Trainer 0 lands on places 0, 2 and 4, trainer 1 on 1, 3 and 5. The order entry keeps
            // the slot in that trainer's own party: if trainer 1's second entry names slot 2,
            // place 3 holds 2, and choosing it replies 3.
            Party_ReplaceCreature(args->party, t + 2 * k, Party_GetCreature(party, slot));
            args->order[t + 2 * k] = static_cast<u8>(slot);
        }
    }
}

void FillOwn(BattleSystem *system, PartyRequest *request, BattlePartyListArgs *args)
{
    const u32 battler = request->head.battler;
    Party_InitWithCapacity(args->party, BATTLE_PARTY_LIST_SLOTS);
    Party *party = BattleSystem_GetParty(system, battler);
    const u32 count = party != nullptr ? Party_GetCount(party) : 0;
    // Here the party starts empty and grows by one creature per pass, so there are no blank
    // places; order[k] remembers which real slot place k shows.
    for (u32 k = 0; k < count && k < BATTLE_PARTY_LIST_SLOTS; k++) {
        const u32 slot = OrderEntry(request->partyOrder[battler], k, count);
        Party_AddCreature(args->party, Party_GetCreature(party, slot));
        args->order[k] = static_cast<u8>(slot);
    }
}

u8 OutSlot(const PartyRequest *request, u32 battler, bool none)
{
    // The bound on battler comes before the shift and the array read. With absentMask 4, battler 2
    // has no creature out and gets BATTLE_PARTY_LIST_NONE.
    if (none || battler >= 4 || (request->absentMask & (1u << battler)) != 0) {
        return BATTLE_PARTY_LIST_NONE;
    }
    return request->partySlots[battler];
}

// Returns false with request->list untouched, which PARTY_REPLY reads as no list.
bool OpenPartyList(BattleSystem *system, PartyRequest *request)
{
    BattlePartyListArgs *args = NewArgs(false);
    if (args == nullptr) {
        return false;
    }
    const u32 battler = request->head.battler;
    const u32 type = BattleSystem_GetBattleType(system);
    if (((type & BATTLE_BIT_LINK) != 0 && (type & BATTLE_BIT_FOUR_PLAYERS) != 0) || type == kBattleType203) {
        FillInterleaved(system, request, args);
    } else {
        FillOwn(system, request, args);
    }
    args->system = system;
    // Also the field PARTY_REPLY reads the chosen place from; here it sets the starting place, 1
    // for the second player and 0 otherwise.
    args->slot = BattleSystem_GetBattlerKind(system, battler) == BATTLER_KIND_PLAYER_2 ? 1 : 0;
    args->extra = static_cast<u16>(request->trapped);
    args->excludedSlot = request->excludedSlot;
    args->mode = request->mode;
    args->keyCursor = request->keyCursor;
    args->battler = battler;
    args->outSlotA = OutSlot(request, battler, false);
    const u32 partner = BattleSystem_GetPartner(system, battler);
    // In a four-player battle the partner's slot is withheld, as the partner is another trainer's
    // battler.
    args->outSlotB = OutSlot(request, partner, (type & BATTLE_BIT_FOUR_PLAYERS) != 0);
    request->list = args;
    BattlePartyList_Open(args);
    return true;
}

// Without a list to show: the answer source's, the forced replacement's AI
// rule, else cancelled.
u32 AnswerWithoutList(PartyRequest *request)
{
    DisplayRequest *head = &request->head;
    u32 answer = kCancelled;
    if (BattleDisplay_TakeSourceAnswer(head->system, head->battler, BATTLER_INPUT_PARTY, &answer)) {
        return answer;
    }
    // Reached when the source has no answer; a forced replacement still needs a creature, so it is
    // not cancelled.
    if (request->mode == kForcedReplacement) {
        return BattleDisplay_AiPartyAnswer(head->system, head->battler);
    }
    return kCancelled;
}

// Must run before BattleSystem_SuspendBottomScreen, since the key mode is read from the menu that
// step removes. The blink stays paused until PARTY_REPLY restarts it.
void Leave(BattleSystem *system, u8 *keyCursor, bool clearWindow)
{
    if (clearWindow && system->windows != nullptr && Window_IsInUse(&system->windows[0])) {
        Window_FillColor(&system->windows[0], 15);
        Window_LoadPixels(&system->windows[0]);
    }
    *keyCursor = static_cast<u8>(system->bottomScreen != nullptr ? BattleMenu_GetKeyMode(system->bottomScreen) : 0);
    SetBlink(system, PALETTE_BLINK_REQUEST_PAUSE);
    Fade(system, kUpperKinds, kUpperPalettes, 0, kUpperDark);
    Fade(system, kLowerKinds, 0xFFFF, 0, kLowerDark);
}

void ComeBack(BattleSystem *system, u8 keyCursor)
{
    // The resume comes first because it brings back the menu that receives the key mode, and the
    // fade in should uncover a finished screen.
    BattleSystem_ResumeBottomScreen(system);
    if (system->bottomScreen != nullptr) {
        BattleMenu_SetKeyMode(system->bottomScreen, keyCursor);
    }
    Fade(system, kUpperKinds, kUpperPalettes, kUpperDark, 0);
    Fade(system, kLowerKinds, 0xFFFF, kLowerDark, 0);
}

} // namespace

// Plays one party request from menu to reply. The reply waits for the last step, after the fade
// in, except when no list is shown and PARTY_LEAVE answers at once.
void BattleDisplay_PlayerPartyTask(SysTask *task, void *data)
{
    auto *request = static_cast<PartyRequest *>(data);
    DisplayRequest *head = &request->head;
    BattleSystem *system = head->system;
    switch (head->state) {
    case PARTY_LEAVE: {
        u32 seam = 0;
        // Asked before ShowsList, so a queued answer wins even when the list could be shown.
        const bool queued = BattleDisplay_TakeSourceAnswer(system, head->battler, BATTLER_INPUT_PARTY, &seam);
        if (queued || !ShowsList(system)) {
            BattleChannel_SendPartyReply(system, head->battler, queued ? seam : AnswerWithoutList(request));
            Finish(task, head);
            return;
        }
        Leave(system, &request->keyCursor, true);
        head->state = PARTY_OPEN;
        break;
    }
    case PARTY_OPEN:
        // The menu is taken down only once the fade has ended, so its removal is not seen.
        if (Fading(system)) {
            break;
        }
        BattleSystem_SuspendBottomScreen(system);
        if (!OpenPartyList(system, request)) {
            // No room for the list: answered as if it had been cancelled.
            std::fprintf(stderr, "battle: no room for the party list; cancelled\n");
            ComeBack(system, request->keyCursor);
            head->state = PARTY_REPLY;
            break;
        }
        head->state = PARTY_WAIT_LIST;
        break;
    case PARTY_WAIT_LIST:
        // request->list is set here, as only a successful open leads to this state. The list is
        // not closed on this path: once done is nonzero its arguments get freed two steps later,
        // so it must have stopped using them.
        if (request->list->done == 0) {
            break;
        }
        ComeBack(system, request->list->keyCursor);
        head->state = PARTY_REPLY;
        break;
    case PARTY_REPLY: {
        if (Fading(system)) {
            break;
        }
        SetBlink(system, PALETTE_BLINK_REQUEST_RESTART);
        BattlePartyListArgs *args = request->list;
        u32 reply = kCancelled;
        // The slot is a place in the list and order turns it into a party slot: place 2 with
        // order[2] = 4 replies 5. A slot outside the list leaves the reply at 255.
        if (args != nullptr && args->slot < BATTLE_PARTY_LIST_SLOTS) {
            reply = args->order[args->slot] + 1u;
        } else if (args == nullptr && request->mode == kForcedReplacement) {
            // The list could not be allocated: a forced replacement gets the AI's choice here, not
            // 255.
            reply = BattleDisplay_AiPartyAnswer(system, head->battler);
        }
        BattleChannel_SendPartyReply(system, head->battler, reply);
        FreeArgs(args, false);
        // Cleared so that BattleDisplay_FreePartyListOf finds nothing left to close or free.
        request->list = nullptr;
        Finish(task, head);
        break;
    }
    default:
        Finish(task, head);
        break;
    }
}

// Same course as the party task, but only the lower screen fades and the list shows the battler's
// real party, lent and not copied.
void BattleDisplay_ForgetMoveTask(SysTask *task, void *data)
{
    auto *request = static_cast<ForgetMoveRequest *>(data);
    DisplayRequest *head = &request->head;
    BattleSystem *system = head->system;
    switch (head->state) {
    case 0: {
        // Starts as cancelled, so a battle without a list and without a queued answer replies 255.
        u32 answer = kCancelled;
        const bool queued = BattleDisplay_TakeSourceAnswer(system, head->battler, BATTLER_INPUT_PROMPT, &answer);
        if (queued || !ShowsList(system)) {
            BattleChannel_SendPartyReply(system, head->battler, answer);
            Finish(task, head);
            return;
        }
        Fade(system, kLowerKinds, 0xFFFF, 0, kLowerDark);
        head->state = 1;
        break;
    }
    case 1: {
        if (Fading(system)) {
            break;
        }
        BattleSystem_SuspendBottomScreen(system);
        BattlePartyListArgs *args = NewArgs(true);
        if (args == nullptr) {
            std::fprintf(stderr, "battle: no room for the forget list; the new move is not learned\n");
            BattleSystem_ResumeBottomScreen(system);
            Fade(system, kLowerKinds, 0xFFFF, kLowerDark, 0);
            // request->list stays null on this path, and state 3 turns that into 255.
            head->state = 3;
            break;
        }
        args->party = BattleSystem_GetParty(system, head->battler);
        args->system = system;
        args->slot = request->partySlot;
        args->extra = request->move;
        args->excludedSlot = 0;
        args->mode = BATTLE_PARTY_LIST_FORGET_MOVE;
        args->battler = head->battler;
        // The real party is shown in its own order, so place and slot are equal.
        for (u32 i = 0; i < BATTLE_PARTY_LIST_SLOTS; i++) {
            args->order[i] = static_cast<u8>(i);
        }
        request->list = args;
        BattlePartyList_Open(args);
        head->state = 2;
        break;
    }
    case 2:
        if (request->list->done == 0) {
            break;
        }
        BattleSystem_ResumeBottomScreen(system);
        Fade(system, kLowerKinds, 0xFFFF, kLowerDark, 0);
        head->state = 3;
        break;
    case 3: {
        if (Fading(system)) {
            break;
        }
        const BattlePartyListArgs *args = request->list;
        const u32 slot = args != nullptr ? args->moveSlot : BATTLE_PARTY_LIST_KEEP_MOVES;
        // Move slots 0 to 3 reply 1 to 4, for example slot 2 replies 3; anything else replies 255.
        BattleChannel_SendPartyReply(system, head->battler, slot < 4 ? slot + 1 : kCancelled);
        FreeArgs(request->list, true);
        request->list = nullptr;
        Finish(task, head);
        break;
    }
    default:
        Finish(task, head);
        break;
    }
}

// Sends no reply and does not end the request; it only releases the list. Calling it before a list
// opened or after the task freed it does nothing.
void BattleDisplay_FreePartyListOf(DisplayRequest *request)
{
    // The command decides which request type the pointer is cast to, and also whether the party
    // was lent. Anything but 43 is read as a PartyRequest.
    const bool forget = request->command == 43;
    BattlePartyListArgs **list = forget ? &reinterpret_cast<ForgetMoveRequest *>(request)->list
                                        : &reinterpret_cast<PartyRequest *>(request)->list;
    if (*list == nullptr) {
        return;
    }
    // The list works on these arguments, so it is closed before they are freed.
    BattlePartyList_Close(*list);
    FreeArgs(*list, forget);
    *list = nullptr;
}
