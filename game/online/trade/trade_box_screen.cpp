// Sub-screen 5: the grid of the party or one box, the cursor over it, the
// creature menu and the checks before a creature is deposited (argument 5)
// or offered for a search result (6). What the grid shows is kept in the
// work record (icons, palettes, marks) and drawn from it.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/online/trade/trade_deposit_drawing.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/online/trade/trade_exchange_display.h"

#include "game/data/creature/creature.h"
#include "game/data/creature/creature_icon.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"

#include <initializer_list>
#include <iterator>

namespace {

constexpr s32 kDeposit = 5;
// The one screen argument the code tests for; any other value takes the deposit path.
constexpr s32 kOffer = 6;
constexpr u16 kColumns = 6;
// A slot index, not a row number: the first slot of the fifth row, which runs from 24 to 29.
constexpr u16 kLastRow = 24;
// The two marks are animation sequences. They are stored in itemMark as they are, where 0 means no
// mark.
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

// The values index kBoxStates, so enum and table have to change together. Each ASK must be
// followed directly by its ANSWER, because Ask moves on by adding one.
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

// OpenChoice hands out these values by position, so the first label of either menu means summary,
// the second take and the third cancel.
enum MenuChoice : s32 {
    CHOICE_SUMMARY = 1,
    CHOICE_TAKE = 2,
    CHOICE_CANCEL = 3,
};

constexpr u16 kDepositMenu[] = { 94, 95, 96 };
constexpr u16 kOfferMenu[] = { 84, 85, 86 };

// The drawing: layers, the title, box name and back button, the creature
// menu and yes/no views, the cursor, icons, marks and arrows.
constexpr u32 kSpeed = 1;
constexpr TradeLayer kLayers[] = { { 0, 31, 0, 0, 0, 0 }, { 1, 30, 2, 1, 0, 0 }, { 2, 29, 2, 2, 0, 0 },
    { 4, 30, 4, 0, 0, 0 }, { 5, 28, 0, 2, 1, 0 } };
constexpr TradeDepositPicture kPicture { 2, 96, 12, 24, 29 };
enum BoxWindow : u32 { WINDOW_TITLE = 0, WINDOW_BOX_NAME = 1, WINDOW_BACK = 2 };
// Base tiles past the message window's (40-147) on layer 0.
const WindowTemplate kWindows[] = { { 0, 1, 1, 28, 2, TRADE_TEXT_PALETTE, 150 },
    { 0, 5, 3, 13, 3, TRADE_TEXT_PALETTE, 206 }, { 1, 25, 21, 6, 2, 0, 357 } };
// Starts behind the back button's 12 tiles (357 + 12 = 369) and takes 60 itself, which puts the
// yes/no window at 429.
const WindowTemplate kMenuPlace = { 0, 21, 13, 10, 6, TRADE_TEXT_PALETTE, 369 };
const WindowTemplate kYesNoPlace = { 0, 23, 13, 7, 4, TRADE_TEXT_PALETTE, 429 };
enum BoxView : u32 { VIEW_MENU = 0, VIEW_YES_NO = 1 };
constexpr u32 kTitleDeposit = 21;
constexpr u32 kTitleOffer = 17;
constexpr u32 kBackLabel = 103;
constexpr u32 kPartyName = 89;
constexpr u16 kCursorSequence = 4;
// Slot n plays sequence 6 + n, so each icon sprite has a sequence of its own; LoadIcon changes the
// characters and leaves the sequence alone.
constexpr u16 kFirstIconSequence = 6;
constexpr u16 kCapsuleSequence = 42;
constexpr u16 kArrowSequences[2] = { 38, 39 };
constexpr s16 kArrowX[2] = { 162, 22 };
constexpr s16 kArrowY = 36;
constexpr u16 kIconPriority = 20;
constexpr u16 kMarkPriority = 10;
// Each slot's icon in the main set's characters.
constexpr u32 kIconCharsAt = 384;
constexpr u32 kIconBytes = 512;

struct Point {
    s16 x;
    s16 y;
};

// Turns a cursor position into screen coordinates, for the slot sprites as well as the cursor. The
// back button is tested first, because whatever else lies past the grid is placed at the title.
Point PositionOf(u16 p)
{
    if (p == TRADE_BOX_BACK) {
        return { 224, 175 };
    }
    if (p >= TRADE_GRID_SLOTS) {
        return { 98, 32 };
    }
    // Slot 8 is column 2 of row 1: x = 25 + 52 = 77, y = 60 + 24 = 84.
    return { static_cast<s16>(25 + 26 * (p % kColumns)), static_cast<s16>(60 + 24 * (p / kColumns)) };
}

// Returns null when no sprite could be made. Callers keep the result as it is and test it before
// each use.
SpriteHandle *NewMark(TradeExchangeWork *work, Point at, u16 sequence, u16 priority)
{
    SpriteHandle *mark = TradeExchange_NewSprite(work, TRADE_SPRITES_MAIN, at.x, at.y, sequence);
    if (mark != nullptr) {
        SpriteHandle_SetPriority(mark, priority);
        SpriteHandle_SetOamPriority(mark, 1);
    }
    return mark;
}

void DrawBoxName(TradeExchangeWork *work, u16 box)
{
    constexpr u32 kColours = TradeColours(1, 2, 0);
    // The party has no stored name, so a fixed text entry is printed for it.
    if (box >= TRADE_BOX_PARTY) {
        TradeDeposit_PrintEntry(work, WINDOW_BOX_NAME, kPartyName, 0, 5, 1, kColours, true);
        return;
    }
    String *name = String_New(20, TRADE_EXCHANGE_HEAP);
    if (name == nullptr) {
        return;
    }
    BoxStorage_GetBoxName(work->args->boxStorage, box, name);
    if (TradeDepositDrawing *d = TradeDeposit_Drawing(work); d != nullptr && Window_IsInUse(&d->windows[WINDOW_BOX_NAME])) {
        // The window stays when the box changes, so the former name is wiped before a shorter one
        // is printed over it.
        Window_FillColor(&d->windows[WINDOW_BOX_NAME], 0);
        Window_PrintAligned(&d->windows[WINDOW_BOX_NAME], name, 0, 5, 1, kColours);
        Window_PutAndCopy(&d->windows[WINDOW_BOX_NAME]);
    }
    String_Free(name);
}

// An icon's characters go into the main set's at the slot's place.
bool LoadIcon(TradeExchangeWork *work, ArchiveHandle *icons, u32 slot, u32 member)
{
    if (icons == nullptr || member >= Archive_GetMemberCount(icons)) {
        return false;
    }
    CharacterData *chars = nullptr;
    // chars points into the loaded file, so the file may be freed only after the characters are
    // written.
    void *file = Graphics_GetCharDataFromOpenArchive(icons, member, 0, &chars, TRADE_EXCHANGE_HEAP);
    if (file == nullptr) {
        return false;
    }
    // A file with fewer than 512 bytes of characters is refused, since the write would read past
    // its end.
    const bool loaded = chars != nullptr && chars->data != nullptr && chars->size >= kIconBytes
        && TradeExchange_WriteMainChars(work, chars->data, kIconCharsAt + slot * kIconBytes, kIconBytes);
    Heap_Free(file);
    return loaded;
}

// The grid as the work record holds it: each icon with its palette line,
// its item or mail mark, and the party's capsule marks.
void DrawGrid(TradeExchangeWork *work, u16 box)
{
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    if (d == nullptr) {
        return;
    }
    DrawBoxName(work, box);
    // Opened once for the whole grid. Without the archive every LoadIcon fails and the icons are
    // hidden, but names and marks are still drawn.
    ArchiveHandle *icons = Archive_Exists(CREATURE_ICON_ARCHIVE)
        ? Archive_Open(CREATURE_ICON_ARCHIVE, TRADE_EXCHANGE_HEAP)
        : nullptr;
    for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        // Member 0 stands for an empty slot and is not looked up.
        const bool shown = work->iconMember[slot] != 0 && LoadIcon(work, icons, slot, work->iconMember[slot]);
        if (d->icons[slot] != nullptr) {
            SpriteHandle_SetExplicitPalette(d->icons[slot], work->iconPalette[slot]);
            SpriteHandle_SetDrawFlag(d->icons[slot], shown ? 1 : 0);
        }
        if (d->marks[slot] != nullptr) {
            // With no mark the sprite keeps its old sequence and is merely hidden, as 0 is not a
            // mark to play.
            if (work->itemMark[slot] != 0) {
                SpriteHandle_SetAnimation(d->marks[slot], work->itemMark[slot]);
            }
            SpriteHandle_SetDrawFlag(d->marks[slot], work->itemMark[slot] != 0 ? 1 : 0);
        }
        // Capsule marks exist for the six party places only, so later slots must not index the
        // array.
        if (slot < 6 && d->capsules[slot] != nullptr) {
            SpriteHandle_SetDrawFlag(d->capsules[slot], work->capsuleMark[slot]);
        }
    }
    if (icons != nullptr) {
        Archive_Close(icons);
    }
}

// Every slot's sprites, hidden until a box shows them.
void NewGrid(TradeExchangeWork *work, TradeDepositDrawing *d)
{
    for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        const Point at = PositionOf(static_cast<u16>(slot));
        d->icons[slot] = TradeExchange_NewSprite(work, TRADE_SPRITES_MAIN, at.x, at.y,
            static_cast<u16>(kFirstIconSequence + slot));
        if (d->icons[slot] != nullptr) {
            SpriteHandle_SetPriority(d->icons[slot], kIconPriority);
            SpriteHandle_SetOamPriority(d->icons[slot], 1);
        }
        // Made as an item mark for a start; DrawGrid switches it to the mail sequence where
        // needed.
        d->marks[slot] = NewMark(work, { static_cast<s16>(at.x + 4), static_cast<s16>(at.y + 6) }, kItemMark,
            kMarkPriority);
        if (slot < 6) {
            d->capsules[slot] = NewMark(work, { static_cast<s16>(at.x + 12), static_cast<s16>(at.y + 6) },
                kCapsuleSequence, kMarkPriority);
        }
    }
}

// Runs every frame from ShowFrame, so handlers just change selectedSlot and cursorPriority and the
// sprite follows.
void PlaceCursor(TradeExchangeWork *work)
{
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    if (d == nullptr || d->cursor == nullptr) {
        return;
    }
    const Point at = PositionOf(work->selectedSlot);
    SpriteHandle_SetPosition(d->cursor, at.x, at.y);
    SpriteHandle_SetOamPriority(d->cursor, work->cursorPriority);
}

// Builds windows and sprites without any box content. TradeBoxScreen_ShowBox must follow to fill
// the grid, whose icons and marks depend on the selected box.
void Draw(TradeExchangeWork *work)
{
    TradeDepositDrawing *d = TradeDeposit_Draw(work, kLayers, static_cast<u32>(std::size(kLayers)), kPicture,
        kWindows, static_cast<u32>(std::size(kWindows)));
    if (d == nullptr) {
        return;
    }
    const u32 title = work->screenArg == kOffer ? kTitleOffer : kTitleDeposit;
    TradeDeposit_PrintEntry(work, WINDOW_TITLE, title, 0, 1, 0, TradeColours(15, 14, 0), true);
    if (Window_IsInUse(&d->windows[WINDOW_BACK])) {
        Window_FillColor(&d->windows[WINDOW_BACK], 6);
    }
    TradeDeposit_PrintEntry(work, WINDOW_BACK, kBackLabel, 0, 1, 1, TradeColours(1, 3, 6), false);
    NewGrid(work, d);
    // Made at 0, 0; the PlaceCursor call at the end gives it its real position.
    d->cursor = TradeExchange_NewSprite(work, TRADE_SPRITES_MAIN, 0, 0, kCursorSequence);
    if (d->cursor != nullptr) {
        SpriteHandle_SetDrawFlag(d->cursor, 1);
    }
    for (u32 i = 0; i < 2; i++) {
        d->arrows[i] = NewMark(work, { kArrowX[i], kArrowY }, kArrowSequences[i], kMarkPriority);
        if (d->arrows[i] != nullptr) {
            SpriteHandle_SetDrawFlag(d->arrows[i], 1);
        }
    }
    PlaceCursor(work);
}

// The sprite pointers live in the drawing record, so they are deleted before TradeDeposit_Undraw
// takes that record down.
void Undraw(TradeExchangeWork *work)
{
    TradeDepositDrawing *d = TradeDeposit_Drawing(work);
    if (d == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        // The null stands in for slots past the sixth, which have no capsule entry to read.
        for (SpriteHandle *sprite : { d->icons[slot], d->marks[slot], slot < 6 ? d->capsules[slot] : nullptr }) {
            if (sprite != nullptr) {
                SpriteHandle_Delete(sprite);
            }
        }
    }
    for (SpriteHandle *sprite : { d->cursor, d->arrows[0], d->arrows[1] }) {
        if (sprite != nullptr) {
            SpriteHandle_Delete(sprite);
        }
    }
    TradeDeposit_Undraw(work);
}

// The menus follow the logic's lists; the cursor its position.
void ShowFrame(TradeExchangeWork *work)
{
    if (TradeDeposit_Drawing(work) == nullptr) {
        return;
    }
    // One list, work->choice, serves both the creature menu and the yes/no question. The state
    // decides which view gets it, and the other view is passed null.
    const bool yesNo = work->state == BOX_OFFER_ANSWER || work->state == BOX_DEPOSIT_ANSWER;
    TradeDeposit_ShowList(work, VIEW_MENU, yesNo ? nullptr : &work->choice, &kMenuPlace, TRADE_LIST_TRADE_BANK, false);
    TradeDeposit_ShowList(work, VIEW_YES_NO, yesNo ? &work->choice : nullptr, &kYesNoPlace, TRADE_LIST_YES_NO, false);
    PlaceCursor(work);
}

// Starts a message and parks the screen in BOX_WAIT_MESSAGE; once the text is done, WaitMessage
// goes on to the state given as "then".
void Print(TradeExchangeWork *work, s32 message, s32 then)
{
    // The prompts go on the line; refusals and warnings in the box.
    TradeExchange_UseMessageLine(work, message == MESSAGE_OFFER_PROMPT || message == MESSAGE_DEPOSIT_PROMPT);
    TradeApp_PrintMessage(work, static_cast<u32>(message), kSpeed);
    TradeExchange_SetState(work, BOX_WAIT_MESSAGE, then);
}

void OpenChoice(TradeList *list, const u16 (&labels)[3])
{
    // The count stays 0 until all three entries are written, and the list is opened last.
    list->count = 0;
    for (s32 i = 0; i < 3; i++) {
        list->labels[i] = labels[i];
        // Values run from 1 to 3 to match MenuChoice.
        list->values[i] = i + 1;
    }
    list->count = 3;
    list->scroll = 0;
    list->cursor = 0;
    list->open = 1;
}

// Yes returns 1 and no returns 0, with the cursor starting on yes. The labels are 0 because
// ShowFrame draws this list as TRADE_LIST_YES_NO.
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

// On the top row and the title the cursor gets priority 0, in front of the icons and marks at 1;
// elsewhere it shares their 1. Call it after any change of selectedSlot.
void SetCursorPriority(TradeExchangeWork *work)
{
    const u16 p = work->selectedSlot;
    work->cursorPriority = (p < kColumns || p == TRADE_BOX_TITLE) ? 0 : 1;
}

// An index out of range falls back to result 0, so the reference stays within the array.
const TradeExchangeRecord &Result(const TradeExchangeWork *work)
{
    const s32 index = work->resultIndex >= 0 && work->resultIndex < TRADE_RESULTS_MAX ? work->resultIndex : 0;
    return work->results[index];
}

// Fills the work record for one slot and draws nothing. An empty slot ends with member 0 and mark
// 0; its palette entry keeps the old value, which does no harm while the icon is hidden.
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
    // The two icon lookups take egg and form in opposite order, so the arguments cannot be copied
    // from one to the other.
    work->iconPalette[slot] = static_cast<u8>(CreatureIcon_GetPaletteIndex(species, form, egg) + kIconPaletteBase);
    const u32 item = BoxCreature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
    if (item != 0) {
        // Mail is a held item too; its own mark takes the place of the item mark.
        work->itemMark[slot] = TradeExchange_HoldsMail(creature) ? kMailMark : kItemMark;
    }
}

bool InParty(const TradeExchangeWork *work)
{
    return work->selectedBox == TRADE_BOX_PARTY;
}

// False for box creatures, and for a cursor past the last party member, so Party_GetCreature is
// not asked for a place that is not filled.
bool HasCapsule(TradeExchangeWork *work)
{
    if (!InParty(work) || work->selectedSlot >= Party_GetCount(work->args->party)) {
        return false;
    }
    return Creature_GetValue(Party_GetCreature(work->args->party, work->selectedSlot), CREATURE_VALUE_CAPSULE_ID,
               nullptr)
        != 0;
}

// Only notes the target and changes the state. LeaveScreen starts the wipe on the next pass, and
// TradeBoxScreen_Exit makes the change of screen.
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

// Reached straight from the menu, or through the capsule question. It either refuses and returns
// to input, or builds the exchange record and leaves for the transfer.
void Offer(TradeExchangeWork *work)
{
    BoxCreatureRecord *creature = TradeExchange_GetChosenCreature(work);
    // The received creature would need the party's place for its mail.
    if (TradeExchange_HoldsMail(Creature_GetBoxForm(&Result(work).creature)) && !InParty(work)
        && Party_GetCount(work->args->party) >= 6) {
        Print(work, MESSAGE_NO_PLACE, BOX_INPUT);
        return;
    }
    // Must be set before TradeExchange_BuildExchangeRecord, which reads species, gender and level
    // from it.
    work->offered = creature;
    work->wipeBoth = 1;
    // Cleared first, so fields the build leaves alone do not carry over from an earlier offer.
    work->ownRecord = {};
    TradeExchange_BuildExchangeRecord(&work->ownRecord, work);
    work->resultCount = 0;
    Leave(work, TRADE_SCREEN_TRANSFER, 9);
}

// Handles one direction per call, with up before down, left and right. It returns true even if the
// cursor could not move, and Input then ignores A and B pressed in the same frame.
bool MoveCursor(TradeExchangeWork *work, u32 keys)
{
    // Indexed by the TRADE_KEY values, so the order up, down, left, right has to match theirs.
    static const u32 kKeys[] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    for (u32 key = TRADE_KEY_UP; key <= TRADE_KEY_RIGHT; key++) {
        if ((keys & kKeys[key]) == 0) {
            continue;
        }
        const u16 to = TradeBoxScreen_Move(work->selectedSlot, key);
        // On the title, left and right turn the page instead: the cursor stays, and the grid is
        // read anew for the new box.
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

// Decides what A does on a slot. For an offer, an empty slot, an egg or a creature that misses the
// wish is passed over without a message; for a deposit an egg is refused with one, and just the
// empty slot stays silent.
void ChooseSlot(TradeExchangeWork *work)
{
    const BoxCreatureRecord *creature = TradeExchange_GetChosenCreature(work);
    const u32 content = TradeExchange_SlotContent(creature);
    // The nickname goes into the template before any message is printed, so that a text can name
    // the creature.
    if (content == 1) {
        SetNickname(work, creature);
    }
    if (work->screenArg == kOffer) {
        const TradeWanted asked = TradeExchange_WantedOf(&Result(work));
        if (content != 1 || !TradeExchange_MatchesWanted(&work->iconInfo[work->selectedSlot], &asked)) {
            return;
        }
        // Tested after the match, so the last-creature refusal appears only for a creature that
        // would otherwise do.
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
    // B leaves from anywhere; A leaves only from the back button.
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
    // These two targets force the flag, whatever it was before. It is not cleared here;
    // TradeBoxScreen_Init resets it after its own wipe has read it.
    if (work->nextScreen == TRADE_SCREEN_CONNECTION || work->nextScreen == TRADE_SCREEN_SUMMARY) {
        work->wipeBoth = 1;
    }
    TradeExchange_StartWipe(work, 0, static_cast<u32>(work->wipeBoth == 1));
    work->state = BOX_WAIT_WIPE;
    return 4;
}

// Leaves the text on screen, so a prompt can still be read beside the menu that opens next.
// WaitMessageClear is the variant that removes it.
s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

s32 WaitMessageClear(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        TradeExchange_ClearMessage(work);
        work->state = work->stateAfterMessage;
    }
    return 3;
}

// Fills table places 5 and 6, which have no name in BoxState, and leads back to input.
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

// Shared by both menus; screenArg tells them apart where their ways part.
s32 MenuInput(TradeExchangeWork *work)
{
    const s32 choice = TradeExchange_ListInput(&work->choice);
    // Nothing chosen yet: the list stays open and this state runs again next frame.
    if (choice == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (choice == CHOICE_SUMMARY) {
        Leave(work, TRADE_SCREEN_SUMMARY, work->screenArg);
        return 3;
    }
    if (choice != CHOICE_TAKE) {
        TradeExchange_ClearMessage(work);
        work->state = BOX_INPUT;
        return 3;
    }
    // The refusals come first, then the capsule warning, then the act itself, so nobody is asked
    // about a capsule on a creature that cannot go. The value returned is itself the message to
    // print.
    const s32 refusal = TradeExchange_Restriction(TradeExchange_GetChosenCreature(work));
    if (refusal != 0) {
        Print(work, refusal, BOX_INPUT);
    } else if (HasCapsule(work)) {
        // The warning needs its own round of states; Answer later calls the same Offer or
        // TakeForDeposit as the lines below.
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
    // The state at entry tells which of the two question chains to go on with, so it has to be
    // read before Print changes it.
    Print(work, MESSAGE_CAPSULE, work->state == BOX_OFFER_CAPSULE ? BOX_OFFER_ASK : BOX_DEPOSIT_ASK);
    return 3;
}

s32 Ask(TradeExchangeWork *work)
{
    OpenYesNo(&work->choice);
    // From 12 to 13 for an offer, from 15 to 16 for a deposit.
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
    // Anything but yes counts as no, a cancelled list included.
    if (answer != 1) {
        TradeExchange_ClearMessage(work);
        work->state = BOX_INPUT;
    } else if (work->state == BOX_OFFER_ANSWER) {
        Offer(work);
    } else {
        TakeForDeposit(work);
    }
    return 3;
}

using BoxFn = s32 (*)(TradeExchangeWork *work);
// One handler per BoxState value, in order. Handlers that serve both chains, such as Ask and
// Answer, appear twice and read work->state to know where they are.
const BoxFn kBoxStates[BOX_STATES] = { WaitWipe, Input, LeaveScreen, WaitMessage, WaitMessageClear, Unused, Unused,
    OpenDepositMenu, MenuInput, OpenOfferMenu, MenuInput, CapsuleWarning, Ask, Answer, CapsuleWarning, Ask,
    Answer };

} // namespace

// Returns the position reached from p by one key and changes nothing itself. Positions are the
// grid slots, the title above them and the back button below.
u16 TradeBoxScreen_Move(u16 p, u32 key)
{
    if (p == TRADE_BOX_BACK) {
        // Left enters the last row at its right end and right at its left end, so button and row
        // form one ring. Up and down stay put.
        return key == TRADE_KEY_LEFT ? 29 : (key == TRADE_KEY_RIGHT ? kLastRow : TRADE_BOX_BACK);
    }
    if (p == TRADE_BOX_TITLE) {
        // Left and right step the box; the cursor stays.
        return key == TRADE_KEY_UP ? 26 : (key == TRADE_KEY_DOWN ? 2 : TRADE_BOX_TITLE);
    }
    // Comes after the two named positions; any other value past the grid restarts at slot 0.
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
        // Down from the last row goes on to the title, as up from the first does, so the columns
        // also join there.
        return p >= kLastRow ? TRADE_BOX_TITLE : static_cast<u16>(p + kColumns);
    case TRADE_KEY_LEFT:
        // The last row runs into the back button: from 24 left leads to it, from 25 to 24.
        if (p >= kLastRow) {
            return p == kLastRow ? TRADE_BOX_BACK : static_cast<u16>(p - 1);
        }
        // Other rows wrap within themselves: left from 6 gives 6 + 6 - 1 = 11.
        return column == 0 ? static_cast<u16>(first + kColumns - 1) : static_cast<u16>(p - 1);
    // Right, the mirror of left: 11 goes back to 6, and 29 to the back button.
    default:
        if (p >= kLastRow) {
            return p == 29 ? TRADE_BOX_BACK : static_cast<u16>(p + 1);
        }
        return column == kColumns - 1 ? first : static_cast<u16>(p + 1);
    }
}

// The party is the last stop of the ring: one step back from box 0 reaches it, and one step on
// from it reaches box 0.
u16 TradeBoxScreen_StepBox(u16 box, s32 step)
{
    // Signed, so that 0 - 1 is seen as below zero rather than as a huge box number.
    const s32 next = static_cast<s32>(box) + step;
    if (next < 0) {
        return TRADE_BOX_PARTY;
    }
    return next > TRADE_BOX_PARTY ? 0 : static_cast<u16>(next);
}

// Reads a whole box or the party into the work record, then draws it. It must run after each
// change of box, and after Draw has made the sprites, since DrawGrid does nothing without a
// drawing.
void TradeBoxScreen_ShowBox(TradeExchangeWork *work, u16 box)
{
    TradeExchangeArgs *args = work->args;
    for (s32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
        const BoxCreatureRecord *creature = nullptr;
        if (box >= TRADE_BOX_PARTY) {
            // Slots past the party's size keep the null creature and so come out empty.
            if (static_cast<u32>(slot) < Party_GetCount(args->party)) {
                creature = Creature_GetBoxForm(Party_GetCreature(args->party, slot));
            }
        } else {
            creature = BoxStorage_GetCreature(args->boxStorage, box, slot);
        }
        ShowSlot(work, slot, creature);
        if (slot < 6) {
            // The null test also proves that the slot is filled, so it has to stand before
            // Party_GetCreature.
            work->capsuleMark[slot] = box >= TRADE_BOX_PARTY && creature != nullptr
                    && Creature_GetValue(Party_GetCreature(args->party, slot), CREATURE_VALUE_CAPSULE_ID, nullptr) != 0
                ? 1
                : 0;
        }
    }
    if (work->screenArg == kOffer) {
        // Offering: what does not fit the wish is drawn dimmed.
        const TradeWanted wanted = TradeExchange_WantedOf(&Result(work));
        for (s32 slot = 0; slot < TRADE_GRID_SLOTS; slot++) {
            if (work->iconMember[slot] != 0 && !TradeExchange_MatchesWanted(&work->iconInfo[slot], &wanted)) {
                work->iconPalette[slot] = static_cast<u8>(work->iconPalette[slot] + kDimmed);
            }
        }
    }
    DrawGrid(work, box);
}

// Repairs the remembered cursor and box, then draws. A cursor left on the back button starts at
// slot 0, while one on the title stays there.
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
    Draw(work);
    // Needs the sprites made by Draw.
    TradeBoxScreen_ShowBox(work, work->selectedBox);
    // Back from the summary both screens come in again.
    TradeExchange_StartWipe(work, 1, static_cast<u32>(work->wipeBoth == 1 || work->prevScreen == TRADE_SCREEN_SUMMARY));
    // Cleared only now, because the wipe above still reads it.
    work->wipeBoth = 0;
    work->state = BOX_WAIT_WIPE;
    return 2;
}

s32 TradeBoxScreen_Main(TradeExchangeWork *work)
{
    // A state outside the table would index past its end, so it is turned into plain input.
    if (work->state < 0 || work->state >= BOX_STATES) {
        work->state = BOX_INPUT;
    }
    const s32 result = kBoxStates[work->state](work);
    // After the handler, so that a list it has just opened or closed is already shown that way in
    // this frame.
    ShowFrame(work);
    return result;
}

// The list is closed before the drawing goes, and the change of screen comes last.
s32 TradeBoxScreen_Exit(TradeExchangeWork *work)
{
    TradeExchange_CloseList(&work->choice);
    Undraw(work);
    TradeExchange_AdvanceScreen(work);
    return 1;
}
