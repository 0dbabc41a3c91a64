/*
 * Runs the player's item choice as a state machine that advances by one step for each call of its
 * task. The path goes from the command menu through the battle bag and, for pockets 0 and 1, the
 * party list, then back to the battle, where messages and effects play before the reply is sent.
 * All progress lives in the BagRequest: head.state names the step, while bagArgs and listArgs hold
 * the choices and stay allocated until Finish, because the later steps and the reply still read
 * them. Each path, including cancelling and failed allocation, ends in Finish, so the command is
 * both answered and acknowledged.
 */
#include "game/battle/display/bag_selection.h"

#include "game/battle/bag/battle_bag.h"
#include "game/battle/battle_messages.h"
#include "game/battle/battle_screens.h"
#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_gauge.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/battler_input_controllers.h"
#include "game/battle/display/display_request_commands.h"
#include "game/battle/display/move_animation_commands.h"
#include "game/battle/display/undrawn_answers.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/menu/battle_menu.h"
#include "game/battle/party_list/battle_party_list.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/graphics/palette/palette_blink.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <utility>

namespace {

constexpr u16 kUpperKinds = (1u << PALETTE_KIND_MAIN_BG) | (1u << PALETTE_KIND_MAIN_OBJ);
constexpr u16 kLowerKinds = (1u << PALETTE_KIND_SUB_BG) | (1u << PALETTE_KIND_SUB_OBJ);
constexpr u16 kUpperPalettes = 0x0C00;
constexpr s8 kFadeDelay = -8;
constexpr u8 kUpperDark = 7;
constexpr u8 kLowerDark = 16;
constexpr u8 kMessageWait = 30;
constexpr s32 kPlayerPan = -117;
constexpr u32 kBattleItemPage = 3;
// List slots 0 to 5 are creatures; 6 or more means that none was chosen. The same value is handed
// to the list as the second active slot when the battler has no partner.
constexpr u32 kNoListSlot = 6;

// The values matter, not just the names: Step moves through several sequences with state++, so an
// effect, its wait and the step after it must stay consecutive. The HP sequence runs 17, 18, 19,
// 20, 21 and the cure sequence 25, 26, 27, 28, 29. The unnamed numbers are the waits and second
// effects in between.
enum BagState : u8 {
    BAG_LEAVE = 0,
    BAG_OPEN = 1,
    BAG_REOPEN = 2,
    BAG_WAIT_BAG = 3,
    BAG_OPEN_LIST = 4,
    BAG_WAIT_LIST = 5,
    BAG_COME_BACK = 6,
    BAG_CHOOSE_SEQUENCE = 7,
    BAG_REPLY = 8,
    BAG_ITEM_MESSAGE = 9,
    BAG_WAIT_ITEM_MESSAGE = 10,
    BAG_BATTLE_EFFECT = 11,
    BAG_BATTLE_ANIMATION = 13,
    BAG_BATTLE_MESSAGE = 15,
    BAG_HP_EFFECT = 17,
    BAG_HP_GAUGE = 21,
    BAG_STEP_GAUGE = 22,
    BAG_HP_MESSAGE = 23,
    BAG_CURE_EFFECT = 25,
    BAG_CURE_MESSAGE = 29,
    // The lower screen's memory is remapped in the V-blank after the menu
    // closes: the bag loads its graphics a frame later.
    BAG_OPEN_AFTER_LAYOUT = 31,
};

// Without palette data nothing can fade, so the states that wait on this go straight on.
bool Fading(BattleSystem *system)
{
    return system->paletteData != nullptr && PaletteData_GetFadingKinds(system->paletteData) != 0;
}

// Fading out darkens the upper screen from 0 to 7 and the lower from 0 to 16; fading in runs the
// same ranges backwards. The upper fade touches only the palettes in its mask (bits 10 and 11),
// the lower one all sixteen bits.
void Fade(BattleSystem *system, bool out)
{
    if (system->paletteData == nullptr) {
        return;
    }
    PaletteData_StartFade(system->paletteData, kUpperKinds, kUpperPalettes, kFadeDelay, out ? 0 : kUpperDark,
        out ? kUpperDark : 0, 0);
    PaletteData_StartFade(system->paletteData, kLowerKinds, 0xFFFF, kFadeDelay, out ? 0 : kLowerDark,
        out ? kLowerDark : 0, 0);
}

void SetBlink(BattleSystem *system, u32 mode)
{
    if (system->hpBlink != nullptr) {
        PaletteBlink_SetMode(system->hpBlink, mode);
    }
}

BagRequest *RequestOf(void *data)
{
    return static_cast<BagRequest *>(data);
}

// Clearing the pointers after freeing makes a second call harmless, and either block may be
// missing when the request ended early.
void FreeArgs(BagRequest *request)
{
    if (request->bagArgs != nullptr) {
        Heap_Free(request->bagArgs);
        request->bagArgs = nullptr;
    }
    if (request->listArgs != nullptr) {
        Heap_Free(request->listArgs);
        request->listArgs = nullptr;
    }
}

// The reply is sent before the acknowledgement, so in an unlinked battle, where both enter the
// same ring, the engine gets the choice before the command stops being pending. The arguments are
// freed before the request is ended, and callers return at once without touching the request
// again.
void Finish(SysTask *task, BagRequest *request, u32 reply)
{
    DisplayRequest *head = &request->head;
    BattleChannel_SendItemReply(head->system, head->battler, reply);
    BattleChannel_SendDone(head->system, head->battler, head->command);
    FreeArgs(request);
    DisplayRequest_End(task, head);
}

// A medicine named by the seam is used up as the list would use it (a
// ball is used up by the engine as it is thrown); items 65-67 are kept.
// Without item data the bag cannot find the item's pocket.
void UseUpSeamItem(BattleSystem *system, u32 choice)
{
    // The choice is packed like a reply: 0x0001001C is item 28 on page 1. The party slot in the
    // top byte plays no part here.
    const u32 item = choice & 0xFFFF;
    const u32 page = (choice >> 16) & 0xFF;
    const bool itemData = system->ctx != nullptr && system->ctx->aiArea.itemTable != nullptr;
    if (system->bag == nullptr || !itemData || page == 2 || (item >= 65 && item <= 67) || item >= ITEM_COUNT) {
        return;
    }
    Bag_TryRemoveItem(system->bag, item, 1, BATTLE_HEAP);
    if (system->bagCursor != nullptr) {
        BagCursor_SetLastUsedItem(system->bagCursor, static_cast<u16>(item), static_cast<u16>(page));
    }
}

// Returns true when the request has been answered and ended, false when the bag must be shown. The
// answer source is asked first, so it wins even in a drawn battle; only when it has nothing to say
// do the missing screen or menu lead to the answer 255.
bool AnswerWithoutBag(SysTask *task, BagRequest *request)
{
    BattleSystem *system = request->head.system;
    u32 answer = BAG_SELECTION_NO_ITEM;
    if (BattleDisplay_TakeSourceAnswer(system, request->head.battler, BATTLER_INPUT_ITEM, &answer)) {
        UseUpSeamItem(system, answer);
    } else if (!system->undrawn && system->bottomScreen != nullptr) {
        return false;
    }
    Finish(task, request, answer);
    return true;
}

// The menu's key mode is saved here, handed to the bag and the list in turn, and given back to the
// menu by ComeBack, so the cursor style survives the whole trip. The HP blink stays in mode 1
// until ChooseSequence sets it back to 0.
void Leave(BagRequest *request)
{
    BattleSystem *system = request->head.system;
    request->keyCursor = static_cast<u8>(BattleMenu_GetKeyMode(system->bottomScreen));
    SetBlink(system, 1);
    Fade(system, true);
    request->head.state = BAG_OPEN;
}

void OpenBag(BagRequest *request)
{
    BattleSystem *system = request->head.system;
    const u32 battler = request->head.battler;
    auto *args = static_cast<BattleBagArgs *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattleBagArgs)));
    if (args == nullptr) {
        // With no arguments ItemOf reads 0, so the battle comes back into view and the reply is
        // 255.
        request->head.state = BAG_COME_BACK;
        return;
    }
    std::memset(args, 0, sizeof *args);
    args->system = system;
    args->trainer = BattleSystem_GetTrainerInfo(system, battler);
    args->bag = system->bag;
    args->heapId = BATTLE_HEAP;
    args->battler = battler;
    // cursedValues has a row for each of four battlers; the test keeps a larger index from reading
    // past it.
    args->itemsBlocked = battler < 4 ? request->bag->partyList->cursedValues[battler] : 0;
    args->ballRefusalA = request->bothFoes;
    args->ballRefusalB = request->foeHidden;
    args->ballRefusalC = request->foeShielded;
    args->keyCursor = request->keyCursor;
    request->bagArgs = args;
    BattleBag_Open(args);
    request->head.state = BAG_WAIT_BAG;
}

// Polls the done flag that the bag raises on closing. A medicine goes on to the list; a cancelled
// bag (item 0) or an item from another pocket goes straight back to the battle. The arguments are
// kept, since the item and pocket are read later and a cancelled list reopens the bag with the
// same block.
void WaitBag(BagRequest *request)
{
    BattleBagArgs *args = request->bagArgs;
    if (args == nullptr) {
        request->head.state = BAG_COME_BACK;
        return;
    }
    if (args->done == 0) {
        return;
    }
    args->done = 0;
    request->keyCursor = args->keyCursor;
    if (args->item == 0) {
        request->head.state = BAG_COME_BACK;
    } else if (args->pocket <= BATTLE_BAG_CURE_POCKET) {
        request->head.state = BAG_OPEN_LIST;
    } else {
        request->head.state = BAG_COME_BACK;
    }
}

// The battler's party in list order, with the order beside it.
void OpenList(BagRequest *request)
{
    BattleSystem *system = request->head.system;
    const u32 battler = request->head.battler;
    BattlePartyListLaunch *launch = request->bag->partyList;
    // After a cancelled list the player may come here again, so an existing block is reused and
    // then cleared of the earlier slot and restored HP.
    if (request->listArgs == nullptr) {
        request->listArgs = static_cast<BattlePartyListArgs *>(Heap_AllocFromHead(BATTLE_HEAP, sizeof(BattlePartyListArgs)));
    }
    BattlePartyListArgs *list = request->listArgs;
    if (list == nullptr || battler >= 4) {
        // Dropping the item turns the failure into a cancelled choice: Reply then answers 255 and
        // no sequence plays.
        request->bagArgs->item = 0;
        request->head.state = BAG_COME_BACK;
        return;
    }
    std::memset(list, 0, sizeof *list);
    // The launch party is filled afresh on each opening, so it must be emptied first or the
    // creatures would pile up.
    Party_InitWithCapacity(launch->party, BATTLE_PARTY_LIST_SLOTS);
    const u32 count = BattleSystem_GetPartyCount(system, battler);
    for (u32 i = 0; i < BATTLE_PARTY_LIST_SLOTS; i++) {
        const u8 slot = launch->partyOrder[battler][i];
        // The order is noted for all six places, while creatures are added only for places and
        // slots below the party count. With the order 2, 0, 1 and three creatures, the list shows
        // party creature 2 first, and Reply later turns list slot 0 back into party slot 2.
        list->order[i] = slot;
        CreatureRecord *creature = slot < count ? BattleSystem_GetPartyCreature(system, battler, slot) : nullptr;
        if (creature != nullptr && i < count) {
            Party_AddCreature(launch->party, creature);
        }
    }
    list->party = launch->party;
    list->system = system;
    list->heapId = BATTLE_HEAP;
    list->slot = 0;
    list->mode = BATTLE_PARTY_LIST_USE_ITEM;
    list->item = request->bagArgs->item;
    list->pocket = request->bagArgs->pocket;
    list->battler = battler;
    list->keyCursor = request->keyCursor;
    const u32 partner = BattleSystem_GetPartner(system, battler);
    list->outSlotA = request->bag->partySlots[battler];
    list->outSlotB = partner < 4 ? request->bag->partySlots[partner] : kNoListSlot;
    u32 own = launch->cursedValues[battler];
    u32 other = partner < 4 ? launch->cursedValues[partner] : 0;
    // For the second player the two values change places, so itemsBlocked0 holds the partner's
    // value and itemsBlocked1 the battler's own.
    if (request->battlerType == BATTLER_KIND_PLAYER_2) {
        std::swap(own, other);
    }
    list->itemsBlocked0 = own;
    list->itemsBlocked1 = other;
    BattlePartyList_Open(list);
    request->head.state = BAG_WAIT_LIST;
}

void WaitList(BagRequest *request)
{
    BattlePartyListArgs *list = request->listArgs;
    if (list->done == 0) {
        return;
    }
    request->keyCursor = list->keyCursor;
    list->done = 0;
    // Cancelling the list does not end the request: the bag opens again, and the key cursor saved
    // above is copied into its arguments by the BAG_REOPEN step.
    if (list->slot >= kNoListSlot) {
        request->head.state = BAG_REOPEN;
        return;
    }
    request->head.state = BAG_COME_BACK;
}

// The bottom screen is resumed before its key mode is set, because the mode belongs to the menu on
// that screen. The fade in starts last and ChooseSequence waits for it to finish.
void ComeBack(BagRequest *request)
{
    BattleSystem *system = request->head.system;
    BattleSystem_ResumeBottomScreen(system);
    BattleMenu_SetKeyMode(system->bottomScreen, request->keyCursor);
    Fade(system, false);
    request->head.state = BAG_CHOOSE_SEQUENCE;
}

u32 ItemOf(const BagRequest *request)
{
    return request->bagArgs != nullptr ? request->bagArgs->item : 0;
}

// Without bag arguments the pocket reads as cancelled, which keeps the pocket tests below from
// taking it for a medicine.
u32 PocketOf(const BagRequest *request)
{
    return request->bagArgs != nullptr ? request->bagArgs->pocket : BATTLE_BAG_CANCELLED;
}

u32 ListSlot(const BagRequest *request)
{
    return request->listArgs != nullptr ? request->listArgs->slot : 0;
}

// The creature the list chose is in battle as battler (list slot) x 2.
u32 Target(const BagRequest *request)
{
    // List slot 1 gives battler 2, the player's second battler in a double battle. Items from the
    // other pockets act on the battler that used them.
    return PocketOf(request) <= BATTLE_BAG_CURE_POCKET ? ListSlot(request) * 2 : request->head.battler;
}

// Decides whether the medicine's creature can be seen. The first list slot always counts; the
// second counts only when the battle type is exactly 3 or 19. Creatures further down are on the
// bench, so their item plays no sequence.
bool OnTheField(const BagRequest *request)
{
    const u32 slot = ListSlot(request);
    const u32 type = BattleSystem_GetBattleType(request->head.system);
    return slot == 0 || (slot < 2 && (type == 3 || type == 19));
}

// Bounds the battler by the battle's count, so a target outside it gives null instead of reading
// past the battlers in use.
BattlerDisplay *DisplayOf(BattleSystem *system, u32 battler)
{
    return battler < system->battlerCount ? system->battlers[battler] : nullptr;
}

// Pocket and item decide what plays: an animated sequence, or the
// message alone, or nothing.
void ChooseSequence(BagRequest *request)
{
    BattleSystem *system = request->head.system;
    if (Fading(system)) {
        return;
    }
    SetBlink(system, 0);
    const u32 item = ItemOf(request);
    const u32 pocket = PocketOf(request);
    // BAG_REPLY doubles as the mark for no sequence: whatever leaves both values alone, such as
    // pocket 2 or a benched creature, is answered at once with no message.
    u8 animated = BAG_REPLY;
    u8 muted = BAG_REPLY;
    if (item == 0 || pocket > kBattleItemPage) {
        request->head.state = BAG_REPLY;
        return;
    }
    switch (pocket) {
    case BATTLE_BAG_HP_POCKET:
        if (OnTheField(request) && Item_GetParam(item, 38, BATTLE_HEAP) != 0) {
            animated = BAG_HP_EFFECT;
            muted = BAG_HP_GAUGE;
        }
        break;
    case BATTLE_BAG_CURE_POCKET:
        // Items 28 and 29 play nothing. Item 23 sits in the cure pocket but restores HP too, so it
        // takes the HP sequence and its gauge steps.
        if (item != 28 && item != 29 && OnTheField(request)) {
            animated = item == 23 ? BAG_HP_EFFECT : BAG_CURE_EFFECT;
            muted = item == 23 ? BAG_HP_GAUGE : BAG_CURE_MESSAGE;
        }
        break;
    case kBattleItemPage:
        if (item != 63 && item != 64) {
            // Item 55 starts at the animation and skips effect 9; the other battle items play that
            // effect first and then reach the same animation state.
            animated = item == 55 ? BAG_BATTLE_ANIMATION : BAG_BATTLE_EFFECT;
            muted = BAG_BATTLE_MESSAGE;
        }
        break;
    default:
        break;
    }
    if (animated == BAG_REPLY) {
        request->head.state = BAG_REPLY;
        return;
    }
    // Both choices show the item message first; nextState only decides what follows it. The muted
    // states lie past the effects, so with animations off the HP gauge still counts up and the
    // result is still told.
    if (BattleSystem_AnimationsOn(system)) {
        request->nextState = animated;
    } else {
        BattleScript_Log("bag: animations off, sound %u", BAG_SELECTION_MUTED_SOUND);
        Sound_PlayEffectWithPan(BAG_SELECTION_MUTED_SOUND, kPlayerPan);
        request->nextState = muted;
    }
    request->head.state = BAG_ITEM_MESSAGE;
}

// Starts a message and arms the wait that MessageDone counts down. Whoever prints must therefore
// move to a state that polls MessageDone before printing again.
void Print(BagRequest *request, u32 id, u8 kind, s32 first, s32 second = 0)
{
    BattleSystem *system = request->head.system;
    BattleScript_Log("bag: message %u (%d, %d)", id, first, second);
    BattleMessage message {};
    message.id = static_cast<u16>(id);
    message.kind = kind;
    message.args[0] = first;
    message.args[1] = second;
    request->printer = BattleSystem_PrintMessage(system, system->msgLoader, &message, BattleSystem_GetTextSpeed(system));
    request->wait = kMessageWait;
}

// Waits for the printer to finish and then for 30 further calls, so the text stays readable before
// the next step. It changes the request, so it must be called once per frame.
bool MessageDone(BagRequest *request)
{
    if (request->printer != TEXT_PRINTER_NONE && TextPrinter_IsActive(request->printer) != 0) {
        return false;
    }
    // The handle is forgotten once its printer stops, so the countdown calls do not ask about it
    // again.
    request->printer = TEXT_PRINTER_NONE;
    if (request->wait > 0) {
        request->wait--;
        return false;
    }
    return true;
}

s32 SlotArgument(const BagRequest *request, u32 battler)
{
    const u32 slot = battler < 4 ? request->bag->partySlots[battler] : 0;
    // Packs the party slot above the battler for the message arguments: party slot 3 on battler 2
    // gives 3 * 256 + 2 = 770.
    return static_cast<s32>(slot * 256 + battler);
}

void StartEffect(BagRequest *request, u32 effect)
{
    BattleSystem *system = request->head.system;
    BattlerDisplay *display = DisplayOf(system, Target(request));
    if (display != nullptr && system->moveAnim != nullptr) {
        BattleDisplay_StartEffect(system, display, system->moveAnim, effect, nullptr);
    }
}

// Plays a move's animation with the item's user as both sides of the move, since the item acts on
// its own battler.
void StartMove(BagRequest *request, u32 move)
{
    BattleSystem *system = request->head.system;
    BattlerDisplay *display = DisplayOf(system, request->head.battler);
    if (display == nullptr || system->moveAnim == nullptr) {
        return;
    }
    MoveAnimParams params;
    BattleDisplay_InitAnimRequest(system, nullptr, &params, ANIM_KIND_MOVE, 0, request->head.battler,
        request->head.battler, move);
    BattleDisplay_StartMoveAnimation(system, display, system->moveAnim, &params);
}

// Does not merely ask: each call also runs one frame of the animation, so the waiting states must
// call it once per frame or the animation stands still. The script is freed on the call that finds
// it finished. Without an animation system it reports done at once, and the sequence still moves
// on.
bool AnimationDone(BattleSystem *system)
{
    if (system->moveAnim == nullptr) {
        return true;
    }
    MoveAnim_RunFrame(system->moveAnim);
    if (MoveAnim_IsRunning(system->moveAnim)) {
        return false;
    }
    MoveAnim_FreeScript(system->moveAnim);
    return true;
}

BattleGauge *TargetGauge(BagRequest *request)
{
    BattlerDisplay *display = DisplayOf(request->head.system, Target(request));
    return display != nullptr ? BattlerDisplay_GetGauge(display) : nullptr;
}

// The list's slot is a place in the displayed order, so it is turned into a party slot through
// order before the creature is fetched. Without a usable slot, party slot 0 is taken.
CreatureRecord *TargetCreature(BagRequest *request)
{
    const BattlePartyListArgs *list = request->listArgs;
    const u32 slot = list != nullptr && list->slot < BATTLE_PARTY_LIST_SLOTS ? list->order[list->slot] : 0;
    return BattleSystem_GetPartyCreature(request->head.system, Target(request), slot);
}

void StartGauge(BagRequest *request)
{
    BattleGauge *gauge = TargetGauge(request);
    CreatureRecord *creature = TargetCreature(request);
    BattlerDisplay *display = DisplayOf(request->head.system, Target(request));
    if (gauge == nullptr || creature == nullptr || display == nullptr) {
        // With nothing to draw on, the count is skipped but the result message still follows.
        request->head.state = BAG_HP_MESSAGE;
        return;
    }
    const s32 restored = request->listArgs != nullptr ? request->listArgs->restoredHp : 0;
    gauge->state = 0;
    gauge->kind = static_cast<u8>(
        BattleGauge_GetKind(display->battlerType, BattleSystem_GetBattleType(request->head.system)));
    // The creature's HP already includes what the item restored, so the gauge starts from the
    // value before it. With 70 HP now and 20 restored, it starts at 50 and counts up by 20.
    gauge->hp = static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr)) - restored;
    gauge->maxHp = static_cast<s32>(Creature_GetValue(creature, CREATURE_VALUE_MAX_HP, nullptr));
    gauge->hpChange = restored;
    // An item that also cured the creature leaves a status of 0, and the icon must go with it.
    if (Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr) == 0) {
        gauge->statusIcon = 0;
    }
    BattleGauge_BeginHpChange(gauge, restored);
    request->head.state = BAG_STEP_GAUGE;
}

// Advances the count by one step per call until the gauge returns -1. The gauge is then redrawn
// from its final HP, and a missing gauge leads straight to the message.
void StepGauge(BagRequest *request)
{
    BattleGauge *gauge = TargetGauge(request);
    if (gauge != nullptr && BattleGauge_StepHpChange(gauge) != -1) {
        return;
    }
    if (gauge != nullptr) {
        BattleGauge_Redraw(gauge, gauge->hp, 0x100);
    }
    request->head.state = BAG_HP_MESSAGE;
}

void PrintHpResult(BagRequest *request)
{
    const u32 target = Target(request);
    const s32 restored = request->listArgs != nullptr ? request->listArgs->restoredHp : 0;
    // An item that restored no HP gets message 1250, which names only the creature; otherwise
    // message 1214 also carries the amount.
    if (restored == 0) {
        Print(request, 1250, 2, SlotArgument(request, target));
    } else {
        Print(request, 1214, 17, SlotArgument(request, target), restored);
    }
    request->head.state = 24;
}

void PrintBattleItem(BagRequest *request)
{
    const u32 item = ItemOf(request);
    const s32 argument = SlotArgument(request, request->head.battler);
    // Maps items 57 to 62 to the stat number the message wants. The order is not straight: item 60
    // has index 3 and gives 6, while item 61 gives 4.
    constexpr s32 kStats[6] = { 1, 2, 3, 6, 4, 5 };
    if (item == 55) {
        Print(request, 1204, 0, argument);
    } else if (item == 56) {
        Print(request, 1205, 2, argument);
    } else {
        Print(request, 1203, 12, argument, item >= 57 && item <= 62 ? kStats[item - 57] : 0);
    }
    request->head.state = 16;
}

// Redraws the gauge without its status icon when the creature is now free of a status, then picks
// the message from what the item can cure.
void PrintCure(BagRequest *request)
{
    constexpr u32 kCureMessages[7] = { 1210, 1207, 1209, 1211, 1208, 1212, 1213 };
    BattleGauge *gauge = TargetGauge(request);
    CreatureRecord *creature = TargetCreature(request);
    if (gauge != nullptr) {
        if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr) == 0) {
            gauge->statusIcon = 0;
        }
        BattleGauge_Redraw(gauge, gauge->hp, 0x100);
    }
    const u32 item = ItemOf(request);
    u32 cures = 0, message = 1229;
    // Counts which of the item parameters 15 to 21 are set. An item with only parameter 17 gives
    // index 2 and message 1209; one with several, or with none, falls back to the general message
    // 1229.
    for (u32 p = 15; p <= 21; p++) {
        if (Item_GetParam(item, p, BATTLE_HEAP) != 0) {
            cures++;
            message = kCureMessages[p - 15];
        }
    }
    Print(request, cures == 1 ? message : 1229, 2, SlotArgument(request, Target(request)));
    request->head.state = 30;
}

u32 Reply(const BagRequest *request)
{
    const u32 item = ItemOf(request);
    if (item == 0) {
        return BAG_SELECTION_NO_ITEM;
    }
    const u32 pocket = PocketOf(request);
    u32 slot = 0;
    if (pocket <= BATTLE_BAG_CURE_POCKET && request->listArgs != nullptr && request->listArgs->slot < kNoListSlot) {
        // The party slot comes from the order, not from the place in the list, and is raised by
        // one so that 0 can mean no creature. Item 28 from pocket 1 used on party slot 2 replies
        // 0x0301001C.
        slot = request->listArgs->order[request->listArgs->slot] + 1u;
    }
    return item | pocket << 16 | slot << 24;
}

// Runs one state per call. The state variable refers into the request, so after Finish has ended
// it the function returns without touching it.
void Step(SysTask *task, BagRequest *request)
{
    BattleSystem *system = request->head.system;
    u8 &state = request->head.state;
    switch (state) {
    case BAG_LEAVE:
        Leave(request);
        break;
    case BAG_OPEN:
        // The lower screen is taken apart only once the fade has ended, so the change of layout
        // stays out of sight.
        if (!Fading(system)) {
            BattleSystem_SuspendBottomScreen(system);
            state = BAG_OPEN_AFTER_LAYOUT;
        }
        break;
    case BAG_OPEN_AFTER_LAYOUT:
        OpenBag(request);
        break;
    case BAG_REOPEN:
        // bagArgs cannot be null here: the list is reached only through WaitBag, which has checked
        // it.
        request->bagArgs->keyCursor = request->keyCursor;
        BattleBag_Open(request->bagArgs);
        state = BAG_WAIT_BAG;
        break;
    case BAG_WAIT_BAG:
        WaitBag(request);
        break;
    case BAG_OPEN_LIST:
        OpenList(request);
        break;
    case BAG_WAIT_LIST:
        WaitList(request);
        break;
    case BAG_COME_BACK:
        ComeBack(request);
        break;
    case BAG_CHOOSE_SEQUENCE:
        ChooseSequence(request);
        break;
    case BAG_REPLY:
        Finish(task, request, Reply(request));
        return;
    case BAG_ITEM_MESSAGE:
        Print(request, 1206, 5, static_cast<s32>(ItemOf(request)));
        state = BAG_WAIT_ITEM_MESSAGE;
        break;
    case BAG_WAIT_ITEM_MESSAGE:
        if (MessageDone(request)) {
            state = request->nextState;
        }
        break;
    case BAG_BATTLE_EFFECT:
        StartEffect(request, 9);
        state = 12;
        break;
    case BAG_BATTLE_ANIMATION: {
        const u32 item = ItemOf(request);
        // Item 55 plays move 54 and item 56 plays move 116; the others play effect 12 in the same
        // place.
        if (item == 55 || item == 56) {
            StartMove(request, item == 55 ? 54 : 116);
        } else {
            StartEffect(request, 12);
        }
        state = 14;
        break;
    }
    case 12:
    case 14:
    case 18:
    case 20:
    case 26:
    case 28:
        if (AnimationDone(system)) {
            // Leads to the step numbered right after the wait, such as 12 to 13 or 20 to 21.
            state++;
        }
        break;
    case BAG_BATTLE_MESSAGE:
        PrintBattleItem(request);
        break;
    case 16:
    case 24:
    case 30:
        // The result messages share this wait, and each sequence ends here in the reply.
        if (MessageDone(request)) {
            state = BAG_REPLY;
        }
        break;
    case BAG_HP_EFFECT:
    case BAG_CURE_EFFECT:
        StartEffect(request, 9);
        state++;
        break;
    case 19:
    case 27:
        // The second effect of the HP and cure sequences, started only after the first has
        // finished in state 18 or 26.
        StartEffect(request, 14);
        state++;
        break;
    case BAG_HP_GAUGE:
        StartGauge(request);
        break;
    case BAG_STEP_GAUGE:
        StepGauge(request);
        break;
    case BAG_HP_MESSAGE:
        PrintHpResult(request);
        break;
    case BAG_CURE_MESSAGE:
        PrintCure(request);
        break;
    default:
        // An unknown state still answers, so the engine is not left waiting for this command.
        state = BAG_REPLY;
        break;
    }
}

} // namespace

void BattleDisplay_PlayerBagTask(SysTask *task, void *data)
{
    BagRequest *request = RequestOf(data);
    // Asked only in the first state, which no step returns to, so the answer source is consulted
    // once per request. When it declines, the same call goes on to leave the menu.
    if (request->head.state == BAG_LEAVE && AnswerWithoutBag(task, request)) {
        return;
    }
    Step(task, request);
}
