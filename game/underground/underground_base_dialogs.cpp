/*
 * Runs the own player's dialogs at a base door, at a base's exit and when digging an entrance,
 * each as a small state machine. One shared record holds the current dialog; a start call fills
 * it, hooks it into the visit and stops the player's input, and a task then steps it with the
 * newly pressed keys. Each step shows a message, waits for it to finish printing, asks a question
 * or acts on the answer. A dialog ends by completing, by a refusal or through the visit's close
 * hook, and these paths differ in what they undo. The warp message calls at the end use the same
 * message box without a dialog.
 */
#include "game/underground/underground_bases.h"

#include "game/graphics/bg/window.h"
#include "game/link/comm_frame.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/window/window_frame.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kMenuHeap = 4;
// Has the same layer, palette 13 and first tile 543 as the linked-or-alone window below, so the
// two must not be up together. StepDoor asks the second only after the yes/no menu has answered.
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u32 kDigWaitFrames = 30;
constexpr u32 kMsgDigStart = 33;
constexpr u32 kMsgDigHere = 34;
constexpr u32 kMsgDigNew = 35;
constexpr u32 kMsgDigMove = 36;
constexpr u32 kMsgDigNotAlone = 57;
constexpr u32 kMsgDigStopped = 56;
// The choice after message 37: enter linked (value 0) or alone (1).
constexpr u32 kMsgEnterLinked = 38;
constexpr u32 kMsgEnterAlone = 39;
constexpr u8 kChoiceLayer = 3;
constexpr u8 kChoicePalette = 13;
constexpr u16 kChoiceTile = 543;
constexpr u8 kChoiceLeft = 19;
constexpr u8 kChoiceTop = 13;
constexpr u8 kChoiceWidth = 11;
constexpr u8 kChoiceHeight = 4;
// Indexed by the player's direction: 0 is z - 1, 1 is z + 1, 2 is x - 1 and 3 is x + 1. kOpposite
// pairs 0 with 1 and 2 with 3.
constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };
constexpr u8 kOpposite[4] = { 1, 0, 3, 2 };

enum class Kind : u8 { None, Door, Exit, Dig };

// The one dialog of the own player (the visit holds it as its current
// interaction).
struct Dialog {
    Kind kind;
    SysTask *task;
    ChoiceMenu *menu;
    ListMenu *list;
    StringList *items;
    Window window;
    u32 state;
    u8 slot;
    u8 hadBase;
    u8 frames;
    u8 asking;
    u8 cursor;
};

// A kind of None marks it as free, and assigning {} is how every path gives it back.
Dialog sDialog;

const UndergroundLinkOps &Link()
{
    return UndergroundLink_Get();
}

UndergroundMessageBox *Box()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->boxes[0] : nullptr;
}

FieldSystem *Field()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    return visit != nullptr ? visit->fieldSystem : nullptr;
}

void Show(u32 message)
{
    UndergroundMessageBox_ShowEntry(Box(), message, 0, nullptr);
}

bool Printing()
{
    return UndergroundMessageBox_IsPrinting(Box()) != 0;
}

// The list goes first because it uses both the window and the items. Each part is tested by
// itself, so a half-built choice or a second call is fine.
void FreeChoice()
{
    if (sDialog.list != nullptr) {
        ListMenu_Free(sDialog.list, nullptr, nullptr);
        sDialog.list = nullptr;
    }
    if (Window_IsInUse(&sDialog.window)) {
        WindowFrame_ClearStandard(&sDialog.window, 0);
        Window_ClearAndCopyToVram(&sDialog.window);
        Window_Remove(&sDialog.window);
    }
    if (sDialog.items != nullptr) {
        StringList_Free(sDialog.items);
        sDialog.items = nullptr;
    }
}

void FreeMenu()
{
    if (sDialog.menu != nullptr) {
        ChoiceMenu_FreeYesNo(sDialog.menu, kMenuHeap);
        sDialog.menu = nullptr;
    }
    FreeChoice();
    sDialog.asking = 0;
}

// Messages 38 and 39 of the box's bank as a two-row list; without layers
// or the bank the keys choose (see Choose).
void AskLinkedOrAlone()
{
    // Done before the early returns, so that FreeChoice finds a window that is not in use when
    // none was added.
    Window_Init(&sDialog.window);
    sDialog.cursor = 0;
    sDialog.asking = 1;
    BgConfig *config = UndergroundField_GetBgConfig(Field());
    if (config == nullptr) {
        return;
    }
    MessageLoader *words = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, UNDERGROUND_MESSAGE_BANK,
        kMenuHeap);
    if (words == nullptr) {
        return;
    }
    sDialog.items = StringList_New(2, kMenuHeap);
    if (sDialog.items != nullptr) {
        StringList_AddFromMessage(sDialog.items, words, kMsgEnterLinked, 0);
        StringList_AddFromMessage(sDialog.items, words, kMsgEnterAlone, 1);
        Window_Add(config, &sDialog.window, kChoiceLayer, kChoiceLeft, kChoiceTop, kChoiceWidth, kChoiceHeight,
            kChoicePalette, kChoiceTile);
        Window_FillColor(&sDialog.window, 15);
        WindowFrame_DrawStandard(&sDialog.window, 0, kFrameTile, kFramePalette);
        ListMenuTemplate t {};
        t.items = sDialog.items;
        t.window = &sDialog.window;
        t.itemCount = 2;
        t.rowsShown = 2;
        t.itemX = 12;
        t.topY = 1;
        t.letterColor = 1;
        t.backgroundColor = 15;
        t.shadowColor = 2;
        sDialog.list = ListMenu_New(&t, 0, 0, static_cast<u8>(kMenuHeap));
        Window_ScheduleCopyToVram(&sDialog.window);
    }
    MessageLoader_Free(words);
}

// The chosen value (0 linked, 1 alone), MENU_CANCELLED or
// MENU_NOTHING_CHOSEN.
intptr_t Choose(u32 newKeys)
{
    // Without a list the cursor set by up and down is the answer: it starts at 0, so A alone means
    // linked, while down and then A gives 1, alone.
    intptr_t result = MENU_NOTHING_CHOSEN;
    if (sDialog.list != nullptr) {
        result = ListMenu_ProcessInput(sDialog.list);
    } else if ((newKeys & INPUT_KEY_A) != 0) {
        result = sDialog.cursor;
    } else if ((newKeys & INPUT_KEY_B) != 0) {
        result = MENU_CANCELLED;
    } else if ((newKeys & INPUT_KEY_DOWN) != 0) {
        sDialog.cursor = 1;
    } else if ((newKeys & INPUT_KEY_UP) != 0) {
        sDialog.cursor = 0;
    }
    // A cancel counts as a result too, so the choice is freed on any answer and the caller need
    // not do it.
    if (result != MENU_NOTHING_CHOSEN) {
        FreeChoice();
        sDialog.asking = 0;
    }
    return result;
}

void Ask()
{
    BgConfig *config = UndergroundField_GetBgConfig(Field());
    sDialog.menu = config != nullptr ? ChoiceMenu_NewYesNo(config, &kYesNoWindow, kFrameTile, kFramePalette, kMenuHeap)
                                     : nullptr;
    // Set even when no menu could be made, since Answer then takes the keys instead.
    sDialog.asking = 1;
}

// -1 while the question waits, 1 yes, 0 no or cancelled. Without layers
// for the menu the keys answer: A yes, B no.
s32 Answer(u32 newKeys)
{
    if (sDialog.menu == nullptr) {
        if ((newKeys & INPUT_KEY_A) != 0) {
            sDialog.asking = 0;
            return 1;
        }
        if ((newKeys & INPUT_KEY_B) != 0) {
            sDialog.asking = 0;
            return 0;
        }
        return -1;
    }
    const intptr_t result = ChoiceMenu_ProcessYesNo(sDialog.menu, kMenuHeap);
    if (result == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // The question freed itself.
    sDialog.menu = nullptr;
    sDialog.asking = 0;
    // The menu's first row has value 0 and means yes, so 0 becomes 1; the other row and a cancel
    // both become 0.
    return result == 0 ? 1 : 0;
}

void ClearHook()
{
    if (UndergroundVisit *visit = UndergroundVisit_Get(); visit != nullptr) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

// The end of a dialog that was carried through: unlike Cancel it sends no refusal and does not
// give input back. It clears sDialog, so callers copy the slot or hadBase first if they still need
// them.
void Finish()
{
    FreeMenu();
    if (sDialog.task != nullptr) {
        SysTask_Remove(sDialog.task);
    }
    sDialog = {};
    ClearHook();
}

void CloseBox()
{
    UndergroundMessageBox_Close(Box());
}

// The visit's close hook: the dialog is given up.
void Cancel(void *, void *)
{
    if (sDialog.kind == Kind::None) {
        return;
    }
    // Kept aside because the record is cleared before the last test of the kind.
    const Kind kind = sDialog.kind;
    const u8 slot = sDialog.slot;
    FreeMenu();
    // A dig takes back the entrance prop that StepDig may have set; a door or exit dialog instead
    // answers the door with a refusal.
    if (kind == Kind::Dig) {
        UndergroundBases_RemoveEntranceProp(UNDERGROUND_BASE_OWN_SLOT);
    } else {
        UndergroundBases_AnswerDoor(slot, 0, 0);
    }
    if (sDialog.task != nullptr) {
        SysTask_Remove(sDialog.task);
    }
    sDialog = {};
    ClearHook();
    if (kind == Kind::Dig) {
        CommPlayer_RestartInput();
    }
}

// The player said no or the other side is gone. Input is restarted here for all kinds, as Cancel
// does so only for a dig.
void Abort()
{
    CloseBox();
    Cancel(nullptr, nullptr);
    CommPlayer_RestartInput();
}

void DialogTask(SysTask *, void *)
{
    UndergroundBases_StepDialog(Input_NewKeys());
}

// A dialog still open is cancelled first, so its door gets an answer or its entrance prop is
// removed before the record is reused.
void Begin(Kind kind, u32 slot)
{
    if (sDialog.kind != Kind::None) {
        Cancel(nullptr, nullptr);
    }
    sDialog = {};
    sDialog.kind = kind;
    sDialog.slot = static_cast<u8>(slot);
    sDialog.task = SysTask_Create(DialogTask, nullptr, 100);
    if (UndergroundVisit *visit = UndergroundVisit_Get(); visit != nullptr) {
        // If no task could be created, the record's address takes its place, so the hook is still
        // marked as taken.
        visit->closeHookTask = sDialog.task != nullptr ? sDialog.task : reinterpret_cast<void *>(&sDialog);
        visit->closeHookFunction = Cancel;
        visit->closeHookArgument = nullptr;
    }
    CommPlayer_StopInput();
}

bool OwnerGone(u32 slot)
{
    // Slots from 8 up have no player behind them and never count as gone.
    return slot < 8 && Link().profile(slot) == nullptr;
}

// Another player's door goes through states 0, 1, 2, 3 and 10. The own door goes 0, 4, 5 and then
// either 3 and 10, when others are inside, or 6 and 7, where linked leads to 3 and 10 and alone to
// 8 and 9.
void StepDoor(u32 newKeys)
{
    const u32 own = Link().ownId();
    const u32 slot = sDialog.slot;
    switch (sDialog.state) {
    case 0:
        Show(slot == own ? UNDERGROUND_MSG_OWN_DOOR : UNDERGROUND_MSG_OTHER_DOOR);
        sDialog.state = slot == own ? 4 : 1;
        break;
    case 1:
    case 4:
        if (!Printing()) {
            Ask();
            // Two states share the waiting step: 1 leads on to question 2, and 4 to question 5.
            sDialog.state = sDialog.state == 1 ? 2 : 5;
        }
        break;
    case 2:
        if (const s32 a = Answer(newKeys); a >= 0) {
            if (a == 0) {
                Abort();
                return;
            }
            sDialog.state = 3;
        }
        break;
    case 3:
        if (!Printing()) {
            sDialog.state = 10;
        }
        break;
    case 5:
        if (const s32 a = Answer(newKeys); a >= 0) {
            if (a == 0) {
                Abort();
                return;
            }
            // With others in the base there is no choice of going alone: the message is shown and
            // the player enters linked.
            if (UndergroundBases_CountPlayersInRegion(slot, 0) > 0) {
                Show(UNDERGROUND_MSG_NOT_ALONE);
                sDialog.state = 3;
            } else {
                Show(UNDERGROUND_MSG_GO_SOLO);
                sDialog.state = 6;
            }
        }
        break;
    case 6:
        if (!Printing()) {
            AskLinkedOrAlone();
            sDialog.state = 7;
        }
        break;
    case 7:
        if (const intptr_t chosen = Choose(newKeys); chosen != MENU_NOTHING_CHOSEN) {
            if (chosen == MENU_CANCELLED) {
                Abort();
                return;
            }
            sDialog.state = chosen == 0 ? 3 : 8;
        }
        break;
    case 8:
        if (!Printing()) {
            CloseBox();
            Link().switchOff();
            sDialog.state = 9;
        }
        break;
    case 9:
        // switchOff does not count as finished until the link reports wireless off and the own id
        // is 0, so this state is repeated until both hold. Only then is the command sent, with
        // mode 1; StepDig uses 2 and 3.
        if (Link().isWirelessOff() != 0 && Link().ownId() == 0) {
            const u8 mode = 1;
            Link().send(UNDERGROUND_CMD_DIG_BASE, &mode, 1);
            Finish();
        }
        return;
    case 10: {
        CloseBox();
        // Finish clears the record, so the slot is read before it.
        const u8 s = sDialog.slot;
        Finish();
        UndergroundBases_AnswerDoor(s, 1, 1);
        return;
    }
    default:
        break;
    }
    // Checked after each step that did not return: if the owner has left, the dialog is given up.
    // States 8 and 9 are left out because there the player is cutting the link on purpose.
    if (sDialog.kind == Kind::Door && slot != UNDERGROUND_BASE_OWN_SLOT && OwnerGone(slot) && sDialog.state != 8
        && sDialog.state != 9) {
        Abort();
    }
}

// Linked, one yes is enough: states 0, 1, 2 and 7. With wireless off the question is put twice: 0,
// 3, 4, 5, 6 and 7.
void StepExit(u32 newKeys)
{
    const u32 slot = sDialog.slot;
    switch (sDialog.state) {
    case 0:
        if (Link().isWirelessOff() != 0) {
            Show(UNDERGROUND_MSG_SOLO_EXIT);
            sDialog.state = 3;
        } else {
            Show(UNDERGROUND_MSG_EXIT);
            sDialog.state = 1;
        }
        break;
    case 1:
    case 3:
    case 5:
        if (!Printing()) {
            Ask();
            // The odd states wait for the text and the next even one takes the answer, so adding 1
            // moves from 3 to 4, for example.
            sDialog.state++;
        }
        break;
    case 2:
    case 4:
    case 6:
        if (const s32 a = Answer(newKeys); a >= 0) {
            if (a == 0) {
                Abort();
                return;
            }
            if (sDialog.state == 4) {
                Show(UNDERGROUND_MSG_SOLO_EXIT_AGAIN);
                sDialog.state = 5;
            } else {
                sDialog.state = 7;
            }
        }
        break;
    case 7: {
        CloseBox();
        const u8 s = sDialog.slot;
        Finish();
        UndergroundBases_AnswerDoor(s, 1, 0);
        return;
    }
    default:
        break;
    }
    // Gives up when the base's owner is no longer connected. This does not apply with wireless off
    // or when the own id is 0.
    if (sDialog.kind == Kind::Exit && Link().isWirelessOff() == 0 && slot < 8 && Link().isConnected(slot) == 0
        && Link().ownId() != 0) {
        Abort();
    }
}

// At (10, 20) facing 2 the result is (9, 20). A position of 0xFFFF or a direction outside 0 to 3
// gives false and leaves the outputs untouched.
bool FrontTile(u16 *x, u16 *z, u32 *facing)
{
    const u32 own = Link().ownId();
    const u16 sx = CommPlayer_GetX(own);
    const u16 sz = CommPlayer_GetZ(own);
    const s32 f = CommPlayer_GetDirection(own);
    if (sx == 0xFFFF || sz == 0xFFFF || f < 0 || f > 3) {
        return false;
    }
    *x = static_cast<u16>(sx + kStepX[f]);
    *z = static_cast<u16>(sz + kStepZ[f]);
    *facing = static_cast<u32>(f);
    return true;
}

// Used in place of Abort because the box has to stay open with its closing message. The hook is
// cleared too, so closing that box later does not run Cancel.
void AbortDig()
{
    FreeMenu();
    UndergroundMessageBox_ShowEntry(Box(), kMsgDigStopped, 1, nullptr);
    UndergroundBases_RemoveEntranceProp(UNDERGROUND_BASE_OWN_SLOT);
    if (sDialog.task != nullptr) {
        SysTask_Remove(sDialog.task);
    }
    sDialog = {};
    ClearHook();
    // The visit's object dialog frees the player when A closes the box.
    if (UndergroundVisit *visit = UndergroundVisit_Get(); visit != nullptr) {
        visit->objectDialog = 1;
    }
    // With no box on the screen there is nothing for the player to close, so input is given back
    // at once.
    if (UndergroundMessageBox_IsOpen(Box()) == 0) {
        CommPlayer_RestartInput();
    }
}

// Runs through 0 to 3, then to 4 if others are in the player's base, which ends the dig, or
// through 5, 6, 9 and 10 to make the base.
void StepDig(u32 newKeys)
{
    UndergroundBases *bases = UndergroundBases_Get();
    switch (sDialog.state) {
    case 0:
        // Noted at the start, before the entrance is set and the new base made, as it later picks
        // the message and the mode.
        sDialog.hadBase = bases != nullptr
            && UndergroundBaseRecord_Exists(&bases->entries[UNDERGROUND_BASE_OWN_SLOT].record) != 0;
        Show(kMsgDigStart);
        sDialog.frames = 0;
        sDialog.state = 1;
        break;
    case 1:
        // Frames count only once the text is complete, and the step is left on the 31st.
        if (!Printing() && ++sDialog.frames > kDigWaitFrames) {
            sDialog.state = 2;
        }
        break;
    case 2: {
        u16 x = 0;
        u16 z = 0;
        u32 f = 0;
        Show(kMsgDigHere);
        if (FrontTile(&x, &z, &f)) {
            // The entrance faces back at the player: someone facing 0 gets an entrance with
            // direction 1.
            UndergroundBases_SetEntrance(x, z, kOpposite[f], UNDERGROUND_BASE_OWN_SLOT);
        }
        sDialog.state = 3;
        break;
    }
    case 3:
        if (Printing()) {
            break;
        }
        if (UndergroundBases_CountPlayersInRegion(Link().ownId(), 0) > 0) {
            Show(kMsgDigNotAlone);
            sDialog.state = 4;
        } else {
            Show(sDialog.hadBase != 0 ? kMsgDigMove : kMsgDigNew);
            sDialog.state = 5;
        }
        break;
    case 4:
        if (!Printing() && (newKeys & INPUT_KEY_A) != 0) {
            AbortDig();
        }
        break;
    case 5:
        if (!Printing()) {
            Ask();
            sDialog.state = 6;
        }
        break;
    case 6:
        if (const s32 a = Answer(newKeys); a >= 0) {
            if (a == 0) {
                AbortDig();
                return;
            }
            sDialog.state = 9;
        }
        break;
    case 9:
        CloseBox();
        Link().switchOff();
        sDialog.state = 10;
        break;
    case 10:
        if (Link().isWirelessOff() != 0 && Link().ownId() == 0) {
            // Mode 3 moves a base that existed and 2 makes a first one. It is read before Finish
            // wipes hadBase.
            const u8 mode = sDialog.hadBase != 0 ? 3 : 2;
            Finish();
            LinkRandom random {};
            Comm_SetRandomSeedFromClock(&random);
            // The base is created from a clock seed before the command is sent, so it is there
            // when the command takes effect.
            UndergroundBases_CreateOwnBase(random.state);
            Link().send(UNDERGROUND_CMD_DIG_BASE, &mode, 1);
        }
        break;
    default:
        break;
    }
}

} // namespace

// A door value other than 0 asks about going in; 0 asks about leaving.
void UndergroundBases_StartDoorDialog(u32 slot, u32 door)
{
    Begin(door != 0 ? Kind::Door : Kind::Exit, slot);
}

void UndergroundBases_StartDigDialog()
{
    Begin(Kind::Dig, UNDERGROUND_BASE_OWN_SLOT);
}

u32 UndergroundBases_GetDialogState()
{
    return sDialog.kind != Kind::None ? sDialog.state : UNDERGROUND_BASE_NO_DIALOG;
}

void UndergroundBases_StepDialog(u32 newKeys)
{
    switch (sDialog.kind) {
    case Kind::Door:
        StepDoor(newKeys);
        break;
    case Kind::Exit:
        StepExit(newKeys);
        break;
    case Kind::Dig:
        StepDig(newKeys);
        break;
    default:
        break;
    }
}

// Drops the dialog quietly: no door is answered, no entrance prop removed, no input restarted, and
// the visit's hook is left as it was. Cancel is the one that does those.
void UndergroundBases_EndDialog()
{
    if (sDialog.kind != Kind::None) {
        FreeMenu();
        if (sDialog.task != nullptr) {
            SysTask_Remove(sDialog.task);
        }
        sDialog = {};
    }
}

void UndergroundBases_ShowWarpMessage(u32 message)
{
    Show(message);
}

u32 UndergroundBases_IsWarpMessageRead(u32 newKeys)
{
    UndergroundMessageBox *box = Box();
    // No box or a closed one counts as read, so a caller waiting on this does not wait for ever.
    if (box == nullptr || UndergroundMessageBox_IsOpen(box) == 0) {
        return 1;
    }
    // A or B counts only when newly pressed after the text is complete; a press during printing is
    // not remembered.
    return !Printing() && (newKeys & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? 1 : 0;
}

void UndergroundBases_CloseWarpMessage()
{
    if (UndergroundMessageBox *box = Box(); box != nullptr) {
        UndergroundMessageBox_Close(box);
    }
}
