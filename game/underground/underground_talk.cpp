/*
 * Runs a conversation between two linked players as two state machines, one for the player who
 * began the talk and one for the partner. Each side is a heap record with its own task, and each
 * run of the task does one step of the current state: show a message, run a menu, or wait for
 * printing, a key or a code from the other side. Codes, answers and gifts go to the host, which
 * relays them; a console takes those that carry its own id and leaves them in the side's record
 * for its next step. EndSide is the one place where a side is freed.
 */
#include "game/underground/underground_talk.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/game_records.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/graphics/bg/window.h"
#include "game/link/comm_info.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm_table.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/window/window_frame.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kIds = UNDERGROUND_PLAYERS;
constexpr u32 kHost = 0;
constexpr u32 kMenuHeap = 4;
constexpr u32 kTaskPriority = 10'000;
constexpr u32 kAnswerWords = 632;
constexpr u32 kQuestionWords = 633;
constexpr u32 kTalkBank = UNDERGROUND_MESSAGE_BANK;
constexpr u32 kGoodsBox = 4; // the visit's box of bank 630
constexpr u32 kQuestionCount = 12;
constexpr u32 kGenderShiftFrom = 135;
constexpr u32 kGenderShift = 19;
constexpr u32 kSoundCursor = 1'500;
constexpr u32 kSoundGift = 1'507;
constexpr u32 kScoreGift = 31;
constexpr u32 kScoreRecords = 32;
constexpr u32 kScoreQuestions = 33;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kMenuLayer = 3;
constexpr u8 kMenuPalette = 13;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };
// Marks an answer that has not arrived. Answer words run from 0 to 47 (twelve questions with four
// answers each), so 255 is never one of them.
constexpr u8 kNone = 0xFF;

// Step codes.
enum : u8 {
    // A side keeps just the last code received in partnerStep, where it stays until another code
    // replaces it or a state clears it. Step numbers are not state numbers, even where the two
    // agree: step 15 takes the initiator to state 14.
    kStepRecords = 5,
    kStepRefuse = 6,
    kStepQuit = 8,
    kStepAccept = 9,
    kStepReceiverCardClosed = 13,
    kStepInitiatorCardClosed = 14,
    kStepGiftDone = 15,
    // The meaning depends on the direction. From the initiator it opens a question round; from the
    // receiver it says that the gift was accepted and stored.
    kStepGame = 22,
    kStepListFull = 23,
    kStepGiftRefused = 24,
    kStepOwnAnswer = 27,
    kStepAnswered = 32,
    kStepComparing = 37,
    kStepNoAnswer = 42,
    // The initiator sends each of these two and the receiver echoes it, which keeps the two sides
    // in step at the end of a question round.
    kStepSyncA = 100,
    kStepSyncB = 101,
};

// Command 80's kinds.
enum : u8 { kValueQuestion, kValueReceiverAnswer, kValueInitiatorAnswer };

// One of the talk's list menus. Without layers or the bank's texts it keeps
// only the values, and Up, Down, A and B drive a cursor over them.
struct TalkMenu {
    Window window;
    StringList *items;
    ListMenu *list;
    // Four entries and the extra one OpenMenu can append. The receiver's answer menu, with its
    // entry for giving no answer, fills all five.
    intptr_t values[5];
    u8 count;
    u8 cursor;
    u8 open;
};

// Size in tiles and the first tile of the window's picture. The three layouts below all end before
// tile 567 (487 + 10 * 8, 439 + 16 * 8, 407 + 16 * 10), so their tiles overlap and only one of
// them can be on screen at a time.
struct MenuLayout {
    u8 width;
    u8 height;
    u16 baseTile;
};
constexpr MenuLayout kMainMenu = { 10, 8, 487 };
constexpr MenuLayout kQuestionMenu = { 16, 8, 439 };
constexpr MenuLayout kReceiverAnswerMenu = { 16, 10, 407 };

// One player's role in a talk. The fields serve both roles, so the helpers below take either kind,
// and the receiver flag tells them apart where the command to send differs.
struct Side {
    SysTask *task;
    FieldSystem *fieldSystem;
    TalkMenu menu;
    ChoiceMenu *yesNo;
    u8 asking;
    // Laid out like the gift command: partner id, a byte sent as 0, and the goods. Only gift[2] is
    // read back.
    u8 gift[3];
    UndergroundTalkCloseFn close;
    u16 partner;
    u8 question;
    u8 partnerAnswer; // the initiator's: the receiver's answer; the receiver's: its own
    u8 initiatorAnswer;
    // The numbers belong to the role: state 9 waits for the records to arrive in the initiator,
    // but waits for A after the goodbye in the receiver. The initiator starts in state 1 and the
    // receiver in state 2, and state 4 ends both.
    u8 state;
    u8 partnerStep;
    u8 goodsListOpen;
    u8 cardClosed;
    u8 receiver;
};

Side *sInitiator;
Side *sReceiver;
const UndergroundTalkScreens *sScreens;

// Kinds 2 and 4 of command 30: a notice the own player closes with A.
SysTask *sNoticeTask;

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

UndergroundMessageBox *Box(u32 n = 0)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[n] : nullptr;
}

SaveData *Save(const Side *side)
{
    return UndergroundField_GetSaveData(side->fieldSystem);
}

bool Printing()
{
    return UndergroundMessageBox_IsPrinting(Box()) != 0;
}

bool NewA()
{
    return (Input_NewKeys() & INPUT_KEY_A) != 0;
}

// Messages past 135 have a second wording for a partner of gender 1.
void Show(const Side *side, u32 message)
{
    const TrainerInfo *partner = Link().profile(side->partner);
    // Message 136 becomes 155 and message 150 becomes 169, while 135 and below keep their number.
    // Without a profile for the partner the first wording is used.
    if (message > kGenderShiftFrom && partner != nullptr && TrainerInfo_GetGender(partner) == 1) {
        message += kGenderShift;
    }
    UndergroundMessageBox_ShowEntry(Box(), message, 0, nullptr);
}

void SetPartnerName(const Side *side)
{
    UndergroundMessageBox_SetPlayerNameSlot0(Box(), Link().profile(side->partner));
}

void SendStep(const Side *side, u8 step)
{
    // Byte 0 is the console the code is meant for and byte 1 the code. The command tells that
    // console which of its sides gets it: a TALK_STEP ends up at its receiver, a TALK_REPLY at its
    // initiator.
    const u8 data[2] = { static_cast<u8>(side->partner), step };
    Link().send(side->receiver != 0 ? UNDERGROUND_CMD_TALK_REPLY : UNDERGROUND_CMD_TALK_STEP, data, sizeof data);
}

void SendValue(const Side *side, u8 value, u8 kind)
{
    // The target id is the second byte here, not the first as in steps and gifts, so the host's
    // handler has to look for it at index 1.
    const u8 data[3] = { value, static_cast<u8>(side->partner), kind };
    Link().send(UNDERGROUND_CMD_TALK_VALUE, data, sizeof data);
}

void AddScore(const Side *side, u32 event)
{
    if (SaveData *save = Save(side); save != nullptr) {
        GameRecords_AddScore(SaveData_GetGameRecords(save), event);
    }
}

void AddRecord(const Side *side, u32 word)
{
    UndergroundBlock_AddRecord(UndergroundBlock_Get(Save(side)), word, 1);
}

void MenuCursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    // The call made while the list is being created is silent; only later moves of the cursor
    // sound.
    if (onCreate == 0) {
        Sound_PlayEffect(kSoundCursor);
    }
}

// Entries of a bank as items; the values are kept whether drawn or not.
void OpenMenu(Side *side, const MenuLayout &layout, u32 bank, const u32 *entries, const intptr_t *values,
    u32 count, u32 extraEntry = 0, intptr_t extraValue = 0)
{
    TalkMenu &menu = side->menu;
    menu = {};
    Window_Init(&menu.window);
    for (u32 i = 0; i < count; i++) {
        menu.values[i] = values[i];
    }
    menu.count = static_cast<u8>(count);
    if (extraEntry != 0) {
        menu.values[menu.count++] = extraValue;
    }
    // The values, the count and this flag are set before the layers are looked up. When the return
    // below is taken, or a bank or list cannot be made, the list stays null and RunMenu works from
    // these values alone.
    menu.open = 1;
    BgConfig *config = UndergroundField_GetBgConfig(side->fieldSystem);
    if (config == nullptr) {
        return;
    }
    MessageLoader *words = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, bank, kMenuHeap);
    // The extra entry is always read from the talk bank, whatever bank the others use. If it is
    // wanted and that bank fails to load, no list is drawn at all, so the rows on screen never
    // fall short of the values.
    MessageLoader *talk = extraEntry != 0
        ? MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kTalkBank, kMenuHeap)
        : nullptr;
    menu.items = words != nullptr && (extraEntry == 0 || talk != nullptr) ? StringList_New(menu.count, kMenuHeap)
                                                                        : nullptr;
    if (menu.items != nullptr) {
        for (u32 i = 0; i < count; i++) {
            StringList_AddFromMessage(menu.items, words, entries[i], values[i]);
        }
        if (extraEntry != 0) {
            StringList_AddFromMessage(menu.items, talk, extraEntry, extraValue);
        }
        Window_Add(config, &menu.window, kMenuLayer, 1, 1, layout.width, layout.height, kMenuPalette,
            layout.baseTile);
        Window_FillColor(&menu.window, 15);
        WindowFrame_DrawStandard(&menu.window, 0, kFrameTile, kFramePalette);
        ListMenuTemplate t {};
        t.items = menu.items;
        t.cursorCallback = MenuCursorMoved;
        t.window = &menu.window;
        t.itemCount = menu.count;
        t.rowsShown = menu.count;
        t.itemX = 12;
        t.topY = 1;
        t.letterColor = 1;
        t.backgroundColor = 15;
        t.shadowColor = 2;
        menu.list = ListMenu_New(&t, 0, 0, static_cast<u8>(kMenuHeap));
        Window_ScheduleCopyToVram(&menu.window);
    }
    if (words != nullptr) {
        MessageLoader_Free(words);
    }
    if (talk != nullptr) {
        MessageLoader_Free(talk);
    }
}

void CloseMenu(Side *side)
{
    TalkMenu &menu = side->menu;
    // The list goes first, while the window and items it was built on still exist. Each part is
    // tested, so a menu that was never drawn can be closed too, and the final reset makes the menu
    // count as closed for the getters.
    if (menu.list != nullptr) {
        ListMenu_Free(menu.list, nullptr, nullptr);
    }
    if (Window_IsInUse(&menu.window)) {
        WindowFrame_ClearStandard(&menu.window, 0);
        Window_ClearAndCopyToVram(&menu.window);
        Window_Remove(&menu.window);
    }
    if (menu.items != nullptr) {
        StringList_Free(menu.items);
    }
    menu = {};
}

// The chosen value, MENU_NOTHING_CHOSEN or MENU_CANCELLED; a choice plays
// the cursor sound and closes the menu.
intptr_t RunMenu(Side *side)
{
    TalkMenu &menu = side->menu;
    intptr_t result = MENU_NOTHING_CHOSEN;
    if (menu.list != nullptr) {
        result = ListMenu_ProcessInput(menu.list);
    } else {
        // Stands in for the list when none was drawn. The tests run in order, so A wins over the
        // other keys, and the cursor stops at both ends: with four entries, Down on index 3 does
        // nothing.
        const u32 keys = Input_NewKeys();
        if ((keys & INPUT_KEY_A) != 0 && menu.count != 0) {
            result = menu.values[menu.cursor];
        } else if ((keys & INPUT_KEY_B) != 0) {
            result = MENU_CANCELLED;
        } else if ((keys & INPUT_KEY_DOWN) != 0 && menu.cursor + 1 < menu.count) {
            menu.cursor++;
            Sound_PlayEffect(kSoundCursor);
        } else if ((keys & INPUT_KEY_UP) != 0 && menu.cursor > 0) {
            menu.cursor--;
            Sound_PlayEffect(kSoundCursor);
        }
    }
    // A cancel leaves the menu open. The caller must either close it, as the main menu and the
    // receiver's answer menu do, or keep running it, as the question menu does.
    if (result != MENU_NOTHING_CHOSEN && result != MENU_CANCELLED) {
        Sound_PlayEffect(kSoundCursor);
        CloseMenu(side);
    }
    return result;
}

void FreeYesNo(Side *side)
{
    if (side->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(side->yesNo, kMenuHeap);
        side->yesNo = nullptr;
    }
    side->asking = 0;
}

void Ask(Side *side)
{
    BgConfig *config = UndergroundField_GetBgConfig(side->fieldSystem);
    side->yesNo = config != nullptr ? ChoiceMenu_NewYesNo(config, &kYesNoWindow, kFrameTile, kFramePalette, kMenuHeap)
                                    : nullptr;
    side->asking = 1;
}

// -1 while waiting, 1 yes, 0 no. Without layers A says yes and B no.
s32 Answer(Side *side)
{
    if (side->yesNo == nullptr) {
        const u32 keys = Input_NewKeys();
        if ((keys & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
            return -1;
        }
        // With A and B pressed in the same frame the answer is yes, as only A is tested below.
        side->asking = 0;
        return (keys & INPUT_KEY_A) != 0 ? 1 : 0;
    }
    const intptr_t result = ChoiceMenu_ProcessYesNo(side->yesNo, kMenuHeap);
    if (result == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // The pointer is dropped as soon as there is an answer, so FreeYesNo only ever frees a
    // question that is still waiting. Any answer other than 0 counts as no.
    side->yesNo = nullptr;
    side->asking = 0;
    return result == 0 ? 1 : 0;
}

void CloseGoodsList(Side *side)
{
    // The flag is set when the initiator opens the list and cleared when a choice comes in, so
    // after a choice this does nothing, and it does nothing for a receiver, which never sets it.
    if (side->goodsListOpen == 0) {
        return;
    }
    side->goodsListOpen = 0;
    if (sScreens != nullptr && sScreens->closeGoodsList != nullptr) {
        sScreens->closeGoodsList();
    }
    UndergroundVisit_CancelInteraction();
    UndergroundMessageBox_Close(Box(kGoodsBox));
}

// The save's first slot holding the goods is emptied.
void RemoveOwnGoods(Side *side, u32 goods)
{
    if (sScreens != nullptr && sScreens->removeGoods != nullptr) {
        sScreens->removeGoods(goods);
        return;
    }
    UndergroundBlock *block = UndergroundBlock_Get(Save(side));
    if (block == nullptr) {
        return;
    }
    // Stops at the first match, so other copies of the goods stay and a gap is left: giving away
    // goods 9 turns 4, 9, 9 into 4, 0, 9.
    for (u8 &slot : block->goods) {
        if (slot == goods) {
            slot = 0;
            return;
        }
    }
}

u32 AddOwnGoods(Side *side, u32 goods)
{
    // Nonzero means the goods were stored. Without a save the result is 0, which the receiver
    // reports to the partner as a full list.
    if (sScreens != nullptr && sScreens->addGoods != nullptr) {
        return sScreens->addGoods(goods);
    }
    SaveData *save = Save(side);
    return save != nullptr ? Underground_AddGoods(SaveData_GetUnderground(save), goods) : 0;
}

void SendRecords(u32 partner)
{
    if (sScreens != nullptr && sScreens->sendRecords != nullptr) {
        sScreens->sendRecords(partner);
    }
}

bool RecordsArrived()
{
    // Without the screens the records count as arrived at once. Both sides wait on this in a state
    // of their own, so a false here would hold the talk there for good.
    return sScreens == nullptr || sScreens->hasReceivedRecords == nullptr || sScreens->hasReceivedRecords() != 0;
}

void ForgetRecords()
{
    if (sScreens != nullptr && sScreens->forgetRecords != nullptr) {
        sScreens->forgetRecords();
    }
}

void ShowRecordsCard(Side *side)
{
    UndergroundMessageBox_Close(Box());
    // Cleared before the card is shown, since the screen may report the card closed at any time
    // after that. Without a screen it is set at once, and the waiting state moves on at its next
    // step.
    side->cardClosed = 0;
    if (sScreens != nullptr && sScreens->showRecordsCard != nullptr) {
        sScreens->showRecordsCard(side->partner);
    } else {
        side->cardClosed = 1;
    }
}

bool GoodsGivable(u32 goods)
{
    // The range is tested first, so the goods table is asked only about ids from 1 to
    // UNDERGROUND_GOODS_COUNT - 1.
    return goods != 0 && goods < UNDERGROUND_GOODS_COUNT && UndergroundGoods_GetFlagB(goods) == 0;
}

bool GiftsRefused(const Side *side)
{
    const UndergroundBlock *block = UndergroundBlock_Get(Save(side));
    // Either player's setting is enough to stop a gift: the partner's flag from the link, or the
    // lock in the own save.
    return CommInfo_GetUndergroundFlag(side->partner) == 2 || (block != nullptr && block->giftLock == 2);
}

bool PartnerGone(const Side *side)
{
    return Link().isConnected(side->partner) == 0;
}

void EndSide(Side *&side)
{
    if (side == nullptr) {
        return;
    }
    // The global is cleared before anything is torn down. The goods list and the close callback
    // run code outside the talk, and if that calls back in, for example to report a choice, it
    // finds no side instead of one that is half freed. Since the record is freed here, a step that
    // ends its side must return at once.
    Side *ending = side;
    side = nullptr;
    FreeYesNo(ending);
    CloseGoodsList(ending);
    CloseMenu(ending);
    if (ending->close != nullptr) {
        ending->close(0);
    }
    if (ending->task != nullptr) {
        SysTask_Remove(ending->task);
    }
    Heap_Free(ending);
    CommPlayer_RestartInput();
}

// The partner quit: everything open closes and the side says goodbye.
void CheckPartnerQuit(Side *side, u8 finalA, u8 finalB)
{
    // The two final states are those where the side is already waiting to close or for the last A;
    // without the exception a late quit would show the goodbye again. Clearing partnerStep lets
    // one quit act only once.
    if (side->partnerStep != kStepQuit || side->state == finalA || side->state == finalB) {
        return;
    }
    FreeYesNo(side);
    CloseGoodsList(side);
    CloseMenu(side);
    side->state = 8;
    side->partnerStep = 0;
}

// Initiator states.

void InitiatorMainMenu(Side *side)
{
    // A broken link counts as a cancel, so the player gets the normal goodbye instead of a menu
    // that leads nowhere.
    const bool broken = Link().isBroken() != 0;
    const intptr_t result = broken ? MENU_CANCELLED : RunMenu(side);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // Needed for a cancel, which RunMenu leaves open. After a choice the menu is closed already
    // and this works on a cleared record.
    CloseMenu(side);
    switch (result) {
    case UNDERGROUND_TALK_RECORDS:
        SendStep(side, kStepRecords);
        Show(side, 7);
        side->state = 5;
        break;
    case UNDERGROUND_TALK_QUESTIONS:
        SendStep(side, kStepGame);
        side->state = 27;
        break;
    case UNDERGROUND_TALK_GIFT:
        side->state = 16;
        break;
    default:
        Show(side, 15);
        SendStep(side, kStepQuit);
        side->state = 7;
        break;
    }
}

void OpenMainMenu(Side *side)
{
    static constexpr u32 kEntries[] = { 3, 4, 5, 6 };
    static constexpr intptr_t kValues[] = { UNDERGROUND_TALK_RECORDS, UNDERGROUND_TALK_QUESTIONS, UNDERGROUND_TALK_GIFT,
        UNDERGROUND_TALK_GOODBYE };
    OpenMenu(side, kMainMenu, kTalkBank, kEntries, kValues, 4);
}

// Four different questions drawn at random.
void OpenQuestionMenu(Side *side)
{
    u32 entries[UNDERGROUND_TALK_QUESTIONS_SHOWN];
    intptr_t values[UNDERGROUND_TALK_QUESTIONS_SHOWN];
    for (u32 i = 0; i < UNDERGROUND_TALK_QUESTIONS_SHOWN; i++) {
        u32 q;
        bool repeat;
        // Draws again until the number differs from those already taken: after 7, a second 7 is
        // thrown away and a 2 is kept. This ends because fewer questions are shown than the twelve
        // there are.
        do {
            q = RandomMT_Next() % kQuestionCount;
            repeat = false;
            for (u32 j = 0; j < i; j++) {
                repeat = repeat || entries[j] == q;
            }
        } while (repeat);
        entries[i] = q;
        values[i] = static_cast<intptr_t>(q);
    }
    OpenMenu(side, kQuestionMenu, kQuestionWords, entries, values, UNDERGROUND_TALK_QUESTIONS_SHOWN);
}

void OpenAnswerMenu(Side *side, const MenuLayout &layout, bool withNoAnswer)
{
    u32 entries[4];
    static constexpr intptr_t kValues[] = { 0, 1, 2, 3 };
    for (u32 c = 0; c < 4; c++) {
        // The answers of a question are four words in a row: question 5 has words 20 to 23. The
        // menu's values stay 0 to 3, and the word is worked out again from the question once a
        // choice is made.
        entries[c] = side->question * 4u + c;
    }
    OpenMenu(side, layout, kAnswerWords, entries, kValues, 4, withNoAnswer ? 48 : 0, UNDERGROUND_TALK_NO_ANSWER);
}

void InitiatorGiftChosen(Side *side)
{
    const u32 goods = side->gift[2];
    // The three refusals here all go through state 15, which waits for A and then leads back to
    // the main menu. The partner has been told nothing yet and is still idle in its state 2, so no
    // code has to be sent.
    if (goods == 0) {
        Show(side, 11);
        side->state = 15;
    } else if (GiftsRefused(side)) {
        Show(side, 87);
        side->state = 15;
    } else if (!GoodsGivable(goods)) {
        Show(side, 86);
        side->state = 15;
    } else {
        UndergroundMessageBox_SetGoodsNameSlot2(Box(), goods);
        Show(side, 12);
        side->state = 19;
    }
}

void InitiatorGiftTaken(Side *side)
{
    const u32 goods = side->gift[2];
    SetPartnerName(side);
    UndergroundMessageBox_SetGoodsNameSlot2(Box(), goods);
    Show(side, 14);
    AddRecord(side, UNDERGROUND_RECORD_GIFTS_GIVEN);
    // The goods leave this save only now, in the state that the receiver's step 22 leads to, and
    // the receiver sends that step only after its own list has taken them. A refusal or a full
    // list therefore costs the giver nothing.
    RemoveOwnGoods(side, goods);
    Sound_PlayEffect(kSoundGift);
    UndergroundField_AddToVar(side->fieldSystem, UNDERGROUND_VAR_GIFTS_GIVEN);
    AddScore(side, kScoreGift);
    side->state = 25;
}

void InitiatorAnswerChosen(Side *side, intptr_t c)
{
    // Question 5 with choice 2 gives word 22. The value goes out before the step at the end,
    // because the receiver compares the answers as soon as it has read that step.
    const u8 v = static_cast<u8>(side->question * 4 + c);
    SendValue(side, v, kValueInitiatorAnswer);
    UndergroundMessageBox_SetBank632WordSlot5(Box(), v);
    if (side->partnerAnswer != UNDERGROUND_TALK_NO_ANSWER) {
        UndergroundMessageBox_SetBank632Word(Box(), 6, side->partnerAnswer);
    }
    Show(side, v == side->partnerAnswer ? 141 : 140);
    side->state = 36;
    SendStep(side, kStepOwnAnswer);
}

// Initiator states with a message to wait for first.
void InitiatorAfterMessage(Side *side)
{
    const u8 step = side->partnerStep;
    switch (side->state) {
    case 1:
        OpenMainMenu(side);
        CommPlayer_StopInput();
        side->state = 2;
        break;
    case 5:
        if (step == kStepAccept) {
            side->state = 9;
            SendRecords(side->partner);
        } else if (step == kStepRefuse) {
            side->state = 6;
        }
        break;
    // Both wait for A after a closing message; 7 ends the talk and 15 goes back to the main menu.
    case 7:
    case 15:
        if (NewA()) {
            side->state = side->state == 7 ? 4 : 14;
        }
        break;
    case 12:
        SendStep(side, kStepInitiatorCardClosed);
        side->state = 13;
        break;
    case 19:
        Ask(side);
        side->state = 20;
        // Replaces a code left from an earlier exchange with one that state 21 does not act on, so
        // only a new reply decides the gift. A quit is kept, as CheckPartnerQuit still has to see
        // it.
        if (side->partnerStep != kStepQuit) {
            side->partnerStep = 1;
        }
        break;
    case 21:
        // Taken, refused or list full; with any other code the state stays 21 and the wait goes
        // on.
        side->state = step == kStepGame ? 22 : step == kStepGiftRefused ? 24 : step == kStepListFull ? 23 : 21;
        break;
    case 26:
        if (step == kStepGiftDone) {
            side->state = 14;
        }
        break;
    case 28:
        OpenQuestionMenu(side);
        side->state = 29;
        break;
    case 31:
        if (step == kStepAnswered) {
            side->state = 32;
        }
        break;
    case 33:
        if (step == kStepNoAnswer) {
            side->partnerStep = 0;
            side->state = 14;
        }
        break;
    case 34:
        OpenAnswerMenu(side, kQuestionMenu, false);
        side->state = 35;
        break;
    case 36:
        // Reached only when both players gave an answer. If the receiver declines, the round goes
        // from state 33 straight back to the menu and earns no score.
        AddScore(side, kScoreQuestions);
        Show(side, 142);
        side->state = 37;
        break;
    case 37:
        if (NewA()) {
            side->state = 38;
        }
        break;
    case 40:
        SendStep(side, kStepSyncB);
        side->state = 41;
        break;
    default:
        break;
    }
}

void InitiatorStep(Side *side)
{
    // In state 17 the goods list is open, and a lost partner is noticed only after the list has
    // reported its choice. In the other states the side goes to state 4 and ends within this same
    // step.
    if (side->state != 17 && PartnerGone(side)) {
        CloseGoodsList(side);
        CloseMenu(side);
        FreeYesNo(side);
        side->state = 4;
    }
    const u8 step = side->partnerStep;
    switch (side->state) {
    case 2:
        InitiatorMainMenu(side);
        break;
    case 3:
    case 4:
        UndergroundMessageBox_Close(Box());
        EndSide(sInitiator);
        // The side no longer exists here, so the quit check at the end must not be reached.
        return;
    case 6:
        Show(side, 8);
        side->state = 7;
        break;
    case 8:
        Show(side, 15);
        side->state = 7;
        break;
    case 9:
        if (RecordsArrived()) {
            ShowRecordsCard(side);
            side->state = 10;
        }
        break;
    case 10:
        if (side->cardClosed != 0) {
            side->state = 11;
        }
        break;
    case 11:
        AddScore(side, kScoreRecords);
        ForgetRecords();
        Show(side, 9);
        side->state = 12;
        break;
    case 13:
        if (step == kStepReceiverCardClosed) {
            side->state = 14;
        }
        break;
    case 14:
        Show(side, 10);
        side->state = 1;
        break;
    case 16:
        side->gift[2] = 0;
        // The state and the flag are set before the list opens because ChooseGift accepts a choice
        // only in state 17. Without a goods list screen it is called right here with 0, which
        // counts as choosing nothing.
        side->state = 17;
        side->goodsListOpen = 1;
        if (sScreens != nullptr && sScreens->openGoodsList != nullptr) {
            sScreens->openGoodsList();
        } else {
            UndergroundTalk_ChooseGift(0);
        }
        break;
    case 18:
        InitiatorGiftChosen(side);
        break;
    case 20:
        if (const s32 yes = Answer(side); yes == 1) {
            const u8 gift[3] = { static_cast<u8>(side->partner), 0, side->gift[2] };
            Link().send(UNDERGROUND_CMD_TALK_GIFT, gift, sizeof gift);
            side->state = 21;
        } else if (yes == 0) {
            Show(side, 11);
            side->state = 15;
        }
        break;
    case 22:
        InitiatorGiftTaken(side);
        break;
    case 23:
        Show(side, 30);
        side->state = 26;
        break;
    case 24:
        Show(side, 13);
        side->state = 26;
        break;
    case 25:
        side->state = 26;
        break;
    case 27:
        Show(side, 136);
        side->state = 28;
        break;
    case 29:
        if (Link().isBroken() != 0) {
            // A link that breaks during a question round ends the talk without a goodbye. Below,
            // only values from 0 up are a choice; anything else leaves the menu running.
            side->state = 3;
        } else if (const intptr_t q = RunMenu(side); q >= 0) {
            side->question = static_cast<u8>(q);
            // Forgets the last round's answer before the new question goes out, so state 32 cannot
            // mistake the old answer for the new one.
            side->partnerAnswer = UNDERGROUND_TALK_NO_ANSWER;
            SendValue(side, side->question, kValueQuestion);
            side->state = 30;
        }
        break;
    case 30:
        UndergroundMessageBox_SetBank633WordSlot5(Box(), side->question);
        Show(side, 137);
        side->state = 31;
        break;
    case 32:
        if (side->partnerAnswer == UNDERGROUND_TALK_NO_ANSWER) {
            Show(side, 139);
            // Step 42 may already be here: only the code read is cleared.
            if (side->partnerStep == kStepAnswered) {
                side->partnerStep = 0;
            }
            side->state = 33;
        } else {
            UndergroundMessageBox_SetBank632WordSlot5(Box(), side->partnerAnswer);
            Show(side, 138);
            side->state = 34;
        }
        break;
    case 35:
        if (Link().isBroken() != 0) {
            side->state = 3;
        } else if (const intptr_t c = RunMenu(side); c >= 0) {
            InitiatorAnswerChosen(side, c);
        }
        break;
    case 38:
        // The round closes in lockstep with the receiver's states 27 to 32. Step 37 says the
        // receiver is comparing; step 100 goes out and its echo lets message 150 appear here;
        // after that message step 101 does the same, and its echo leads back to the main menu.
        if (step == kStepComparing) {
            SendStep(side, kStepSyncA);
            side->state = 39;
        }
        break;
    case 39:
        if (step == kStepSyncA) {
            Show(side, 150);
            side->state = 40;
        }
        break;
    case 41:
        if (step == kStepSyncB) {
            side->state = 14;
        }
        break;
    default:
        // States not listed above first wait until the current message is fully printed. State 17
        // also lands here and does nothing, as the goods list moves it on.
        if (!Printing()) {
            InitiatorAfterMessage(side);
        }
        break;
    }
    CheckPartnerQuit(side, 4, 7);
}

void InitiatorTask(SysTask *, void *)
{
    if (sInitiator != nullptr) {
        InitiatorStep(sInitiator);
    }
}

// Receiver states.

void ReceiverGiftAnswered(Side *side, s32 yes)
{
    const u32 goods = side->gift[2];
    if (yes == 0) {
        SendStep(side, kStepGiftRefused);
        Show(side, 29);
        side->state = 21;
    } else if (AddOwnGoods(side, goods) != 0) {
        AddRecord(side, UNDERGROUND_RECORD_GIFTS_RECEIVED);
        Sound_PlayEffect(kSoundGift);
        SendStep(side, kStepGame);
        side->state = 19;
    } else {
        SendStep(side, kStepListFull);
        Show(side, 21);
        side->state = 21;
    }
}

void ReceiverAnswered(Side *side, intptr_t c)
{
    if (c == UNDERGROUND_TALK_NO_ANSWER) {
        side->partnerAnswer = UNDERGROUND_TALK_NO_ANSWER;
        side->state = 16;
        // The initiator's step 22 is still in partnerStep at this point. Left there, it would
        // start another question round as soon as state 2 is reached again.
        side->partnerStep = 0;
        Show(side, 145);
    } else {
        side->partnerAnswer = static_cast<u8>(side->question * 4 + c);
        side->state = 26;
        UndergroundMessageBox_SetBank632WordSlot5(Box(), side->partnerAnswer);
        Show(side, 146);
    }
    // The value must go before the step: on step 32 the initiator reads the answer and picks its
    // message from it.
    SendValue(side, side->partnerAnswer, kValueReceiverAnswer);
    SendStep(side, kStepAnswered);
}

void ReceiverCompare(Side *side)
{
    // When the initiator's answer has not arrived its word is not put into the message, and the
    // answers count as different.
    const bool known = side->initiatorAnswer != kNone;
    if (known) {
        UndergroundMessageBox_SetBank632WordSlot5(Box(), side->initiatorAnswer);
    }
    UndergroundMessageBox_SetBank632Word(Box(), 6, side->partnerAnswer);
    Show(side, known && side->initiatorAnswer == side->partnerAnswer ? 148 : 147);
    side->state = 28;
}

void ReceiverAfterMessage(Side *side)
{
    const u8 step = side->partnerStep;
    switch (side->state) {
    case 6:
        Ask(side);
        side->state = 7;
        break;
    case 9:
    case 21:
        if (NewA()) {
            // Only the end of a gift sends step 15, which the initiator waits for in state 26
            // before it opens its menu again. State 9 follows a goodbye, where nobody is waiting.
            if (side->state == 21) {
                SendStep(side, kStepGiftDone);
            }
            side->state = side->state == 9 ? 4 : 15;
        }
        break;
    case 13:
        SendStep(side, kStepReceiverCardClosed);
        side->state = 14;
        break;
    case 16:
        side->state = 15;
        SendStep(side, kStepNoAnswer);
        break;
    case 17:
        Ask(side);
        side->state = 18;
        break;
    case 23:
        // Waits here until the question has arrived. Its value travels in a command of its own,
        // sent only after the initiator has picked one from the menu.
        if (side->question < kQuestionCount) {
            UndergroundMessageBox_SetBank633WordSlot5(Box(), side->question);
            Show(side, 144);
            side->state = 24;
        }
        break;
    case 24:
        OpenAnswerMenu(side, kReceiverAnswerMenu, true);
        side->state = 25;
        break;
    case 26:
        if (step == kStepOwnAnswer) {
            SendStep(side, kStepComparing);
            side->state = 27;
        }
        break;
    case 28:
        Show(side, 149);
        side->state = 29;
        break;
    case 29:
        side->state = 30;
        break;
    case 31:
        side->state = 32;
        break;
    default:
        break;
    }
}

void ReceiverStep(Side *side)
{
    if (PartnerGone(side)) {
        CloseMenu(side);
        FreeYesNo(side);
        side->state = 4;
    }
    const u8 step = side->partnerStep;
    switch (side->state) {
    case 2:
        // Done on every idle step, so state 23 waits for this round's question and cannot go on
        // with the last one.
        side->question = UNDERGROUND_TALK_NO_QUESTION;
        // B is read even while the message is printing, since state 2 is not among those that wait
        // for it.
        if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
            SendStep(side, kStepQuit);
            side->state = 8;
        } else if (step == kStepRecords) {
            side->state = 5;
        } else if (step == kStepGame) {
            side->state = 22;
        }
        break;
    case 4:
        UndergroundMessageBox_Close(Box());
        EndSide(sReceiver);
        return;
    case 5:
        Show(side, 24);
        side->state = 6;
        break;
    case 7:
        if (const s32 yes = Answer(side); yes == 1) {
            SendStep(side, kStepAccept);
            SendRecords(side->partner);
            side->state = 10;
        } else if (yes == 0) {
            SendStep(side, kStepRefuse);
            side->state = 8;
        }
        break;
    case 8:
        Show(side, 15);
        side->state = 9;
        break;
    case 10:
        if (RecordsArrived()) {
            ShowRecordsCard(side);
            side->state = 11;
        }
        break;
    case 11:
        if (side->cardClosed != 0) {
            side->state = 12;
        }
        break;
    case 12:
        ForgetRecords();
        SetPartnerName(side);
        Show(side, 26);
        side->state = 13;
        break;
    case 14:
        if (step == kStepInitiatorCardClosed) {
            side->state = 15;
        }
        break;
    case 15:
        Show(side, 27);
        side->state = 2;
        break;
    case 18:
        if (const s32 yes = Answer(side); yes >= 0) {
            ReceiverGiftAnswered(side, yes);
        }
        break;
    case 19:
        SetPartnerName(side);
        UndergroundMessageBox_SetGoodsNameSlot2(Box(), side->gift[2]);
        Show(side, 31);
        side->state = 20;
        break;
    case 20:
        side->state = 21;
        break;
    case 22:
        Show(side, 143);
        side->state = 23;
        break;
    case 25: {
        // Unlike the initiator, the receiver may decline: B or a broken link closes the menu and
        // counts as giving no answer, just like the menu's fifth entry.
        const intptr_t c = Link().isBroken() != 0 ? MENU_CANCELLED : RunMenu(side);
        if (c == MENU_CANCELLED) {
            CloseMenu(side);
            ReceiverAnswered(side, UNDERGROUND_TALK_NO_ANSWER);
        } else if (c >= 0) {
            ReceiverAnswered(side, c);
        }
        break;
    }
    case 27:
        ReceiverCompare(side);
        break;
    case 30:
        if (step == kStepSyncA) {
            // Echoes the initiator's code, which is waiting for it in state 39 before it shows the
            // same message.
            SendStep(side, kStepSyncA);
            Show(side, 150);
            side->state = 31;
        }
        break;
    case 32:
        if (step == kStepSyncB) {
            SendStep(side, kStepSyncB);
            side->state = 15;
        }
        break;
    default:
        if (!Printing()) {
            ReceiverAfterMessage(side);
        }
        break;
    }
    CheckPartnerQuit(side, 4, 9);
}

void ReceiverTask(SysTask *, void *)
{
    if (sReceiver != nullptr) {
        ReceiverStep(sReceiver);
    }
}

Side *NewSide(u32 partner, FieldSystem *fieldSystem, u8 receiver)
{
    auto *side = static_cast<Side *>(Heap_AllocFromHead(UNDERGROUND_HEAP_ID, sizeof(Side)));
    if (side == nullptr) {
        return nullptr;
    }
    // After the zeroing, the question and both answers get their own markers, because 0 is a real
    // question and a real answer word.
    std::memset(side, 0, sizeof *side);
    side->partner = static_cast<u16>(partner);
    side->fieldSystem = fieldSystem;
    side->receiver = receiver;
    side->question = UNDERGROUND_TALK_NO_QUESTION;
    side->partnerAnswer = kNone;
    side->initiatorAnswer = kNone;
    return side;
}

void NoticeTask(SysTask *, void *)
{
    // Watches the box until it is closed, then gives the player control again and removes itself.
    if (UndergroundMessageBox_IsOpen(Box()) == 0) {
        SysTask_Remove(sNoticeTask);
        sNoticeTask = nullptr;
        CommPlayer_RestartInput();
    }
}

void ShowNotice(u32 message)
{
    CommPlayer_StopInput();
    UndergroundMessageBox_ShowEntry(Box(), message, 1, nullptr);
    // A notice that comes while another is open reuses the running task, so there is never a
    // second one.
    if (sNoticeTask == nullptr) {
        sNoticeTask = SysTask_Create(NoticeTask, nullptr, kTaskPriority);
    }
}

void EndNotice()
{
    if (sNoticeTask != nullptr) {
        SysTask_Remove(sNoticeTask);
        sNoticeTask = nullptr;
    }
}

// The talk's close callback: the own menu may open again.
void TalkClosed(u32)
{
    UndergroundMenu_Close();
}

bool HostFromPlayer(u32 netId, u32 size, u32 expected, const void *data)
{
    // The sender may be any console, the host's own included, but only the host goes on with the
    // command.
    return netId < kIds && Link().ownId() == kHost && size == expected && data != nullptr;
}

bool FromHost(u32 netId, u32 size, u32 expected, const void *data)
{
    return netId == kHost && size == expected && data != nullptr;
}

void Relay(u32 netId, u32 size, const void *data, u32 expected, u32 relay, u32 idByte)
{
    // The size and pointer are checked before the id byte is read. The id is the target's, at
    // index 0 in steps and gifts and at index 1 in values.
    if (!HostFromPlayer(netId, size, expected, data) || static_cast<const u8 *>(data)[idByte] >= kIds) {
        return;
    }
    Link().sendServer(relay, data, size);
}

} // namespace

void UndergroundTalk_RegisterScreens(const UndergroundTalkScreens *screens)
{
    sScreens = screens;
}

void UndergroundTalk_Install()
{
    struct Row {
        u32 command;
        CommCmdHandler handler;
    };
    // Steps, replies, gifts and values each have two commands: the first is handled on the host,
    // which sends the second with the same data, and the addressed console acts on that one.
    static constexpr Row kCommands[] = {
        { UNDERGROUND_CMD_TALK_ANSWER, UndergroundTalk_HandleStart },
        { UNDERGROUND_CMD_TALK_STEP, UndergroundTalk_HandleStepToHost },
        { UNDERGROUND_CMD_TALK_REPLY, UndergroundTalk_HandleReplyToHost },
        { UNDERGROUND_CMD_TALK_STEP_RELAY, UndergroundTalk_HandleStep },
        { UNDERGROUND_CMD_TALK_REPLY_RELAY, UndergroundTalk_HandleReply },
        { UNDERGROUND_CMD_TALK_GIFT, UndergroundTalk_HandleGiftToHost },
        { UNDERGROUND_CMD_TALK_GIFT_RELAY, UndergroundTalk_HandleGift },
        { UNDERGROUND_CMD_TALK_VALUE, UndergroundTalk_HandleValueToHost },
        { UNDERGROUND_CMD_TALK_VALUE_RELAY, UndergroundTalk_HandleValue },
    };
    for (const Row &row : kCommands) {
        FieldComm_SetHandler(row.command, row.handler, nullptr);
    }
}

void UndergroundTalk_Init()
{
    // Drops whatever a previous visit may have left; with no talk open this does nothing.
    UndergroundTalk_EndAll();
}

void UndergroundTalk_Free()
{
    UndergroundTalk_EndAll();
}

void UndergroundTalk_StartAsInitiator(u32 partnerId, UndergroundTalkCloseFn close, FieldSystem *fieldSystem)
{
    // A second start is ignored while a talk runs, so the open side and its task are not lost.
    if (sInitiator != nullptr || partnerId >= kIds) {
        return;
    }
    sInitiator = NewSide(partnerId, fieldSystem, 0);
    if (sInitiator == nullptr) {
        return;
    }
    sInitiator->close = close;
    sInitiator->state = 1;
    Sound_PlayEffect(kSoundCursor);
    Show(sInitiator, 0);
    sInitiator->task = SysTask_Create(InitiatorTask, nullptr, kTaskPriority);
}

void UndergroundTalk_StartAsReceiver(u32 partnerId, FieldSystem *fieldSystem)
{
    if (sReceiver != nullptr || partnerId >= kIds) {
        return;
    }
    sReceiver = NewSide(partnerId, fieldSystem, 1);
    if (sReceiver == nullptr) {
        return;
    }
    // State 2 is the idle state, so the receiver reacts to the initiator's codes from its first
    // step, even while its greeting is printing.
    sReceiver->state = 2;
    Show(sReceiver, 22);
    CommPlayer_StopInput();
    sReceiver->task = SysTask_Create(ReceiverTask, nullptr, kTaskPriority);
}

void UndergroundTalk_EndAll()
{
    EndSide(sInitiator);
    EndSide(sReceiver);
    EndNotice();
}

void UndergroundTalk_ChooseGift(intptr_t goods)
{
    // Choices are taken only while the list is awaited. One that comes after the partner quit or
    // the talk ended is dropped.
    if (sInitiator == nullptr || sInitiator->state != 17) {
        return;
    }
    // The list counts as closed from here on, so a later cleanup will not close it a second time.
    sInitiator->goodsListOpen = 0;
    // A cancelled or out-of-range choice is no choice.
    sInitiator->gift[2] = goods > 0 && goods < static_cast<intptr_t>(UNDERGROUND_GOODS_COUNT) ? static_cast<u8>(goods)
                                                                                           : 0;
    sInitiator->state = 18;
}

void UndergroundTalk_CloseRecordsCard()
{
    // Sets both sides, as the card does not say whose it was. A side that shows no card is not
    // affected, since ShowRecordsCard clears the flag before its own wait.
    for (Side *side : { sInitiator, sReceiver }) {
        if (side != nullptr) {
            side->cardClosed = 1;
        }
    }
}

u32 UndergroundTalk_GetInitiatorState()
{
    return sInitiator != nullptr ? sInitiator->state : 0u;
}

u32 UndergroundTalk_GetReceiverState()
{
    return sReceiver != nullptr ? sReceiver->state : 0u;
}

intptr_t UndergroundTalk_GetMenuValue(u32 receiver, u32 index)
{
    const Side *side = receiver != 0 ? sReceiver : sInitiator;
    if (side == nullptr || side->menu.open == 0 || index >= side->menu.count) {
        return MENU_NOTHING_CHOSEN;
    }
    return side->menu.values[index];
}

u32 UndergroundTalk_GetMenuCount(u32 receiver)
{
    const Side *side = receiver != 0 ? sReceiver : sInitiator;
    return side != nullptr && side->menu.open != 0 ? side->menu.count : 0u;
}

u32 UndergroundTalk_GetQuestion(u32 receiver)
{
    const Side *side = receiver != 0 ? sReceiver : sInitiator;
    // Gives 255 until a question from 0 to 11 is set.
    return side != nullptr && side->question < kQuestionCount ? side->question : kNone;
}

u32 UndergroundTalk_GetPartnerAnswer(u32 receiver)
{
    const Side *side = receiver != 0 ? sReceiver : sInitiator;
    if (side == nullptr) {
        return kNone;
    }
    // The sides keep the other player's answer in different fields: in the receiver, partnerAnswer
    // is its own.
    return receiver != 0 ? side->initiatorAnswer : side->partnerAnswer;
}

void UndergroundTalk_HandleStart(u32 netId, u32 size, const void *data, void *)
{
    const auto *bytes = static_cast<const u8 *>(data);
    if (netId != kHost || size < 3 || bytes == nullptr) {
        return;
    }
    const u32 a = bytes[1];
    const u32 b = bytes[2];
    if (a >= kIds || b >= kIds) {
        return;
    }
    const u32 own = Link().ownId();
    UndergroundVisit *visit = UndergroundVisit_Get();
    FieldSystem *fieldSystem = visit != nullptr ? visit->fieldSystem : nullptr;
    switch (bytes[0]) {
    case UNDERGROUND_TALK_DIGGING:
    case UNDERGROUND_TALK_BUSY:
        // Every console may get this command, but only the player who tried to start the talk sees
        // the notice.
        if (a == own) {
            ShowNotice(bytes[0] == UNDERGROUND_TALK_DIGGING ? 72 : 2);
        }
        break;
    case UNDERGROUND_TALK_STARTED:
        if (a == b) {
            return;
        }
        // Done before the own id is compared, so a console that only watches also turns the two
        // players towards each other. The talk partners at the end are set everywhere too.
        CommPlayer_FaceOpposite(a, b);
        if (a == own) {
            UndergroundTalk_StartAsInitiator(b, TalkClosed, fieldSystem);
            if (UndergroundFlags_CountTalk(b) != 0) {
                UndergroundBlock_AddRecord(UndergroundBlock_Get(UndergroundField_GetSaveData(fieldSystem)),
                    UNDERGROUND_RECORD_TALKED_TO, 1);
                UndergroundField_AddToVar(fieldSystem, UNDERGROUND_VAR_TALKS_A);
                UndergroundField_AddToVar(fieldSystem, UNDERGROUND_VAR_TALKS_B);
            }
        }
        if (b == own) {
            UndergroundTalk_StartAsReceiver(a, fieldSystem);
        }
        UndergroundVisit_SetTalkPartner(a, b);
        break;
    default:
        break;
    }
}

void UndergroundTalk_HandleStepToHost(u32 netId, u32 size, const void *data, void *)
{
    Relay(netId, size, data, 2, UNDERGROUND_CMD_TALK_STEP_RELAY, 0);
}

void UndergroundTalk_HandleReplyToHost(u32 netId, u32 size, const void *data, void *)
{
    Relay(netId, size, data, 2, UNDERGROUND_CMD_TALK_REPLY_RELAY, 0);
}

void UndergroundTalk_HandleGiftToHost(u32 netId, u32 size, const void *data, void *)
{
    Relay(netId, size, data, 3, UNDERGROUND_CMD_TALK_GIFT_RELAY, 0);
}

void UndergroundTalk_HandleValueToHost(u32 netId, u32 size, const void *data, void *)
{
    Relay(netId, size, data, 3, UNDERGROUND_CMD_TALK_VALUE_RELAY, 1);
}

void UndergroundTalk_HandleStep(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId, size, 2, data)) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    // The initiator's codes are for this console's receiver; HandleReply is the counterpart for
    // its initiator.
    if (bytes[0] == Link().ownId() && sReceiver != nullptr) {
        sReceiver->partnerStep = bytes[1];
    }
}

void UndergroundTalk_HandleReply(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId, size, 2, data)) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    if (bytes[0] == Link().ownId() && sInitiator != nullptr) {
        sInitiator->partnerStep = bytes[1];
    }
}

void UndergroundTalk_HandleGift(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId, size, 3, data)) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    Side *side = sReceiver;
    if (bytes[0] != Link().ownId() || side == nullptr) {
        return;
    }
    // A gift is accepted only while idle. In the middle of something else the receiver ends the
    // talk on both sides, and the giver, waiting in state 21, is freed by the quit.
    if (side->state != 2) {
        SendStep(side, kStepQuit);
        side->state = 8;
        return;
    }
    // Goods the table does not know, or that may not be given, never
    // reach the save.
    if (!GoodsGivable(bytes[2])) {
        SendStep(side, kStepGiftRefused);
        Show(side, 29);
        side->state = 21;
        return;
    }
    std::memcpy(side->gift, bytes, sizeof side->gift);
    side->state = 17;
    UndergroundMessageBox_SetGoodsNameSlot2(Box(), bytes[2]);
    Show(side, 28);
}

void UndergroundTalk_HandleValue(u32 netId, u32 size, const void *data, void *)
{
    if (!FromHost(netId, size, 3, data)) {
        return;
    }
    const auto *bytes = static_cast<const u8 *>(data);
    const u8 value = bytes[0];
    if (bytes[1] != Link().ownId()) {
        return;
    }
    // Answers are words 4q to 4q + 3 of the question asked on this side.
    const auto isAnswerTo = [value](const Side *side) {
        // For question 5 only the words 20 to 23 pass. With no question set nothing does, so an
        // answer to another round's question is dropped.
        return side->question < kQuestionCount && value >= side->question * 4 && value < side->question * 4 + 4;
    };
    switch (bytes[2]) {
    case kValueQuestion:
        // Only a known question is stored, since state 23 would otherwise go on waiting and the
        // number is later used to work out the answer words.
        if (sReceiver != nullptr && value < kQuestionCount) {
            sReceiver->question = value;
        }
        break;
    case kValueReceiverAnswer:
        if (sInitiator != nullptr && (value == UNDERGROUND_TALK_NO_ANSWER || isAnswerTo(sInitiator))) {
            sInitiator->partnerAnswer = value;
        }
        break;
    case kValueInitiatorAnswer:
        if (sReceiver != nullptr && isAnswerTo(sReceiver)) {
            sReceiver->initiatorAnswer = value;
        }
        break;
    default:
        break;
    }
}
