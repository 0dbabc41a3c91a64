/*
 * Draws the reception's windows, lists, messages and yes/no question, and turns input into answers
 * for its caller. All state sits in one static screen record, so one reception is shown at a time:
 * Open fills the record, Close drops the windows but keeps the texts for the next step, and Free
 * empties it. Each text goes from the message bank through a slot template into one shared string.
 * When the message loader is null nothing is drawn, and the list and the question read the buttons
 * directly.
 */
#include "game/link/room/link_reception_view.h"

#include "game/graphics/bg/window.h"
#include "game/link/comm_info.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/room/link_room_access.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u32 kHeap = 4;
constexpr u32 kMessageArchive = 26;
constexpr u32 kStringLength = 140;
constexpr u8 kLayer = 3;
constexpr u8 kPalette = 13;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kFill = 15;
constexpr u32 kRowHeight = 16;
constexpr u32 kSound = 1500;
constexpr u8 kNoPrinter = 0xFF;
constexpr u32 kChildRows = 16;
constexpr u32 kParentRows = 5;
constexpr u32 kShownRows = 5;

// Entries that do not depend on the service. The id has its own entry, read from slot 2, because
// both lists print it as a separate column; the rows differ in where the name goes, slot 1 for the
// child and slot 0 for the parent.
enum Entry : u32 {
    kChildStatus = 62,
    kChildParentRow = 63,
    kChildEmptyRow = 64,
    kIdColumn = 65,
    kParentRow = 66,
    kParentNeeded = 67,
    kParentAccepted = 68,
    kParentEmptyRow = 69,
};

// Bank 353's entries by service; services not listed use entry 0.
struct ServiceTexts {
    u8 service;
    // Indexed by the numeric value of ReceptionText, so the columns must keep that enum's order:
    // for service 6, AskJoin (2) gives 31 and StillWaiting (6) gives 59.
    u8 entries[7];
};
constexpr ServiceTexts kTexts[] = {
    { 0, { 40, 7, 21, 0, 0, 0, 0 } },
    { 1, { 41, 8, 22, 0, 0, 0, 0 } },
    { 2, { 42, 9, 23, 0, 0, 0, 0 } },
    { 3, { 44, 11, 24, 32, 36, 0, 58 } },
    { 4, { 43, 10, 25, 32, 36, 0, 58 } },
    { 5, { 43, 10, 25, 32, 36, 0, 58 } },
    { 6, { 45, 12, 31, 33, 37, 54, 59 } },
    { 7, { 46, 13, 25, 34, 38, 55, 60 } },
    { 16, { 48, 15, 26, 0, 0, 0, 0 } },
    { 27, { 49, 16, 27, 0, 0, 0, 0 } },
    { 28, { 50, 17, 27, 0, 0, 0, 0 } },
    { 30, { 51, 18, 28, 0, 0, 0, 0 } },
    { 31, { 52, 19, 29, 0, 0, 0, 0 } },
    { 32, { 53, 20, 30, 0, 0, 0, 0 } },
};
// Has no row in the table above; ReceptionView_Entry computes its texts.
constexpr u32 kGroupService = 8;

struct ReceptionScreen {
    String *raw;
    String *text;
    // Three templates, so that filling the slots of a list row does not disturb a name already set
    // for a message or the status window.
    StringTemplate *rowWords;
    StringTemplate *statusWords;
    StringTemplate *messageWords;
    MessageLoader *messages;
    Window listWindow;
    Window statusWindow;
    Window messageWindow;
    ListMenu *list;
    ChoiceMenu *yesNo;
    StringList *items;
    TrainerInfo own;
    // One record shared by FoundParent and ChosenParent: the next call of either overwrites what
    // an earlier one returned.
    TrainerInfo scratch;
    u8 printerId;
    u8 statusShown;
    // What the status window shows, so it is redrawn only on a change.
    s32 statusValue;
    // Without the screen a question is answered by A and B.
    u8 keyQuestion;
};

ReceptionScreen sScreen;
// The cursor callback is not handed the reception, so it finds it here. Open sets it and Free
// clears it.
LinkReception *sOwner = nullptr;

// A layer without the message call counts as no layer. Open loads no texts in that case, which is
// why Print can call printMessage without testing it.
BgConfig *Layers(const LinkReception *reception)
{
    const auto *access = LinkRoom_GetFieldAccess();
    return access->bgConfig != nullptr && access->printMessage != nullptr ? access->bgConfig(reception->fieldSystem)
                                                                          : nullptr;
}

// Open frees everything again if a string or template is missing, so after it a loader that is not
// null means all of them exist.
bool Drawn()
{
    return sScreen.messages != nullptr;
}

// Entry n formatted with the template's slots into the screen's text.
const String *Format(StringTemplate *words, u32 entry)
{
    MessageLoader_GetString(sScreen.messages, entry, sScreen.raw);
    StringTemplate_Format(words, sScreen.text, sScreen.raw);
    // The same buffer is returned each time, so the pointer holds this entry only until the next
    // Format.
    return sScreen.text;
}

// The callers print all their pieces first and then schedule a single copy to VRAM.
void PrintAt(Window *window, StringTemplate *words, u32 entry, u32 x, u32 y)
{
    TextPrinter_Add(window, 0, Format(words, entry), x, y, TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
}

void AddFramedWindow(LinkReception *reception, Window *window, u8 left, u8 top, u8 width, u8 height, u16 baseTile)
{
    Window_Add(Layers(reception), window, kLayer, left, top, width, height, kPalette, baseTile);
    // A window that could not be added stays unused; it gets no frame, and StatusWindow and
    // RemoveWindow make the same test.
    if (Window_IsInUse(window)) {
        WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
        Window_FillColor(window, kFill);
    }
}

// Can be called for a window that was not added. The frame is erased while the window still has
// its place on the layer, so this must come before Window_Remove; framed tells the list and status
// frames from the message box.
void RemoveWindow(Window *window, bool framed)
{
    if (!Window_IsInUse(window)) {
        return;
    }
    if (framed) {
        WindowFrame_ClearStandard(window, 0);
    } else {
        WindowFrame_ClearMessageBox(window, 0);
    }
    Window_ClearAndCopyToVram(window);
    Window_Remove(window);
}

void CursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    // The call made while the list is being built is ignored, so opening it plays no sound. A real
    // move only sets the refresh flag; no row is printed from inside the callback.
    if (onCreate == 0 && sOwner != nullptr) {
        Sound_PlayEffect(kSound);
        sOwner->refresh = 1;
    }
}

// Makes the list out of placeholder rows; PrintChildRows and PrintParentRows later paint the names
// over the rows in view. If the items cannot be made the list stays null and StepList falls back
// to the buttons.
void OpenList(LinkReception *reception, u32 rows, u32 emptyEntry, u8 width, u8 height, bool child)
{
    sScreen.items = StringList_New(rows, kHeap);
    if (sScreen.items == nullptr) {
        return;
    }
    for (u32 i = 0; i < rows; i++) {
        if (child) {
            StringTemplate_SetNumber(sScreen.rowWords, 0, static_cast<s32>(i + 1), 2, NUMBER_FILL_ZEROS, 1);
        }
        // The row's value is its own index, which is what StepList hands back when the row is
        // chosen.
        StringList_AddString(sScreen.items, Format(sScreen.rowWords, emptyEntry), static_cast<intptr_t>(i));
    }
    AddFramedWindow(reception, &sScreen.listWindow, 1, 2, width, height, 1);
    ListMenuTemplate t {};
    t.items = sScreen.items;
    // The parent's list has a hidden cursor and no callback, so it neither plays the sound nor
    // asks for a refresh.
    t.cursorCallback = child ? CursorMoved : nullptr;
    t.window = &sScreen.listWindow;
    t.itemCount = static_cast<u16>(rows);
    t.rowsShown = kShownRows;
    t.itemX = child ? 8 : 1;
    t.letterColor = 1;
    t.backgroundColor = kFill;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.cursorHidden = child ? 0 : 1;
    sScreen.list = ListMenu_New(&t, 0, 0, static_cast<u8>(kHeap));
}

// Clears from x to the right edge. In the child's list, 20 tiles wide, x 8 leaves 20 * 8 - 8 = 152
// pixels to fill, and the cursor's column on the left stays untouched.
void ClearRow(u32 row, u32 x)
{
    Window *window = &sScreen.listWindow;
    Window_FillRectWithColor(window, kFill, static_cast<u16>(x), static_cast<u16>(kRowHeight * row),
        static_cast<u16>(window->width * 8 - x), kRowHeight);
}

void StatusWindow(LinkReception *reception, u8 left, u8 width, u16 baseTile)
{
    // Opening a status window that is already shown changes nothing, so the same window is not
    // added twice.
    if (!Drawn() || sScreen.statusShown != 0) {
        return;
    }
    AddFramedWindow(reception, &sScreen.statusWindow, left, 2, width, 4, baseTile);
    sScreen.statusShown = Window_IsInUse(&sScreen.statusWindow) ? 1 : 0;
}

void PrintStatus(u32 entry)
{
    if (sScreen.statusShown == 0) {
        return;
    }
    // The whole window is refilled first, since a shorter new text would leave the end of the old
    // one standing.
    Window_FillColor(&sScreen.statusWindow, kFill);
    PrintAt(&sScreen.statusWindow, sScreen.statusWords, entry, 2, 2);
    Window_ScheduleCopyToVram(&sScreen.statusWindow);
}

} // namespace

u32 ReceptionView_Entry(const LinkReception *reception, ReceptionText text)
{
    const u32 a = reception->valueA;
    if (reception->service == kGroupService) {
        // Every ReceptionText has a case here, so this service does not reach the table search.
        switch (text) {
        case ReceptionText::ChildOpening:
            return 103 + a;
        case ReceptionText::ParentOpening:
            // With value A at 2, one accepted player gives 98 + 2 = 100 and two give 108 + 2 =
            // 110.
            return (CommInfo_CountAcceptedPlayers() < 2 ? 98 : 108) + a;
        case ReceptionText::AskJoin:
            return 25;
        case ReceptionText::StartQuestion:
            return 35;
        case ReceptionText::CancelQuestion:
            return 39;
        case ReceptionText::StillWaiting:
            return 113 + a;
        case ReceptionText::StartFailed:
            return 118 + a;
        }
    }
    for (const ServiceTexts &row : kTexts) {
        if (row.service == reception->service) {
            return row.entries[static_cast<u32>(text)];
        }
    }
    return 0;
}

void ReceptionView_Open(LinkReception *reception)
{
    // Drops whatever an earlier Open left, so opening twice leaks nothing. It also clears the
    // owner, which is why the owner is set after it.
    ReceptionView_Free(reception);
    sOwner = reception;
    sScreen.printerId = kNoPrinter;
    reception->lastMessage = -1;
    // No entry is -1, so the first status text differs from it and is drawn.
    reception->statusEntry = -1;
    const auto *access = LinkRoom_GetFieldAccess();
    SaveData *save = access->saveData != nullptr ? access->saveData(reception->fieldSystem) : nullptr;
    if (save != nullptr) {
        // Copied by value: the status window does not read the save again.
        sScreen.own = *SaveData_GetTrainerInfo(save);
    } else {
        TrainerInfo_Init(&sScreen.own);
    }
    BgConfig *layers = Layers(reception);
    if (layers == nullptr) {
        return;
    }
    sScreen.messages = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, kMessageArchive, LINK_RECEPTION_MESSAGE_BANK, kHeap);
    if (sScreen.messages == nullptr) {
        return;
    }
    sScreen.raw = String_New(kStringLength, kHeap);
    sScreen.text = String_New(kStringLength, kHeap);
    sScreen.rowWords = StringTemplate_New(kHeap);
    sScreen.statusWords = StringTemplate_New(kHeap);
    sScreen.messageWords = StringTemplate_New(kHeap);
    if (sScreen.raw == nullptr || sScreen.text == nullptr || sScreen.rowWords == nullptr
        || sScreen.statusWords == nullptr || sScreen.messageWords == nullptr) {
        // Without its texts the screen draws nothing and still runs.
        ReceptionView_Free(reception);
        // Free has just cleared the owner, and the reception goes on with this screen.
        sOwner = reception;
        return;
    }
    // Loaded once for the framed windows and the yes/no menu, which share this tile and palette.
    WindowFrame_LoadGraphics(layers, kLayer, kFrameTile, kFramePalette, 0, kHeap);
}

void ReceptionView_Close(LinkReception *reception)
{
    // The printer writes into the message window, so it is stopped before that window goes.
    ReceptionView_StopMessage(reception);
    RemoveWindow(&sScreen.messageWindow, false);
    // The list refers to its items and its window, so it is freed ahead of both.
    if (sScreen.list != nullptr) {
        ListMenu_Free(sScreen.list, nullptr, nullptr);
        sScreen.list = nullptr;
    }
    if (sScreen.items != nullptr) {
        StringList_Free(sScreen.items);
        sScreen.items = nullptr;
    }
    RemoveWindow(&sScreen.listWindow, true);
    if (sScreen.statusShown != 0) {
        RemoveWindow(&sScreen.statusWindow, true);
        sScreen.statusShown = 0;
    }
    // The next status window starts blank; without this its text would count as already drawn.
    reception->statusEntry = -1;
}

void ReceptionView_Free(LinkReception *reception)
{
    ReceptionView_FreeYesNo(reception);
    ReceptionView_Close(reception);
    if (sScreen.messages != nullptr) {
        MessageLoader_Free(sScreen.messages);
    }
    for (StringTemplate *words : { sScreen.rowWords, sScreen.statusWords, sScreen.messageWords }) {
        if (words != nullptr) {
            StringTemplate_Free(words);
        }
    }
    for (String *string : { sScreen.raw, sScreen.text }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    // Clearing the pointers is what lets Free run again, from the next Open, without freeing
    // anything twice.
    sScreen = {};
    // The cleared record holds 0 here, which is not the mark for no printer.
    sScreen.printerId = kNoPrinter;
    sOwner = nullptr;
}

void ReceptionView_StopMessage(LinkReception *)
{
    // A message that ran to its end has no active printer left, so only a running one is removed.
    if (sScreen.printerId != kNoPrinter && TextPrinter_IsActive(sScreen.printerId)) {
        TextPrinter_Remove(sScreen.printerId);
    }
    sScreen.printerId = kNoPrinter;
}

void ReceptionView_Print(LinkReception *reception, u32 entry, bool slow)
{
    ReceptionView_StopMessage(reception);
    // Recorded even without a screen, so the reception can still tell which message is the current
    // one.
    reception->lastMessage = static_cast<s32>(entry);
    if (!Drawn()) {
        return;
    }
    const auto *access = LinkRoom_GetFieldAccess();
    sScreen.printerId = access->printMessage(reception->fieldSystem, &sScreen.messageWindow,
        Format(sScreen.messageWords, entry), slow ? 1 : 0);
}

bool ReceptionView_IsPrinted(const LinkReception *)
{
    // Without a screen no printer is made, so a message counts as printed at once and nobody waits
    // for it.
    return sScreen.printerId == kNoPrinter || !TextPrinter_IsActive(sScreen.printerId);
}

// Must come before the Print that uses the name: slots are filled in when the entry is formatted,
// so a later change does not reach a message already handed over.
void ReceptionView_SetMessageName(LinkReception *, u32 slot, const TrainerInfo *trainer)
{
    if (Drawn() && trainer != nullptr) {
        StringTemplate_SetPlayerName(sScreen.messageWords, slot, trainer);
    }
}

void ReceptionView_OpenChildStatus(LinkReception *reception)
{
    // The first tile follows the child's list, which starts at tile 1 and takes 20 * 10 = 200
    // tiles.
    StatusWindow(reception, 23, 8, 201);
    ReceptionView_RedrawChildStatus(reception);
}

void ReceptionView_RedrawChildStatus(LinkReception *reception)
{
    // The own name and id never change: drawn once per opened window.
    if (sScreen.statusShown == 0 || reception->statusEntry == kChildStatus) {
        return;
    }
    StringTemplate_SetPlayerName(sScreen.statusWords, 0, &sScreen.own);
    // Shows the lower 16 bits as five digits: an id of 0x00010007 appears as 00007.
    StringTemplate_SetNumber(sScreen.statusWords, 1, static_cast<s32>(sScreen.own.id & 0xFFFF), 5, NUMBER_FILL_ZEROS, 1);
    PrintStatus(kChildStatus);
    reception->statusEntry = kChildStatus;
}

void ReceptionView_OpenChildList(LinkReception *reception)
{
    if (Drawn()) {
        OpenList(reception, kChildRows, kChildEmptyRow, 20, 10, true);
    }
}

// Repaints only the five rows in view, starting from the list's scroll position.
void ReceptionView_PrintChildRows(LinkReception *reception)
{
    if (sScreen.list == nullptr) {
        return;
    }
    const u16 scroll = ReceptionView_ListScroll(reception);
    const u32 found = CommWireless_CountFoundParents();
    for (u32 r = 0; r < kShownRows; r++) {
        // With scroll 3, the third row (r = 2) is index 5 and carries the number 06; it shows a
        // parent only if at least six were found.
        const u32 i = scroll + r;
        ClearRow(r, 8);
        StringTemplate_SetNumber(sScreen.rowWords, 0, static_cast<s32>(i + 1), 2, NUMBER_FILL_ZEROS, 1);
        if (i < found) {
            // Points to the scratch record, so both uses have to come before the next row asks for
            // its parent.
            const TrainerInfo *parent = ReceptionView_FoundParent(reception, i);
            StringTemplate_SetPlayerName(sScreen.rowWords, 1, parent);
            PrintAt(&sScreen.listWindow, sScreen.rowWords, kChildParentRow, 8, kRowHeight * r);
            StringTemplate_SetNumber(sScreen.rowWords, 2, static_cast<s32>(parent->id & 0xFFFF), 5, NUMBER_FILL_ZEROS, 1);
            PrintAt(&sScreen.listWindow, sScreen.rowWords, kIdColumn, 88, kRowHeight * r);
        } else {
            // Puts the placeholder back, so a parent that is no longer found leaves the list.
            PrintAt(&sScreen.listWindow, sScreen.rowWords, kChildEmptyRow, 8, kRowHeight * r);
        }
    }
    Window_ScheduleCopyToVram(&sScreen.listWindow);
}

void ReceptionView_OpenParentStatus(LinkReception *reception)
{
    // The first tile follows the parent's list: 1 + 17 * 12 = 205.
    StatusWindow(reception, 22, 9, 205);
}

void ReceptionView_DrawParentStatus(LinkReception *reception)
{
    const u32 accepted = CommInfo_CountAcceptedPlayers();
    const u32 minimum = Comm_GetMinPlayers(reception->service);
    // With a minimum of 4 and 3 accepted it shows 1 still needed; from 4 on it shows the number
    // accepted.
    const bool needed = accepted < minimum;
    const u32 entry = needed ? kParentNeeded : kParentAccepted;
    const u32 value = needed ? minimum - accepted : accepted;
    // The entry alone is not enough: going from 2 needed to 1 keeps the same entry and changes
    // only the value.
    if (reception->statusEntry == static_cast<s32>(entry) && sScreen.statusValue == static_cast<s32>(value)) {
        return;
    }
    reception->statusEntry = static_cast<s32>(entry);
    sScreen.statusValue = static_cast<s32>(value);
    if (sScreen.statusShown == 0) {
        return;
    }
    StringTemplate_SetNumber(sScreen.statusWords, 0, static_cast<s32>(value), 2, NUMBER_FILL_LEFT_ALIGN, 1);
    PrintStatus(entry);
}

void ReceptionView_OpenParentList(LinkReception *reception)
{
    if (Drawn()) {
        OpenList(reception, kParentRows, kParentEmptyRow, 17, 12, false);
    }
}

void ReceptionView_PrintParentRows(LinkReception *reception)
{
    if (sScreen.list == nullptr) {
        return;
    }
    // Brings back the placeholder rows first, because the loop skips absent players and would
    // otherwise leave the name of one who left.
    ListMenu_Redraw(sScreen.list);
    const u16 scroll = ReceptionView_ListScroll(reception);
    for (u32 r = 0; r < kShownRows; r++) {
        // The row is the link id itself, so a gap stays a gap and the players below it do not move
        // up.
        const TrainerInfo *player = CommInfo_GetPlayerProfile(scroll + r);
        if (player == nullptr) {
            continue;
        }
        ClearRow(r, 0);
        StringTemplate_SetPlayerName(sScreen.rowWords, 0, player);
        PrintAt(&sScreen.listWindow, sScreen.rowWords, kParentRow, 8, kRowHeight * r);
        // The public id: the lower half of the trainer id.
        StringTemplate_SetNumber(sScreen.rowWords, 2, static_cast<s32>(player->id & 0xFFFF), 5, NUMBER_FILL_ZEROS, 1);
        PrintAt(&sScreen.listWindow, sScreen.rowWords, kIdColumn, 72, kRowHeight * r);
    }
    Window_ScheduleCopyToVram(&sScreen.listWindow);
}

intptr_t ReceptionView_StepList(LinkReception *)
{
    if (sScreen.list != nullptr) {
        return ListMenu_ProcessInput(sScreen.list);
    }
    // Counts new presses only, so a button held since an earlier step does not answer.
    const u32 keys = Input_NewKeys();
    if ((keys & INPUT_KEY_A) != 0) {
        return 0;
    }
    return (keys & INPUT_KEY_B) != 0 ? MENU_CANCELLED : MENU_NOTHING_CHOSEN;
}

u16 ReceptionView_ListScroll(const LinkReception *)
{
    u16 scroll = 0;
    if (sScreen.list != nullptr) {
        ListMenu_GetScrollAndCursor(sScreen.list, &scroll, nullptr);
    }
    return scroll;
}

void ReceptionView_OpenYesNo(LinkReception *reception)
{
    // Also clears the button question, so at most one of the two forms is open.
    ReceptionView_FreeYesNo(reception);
    if (!Drawn()) {
        sScreen.keyQuestion = 1;
        return;
    }
    const WindowTemplate t { kLayer, 25, 13, 6, 4, kPalette, 543 };
    sScreen.yesNo = ChoiceMenu_NewYesNo(Layers(reception), &t, kFrameTile, kFramePalette, kHeap);
}

intptr_t ReceptionView_StepYesNo(LinkReception *reception)
{
    if (sScreen.yesNo == nullptr) {
        if (sScreen.keyQuestion == 0) {
            // A question that could not be made counts as no.
            return RECEPTION_NO;
        }
        const u32 keys = Input_NewKeys();
        const intptr_t answer = (keys & INPUT_KEY_A) != 0 ? RECEPTION_YES
            : (keys & INPUT_KEY_B) != 0                  ? RECEPTION_NO
                                                         : RECEPTION_PENDING;
        if (answer != RECEPTION_PENDING) {
            // Ends the button question: a further step without a new OpenYesNo gives no.
            ReceptionView_FreeYesNo(reception);
        }
        return answer;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(sScreen.yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return RECEPTION_PENDING;
    }
    // Forgets the answered menu, so FreeYesNo does not free it again.
    sScreen.yesNo = nullptr;
    // The first row is yes; the second row and a cancel both count as no.
    return answer == 0 ? RECEPTION_YES : RECEPTION_NO;
}

void ReceptionView_FreeYesNo(LinkReception *)
{
    if (sScreen.yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(sScreen.yesNo, kHeap);
        sScreen.yesNo = nullptr;
    }
    sScreen.keyQuestion = 0;
}

// n counts the parents found, not the wireless slots, and is translated first. Past the end it
// returns a blank record and not null, so callers need no test.
const TrainerInfo *ReceptionView_FoundParent(LinkReception *, u32 n)
{
    if (n < CommWireless_CountFoundParents()) {
        CommWireless_GetParentTrainerInfo(CommWireless_GetFoundParentSlot(n), &sScreen.scratch);
    } else {
        TrainerInfo_Init(&sScreen.scratch);
    }
    return &sScreen.scratch;
}

const TrainerInfo *ReceptionView_ChosenParent(LinkReception *reception)
{
    // chosenParent is already a wireless slot, so it is not translated as in FoundParent.
    CommWireless_GetParentTrainerInfo(reception->chosenParent, &sScreen.scratch);
    return &sScreen.scratch;
}
