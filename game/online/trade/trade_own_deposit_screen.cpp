// Sub-screen 2: the player's creature on the service with its wish, and
// the take-back. Also the panels the result screen prints for a partner's
// record. The record comes from the service: its display fields are
// checked here, where they are shown.
#include "game/online/trade/trade_deposit_screens.h"

#include "game/online/trade/trade_deposit_drawing.h"
#include "game/data/creature/creature.h"
#include "game/data/storage/party.h"
#include "game/data/creature/creature_picture.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/online/trade/trade_exchange_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/text/string_template.h"

#include "gx/gx_load.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kSpeciesMax = 493;
constexpr u32 kNameLength = 8;
constexpr u32 kPartyMax = 6;
// GenderSign has no sign for 3, so an unknown gender is shown without one.
constexpr u8 kNoSign = 3;

enum DepositMessage : s32 {
    MESSAGE_WHAT_NOW = 5,
    MESSAGE_TAKE_BACK = 6,
    MESSAGE_MAIL_FULL_PARTY = 36,
    MESSAGE_TAKE = 54,
    MESSAGE_LEAVE = 55,
};

// The values index kDepositStates; 4 has no name here but still has its place in the table. Taking
// the creature back goes from 1 through the messages to 7 and 8 for the choice, 5 and 6 for the
// question, and then to 2. Value 3 waits for each message in between.
enum DepositState : s32 {
    DEPOSIT_START = 0,
    DEPOSIT_INPUT = 1,
    DEPOSIT_LEAVE = 2,
    DEPOSIT_WAIT_MESSAGE = 3,
    DEPOSIT_ASK = 5,
    DEPOSIT_ANSWER = 6,
    DEPOSIT_OPEN_CHOICE = 7,
    DEPOSIT_CHOICE = 8,
    DEPOSIT_STATES = 9,
};

// Species outside 1 to 493 become 0, which the panels and the picture take as "none". 493 is kept,
// while 494 becomes 0.
u32 ShownSpecies(u32 species)
{
    return species >= 1 && species <= kSpeciesMax ? species : 0;
}

// Codes 1 to 3 pass through; 0 or, say, 200 becomes 3, which shows no sign.
u8 ShownGender(u8 code)
{
    return code >= 1 && code <= 3 ? code : kNoSign;
}

// The result is a message number, 119 for code 1 and 120 for code 2. Zero means that there is no
// sign to print.
s32 GenderSign(u8 code)
{
    return code == 1 ? 119 : (code == 2 ? 120 : 0);
}

// Names stop at their 8 characters, terminated or not.
void CopyName(u16 *to, const u16 *from)
{
    // The length is tested before the character is read, so from is not read past its eighth
    // place. The end mark can land at index 8, so to needs room for nine characters.
    u32 i = 0;
    for (; i < kNameLength && from[i] != 0xFFFF; i++) {
        to[i] = from[i];
    }
    to[i] = 0xFFFF;
}

// The drawing: twelve panel windows (the creature 0-4, the trainer 5-6 and
// 10-11, the wish 7-9), the picture's frame, the choice and yes/no views.
constexpr u32 kSpeed = 1;
constexpr TradeLayer kLayers[] = { { 0, 31, 0, 0, 0, 0 }, { 1, 30, 2, 1, 0, 0 }, { 2, 29, 2, 1, 0, 0 },
    { 4, 30, 4, 0, 0, 0 }, { 5, 28, 0, 2, 1, 0 } };
constexpr TradeDepositPicture kPicture { 7, 0, 17, 25, 0 };
constexpr u32 kCreatureWindows = 0;
constexpr u32 kWishWindows = 7;
constexpr u32 kTrainerWindows[4] = { 5, 6, 10, 11 };
// Base tiles past the message window's (40-147) on layer 0, each window
// after the one before.
const WindowTemplate kWindows[] = { { 0, 1, 2, 10, 2, TRADE_TEXT_PALETTE, 150 },
    { 0, 12, 2, 8, 2, TRADE_TEXT_PALETTE, 170 }, { 0, 14, 4, 7, 2, TRADE_TEXT_PALETTE, 186 },
    { 0, 1, 7, 6, 2, TRADE_TEXT_PALETTE, 200 }, { 0, 7, 7, 11, 2, TRADE_TEXT_PALETTE, 212 },
    { 0, 2, 10, 9, 2, TRADE_TEXT_PALETTE, 234 }, { 0, 12, 10, 8, 2, TRADE_TEXT_PALETTE, 252 },
    { 0, 2, 15, 12, 2, TRADE_TEXT_PALETTE, 268 }, { 0, 4, 17, 10, 2, TRADE_TEXT_PALETTE, 292 },
    { 0, 16, 17, 12, 2, TRADE_TEXT_PALETTE, 312 }, { 0, 1, 5, 5, 2, TRADE_TEXT_PALETTE, 336 },
    { 0, 7, 5, 7, 2, TRADE_TEXT_PALETTE, 346 } };
// The tiles follow on from the last panel window, which ends at 359. This one takes 10 by 4 tiles,
// 360 to 399, and the yes/no window starts at 400.
const WindowTemplate kChoicePlace = { 0, 21, 15, 10, 4, TRADE_TEXT_PALETTE, 360 };
const WindowTemplate kYesNoPlace = { 0, 23, 15, 7, 4, TRADE_TEXT_PALETTE, 400 };
enum DepositView : u32 { VIEW_CHOICE = 0, VIEW_YES_NO = 1 };
constexpr u16 kPictureSequence = 37;
constexpr s16 kPictureX = 208;
constexpr s16 kPictureY = 58;
constexpr u32 kFrontFace = 2;
constexpr u32 kPictureCharsAt = 0x4A00;
constexpr u32 kPicturePaletteAt = 416;
constexpr u32 kPicturePaletteLine = kPicturePaletteAt / 32;
constexpr u32 kPaletteBytes = 32;

// The front picture of the shown species with the creature's personality,
// into the main set's characters and its own palette line.
bool LoadPicture(TradeExchangeWork *work, const TradeExchangeRecord &record)
{
    // The record's codes start at 1 and the picture's at 0, so 1, 2 and 3 become 0, 1 and 2. Any
    // other code is treated as 2.
    const u32 gender = record.offeredGender >= 1 && record.offeredGender <= 3 ? record.offeredGender - 1u : 2u;
    const u32 personality = Creature_GetValue(&record.creature, CREATURE_VALUE_PERSONALITY, nullptr);
    CreaturePictureSpec spec {};
    CreatureSprite_MakeTemplate(&spec, work->pictureSpecies, gender, kFrontFace, 0, 0, personality);
    // The archive and both member numbers are checked before anything is loaded. A picture that
    // does not exist ends in false, and Draw then keeps the sprite hidden.
    if (!Archive_Exists(spec.archive) || spec.characterMember >= Archive_GetMemberCountById(spec.archive)
        || spec.paletteMember >= Archive_GetMemberCountById(spec.archive)) {
        return false;
    }
    // The buffer is needed only until its contents have been written to the main characters, so it
    // comes from the heap's tail and is freed below on both outcomes.
    auto *chars = static_cast<u8 *>(Heap_AllocFromTail(TRADE_EXCHANGE_HEAP, CREATURE_PICTURE_OBJ_BYTES));
    if (chars == nullptr) {
        return false;
    }
    std::memset(chars, 0, CREATURE_PICTURE_OBJ_BYTES);
    Graphics_LoadCreaturePictureObjChars(spec.archive, spec.characterMember, TRADE_EXCHANGE_HEAP, chars,
        spec.personality, false, CREATURE_PICTURE_SPOT_MODE_SPOTS, spec.spotSpecies);
    const bool written = TradeExchange_WriteMainChars(work, chars, kPictureCharsAt, CREATURE_PICTURE_OBJ_BYTES);
    Heap_Free(chars);
    void *palette = written ? Graphics_LoadPalette16(spec.archive, spec.paletteMember, TRADE_EXCHANGE_HEAP) : nullptr;
    if (palette != nullptr) {
        GX_LoadMainObjPalette(palette, kPicturePaletteAt, kPaletteBytes);
        Heap_Free(palette);
    }
    return written;
}

// The panels are drawn from what Init has already put into the work, so the Print functions and
// TradeExchange_DrawCreaturePicture must run first.
void Draw(TradeExchangeWork *work)
{
    TradeDepositDrawing *d = TradeDeposit_Draw(work, kLayers, static_cast<u32>(std::size(kLayers)), kPicture,
        kWindows, static_cast<u32>(std::size(kWindows)));
    if (d == nullptr) {
        return;
    }
    TradeDeposit_DrawCreaturePanel(work, kCreatureWindows);
    TradeDeposit_DrawTrainerPanel(work, kTrainerWindows);
    TradeDeposit_DrawWantedPanel(work, kWishWindows);
    // Species 0 stands for one that cannot be shown; then no sprite is made and Undraw has none to
    // delete.
    if (work->pictureSpecies != 0) {
        d->picture = TradeExchange_NewSprite(work, TRADE_SPRITES_MAIN, kPictureX, kPictureY, kPictureSequence);
        if (d->picture != nullptr) {
            SpriteHandle_SetExplicitPalette(d->picture, kPicturePaletteLine);
            // The sprite exists before its picture is loaded, and it becomes visible only if the
            // load succeeds. Otherwise it would show whatever characters were there before.
            SpriteHandle_SetDrawFlag(d->picture, LoadPicture(work, work->ownRecord) ? 1 : 0);
        }
    }
}

// The picture's handle lives in the drawing, so it has to be deleted before TradeDeposit_Undraw
// takes the drawing down.
void Undraw(TradeExchangeWork *work)
{
    if (TradeDepositDrawing *d = TradeDeposit_Drawing(work); d != nullptr && d->picture != nullptr) {
        SpriteHandle_Delete(d->picture);
        d->picture = nullptr;
    }
    TradeDeposit_Undraw(work);
}

// Both views share work->choice, and the state tells which of them it belongs to. The other one
// gets null, so at most one of the two has a list to show, and outside states 6 and 8 neither has.
void ShowLists(TradeExchangeWork *work)
{
    const bool yesNo = work->state == DEPOSIT_ANSWER;
    const bool choice = work->state == DEPOSIT_CHOICE;
    TradeDeposit_ShowList(work, VIEW_CHOICE, choice ? &work->choice : nullptr, &kChoicePlace, TRADE_LIST_TRADE_BANK,
        false);
    TradeDeposit_ShowList(work, VIEW_YES_NO, yesNo ? &work->choice : nullptr, &kYesNoPlace, TRADE_LIST_YES_NO, false);
}

// The next state is given along with the message; WaitMessage enters it once the text is complete.
void Print(TradeExchangeWork *work, s32 message, s32 then)
{
    TradeApp_PrintMessage(work, static_cast<u32>(message), kSpeed);
    TradeExchange_SetState(work, DEPOSIT_WAIT_MESSAGE, then);
}

// The service's creature names its species only when it is one.
void SetSpeciesName(TradeExchangeWork *work)
{
    const BoxCreatureRecord *creature = Creature_GetBoxForm(&work->ownRecord.creature);
    const u32 species = BoxCreature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr);
    // The species is read from the creature itself, not from the record's offeredSpecies. When it
    // is out of range the template keeps what it had.
    if (work->nicknameTemplate != nullptr && ShownSpecies(species) != 0) {
        StringTemplate_SetSpeciesName(static_cast<StringTemplate *>(work->nicknameTemplate), 0, creature);
    }
}

// The wish comes from the service too, so species and gender are narrowed first and the two levels
// are turned into a row of the deposit's level table.
void PrintWish(TradeExchangeWork *work)
{
    const TradeExchangeRecord &r = work->ownRecord;
    TradeExchange_PrintWantedPanel(work, ShownSpecies(r.wantedSpecies), ShownGender(r.wantedGender),
        TradeExchange_FindLevelRow(r.wantedMinLevel, r.wantedMaxLevel, TRADE_LEVELS_DEPOSIT));
    TradeDeposit_DrawWantedPanel(work, kWishWindows);
}

void Leave(TradeExchangeWork *work)
{
    TradeExchange_SetNextScreen(work, TRADE_SCREEN_MENU, 0);
    work->state = DEPOSIT_LEAVE;
}

s32 Start(TradeExchangeWork *work)
{
    work->state = DEPOSIT_INPUT;
    return 3;
}

s32 Input(TradeExchangeWork *work)
{
    const u32 keys = Input_NewKeys();
    // A is tested first, so pressing both keys together opens the choice and does not leave.
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        SetSpeciesName(work);
        Print(work, MESSAGE_WHAT_NOW, DEPOSIT_OPEN_CHOICE);
    } else if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(TRADE_SOUND_SELECT);
        Leave(work);
    }
    return 3;
}

// The next screen must already be set when this state is entered; both Leave and Answer do so
// before they switch to it.
s32 LeaveScreen(TradeExchangeWork *work)
{
    TradeExchange_StartWipe(work, 0, 0);
    work->state = DEPOSIT_START;
    return 4;
}

s32 WaitMessage(TradeExchangeWork *work)
{
    if (TradeExchange_MessageDone(work)) {
        work->state = work->stateAfterMessage;
    }
    return 3;
}

// This fills place 4 of the table, the value DepositState gives no name.
s32 Unused(TradeExchangeWork *work)
{
    work->state = DEPOSIT_INPUT;
    return 3;
}

s32 Ask(TradeExchangeWork *work)
{
    TradeExchange_OpenYesNo(&work->choice);
    work->state = DEPOSIT_ANSWER;
    return 3;
}

s32 Answer(TradeExchangeWork *work)
{
    const s32 answer = TradeExchange_ListInput(&work->choice);
    // The list is still open, so nothing is printed or changed until there is an answer.
    if (answer == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (answer == 1) {
        // The next screen's wipe is to cover both screens; the Init functions here read this flag
        // once and then clear it.
        work->wipeBoth = 1;
        TradeExchange_SetNextScreen(work, TRADE_SCREEN_TRANSFER, 8);
        work->state = DEPOSIT_LEAVE;
    } else {
        // Anything but "yes" leaves the creature on the service. The message is removed and the
        // screen returns to input by way of Start.
        TradeExchange_ClearMessage(work);
        work->state = DEPOSIT_START;
    }
    // The yes/no window covers columns 23 to 29 and rows 15 to 18 on layer 0, and the wish's last
    // window lies partly beneath it at columns 16 to 27, rows 17 and 18. The wish is therefore
    // printed again after the list closes.
    PrintWish(work);
    return 3;
}

s32 OpenChoice(TradeExchangeWork *work)
{
    TradeList &choice = work->choice;
    // Resetting the whole list first clears old labels, values and the cursor of an earlier use.
    // The labels are message numbers, and the values are what the list reports when an entry is
    // chosen.
    choice = {};
    choice.labels[0] = MESSAGE_TAKE;
    choice.values[0] = 1;
    choice.labels[1] = MESSAGE_LEAVE;
    choice.values[1] = 2;
    // The count must match the entries filled above.
    choice.count = 2;
    choice.open = 1;
    work->state = DEPOSIT_CHOICE;
    return 3;
}

s32 Choice(TradeExchangeWork *work)
{
    const s32 value = TradeExchange_ListInput(&work->choice);
    if (value == TRADE_LIST_NONE) {
        return 3;
    }
    TradeExchange_CloseList(&work->choice);
    if (value == 1) {
        const bool mail = TradeExchange_HoldsMail(Creature_GetBoxForm(&work->ownRecord.creature));
        // Only the two conditions together refuse the take-back. With six in the party, a creature
        // holding mail stays on the service, and one without mail goes on to the question; with
        // five in the party, mail is no obstacle.
        if (mail && Party_GetCount(work->args->party) >= kPartyMax) {
            Print(work, MESSAGE_MAIL_FULL_PARTY, DEPOSIT_INPUT);
        } else {
            // The name is put into the template before the message that may use it is printed.
            SetSpeciesName(work);
            Print(work, MESSAGE_TAKE_BACK, DEPOSIT_ASK);
        }
    } else {
        // Each answer other than 1 leaves for the menu, not just the second entry's 2.
        Leave(work);
    }
    PrintWish(work);
    return 3;
}

using DepositFn = s32 (*)(TradeExchangeWork *work);
// The position is the state's value, so Unused must stay at 4 to keep Ask at 5 and the later
// states in their places.
const DepositFn kDepositStates[DEPOSIT_STATES] = { Start, Input, LeaveScreen, WaitMessage, Unused, Ask, Answer,
    OpenChoice, Choice };

} // namespace

// This only fills the panel's data in the work; the windows are drawn from it separately. It takes
// any record, so the result screen can use it for a partner's creature.
void TradeExchange_PrintCreaturePanel(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    TradeCreaturePanel &panel = work->creaturePanel;
    panel = {};
    u16 nickname[11] {};
    Creature_GetValue(&record->creature, CREATURE_VALUE_NICKNAME_CHARS, nickname);
    // The last place is always made an end mark, so a name without one stops after ten characters.
    nickname[10] = 0xFFFF;
    for (u32 i = 0; i < 11; i++) {
        panel.nickname[i] = nickname[i];
    }
    panel.genderMessage = GenderSign(ShownGender(record->offeredGender));
    panel.speciesName = ShownSpecies(record->offeredSpecies);
    panel.level = record->offeredLevel;
    panel.item = Creature_GetValue(&record->creature, CREATURE_VALUE_HELD_ITEM, nullptr);
}

void TradeExchange_PrintTrainerPanel(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    TradeTrainerPanel &panel = work->trainerPanel;
    // The panel is emptied first so that nothing of an earlier record stays behind a shorter name.
    panel = {};
    CopyName(panel.name, record->trainerName);
    u16 owner[kNameLength] {};
    Creature_GetValue(&record->creature, CREATURE_VALUE_OWNER_NAME_CHARS, owner);
    // Both names go through CopyName, which adds the end mark even when all eight places are in
    // use.
    CopyName(panel.firstOwner, owner);
    // Values above 1 become 0, so the panel holds only 0 or 1.
    panel.gender = record->trainerGender <= 1 ? record->trainerGender : 0;
}

// Only the species is noted here. The picture itself is loaded later by Draw, and 0 means that it
// has none to load.
void TradeExchange_DrawCreaturePicture(TradeExchangeWork *work, const TradeExchangeRecord *record)
{
    work->pictureSpecies = ShownSpecies(record->offeredSpecies);
}

// The order matters: the old list is closed, the panels and the picture's species are filled, and
// only then is the screen drawn and the wipe started. The wipe reads wipeBoth before it is cleared
// for the next visit.
s32 TradeDepositScreen_Init(TradeExchangeWork *work)
{
    work->message = 0;
    TradeExchange_CloseList(&work->choice);
    TradeExchange_PrintCreaturePanel(work, &work->ownRecord);
    TradeExchange_PrintTrainerPanel(work, &work->ownRecord);
    PrintWish(work);
    TradeExchange_DrawCreaturePicture(work, &work->ownRecord);
    Draw(work);
    TradeExchange_StartWipe(work, 1, static_cast<u32>(work->wipeBoth == 1));
    work->wipeBoth = 0;
    work->state = DEPOSIT_START;
    return 2;
}

s32 TradeDepositScreen_Main(TradeExchangeWork *work)
{
    // A state outside the table falls back to input, so the lookup below stays within its nine
    // places.
    if (work->state < 0 || work->state >= DEPOSIT_STATES) {
        work->state = DEPOSIT_INPUT;
    }
    const s32 result = kDepositStates[work->state](work);
    // The lists are updated after the step, so a list opened or closed by it is shown or removed
    // in the same call. The step's result is kept until then, because it tells the caller whether
    // the screen goes on.
    ShowLists(work);
    return result;
}

// The list is closed and the sprite and windows are taken down before the exchange moves on to the
// next screen.
s32 TradeDepositScreen_Exit(TradeExchangeWork *work)
{
    TradeExchange_CloseList(&work->choice);
    Undraw(work);
    TradeExchange_AdvanceScreen(work);
    return 1;
}
