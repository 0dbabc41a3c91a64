// Sub-screen 5: the grid of the party or one box, the cursor over it, the
// creature menu and the checks before a creature is deposited (argument 5)
// or offered for a search result (6). The printer records the message
// shown; icons and markers are recorded as the sprites would show them.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/text/string_template.h"

namespace {

constexpr s32 kDeposit = 5;
constexpr s32 kOffer = 6;
constexpr u16 kColumns = 6;
constexpr u16 kLastRow = 24;
constexpr u8 kItemMark = 40;
constexpr u8 kMailMark = 41;
constexpr u8 kDimmed = 3;
constexpr u8 kIconPaletteBase = 3;

enum BoxMessage : s32 {
    MESSAGE_OFFER_PROMPT = 18,
    MESSAGE_DEPOSIT_PROMPT = 22,
    MESSAGE_CAPSULE = 25,
    MESSAGE_LAST_CREATURE = 26,
    MESSAGE_EGG = 27,
    MESSAGE_NO_PLACE = 28,
};

enum BoxState : s32 {
    BOX_WAIT_WIPE = 0,
    BOX_INPUT = 1,
    BOX_LEAVE = 2,
    BOX_WAIT_MESSAGE = 3,
    BOX_WAIT_MESSAGE_CLEAR = 4,
    BOX_OPEN_DEPOSIT_MENU = 7,
    BOX_DEPOSIT_MENU = 8,
    BOX_OPEN_OFFER_MENU = 9,
    BOX_OFFER_MENU = 10,
    BOX_OFFER_CAPSULE = 11,
    BOX_OFFER_ASK = 12,
    BOX_OFFER_ANSWER = 13,
    BOX_DEPOSIT_CAPSULE = 14,
    BOX_DEPOSIT_ASK = 15,
    BOX_DEPOSIT_ANSWER = 16,
    BOX_STATES = 17,
};

enum MenuChoice : s32 {
    CHOICE_SUMMARY = 1,
    CHOICE_TAKE = 2,
    CHOICE_CANCEL = 3,
};

constexpr u16 kDepositMenu[] = { 94, 95, 96 };
constexpr u16 kOfferMenu[] = { 84, 85, 86 };

void Print(TradeExchangeWork *work, s32 message, s32 then)
{
    work->message = message;
    TradeExchange_SetState(work, BOX_WAIT_MESSAGE, then);
}

void OpenChoice(TradeList *list, const u16 (&labels)[3])
{
    list->count = 0;
    for (s32 i = 0; i < 3; i++) {
        list->labels[i] = labels[i];
        list->values[i] = i + 1;
    }
    list->count = 3;
    list->scroll = 0;
    list->cursor = 0;
    list->open = 1;
}

void OpenYesNo(TradeList *list)
{
    list->labels[0] = 0;
    list->values[0] = 1;
    list->labels[1] = 0;
    list->values[1] = 0;
    list->count = 2;
    list->scroll = 0;
    list->cursor = 0;
    list->open = 1;
}

void SetCursorPriority(TradeExchangeWork *work)
{
    const u16 p = work->selectedSlot;
    work->cursorPriority = (p < kColumns || p == TRADE_BOX_TITLE) ? 0 : 1;
}

const TradeExchangeRecord &Result(const TradeExchangeWork *work)
{
    const s32 index = work->resultIndex >= 0 && work->resultIndex < TRADE_RESULTS_MAX ? work->resultIndex : 0;
    return work->results[index];
}

void ShowSlot(TradeExchangeWork *work, s32 slot, const BoxCreatureRecord *creature)
{
    work->iconInfo[slot] = TradeExchange_IconInfoOf(creature);
    work->iconMember[slot] = 0;
    work->itemMark[slot] = 0;
    if (TradeExchange_SlotContent(creature) == 0) {
        return;
    }
    const u32 egg = BoxCreature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) != 0 ? 1 : 0;
    const u32 species = work->iconInfo[slot].species;
    const u32 form = BoxCreature_GetValue(creature, CREATURE_VALUE_FORM, nullptr);
    work->iconMember[slot] = static_cast<u16>(CreatureIcon_GetMemberIndex(species, egg, form));
    work->iconPalette[slot] = static_cast<u8>(CreatureIcon_GetPaletteIndex(species, form, egg) + kIconPaletteBase);
    const u32 item = BoxCreature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    if (item != 0) {
        work->itemMark[slot] = TradeExchange_HoldsMail(creature) ? kMailMark : kItemMark;
    }
}

bool InParty(const TradeExchangeWork *work)
{
    return work->selectedBox == TRADE_BOX_PARTY;
}

bool HasCapsule(TradeExchangeWork *work)
{
    if (!InParty(work) || work->selectedSlot >= Party_GetCount(work->args->party)) {
        return false;
    }
    return Creature_GetValue(Party_GetCreature(work->args->party, work->selectedSlot), CREATURE_VALUE_CAPSULE_ID,
               nullptr)
        != 0;
}

void Leave(TradeExchangeWork *work, s32 screen, s32 argument)
{
    TradeExchange_SetNextScreen(work, screen, argument);
    work->state = BOX_LEAVE;
}

void TakeForDeposit(TradeExchangeWork *work)
{
    work->offered = TradeExchange_GetChosenCreature(work);
    Leave(work, TRADE_SCREEN_WANTED, 0);
}

void Offer(TradeExchangeWork *work)
{
    BoxCreatureRecord *creature = TradeExchange_GetChosenCreature(work);
    // The received creature would need the party's place for its mail.
    if (TradeExchange_HoldsMail(Creature_GetBoxForm(&Result(work).creature)) && !InParty(work)
        && Party_GetCount(work->args->party) >= 6) {
        Print(work, MESSAGE_NO_PLACE, BOX_INPUT);
        return;
    }
    work->offered = creature;
    work->wipeBoth = 1;
    work->ownRecord = {};
    TradeExchange_BuildExchangeRecord(&work->ownRecord, work);
    work->resultCount = 0;
    Leave(work, TRADE_SCREEN_TRANSFER, 9);
}

bool MoveCursor(TradeExchangeWork *work, u32 keys)
{
    static const u32 kKeys[] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    for (u32 key = TRADE_KEY_UP; key <= TRADE_KEY_RIGHT; key++) {
        if ((keys & kKeys[key]) == 0) {
            continue;
        }
        const u16 to = TradeBoxScreen_Move(work->selectedSlot, key);
        if (work->selectedSlot == TRADE_BOX_TITLE && (key == TRADE_KEY_LEFT || key == TRADE_KEY_RIGHT)) {
            work->selectedBox = TradeBoxScreen_StepBox(work->selectedBox, key == TRADE_KEY_LEFT ? -1 : 1);
            TradeBoxScreen_ShowBox(work, work->selectedBox);
            Sound_PlayEffect(TRADE_SOUND_SELECT);
        } else if (to != work->selectedSlot) {
            work->selectedSlot = to;
            Sound_PlayEffect(TRADE_SOUND_SELECT);
        }
        SetCursorPriority(work);
        return true;
    }
    return false;
}

void SetNickname(TradeExchangeWork *work, const BoxCreatureRecord *creature)
{
    if (work->nicknameTemplate != nullptr) {
        StringTemplate_SetNickname(static_cast<StringTemplate *>(work->nicknameTemplate), 0, creature);
    }
}

void ChooseSlot(TradeExchangeWork *work)
{
    const BoxCreatureRecord *creature = TradeExchange_GetChosenCreature(work);
    const u32 content = TradeExchange_SlotContent(creature);
    if (content == 1) {
        SetNickname(work, creature);
    }
    if (work->screenArg == kOffer) {
        const TradeWanted asked = TradeExchange_WantedOf(&Result(work));
        if (content != 1 || !TradeExchange_MatchesWanted(&work->iconInfo[work->selectedSlot], &asked)) {
            return;
        }
        if (TradeExchange_CanGiveAway(work)) {
            Print(work, MESSAGE_OFFER_PROMPT, BOX_OPEN_OFFER_MENU);
        } else {
            Print(work, MESSAGE_LAST_CREATURE, BOX_INPUT);
        }
        return;
    }
    if (content == 2) {
        Print(work, MESSAGE_EGG, BOX_INPUT);
    } else if (content == 1 && TradeExchange_CanGiveAway(work)) {
        Print(work, MESSAGE_DEPOSIT_PROMPT, BOX_OPEN_DEPOSIT_MENU);
    } else if (content == 1) {
        Print(work, MESSAGE_LAST_CREATURE, BOX_INPUT);
    }
}

s32 WaitWipe(TradeExchangeWork *work)
{
    work->state = BOX_INPUT;
    return 3;
}

s32 Input(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    if (MoveCursor(work, keys)) {
        return 3;
    }
    const bool back = (keys & INPUT_KEY_B) != 0 || ((keys & INPUT_KEY_A) != 0 && work->selectedSlot == TRADE_BOX_BACK);
    if (back) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        Leave(work, work->screenArg == kOffer ? TRADE_SCREEN_RESULT : TRADE_SCREEN_MENU, 0);
    } else if ((keys & INPUT_KEY_A) != 0 && work->selectedSlot < TRADE_GRID_SLOTS) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        ChooseSlot(work);
    }
    return 3;
}

s32 LeaveScreen(TradeExchangeWork *work)
{
    if (work->nextScreen == TRADE_SCREEN_CONNECTION || work->nextScreen == TRADE_SCREEN_SUMMARY) {
        work->wipeBoth = 1;
    }
    work->state = BOX_WAIT_WIPE;
    return 4;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    work->state = work->stateAfterMessage;
    return 3;
}

s32 WaitMessageClear(TradeExchangeWork *work)
{
    work->message = 0;
    work->state = work->stateAfterMessage;
    return 3;
}

s32 Unused(TradeExchangeWork *work)
{
    work->state = BOX_INPUT;
    return 3;
}

s32 OpenDepositMenu(TradeExchangeWork *work)
{
    OpenChoice(&work->choice, kDepositMenu);
    work->state = BOX_DEPOSIT_MENU;
    return 3;
}

s32 OpenOfferMenu(TradeExchangeWork *work)
{
    OpenChoice(&work->choice, kOfferMenu);
    work->state = BOX_OFFER_MENU;
    return 3;
}

s32 MenuInput(TradeExchangeWork *work)
{
    const s32 choice = TradeExchange_ListInput(&work->choice);
    if (choice == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (choice == CHOICE_SUMMARY) {
        Leave(work, TRADE_SCREEN_SUMMARY, work->screenArg);
        return 3;
    }
    if (choice != CHOICE_TAKE) {
        work->message = 0;
        work->state = BOX_INPUT;
        return 3;
    }
    const s32 refusal = TradeExchange_Restriction(TradeExchange_GetChosenCreature(work));
    if (refusal != 0) {
        Print(work, refusal, BOX_INPUT);
    } else if (HasCapsule(work)) {
        work->state = work->screenArg == kOffer ? BOX_OFFER_CAPSULE : BOX_DEPOSIT_CAPSULE;
    } else if (work->screenArg == kOffer) {
        Offer(work);
    } else {
        TakeForDeposit(work);
    }
    return 3;
}

s32 CapsuleWarning(TradeExchangeWork *work)
{
    Print(work, MESSAGE_CAPSULE, work->state == BOX_OFFER_CAPSULE ? BOX_OFFER_ASK : BOX_DEPOSIT_ASK);
    return 3;
}

s32 Ask(TradeExchangeWork *work)
{
    OpenYesNo(&work->choice);
    work->state = work->state + 1;
    return 3;
}

s32 Answer(TradeExchangeWork *work)
{
    const s32 answer = TradeExchange_ListInput(&work->choice);
    if (answer == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (answer != 1) {
        work->message = 0;
        work->state = BOX_INPUT;
    } else if (work->state == BOX_OFFER_ANSWER) {
        Offer(work);
    } else {
        TakeForDeposit(work);
    }
    return 3;
}

using BoxFn = s32 (*)(TradeExchangeWork *work);
const BoxFn kBoxStates[BOX_STATES] = { WaitWipe, Input, LeaveScreen, WaitMessage, WaitMessageClear, Unused, Unused,
    OpenDepositMenu, MenuInput, OpenOfferMenu, MenuInput, CapsuleWarning, Ask, Answer, CapsuleWarning, Ask,
    Answer };

} // namespace

u16 TradeBoxScreen_Move(u16 p, u32 key)
{
    if (p == TRADE_BOX_BACK) {
        return key == TRADE_KEY_LEFT ? 29 : (key == TRADE_KEY_RIGHT ? kLastRow : TRADE_BOX_BACK);
    }
    if (p == TRADE_BOX_TITLE) {
        // Left and right step the box; the cursor stays.
        return key == TRADE_KEY_UP ? 26 : (key == TRADE_KEY_DOWN ? 2 : TRADE_BOX_TITLE);
    }
    if (p >= TRADE_GRID_SLOTS) {
        return 0;
    }
    const u16 row = p / kColumns;
    const u16 column = p % kColumns;
    const u16 first = static_cast<u16>(row * kColumns);
    switch (key) {
    case TRADE_KEY_UP:
        return row == 0 ? TRADE_BOX_TITLE : static_cast<u16>(p - kColumns);
    case TRADE_KEY_DOWN:
        return p >= kLastRow ? TRADE_BOX_TITLE : static_cast<u16>(p + kColumns);
    case TRADE_KEY_LEFT:
        if (p >= kLastRow) {
            return p == kLastRow ? TRADE_BOX_BACK : static_cast<u16>(p - 1);
        }
        return column == 0 ? static_cast<u16>(first + kColumns - 1) : static_cast<u16>(p - 1);
    default:
        if (p >= kLastRow) {
            return p == 29 ? TRADE_BOX_BACK : static_cast<u16>(p + 1);
        }
        return column == kColumns - 1 ? first : static_cast<u16>(p + 1);
    }
}

u16 TradeBoxScreen_StepBox(u16 box, s32 step)
{
    const s32 next = static_cast<s32>(box) + step;
    if (next < 0) {
        return TRADE_BOX_PARTY;
    }
    return next > TRADE_BOX_PARTY ? 0 : static_cast<u16>(next);
}

void TradeBoxScreen_ShowBox(TradeExchangeWork *work, u16 box)
{
    TradeExchangeArgs *args = work->args;
    for (s32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        const BoxCreatureRecord *creature = nullptr;
        if (box >= TRADE_BOX_PARTY) {
            if (static_cast<u32>(slot) < Party_GetCount(args->party)) {
                creature = Creature_GetBoxForm(Party_GetCreature(args->party, slot));
            }
        } else {
            creature = BoxStorage_GetCreature(args->boxStorage, box, slot);
        }
        ShowSlot(work, slot, creature);
        if (slot < 6) {
            work->capsuleMark[slot] = box >= TRADE_BOX_PARTY && creature != nullptr
                    && Creature_GetValue(Party_GetCreature(args->party, slot), CREATURE_VALUE_CAPSULE_ID, nullptr) != 0
                ? 1
                : 0;
        }
    }
    if (work->screenArg != kOffer) {
        return;
    }
    // Offering: what does not fit the wish is drawn dimmed.
    const TradeWanted wanted = TradeExchange_WantedOf(&Result(work));
    for (s32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        if (work->iconMember[slot] != 0 && !TradeExchange_MatchesWanted(&work->iconInfo[slot], &wanted)) {
            work->iconPalette[slot] = static_cast<u8>(work->iconPalette[slot] + kDimmed);
        }
    }
}

s32 TradeBoxScreen_Init(TradeExchangeWork *work)
{
    if (work->selectedSlot == TRADE_BOX_BACK) {
        work->selectedSlot = 0;
    }
    if (work->selectedSlot > TRADE_BOX_TITLE) {
        work->selectedSlot = 0;
    }
    if (work->selectedBox > TRADE_BOX_PARTY) {
        work->selectedBox = TRADE_BOX_PARTY;
    }
    work->message = 0;
    TradeExchange_CloseList(&work->choice);
    SetCursorPriority(work);
    TradeBoxScreen_ShowBox(work, work->selectedBox);
    work->state = BOX_WAIT_WIPE;
    return 2;
}

s32 TradeBoxScreen_Main(TradeExchangeWork *work)
{
    if (work->state < 0 || work->state >= BOX_STATES) {
        work->state = BOX_INPUT;
    }
    return kBoxStates[work->state](work);
}

s32 TradeBoxScreen_Exit(TradeExchangeWork *work)
{
    TradeExchange_CloseList(&work->choice);
    TradeExchange_AdvanceScreen(work);
    return 1;
}
