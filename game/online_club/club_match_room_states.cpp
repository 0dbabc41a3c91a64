// The club room's states: the room step, the answers to a friend who
// connects, joining a recruiter, calls, and the four-point handshake that
// confirms one activity on both sides before the application ends with it.
// Every waiting state checks the link each frame, so a partner who goes
// away leads back to the room with a message instead of an activity.
#include "game/online_club/club_match_room.h"

#include "game/online_club/club_match_calls.h"
#include "game/online_club/club_match_work.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/blocks/block_access.h"
#include "game/data/goods/treat_case.h"
#include "game/data/items/bag.h"
#include "game/data/link/friend_roster.h"
#include "game/data/records/journal.h"
#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/bg_config.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/text_printer.h"

#include <cstring>
#include <iterator>

namespace {

// NONE means the question is still open, so the asking state returns and runs again on the next
// frame. A question without a menu never yields NONE: RunQuestion reads it as NO.
enum Answer { ANSWER_NONE, ANSWER_YES, ANSWER_NO };

// Returned while the club goes on, also when a step has just changed state: where to go next
// stands in work->state and not in the return value.
constexpr s32 kStay = 1;
// Returned only after EndWithFade. By then work->result must hold what comes next, as nothing sets
// it after this return value.
constexpr s32 kEnd = 2;
constexpr u32 kBerryPocket = 4;
constexpr u32 kTreatCaseItem = 449;
constexpr u32 kTreatCaseFull = 100;
constexpr u32 kInteractionClub = 29;
// The two limits are compared differently in ClubMatch_IsPartyKnown: 495 itself is already
// unknown, while item 467 is still known.
constexpr u16 kUnknownKind = 495;
constexpr u16 kLastKnownItem = 467;

const ClubMatchCalls *Calls()
{
    return ClubMatch_Calls();
}

bool NewAOrB()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

bool LinkError()
{
    return Calls()->isError() != 0;
}

u32 OwnStatus(ClubMatchWork *work)
{
    return ClubMatch_GetEffectiveStatus(work, ClubMatch_OwnRecord(work));
}

// The roster friend's record (0-31), null past the table.
const ClubStatusRecord *StatusOfFriend(ClubMatchWork *work, s32 index)
{
    // Partner gives a negative index when there is no partner. The test is made on the signed
    // value, before the cast below could turn -1 into a huge record number.
    if (index < 0 || index >= static_cast<s32>(CLUB_STATUS_FRIENDS)) {
        return nullptr;
    }
    // A friend's record stands one place above his roster index: roster index 4 reads record 5.
    return ClubStatusTable_GetRecord(work->statusTable, static_cast<u32>(index) + 1);
}

// The friend the room has already greeted goes first; without one, the link's own index is used.
// The result can be negative, which StatusOfFriend and Say both accept.
s32 Partner(ClubMatchWork *work)
{
    return work->connectingFriend >= 0 ? work->connectingFriend : Calls()->getPartnerIndex();
}

u32 PartnerStatus(ClubMatchWork *work)
{
    const ClubStatusRecord *record = StatusOfFriend(work, Partner(work));
    // A partner without a record reads as unavailable, so callers can compare statuses without a
    // null test of their own.
    return record != nullptr ? ClubMatch_GetEffectiveStatus(work, record) : CLUB_STATUS_UNAVAILABLE;
}

void Say(ClubMatchWork *work, s32 friendIndex, u32 entry, u32 next)
{
    // A negative index leaves the name slot as it was, so callers may pass "faced id - 1" even
    // when nobody is faced.
    if (friendIndex >= 0) {
        ClubMatch_SetFriendNameSlot(work, friendIndex);
    }
    ClubMatch_ShowMessage(work, entry, 0);
    // The state is set here, so a caller that wants another one has to set it after this call, and
    // a state set before the call is lost.
    work->state = next;
}

void SayPartner(ClubMatchWork *work, u32 entry, u32 next)
{
    Say(work, Partner(work), entry, next);
}

// Starts the fade and clears the repeat mark, nothing more. The caller sets the result and returns
// kEnd itself.
void EndWithFade(ClubMatchWork *work)
{
    work->repeat = 0;
    ClubMatch_StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
}

// A step of 3 or more means the partner is gone; an error has its route.
bool HandshakeBroken(ClubMatchWork *work)
{
    // This test comes before the error test, so a partner who has gone is named in a message even
    // when the link reports an error as well.
    if (Calls()->getOnlineStep() >= 3) {
        SayPartner(work, 18, 27);
    } else if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
    } else {
        return false;
    }
    // True means that a message or the error route has already been started, so the caller must
    // return at once and leave the state alone. The repeat mark goes too, as the round it belonged
    // to is over.
    work->repeat = 0;
    return true;
}

u32 OtherNetId()
{
    // The handshake has two sides with net ids 0 and 1: own id 0 gives 1, own id 1 gives 0.
    return Calls()->ownNetId() == 0 ? 1 : 0;
}

void AddJournalEntry(ClubMatchWork *work)
{
    if (work->save == nullptr) {
        return;
    }
    JournalPage *page = Journal_GetTodayPage(SaveData_GetJournal(work->save), 1);
    JournalEntry *entry = JournalEntry_NewInteraction(kInteractionClub, ClubMatch_Heap());
    if (page != nullptr && entry != nullptr) {
        Journal_AddEntry(page, entry, JOURNAL_ENTRY_INTERACTION);
    }
}

void BackIntoRoom(ClubMatchWork *work)
{
    if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
        // The active voice setting can differ from the wanted one for a single connection, because
        // ClubRoom_AnswerVoice flips it to match the friend. With wanted 1 and active 0 it goes
        // back to 1 here and is published again.
        own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_WANTED];
        ClubMatch_PublishOwnStatus(work);
    }
    ClubMatch_DrawOwnStatus(work);
    // While this holds a friend, the room step ignores a new one and does not update the room, so
    // it has to be cleared before state 19 can work normally.
    work->connectingFriend = -1;
    work->state = 19;
    ClubMatch_UnlockRoom(work);
}

// States 27 and 29: a message, then back to the room.
s32 MessageThenBack(ClubMatchWork *work, bool restart)
{
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    // With a restart the own status goes idle while the message is still printing. The comparison
    // keeps it from being set again on every frame of the message.
    if (restart && OwnStatus(work) != CLUB_STATUS_IDLE) {
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    }
    if (ClubMatch_IsPrinting(work)) {
        // The count is held at 30 as long as text is printing, so the 30 frames begin after the
        // last letter. A or B ends the wait early, but not the printing.
        work->countdown = 30;
        return kStay;
    }
    if (work->countdown > 0) {
        work->countdown--;
    }
    if (!NewAOrB() && work->countdown > 0) {
        return kStay;
    }
    ClubMatch_CloseMessage(work);
    if (restart) {
        // Only the restarting variant does this. The other one leaves matching as it is, so states
        // that need both a plain message and a restart call restartMatching themselves.
        Calls()->restartMatching();
    }
    Calls()->setServiceKind(CLUB_STATUS_IDLE);
    if (!restart) {
        // Without a restart the status is kept until the message closes. A refusal after
        // ClubRoom_JoinMenu has set the joining status, for example, is undone here.
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    }
    if (work->room != nullptr) {
        BackIntoRoom(work);
    } else if (restart) {
        // Without a room there is nothing to unlock or redraw, so the way back goes through state
        // 65 with a wait of 20 frames.
        work->countdown = 20;
        work->state = 65;
    } else {
        work->state = ClubMatch_ReturnToRoom(work);
    }
    return kStay;
}

// The recruiter's status stands first, the joiner's second. ClubRoom_FriendConnected depends on
// that order: own 9 with partner 2 is accepted, own 2 with partner 9 is not. ClubMatch_FinalOf
// searches both columns.
constexpr u8 kPairs[][2] = { { 9, 2 }, { 10, 3 }, { 11, 4 }, { 12, 5 }, { 13, 6 }, { 14, 7 }, { 15, 8 }, { 19, 18 },
    { 21, 20 }, { 23, 22 }, { 25, 24 }, { 27, 26 } };

// The table's final status and result for a partner's status.
constexpr ClubFinal kFinals[] = { { 2, 1 }, { 3, 2 }, { 4, 3 }, { 5, 4 }, { 6, 5 }, { 7, 6 }, { 8, 7 }, { 18, 11 },
    { 20, 12 }, { 22, 13 }, { 24, 14 }, { 26, 15 } };
// ClubMatch_FinalOf uses one index for both tables, so a row added to just one of them must not
// compile. The order of the rows still has to be kept by hand.
static_assert(std::size(kFinals) == std::size(kPairs));

constexpr u16 kFrameTile = 473;
constexpr u8 kFramePalette = 11;
constexpr u8 kMenuPalette = 13;
constexpr u32 kCursorSound = 1500;
constexpr u32 kChooseSound = 1501;
const WindowTemplate kLowYesNo = { 2, 25, 13, 6, 4, 13, 277 };

// The order matters twice: the value is the index into work->menuRows, and ClubRoom_Activities
// adds submenu 0, 1 or 2 to MENU_SINGLE to get the kind.
enum MenuKind : u8 { MENU_ACTIVITIES, MENU_SINGLE, MENU_DOUBLE, MENU_MINIGAMES };

// The message entry of a row and the status code to recruit with. A negative value marks the
// cancel row and is turned into MENU_CANCELLED when the row is added.
struct MenuItem {
    u16 entry;
    s16 value;
};
constexpr MenuItem kSingleItems[] = { { 95, 11 }, { 96, 9 }, { 97, 10 }, { 41, -2 } };
constexpr MenuItem kDoubleItems[] = { { 98, 14 }, { 99, 12 }, { 100, 13 }, { 41, -2 } };
// Row i has the value 23 + 2 * i and the name i. ClubMatch_TalkEntry goes the other way: status 25
// gives (25 - 23) / 2 = 1, the second name.
constexpr s16 kMinigameValues[] = { 23, 25, 27 };

void CursorMoved(ListMenu *, intptr_t, u8 onCreate)
{
    // The list also reports the cursor when it is created; without this test each menu would open
    // with a cursor sound.
    if (onCreate == 0) {
        Sound_PlayEffect(kCursorSound);
    }
}

void AddItem(ClubMatchWork *work, u32 entry, intptr_t value)
{
    StringList_AddFromMessage(work->listItems, work->clubBank, entry, value);
}

// The minigame rows: entry 71 with each game's name.
void AddMinigameItems(ClubMatchWork *work)
{
    String *source = work->clubBank != nullptr ? MessageLoader_GetNewString(work->clubBank, 71) : nullptr;
    for (u32 i = 0; i < std::size(kMinigameValues); i++) {
        String *text = String_New(64, ClubMatch_Heap());
        if (source != nullptr && text != nullptr && work->words != nullptr) {
            // The name for row i goes into slot 0 of the shared word template, so it must be set
            // and formatted row by row and not ahead for several rows.
            StringTemplate_SetFromBank651(work->words, 0, i);
            StringTemplate_Format(work->words, text, source);
        }
        if (text != nullptr) {
            StringList_AddString(work->listItems, text, kMinigameValues[i]);
            String_Free(text);
        }
    }
    if (source != nullptr) {
        String_Free(source);
    }
}

// Opens a menu at its remembered row; a menu that cannot be made reads
// as cancelled.
void OpenMenu(ClubMatchWork *work, u8 kind)
{
    // A menu that is still open is left alone. To replace one menu by another, ClubRoom_CloseMenu
    // has to run first, as ClubRoom_Activities does before it opens a submenu.
    if (work->bg == nullptr || work->clubBank == nullptr || work->list != nullptr) {
        return;
    }
    const ClubStatusView view = ClubStatus_ViewOf(work->save, ClubMatch_Heap());
    u32 count = 0;
    // Eight places are enough: the longest menu, with both optional rows, has seven.
    work->listItems = StringList_New(8, ClubMatch_Heap());
    if (work->listItems == nullptr) {
        return;
    }
    // Counting while adding keeps the window's height and the list's row count right, whichever
    // optional rows are present.
    auto add = [&](u32 entry, intptr_t value) {
        AddItem(work, entry, value);
        count++;
    };
    if (kind == MENU_ACTIVITIES) {
        add(93, 0);
        add(94, 1);
        add(28, 15);
        // The rows for codes 19 and 21 appear only when the save's view reports the treat case and
        // the facility. Even then, 19 can be refused after it has been chosen.
        if (view.treatCase) {
            add(30, 19);
        }
        if (view.facilityOpen) {
            add(32, 21);
        }
        add(34, 29);
        add(41, MENU_CANCELLED);
        // A row is two tiles high, and the last argument shrinks by the same amount as the height
        // grows: five rows give height 10 and 49, seven rows give 14 and 45.
        Window_Add(work->bg, &work->menuWindow, 2, 16, 3, 15, static_cast<u8>(2 * count), kMenuPalette,
            static_cast<u16>(59 - 2 * count));
    } else {
        if (kind == MENU_MINIGAMES) {
            AddMinigameItems(work);
            count += std::size(kMinigameValues);
            add(41, MENU_CANCELLED);
        } else {
            for (const MenuItem &item : kind == MENU_SINGLE ? kSingleItems : kDoubleItems) {
                add(item.entry, item.value < 0 ? MENU_CANCELLED : item.value);
            }
        }
        // The fixed height of 8 fits because these three menus have exactly four rows: three
        // activities and the cancel row. A fifth row would need a new height.
        Window_Add(work->bg, &work->menuWindow, 2, 16, 9, 15, 8, kMenuPalette, 51);
    }
    Window_FillColor(&work->menuWindow, 15);
    WindowFrame_DrawStandard(&work->menuWindow, 0, kFrameTile, kFramePalette);
    ListMenuTemplate t {};
    t.items = work->listItems;
    t.cursorCallback = CursorMoved;
    t.window = &work->menuWindow;
    t.itemCount = static_cast<u16>(count);
    t.rowsShown = static_cast<u16>(count);
    t.itemX = 8;
    t.letterColor = 1;
    t.shadowColor = 2;
    t.backgroundColor = 15;
    // The activities menu can be shorter than when its row was remembered. Row 6 of seven rows,
    // for example, does not exist among five, so the cursor then starts at the top.
    const u16 row = work->menuRows[kind] < count ? work->menuRows[kind] : 0;
    // Tells ClubRoom_CloseMenu which slot of menuRows gets the final cursor row.
    work->openMenu = kind;
    work->list = ListMenu_New(&t, 0, row, static_cast<u8>(ClubMatch_Heap()));
}

intptr_t MenuInput(ClubMatchWork *work)
{
    // A missing list reads as cancelled, so a state whose menu could not be made leaves at once
    // instead of waiting for input that cannot come.
    return work->list != nullptr ? ListMenu_ProcessInput(work->list) : MENU_CANCELLED;
}

// True from the moment the link reports a friend until the room step notes him in
// connectingFriend. Menu states give way during that time, so that state 19 can greet him.
bool FriendStartsConnecting(ClubMatchWork *work)
{
    return work->connectingFriend < 0 && Calls()->getConnectingFriend() >= 0;
}

// The recruitment of an accepted choice: the own matchmaking opens again
// for the activity and the player waits at the terminal.
void Recruit(ClubMatchWork *work, u32 code)
{
    const ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    const u8 voice = own != nullptr ? own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] : 0;
    ClubMatch_SetOwnStatus(work, code);
    work->state = 19;
    ClubMatch_CloseMessage(work);
    // An index of -1 names no friend; ConnectTo passes a roster index in the same place to reach
    // one in particular.
    Calls()->startMatch(-1, code, voice);
    if (ClubStatus_IsGroupActivity(code)) {
        Calls()->setServiceKind(code);
        // A group activity skips the two-sided handshake, so the result is fixed now:
        // ClubRoom_GroupRecruited ends the application without choosing one. State 68 replaces the
        // 19 set above.
        work->result = static_cast<s32>(ClubStatus_ToResult(code));
        work->state = 68;
        return;
    }
    Calls()->setServiceKind(code);
    ClubMatch_DrawOwnStatus(work);
    // Locks the room with 1 while recruiting goes on. ClubRoom_AskCancel swaps this for a lock
    // with 0 during its question.
    ClubMatch_LockRoom(work, 1);
}

Answer RunQuestion(ClubMatchWork *work)
{
    if (work->yesNo == nullptr) {
        return ANSWER_NO;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(work->yesNo, ClubMatch_Heap());
    if (answer == MENU_NOTHING_CHOSEN) {
        return ANSWER_NONE;
    }
    // Once answered, the pointer is dropped, so a later question is made anew and FreeQuestion has
    // nothing left to free.
    work->yesNo = nullptr;
    // Choice 0 is yes; whatever else comes back as an answer, cancelling included, counts as no.
    return answer == 0 ? ANSWER_YES : ANSWER_NO;
}

// Lies outside MenuKind because ClubRoom_OpenJoinMenu builds this menu itself. It always opens at
// row 0, whatever was chosen before.
constexpr u8 kJoinMenu = 4;

// Ids count from 1 and 0 means nobody, so the roster index is the id less one. An id above the
// friend count, such as 33 with 32 friends, also reads as nobody.
u32 Faced(ClubMatchWork *work)
{
    const u32 id = work->room != nullptr ? Calls()->facedFriend(work->room) : 0;
    return id <= CLUB_STATUS_FRIENDS ? id : 0;
}

bool HasCharacter(ClubMatchWork *work, u32 id)
{
    return id != 0 && work->room != nullptr && Calls()->hasCharacter(work->room, id) != 0;
}

void Release(ClubMatchWork *work, u32 id)
{
    // Accepts id 0 and a missing room, so states can hand on the result of Faced without testing
    // it.
    if (id != 0 && work->room != nullptr) {
        Calls()->releaseFriend(work->room, id);
    }
}

// The faced friend's record and whether he still is as talked to.
const ClubStatusRecord *FacedRecord(ClubMatchWork *work, u32 id)
{
    return id != 0 ? StatusOfFriend(work, static_cast<s32>(id) - 1) : nullptr;
}

u8 OwnVoice(ClubMatchWork *work)
{
    const ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    return own != nullptr ? own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] : 0;
}

// Connects to the friend for code h; false when he cannot be reached.
bool ConnectTo(ClubMatchWork *work, u32 id, u32 h)
{
    const s32 index = static_cast<s32>(id) - 1;
    // The friend must be in state 6 before a match is tried. If either test fails, nothing has
    // been changed yet, and the caller can show a refusal without undoing the timer, service kind
    // or status.
    if (Calls()->getFriendState(static_cast<u32>(index)) != 6 || Calls()->startMatch(index, h, OwnVoice(work)) == 0) {
        return false;
    }
    // Starts the limit that ClubRoom_Calling and ClubRoom_Joining count down; when it falls below
    // zero they give up and go to state 70.
    work->callTimer = CLUB_CALL_FRAMES;
    Calls()->setServiceKind(h);
    ClubMatch_SetOwnStatus(work, h);
    // This overwrites the state a caller set before, such as the 19 in ClubRoom_JoinMenu. A voice
    // call and an activity wait in different states, 21 and 45.
    Say(work, index, 17, h == CLUB_STATUS_CALLING ? 21 : 45);
    ClubMatch_AddWaitIcon(work);
    return true;
}

// Packs three colour numbers into one value, one byte each: Colours(3, 4, 0) gives 0x030400.
constexpr u32 Colours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

constexpr u32 kConnectedSound = 1572;

void Lamps(ClubMatchWork *work)
{
    if (work->room != nullptr) {
        Calls()->updateLamps(work->room);
    }
}

void Deselect(ClubMatchWork *work)
{
    if (work->panels != nullptr) {
        Calls()->deselectPanels(work->panels, ClubMatch_Heap());
    }
}

} // namespace

// The status line: the player's name, his status (or, while calling, the
// partner's name) and the status and voice icons.
void ClubMatch_DrawOwnStatus(ClubMatchWork *work)
{
    if (!Window_IsInUse(&work->statusLine) || work->shortText == nullptr) {
        return;
    }
    Window_FillColor(&work->statusLine, 0);
    const ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    const TrainerInfo *info = work->save != nullptr ? SaveData_GetTrainerInfo(work->save) : nullptr;
    if (info != nullptr) {
        // shortText holds the name first and then the status or partner's name. Each text is drawn
        // before the next one overwrites the buffer, so the copy and print calls must stay in
        // pairs.
        String_CopyChars(work->shortText, TrainerInfo_GetNameChars(info));
        const u32 colours = TrainerInfo_GetGender(info) == 1 ? Colours(3, 4, 0) : Colours(5, 6, 0);
        TextPrinter_AddWithColors(&work->statusLine, 0, work->shortText, 32, 0, TEXT_PRINTER_INSTANT_NO_COPY, colours,
            nullptr);
    }
    const u32 c = ClubMatch_GetEffectiveStatus(work, own);
    const s32 partner = Calls()->getPartnerIndex();
    const ClubStatusText text = ClubStatus_GetText(c);
    // The partner's name replaces the status text only if his index lies in the roster. If the
    // link has no partner yet, a calling player still sees the ordinary status text.
    if (c == CLUB_STATUS_CALLING && partner >= 0 && partner < static_cast<s32>(CLUB_STATUS_FRIENDS)
        && work->roster != nullptr) {
        String_CopyChars(work->shortText, FriendRoster_GetFriendName(work->roster, static_cast<u32>(partner)));
        const u32 gender = FriendRoster_GetFriendValue(work->roster, static_cast<u32>(partner), FRIEND_VALUE_GENDER);
        // A stored gender other than 0 or 1 has no colours of its own and takes those of the
        // status text. The player's own name above knows just two cases.
        const u32 colours = gender == 0 ? Colours(5, 6, 0) : gender == 1 ? Colours(3, 4, 0) : text.colours;
        TextPrinter_AddWithColors(&work->statusLine, 0, work->shortText, 102, 0, TEXT_PRINTER_INSTANT_NO_COPY, colours,
            nullptr);
    } else if (work->clubBank != nullptr) {
        MessageLoader_GetString(work->clubBank, text.entry, work->shortText);
        TextPrinter_AddWithColors(&work->statusLine, 0, work->shortText, 102, 0, TEXT_PRINTER_INSTANT_NO_COPY,
            text.colours, nullptr);
    }
    if (work->iconsLoaded != 0 && work->bg != nullptr) {
        ClubIcons_DrawStatus(&work->icons, work->bg, 1, 2, 1, c);
        const bool voice = own != nullptr && own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] == 1;
        ClubIcons_Draw(&work->icons, work->bg, 1, 26, 1, voice ? CLUB_ICON_VOICE_ON : CLUB_ICON_VOICE_OFF, 0);
    }
    Window_ScheduleCopyToVram(&work->statusLine);
}

void ClubRoom_CloseMenu(ClubMatchWork *work)
{
    // List, items and window are tested separately, so a menu that was only partly made is cleared
    // as well and a second call does nothing. The list goes first because it was given pointers to
    // the other two.
    if (work->list != nullptr) {
        u16 row = 0;
        ListMenu_Free(work->list, nullptr, &row);
        // A menu whose number has no slot in menuRows is closed without its row being remembered.
        if (work->openMenu < std::size(work->menuRows)) {
            work->menuRows[work->openMenu] = row;
        }
        work->list = nullptr;
    }
    if (work->listItems != nullptr) {
        StringList_Free(work->listItems);
        work->listItems = nullptr;
    }
    if (Window_IsInUse(&work->menuWindow)) {
        WindowFrame_ClearStandard(&work->menuWindow, 0);
        Window_ClearAndCopyToVram(&work->menuWindow);
        Window_Remove(&work->menuWindow);
    }
}

// Picks what a friend says from his status. The recruiter's and joiner's status of one activity
// give different entries: 9 gives 2, while 2 gives 81. The minigame output may be null and is -1
// unless the friend recruits for a minigame.
u32 ClubMatch_TalkEntry(u32 friendStatus, s32 *minigame)
{
    if (minigame != nullptr) {
        *minigame = -1;
    }
    switch (friendStatus) {
    case 9: case 10: case 11: case 12: case 13: case 14: return 2;
    case 15: return 3;
    case 19: return 4;
    case 21: return 5;
    case 23: case 25: case 27:
        if (minigame != nullptr) {
            *minigame = static_cast<s32>(friendStatus - 23) / 2;
        }
        return 6;
    case 2: case 3: case 4: case 5: case 6: case 7: return 81;
    case 8: return 82;
    case 18: return 83;
    case 20: return 84;
    case 22: case 24: case 26: return 85;
    case 1: return 86;
    default: return 7;
    }
}

// Only the first reason that applies is reported: with neither berries nor a case the result is 1,
// not 3. With both, 99 treats still give 0 and 100 give 2.
u32 ClubMatch_BerryMixingCheck(bool berriesEmpty, bool treatCase, u32 treats)
{
    if (berriesEmpty) {
        return 1;
    }
    if (!treatCase) {
        return 3;
    }
    return treats >= kTreatCaseFull ? 2 : 0;
}

// Turns a result of ClubMatch_BerryMixingCheck into its message. 0 means there is nothing to
// refuse, so it must not be shown as an entry.
u32 ClubMatch_BerryRefusalEntry(u32 check)
{
    switch (check) {
    case 1: return 104;
    case 2: return 105;
    case 3: return 106;
    default: return 0;
    }
}

bool ClubMatch_IsPartyKnown(const ClubStatusRecord *record)
{
    if (record == nullptr) {
        return false;
    }
    // The record carries six species and six held items as 16-bit values, hence the step of 2
    // bytes. One unknown value rejects the whole party; a slot of zeros passes both tests.
    for (u32 i = 0; i < 6; i++) {
        if (ClubStatus_ReadU16(record, CLUB_STATUS_AT_SPECIES + 2 * i) >= kUnknownKind
            || ClubStatus_ReadU16(record, CLUB_STATUS_AT_HELD + 2 * i) > kLastKnownItem) {
            return false;
        }
    }
    return true;
}

// Decides on a chosen row without touching the room; ClubRoom_Activities carries the choice out.
// The values 15, 19 and 21 are status codes, whereas 0, 1 and 29 just stand for the three
// submenus.
ClubMenuChoice ClubMatch_ChooseActivity(s32 value, u32 fitCreatures, u32 berryCheck)
{
    switch (value) {
    case 19:
        if (berryCheck != 0) {
            return { CLUB_MENU_REFUSE, ClubMatch_BerryRefusalEntry(berryCheck), 0, 0 };
        }
        return { CLUB_MENU_RECRUIT, 0, 0, 19 };
    case 15:
        if (fitCreatures <= 1) {
            return { CLUB_MENU_REFUSE, 89, 0, 0 };
        }
        return { CLUB_MENU_RECRUIT, 0, 0, 15 };
    case 21:
        return { CLUB_MENU_RECRUIT, 0, 0, 21 };
    case 1:
        // The double menu is refused before it opens. With one fit creature, value 1 gives message
        // 103; with two it gives submenu 1, which becomes MENU_DOUBLE.
        if (fitCreatures <= 1) {
            return { CLUB_MENU_REFUSE, 103, 0, 0 };
        }
        return { CLUB_MENU_SUBMENU, 0, 1, 0 };
    case 0:
        return { CLUB_MENU_SUBMENU, 0, 0, 0 };
    case 29:
        return { CLUB_MENU_SUBMENU, 0, 2, 0 };
    default:
        // An unlisted value is no error: the caller closes the message and goes back to the room.
        return { CLUB_MENU_NOTHING, 0, 0, 0 };
    }
}

u32 ClubMatch_JoinItemEntry(u32 friendStatus, u8 friendVoice, u8 ownVoice)
{
    // Recruiting friends can be joined whatever the voice settings are, since a difference is
    // settled later by a question. A voice call is offered to an idle friend only if both sides
    // have voice on.
    if ((friendStatus >= 9 && friendStatus <= 15) || friendStatus == 17 || friendStatus == 19 || friendStatus == 21
        || friendStatus == 23 || friendStatus == 25 || friendStatus == 27) {
        return 39;
    }
    if (friendStatus == CLUB_STATUS_IDLE && friendVoice == 1 && ownVoice == 1) {
        return 36;
    }
    // 0 leaves the join menu with nothing but its cancel row.
    return 0;
}

u32 ClubMatch_JoinRefusal(u32 friendStatus, u32 fitCreatures, u32 berryCheck, bool partyKnown)
{
    // The order decides which reason is shown. An unknown party goes first and refuses any
    // activity, even one that uses no creatures.
    if (!partyKnown) {
        return 16;
    }
    if (ClubStatus_NeedsTwoCreatures(friendStatus) && fitCreatures <= 1) {
        // The same two entries as in ClubMatch_ChooseActivity, so joining and recruiting are
        // refused in the same words: 89 for status 15, 103 for the others that need two creatures.
        return friendStatus == 15 ? 89 : 103;
    }
    if (friendStatus == 19 && berryCheck != 0) {
        return ClubMatch_BerryRefusalEntry(berryCheck);
    }
    return 0;
}

ClubFinal ClubMatch_FinalOf(u32 partnerStatus)
{
    // Both columns are searched because the two sides see different partners. The recruiter sees 2
    // and the joiner sees 9, yet both find the first row and finish with status 2 and result 1.
    for (u32 i = 0; i < std::size(kPairs); i++) {
        if (kPairs[i][0] == partnerStatus || kPairs[i][1] == partnerStatus) {
            return kFinals[i];
        }
    }
    // No row of kFinals has result 0, so ClubRoom_Handshake18 can take it as "no activity".
    return { 0, 0 };
}

bool ClubMatch_StatusesPair(u32 own, u32 other)
{
    // The range test goes first because two unavailable sides would otherwise count as a pair by
    // being equal.
    return own < CLUB_STATUS_UNAVAILABLE && (other == own || other == ClubStatus_GetCounterpart(own));
}

ClubServiceKind ClubMatch_ServiceKindOf(u32 code)
{
    if (code == 18 || code == 19) {
        return { 29, -1 };
    }
    if (code >= 22 && code <= 27) {
        return { 35, -1 };
    }
    if (code == CLUB_STATUS_IDLE) {
        return { 23, -1 };
    }
    if (code == 20 || code == 21) {
        return { 34, 0 };
    }
    // The answer for codes without a branch of their own, such as 9 to 15.
    return { 19, 1 };
}

u32 ClubMatch_CountFitCreatures(SaveData *save)
{
    if (save == nullptr) {
        return 0;
    }
    const Party *party = SaveData_GetParty(save);
    u32 fit = 0;
    for (u32 i = 0; party != nullptr && i < Party_GetCount(party); i++) {
        const CreatureRecord *creature = Party_GetCreature(party, i);
        // A creature must have HP left and must not be an egg. Activities that need two creatures
        // refuse a count of 0 or 1, so a missing save or party leads to a refusal.
        if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) > 0
            && Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0) {
            fit++;
        }
    }
    return fit;
}

u32 ClubMatch_CheckBerryMixing(SaveData *save, u32 heapId)
{
    if (save == nullptr) {
        // Without a save the answer is the same as without berries, so berry mixing is refused.
        return 1;
    }
    Bag *bag = SaveData_GetBag(save);
    bool empty = true;
    for (u32 i = 0; bag != nullptr && i < BagPocket_GetSize(kBerryPocket); i++) {
        const BagSlot *slot = Bag_GetPocketSlot(bag, kBerryPocket, i);
        // A slot counts only with both an item and a quantity. One such slot settles the question,
        // so the search stops there; a missing bag leaves the pocket empty.
        if (slot != nullptr && slot->item != 0 && slot->quantity != 0) {
            empty = false;
            break;
        }
    }
    // Asks whether one case could be removed, which is true just when the bag holds one. Nothing
    // is taken out.
    const bool treatCase = bag != nullptr && Bag_CanRemoveItem(bag, kTreatCaseItem, 1, heapId) != 0;
    const TreatCase *treats = SaveData_GetTreatCase(save);
    return ClubMatch_BerryMixingCheck(empty, treatCase, treats != nullptr ? TreatCase_CountTreats(treats) : 0);
}

// State 19: the room step, as far as connections and leaving go.
s32 ClubRoom_Step(ClubMatchWork *work, s32)
{
    // Until the wipe has finished neither input nor connections are handled, so no state change
    // can cut into it.
    if (!ScreenWipe_IsDone()) {
        return kStay;
    }
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    if (Calls()->getOnlineStep() == 4) {
        // State 29 does not restart matching when its message closes, so the restart is done here
        // at once.
        SayPartner(work, 18, 29);
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
        Calls()->restartMatching();
        return kStay;
    }
    if (work->room != nullptr && work->panels != nullptr) {
        Calls()->refreshRoom(&work->presence, work->room, work->panels, ClubMatch_Heap());
        std::memcpy(work->present, work->presence.present, sizeof work->present);
        Calls()->redrawPanelsPending(work->panels);
    }
    if (work->room != nullptr) {
        Calls()->keepFlashing(work->room);
    }
    const s32 glueFriend = Calls()->getConnectingFriend();
    // X switches voice only when no friend is connecting, because the setting is handed to the
    // link when he is greeted further down.
    if (work->roomLocked == 0 && glueFriend < 0 && (Input_NewKeys() & INPUT_KEY_X) != 0) {
        if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
            const u8 wanted = own->bytes[CLUB_STATUS_AT_VOICE_WANTED] == 0 ? 1 : 0;
            own->bytes[CLUB_STATUS_AT_VOICE_WANTED] = wanted;
            // A choice made by the player sets the wanted and the active value together. From 0
            // both become 1 with message 90, from 1 both become 0 with message 91.
            own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = wanted;
            ClubMatch_PublishOwnStatus(work);
            ClubMatch_ShowMessage(work, wanted == 1 ? 90 : 91, 0);
        }
        Sound_PlayEffect(kChooseSound);
        ClubMatch_DrawOwnStatus(work);
        work->state = 20;
        Deselect(work);
        return kStay;
    }
    if (work->roomLocked == 0 && work->panels != nullptr) {
        const u32 selected = Calls()->updatePanels(work->panels, ClubMatch_Heap());
        if (work->room != nullptr) {
            // The cursor appears only over a friend who has a character in the room; otherwise 0
            // takes it away.
            Calls()->showCursor(work->room, selected <= CLUB_STATUS_FRIENDS && HasCharacter(work, selected) ? selected : 0);
        }
    }
    // Needs a friend noted on an earlier frame. As this test stands above the greeting below, he
    // is announced first, and state 48 follows on a later frame at the soonest.
    if (Calls()->getOnlineStep() == 1 && work->connectingFriend >= 0) {
        Sound_PlayEffect(kConnectedSound);
        work->state = 48;
        return kStay;
    }
    const ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    // Takes over the friend the link reports, provided he has a record. The state stays 19, so the
    // step keeps watching until the link is up or he goes away.
    if (work->connectingFriend < 0 && glueFriend >= 0 && StatusOfFriend(work, glueFriend) != nullptr) {
        work->connectingFriend = glueFriend;
        Say(work, glueFriend, 76, 19);
        Calls()->setVoiceChat(own != nullptr ? own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] : 0);
    } else if (work->connectingFriend >= 0 && glueFriend < 0) {
        Calls()->setVoiceChat(0);
        // connectingFriend is still set here and must be, since the message takes the name from
        // it. BackIntoRoom clears it after the message.
        SayPartner(work, 18, 27);
        Calls()->restartMatching();
        return kStay;
    }
    const u32 s = OwnStatus(work);
    // B asks whether to stop recruiting, but not once a friend is noted, so he is not cut off
    // while connecting.
    if (work->connectingFriend < 0 && ClubStatus_IsRecruiting(s) && (Input_NewKeys() & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kChooseSound);
        Deselect(work);
        work->state = 39;
        return kStay;
    }
    if (work->connectingFriend < 0 && work->room != nullptr) {
        Calls()->updateLamps(work->room);
    }
    // The room is not updated while it is locked or a friend is connecting. The 0 used instead
    // means that the player did nothing.
    const u32 r = work->roomLocked == 0 && work->room != nullptr && work->connectingFriend < 0
        ? Calls()->updateRoom(work->room)
        : 0;
    // A recruiting player gets the cancel question in state 39 for any of the three actions:
    // leaving, talking or using the terminal.
    switch (r) {
    case 1:
        Sound_PlayEffect(kChooseSound);
        if (ClubStatus_IsRecruiting(s)) {
            work->state = 39;
            break;
        }
        // The result is set before the question about leaving is asked, so it does not by itself
        // mean that the player has agreed.
        work->result = CLUB_RESULT_LEAVE;
        ClubMatch_LockRoom(work, 0);
        ClubMatch_ShowMessage(work, 25, 1);
        work->state = 57;
        break;
    case 2:
        Sound_PlayEffect(kChooseSound);
        work->state = ClubStatus_IsRecruiting(s) ? 39 : 42;
        break;
    case 3:
        Sound_PlayEffect(kChooseSound);
        if (ClubStatus_IsRecruiting(s)) {
            Calls()->flashTerminal(work->room);
            work->state = 39;
        } else if (s == CLUB_STATUS_IDLE && Calls()->isOnlineWaiting() != 0) {
            Calls()->flashTerminal(work->room);
            work->state = 36;
        }
        break;
    default:
        break;
    }
    if (r >= 1 && r <= 3) {
        Deselect(work);
    }
    return kStay;
}

s32 ClubRoom_AfterVoiceToggle(ClubMatchWork *work, s32)
{
    // A connecting friend ends the wait early, whether or not the text has finished. The link is
    // given the voice setting as it stands after the switch.
    if (Calls()->getConnectingFriend() >= 0) {
        if (const ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
            Calls()->setVoiceChat(own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE]);
        }
        ClubMatch_UnlockRoom(work);
        work->state = 19;
        return kStay;
    }
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    ClubMatch_UnlockRoom(work);
    ClubMatch_CloseMessage(work);
    work->state = 19;
    return kStay;
}

s32 ClubRoom_Calling(ClubMatchWork *work, s32)
{
    // The count is tested after it is lowered, so a timer of 0 ends the call on this frame.
    if (--work->callTimer < 0) {
        work->state = 70;
        return kStay;
    }
    switch (Calls()->getOnlineStep()) {
    // Steps 3, 4 and 5 end the call, each with its own message. They are read before the link
    // error, so an ending with a known reason is not shown as an error.
    case 5: SayPartner(work, 15, 27); return kStay;
    case 3: SayPartner(work, 18, 27); return kStay;
    case 4: SayPartner(work, 19, 27); return kStay;
    default: break;
    }
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    // talkIndex keeps the faced id, which counts from 1, hence the subtraction.
    const ClubStatusRecord *called = StatusOfFriend(work, work->talkIndex - 1);
    // The called friend must stay idle with voice on until the link is up. This stands before the
    // test for step 1, so a friend who changed on that very frame is not counted as reached.
    if (called == nullptr || called->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] != 1
        || ClubMatch_GetEffectiveStatus(work, called) != CLUB_STATUS_IDLE) {
        Say(work, work->talkIndex - 1, 16, 27);
        return kStay;
    }
    if (Calls()->getOnlineStep() == 1) {
        ClubMatch_CloseMessage(work);
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_CALLING);
        work->state = 24;
    }
    return kStay;
}

s32 ClubRoom_MessageRestart(ClubMatchWork *work, s32)
{
    return MessageThenBack(work, true);
}

s32 ClubRoom_MessageBack(ClubMatchWork *work, s32)
{
    return MessageThenBack(work, false);
}

s32 ClubRoom_Joining(ClubMatchWork *work, s32)
{
    if (--work->callTimer < 0) {
        work->state = 70;
        return kStay;
    }
    const u32 step = Calls()->getOnlineStep();
    // Steps 3 and 4 share one message here, unlike in ClubRoom_Calling, where step 4 has its own.
    if (step == 3 || step == 4) {
        SayPartner(work, 18, 27);
        return kStay;
    }
    if (step == 5) {
        SayPartner(work, 15, 27);
        return kStay;
    }
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    if (step != 1) {
        return kStay;
    }
    const u32 own = OwnStatus(work);
    if (!ClubStatus_IsGroupActivity(own)) {
        ClubMatch_CloseMessage(work);
        Calls()->initInfo(work->save);
        // ClubRoom_Handshake13 needs this count above zero: it starts the first sync point at the
        // moment the count reaches 0.
        work->countdown = 30;
        work->state = 49;
        return kStay;
    }
    // Group activities have no handshake. As soon as player 0 is connected the result follows from
    // the own status and the application ends.
    if (Calls()->isPlayerConnected(0) != 0) {
        ClubMatch_CloseMessage(work);
        Calls()->initInfo(work->save);
        Calls()->setErrorCheck(0, 1);
        Calls()->setServiceKind(own);
        work->result = static_cast<s32>(ClubStatus_ToResult(own));
        Calls()->setTransferMode(0);
        EndWithFade(work);
        return kEnd;
    }
    // The link is up but player 0 is not connected, so the wait is given up with the partner's
    // message. While the link is not up either, the step simply waits on.
    if (Calls()->isOnlineLinkUp() != 0) {
        SayPartner(work, 18, 27);
    }
    return kStay;
}

s32 ClubRoom_FriendConnected(ClubMatchWork *work, s32)
{
    const u32 own = OwnStatus(work);
    const u32 other = PartnerStatus(work);
    for (const auto &pair : kPairs) {
        // Only the recruiter's view fits: own 9 with partner 2 goes on to the handshake. Two equal
        // statuses do not match here, although ClubMatch_StatusesPair would accept them later.
        if (pair[0] == own && pair[1] == other) {
            SayPartner(work, 11, 49);
            Calls()->initInfo(work->save);
            work->countdown = 30;
            return kStay;
        }
    }
    const ClubStatusRecord *ownRecord = ClubMatch_OwnRecord(work);
    // No activity pair, but an idle player with voice on can be called, and state 22 takes the
    // call.
    if (own == CLUB_STATUS_IDLE && other == CLUB_STATUS_CALLING && ownRecord != nullptr
        && ownRecord->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] == 1) {
        work->state = 22;
        return kStay;
    }
    // Whoever else connected is turned away. The message state does not restart matching, so that
    // is done below.
    SayPartner(work, 18, 29);
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    Calls()->restartMatching();
    return kStay;
}

s32 ClubRoom_Handshake13(ClubMatchWork *work, s32)
{
    if (Calls()->getOnlineStep() > 3 || Calls()->isPlayerConnected(0) == 0) {
        // The repeat mark is set when both sides have just finished an activity and the player
        // wants another. A partner who is gone then gets message 101 instead of the usual 18.
        if (work->repeat != 0) {
            ClubMatch_ShowMessage(work, 101, 0);
            work->state = 27;
        } else {
            SayPartner(work, 18, 27);
        }
        work->repeat = 0;
        return kStay;
    }
    if (HandshakeBroken(work)) {
        return kStay;
    }
    if (work->countdown > 0) {
        // The sync point is started once, on the step from 1 to 0. A state that enters with a
        // count of 0 would wait for a sync that was never started, so the count must be set along
        // with state 49.
        if (--work->countdown == 0) {
            Calls()->startSync(13);
        }
        return kStay;
    }
    if (Calls()->isSyncReached(13) != 0) {
        // The old data is cleared before sync 14 is started. ClubRoom_HandshakeShared would
        // otherwise read a status left from an earlier round as the partner's new one.
        Calls()->clearSharedData();
        Calls()->startSync(14);
        work->repeat = 0;
        work->state = 50;
    }
    return kStay;
}

s32 ClubRoom_Handshake14(ClubMatchWork *work, s32)
{
    if (HandshakeBroken(work) || Calls()->isSyncReached(14) == 0) {
        return kStay;
    }
    // Sent only after sync 14, when both sides have cleared their old data. If sending fails, the
    // state stays and the step tries again on the next frame.
    if (Calls()->sendSharedData(Calls()->ownNetId(), static_cast<u16>(OwnStatus(work))) != 0) {
        work->state = 51;
    }
    return kStay;
}

s32 ClubRoom_HandshakeShared(ClubMatchWork *work, s32)
{
    if (HandshakeBroken(work)) {
        return kStay;
    }
    const s32 other = Calls()->getSharedData(OtherNetId());
    // A negative value means the partner's status has not arrived yet. It has to be sorted out
    // before the cast below makes it unsigned.
    if (other < 0) {
        return kStay;
    }
    // Compares what both sides sent, not the published records. Own 9 with a received 2 goes on;
    // any status that does not pair ends with message 16.
    if (ClubMatch_StatusesPair(OwnStatus(work), static_cast<u32>(other))) {
        Calls()->startSync(15);
        work->state = 52;
    } else {
        SayPartner(work, 16, 27);
    }
    return kStay;
}

s32 ClubRoom_Handshake15(ClubMatchWork *work, s32)
{
    if (HandshakeBroken(work) || Calls()->isSyncReached(15) == 0) {
        return kStay;
    }
    Calls()->sendOwnInfo();
    Calls()->setErrorCheck(1, 1);
    // Started after the own info has been sent, so reaching point 18 tells that the partner has
    // got past this step too.
    Calls()->startSync(18);
    work->state = 53;
    return kStay;
}

s32 ClubRoom_Handshake18(ClubMatchWork *work, s32)
{
    // Also waits for the text to finish, since the message is closed and the screen fades right
    // after.
    if (HandshakeBroken(work) || Calls()->isSyncReached(18) == 0 || ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    const ClubFinal final = ClubMatch_FinalOf(PartnerStatus(work));
    if (final.result == 0) {
        // The partner's record changed after the shared check: no activity.
        SayPartner(work, 16, 27);
        return kStay;
    }
    // The roster, the journal and the own status change only after the final check, so a handshake
    // that breaks off leaves none of them touched.
    Calls()->updateFriendRoster(work->save);
    ClubMatch_CloseMessage(work);
    work->result = final.result;
    AddJournalEntry(work);
    // Both sides take the same status: recruiter 9 and joiner 2 both end with 2.
    ClubMatch_SetOwnStatus(work, final.status);
    EndWithFade(work);
    return kEnd;
}

s32 ClubRoom_GroupRecruited(ClubMatchWork *work, s32)
{
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    Lamps(work);
    if (Calls()->getConnectingFriend() >= 0) {
        // The step goes on after this. If matching is not yet waiting, the room step takes over
        // with the friend on the next frame; if it is, the application ends on this frame.
        work->state = 19;
    }
    if (Calls()->isOnlineWaiting() == 0) {
        return kStay;
    }
    Calls()->setErrorCheck(0, 1);
    Calls()->setTransferMode(0);
    // The result was already set by Recruit when the activity was chosen.
    EndWithFade(work);
    Calls()->initInfo(work->save);
    Calls()->sendOwnInfo();
    return kEnd;
}

s32 ClubRoom_TimedOut(ClubMatchWork *work, s32)
{
    if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
        // Ends a voice setting that ClubRoom_AnswerVoice flipped for the connection that has now
        // run out of time.
        own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_WANTED];
    }
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    Calls()->restartMatching();
    work->connectingFriend = -1;
    ClubMatch_UnlockRoom(work);
    // Removes the message that ConnectTo left standing. No new one is shown; the player is simply
    // back in the room.
    ClubMatch_CloseMessage(work);
    work->state = 19;
    return kStay;
}

s32 ClubRoom_OpenActivities(ClubMatchWork *work, s32)
{
    Lamps(work);
    OpenMenu(work, MENU_ACTIVITIES);
    ClubMatch_LockRoom(work, 0);
    ClubMatch_ShowMessage(work, 8, 0);
    work->state = 37;
    return kStay;
}

s32 ClubRoom_Activities(ClubMatchWork *work, s32)
{
    Lamps(work);
    const u32 fit = ClubMatch_CountFitCreatures(work->save);
    const u32 berry = ClubMatch_CheckBerryMixing(work->save, ClubMatch_Heap());
    // The menu is already visible but takes no input until the text is complete. A connecting
    // friend is the one thing that gets through, and he closes both.
    if (ClubMatch_IsPrinting(work)) {
        if (FriendStartsConnecting(work)) {
            ClubRoom_CloseMenu(work);
            ClubMatch_CloseMessage(work);
            ClubMatch_UnlockRoom(work);
            work->state = 19;
        }
        return kStay;
    }
    // A connecting friend counts as cancelling, so the menu is cleared in the usual way and state
    // 19 can greet him.
    const intptr_t v = FriendStartsConnecting(work) ? MENU_CANCELLED : MenuInput(work);
    if (v == MENU_NOTHING_CHOSEN) {
        return kStay;
    }
    ClubRoom_CloseMenu(work);
    Sound_PlayEffect(kChooseSound);
    if (v == MENU_CANCELLED) {
        ClubMatch_CloseMessage(work);
        ClubMatch_UnlockRoom(work);
        work->state = 19;
        return kStay;
    }
    const ClubMenuChoice choice = ClubMatch_ChooseActivity(static_cast<s32>(v), fit, berry);
    switch (choice.action) {
    case CLUB_MENU_REFUSE:
        // The room stays locked during the refusal; BackIntoRoom unlocks it when the message has
        // been closed.
        ClubMatch_ShowMessage(work, choice.entry, 0);
        work->state = 29;
        break;
    case CLUB_MENU_SUBMENU:
        OpenMenu(work, static_cast<u8>(MENU_SINGLE + choice.submenu));
        work->state = 38;
        break;
    case CLUB_MENU_RECRUIT:
        // Unlocked first because Recruit sets a lock of its own for an activity of two.
        ClubMatch_UnlockRoom(work);
        Recruit(work, choice.code);
        break;
    case CLUB_MENU_NOTHING:
        ClubMatch_CloseMessage(work);
        ClubMatch_UnlockRoom(work);
        work->state = 19;
        break;
    }
    return kStay;
}

s32 ClubRoom_SubMenu(ClubMatchWork *work, s32)
{
    Lamps(work);
    if (FriendStartsConnecting(work)) {
        ClubRoom_CloseMenu(work);
        ClubMatch_CloseMessage(work);
        ClubMatch_UnlockRoom(work);
        work->state = 19;
        return kStay;
    }
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    const intptr_t v = MenuInput(work);
    if (v == MENU_NOTHING_CHOSEN) {
        return kStay;
    }
    ClubRoom_CloseMenu(work);
    Sound_PlayEffect(kChooseSound);
    // Recruit takes the value as a status code without checking it, so anything outside the codes
    // is treated as cancelling here.
    if (v == MENU_CANCELLED || v < 0 || v >= static_cast<intptr_t>(CLUB_STATUS_CODES)) {
        ClubMatch_CloseMessage(work);
        // Cancelling goes back to the activities and not to the room, which therefore stays
        // locked. A connecting friend above goes straight to state 19 and needs it unlocked.
        work->state = 36;
        return kStay;
    }
    ClubMatch_UnlockRoom(work);
    Recruit(work, static_cast<u32>(v));
    return kStay;
}

s32 ClubRoom_AskCancel(ClubMatchWork *work, s32)
{
    Lamps(work);
    // Gives up the lock Recruit took with 1 and takes one with 0 for the question.
    // ClubRoom_AnswerCancel locks with 1 again if recruiting goes on.
    ClubMatch_UnlockRoom(work);
    ClubMatch_LockRoom(work, 0);
    ClubMatch_ShowMessage(work, 10, 0);
    work->state = 40;
    return kStay;
}

s32 ClubRoom_OpenCancel(ClubMatchWork *work, s32)
{
    Lamps(work);
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    // If the question cannot be made, RunQuestion reads it as no, and the recruitment goes on.
    if (work->bg != nullptr && work->yesNo == nullptr) {
        work->yesNo = ChoiceMenu_NewYesNo(work->bg, &kLowYesNo, kFrameTile, kFramePalette, ClubMatch_Heap());
    }
    work->state = 41;
    return kStay;
}

s32 ClubRoom_AnswerCancel(ClubMatchWork *work, s32)
{
    Lamps(work);
    Answer answer = RunQuestion(work);
    // A friend who connects during the question decides it: even a yes given on this frame becomes
    // a no, so the recruitment is not withdrawn under him. A question still open has to be freed
    // here.
    if (work->connectingFriend < 0 && Calls()->getConnectingFriend() >= 0) {
        if (const ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
            Calls()->setVoiceChat(own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE]);
        }
        if (work->yesNo != nullptr) {
            ChoiceMenu_FreeYesNo(work->yesNo, ClubMatch_Heap());
            work->yesNo = nullptr;
        }
        answer = ANSWER_NO;
    }
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    ClubMatch_UnlockRoom(work);
    if (answer == ANSWER_NO) {
        ClubMatch_LockRoom(work, 1);
    } else {
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
        Calls()->setServiceClub();
    }
    work->state = 19;
    return kStay;
}

s32 ClubRoom_Talk(ClubMatchWork *work, s32)
{
    const u32 f = Faced(work);
    if (f == 0 || !HasCharacter(work, f)) {
        // The friend's character has gone but his id is known, so the message can still name him.
        if (f != 0) {
            ClubMatch_SetFriendNameSlot(work, static_cast<s32>(f) - 1);
        }
        ClubMatch_ShowMessage(work, 16, 0);
        work->state = 29;
        return kStay;
    }
    // The friend is held as long as the talk lasts, so later ways out of it have to release him.
    Calls()->holdFriend(work->room, f);
    // Kept as a snapshot. The states that follow compare the friend's current status with it and
    // stop with message 16 if he has moved on.
    work->talkStatus = ClubMatch_GetEffectiveStatus(work, FacedRecord(work, f));
    s32 minigame = -1;
    const u32 entry = ClubMatch_TalkEntry(work->talkStatus, &minigame);
    if (minigame >= 0 && work->words != nullptr) {
        StringTemplate_SetFromBank651(work->words, 1, static_cast<u32>(minigame));
    }
    Say(work, static_cast<s32>(f) - 1, entry, 43);
    return kStay;
}

s32 ClubRoom_OpenJoinMenu(ClubMatchWork *work, s32)
{
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    const u32 f = Faced(work);
    if (FriendStartsConnecting(work)) {
        Release(work, f);
        ClubMatch_CloseMessage(work);
        work->state = 19;
        return kStay;
    }
    const ClubStatusRecord *record = FacedRecord(work, f);
    if (!HasCharacter(work, f) || record == nullptr || ClubMatch_GetEffectiveStatus(work, record) != work->talkStatus) {
        Release(work, f);
        Say(work, static_cast<s32>(f) - 1, 16, 29);
        return kStay;
    }
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    // Taken when the text has finished, so the voice setting is watched from the opening of the
    // menu and not from the start of the talk.
    work->talkVoice = record->bytes[CLUB_STATUS_AT_VOICE_ACTIVE];
    const u32 first = ClubMatch_JoinItemEntry(work->talkStatus, work->talkVoice, OwnVoice(work));
    if (work->bg == nullptr || work->clubBank == nullptr
        || (work->listItems = StringList_New(2, ClubMatch_Heap())) == nullptr) {
        Release(work, f);
        ClubMatch_CloseMessage(work);
        work->state = 19;
        return kStay;
    }
    u32 n = 0;
    if (first != 0) {
        // Value 1 is the one ClubRoom_JoinMenu accepts as joining; the status to join with is
        // worked out there.
        AddItem(work, first, 1);
        n++;
    }
    AddItem(work, 41, MENU_CANCELLED);
    n++;
    // The lower edge stays in place: one row gives top 15 and height 2, two rows give top 13 and
    // height 4, and both end at 17.
    Window_Add(work->bg, &work->menuWindow, 2, 16, static_cast<u8>(11 + 2 * (3 - n)), 15, static_cast<u8>(2 * n),
        kMenuPalette, 59);
    Window_FillColor(&work->menuWindow, 15);
    WindowFrame_DrawStandard(&work->menuWindow, 0, kFrameTile, kFramePalette);
    ListMenuTemplate t {};
    t.items = work->listItems;
    t.cursorCallback = CursorMoved;
    t.window = &work->menuWindow;
    t.itemCount = static_cast<u16>(n);
    t.rowsShown = static_cast<u16>(n);
    t.itemX = 8;
    t.letterColor = 1;
    t.shadowColor = 2;
    t.backgroundColor = 15;
    work->openMenu = kJoinMenu;
    work->list = ListMenu_New(&t, 0, 0, static_cast<u8>(ClubMatch_Heap()));
    work->state = 44;
    return kStay;
}

s32 ClubRoom_JoinMenu(ClubMatchWork *work, s32)
{
    const intptr_t v = FriendStartsConnecting(work) ? MENU_CANCELLED : MenuInput(work);
    const u32 f = Faced(work);
    const ClubStatusRecord *record = FacedRecord(work, f);
    if (LinkError()) {
        ClubRoom_CloseMenu(work);
        Release(work, f);
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    const bool same = HasCharacter(work, f) && record != nullptr
        && ClubMatch_GetEffectiveStatus(work, record) == work->talkStatus;
    const bool group = ClubStatus_IsGroupActivity(work->talkStatus);
    // The voice setting matters for activities of two and for calls. For a group activity a change
    // of voice is ignored, both while waiting and when choosing.
    const bool sameVoice = record != nullptr && record->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] == work->talkVoice;
    if (v == MENU_NOTHING_CHOSEN) {
        if (same && (group || sameVoice)) {
            return kStay;
        }
        Say(work, static_cast<s32>(f) - 1, 16, 29);
    } else if (v == MENU_CANCELLED || v != 1 || f == 0) {
        Sound_PlayEffect(kChooseSound);
        ClubMatch_CloseMessage(work);
        work->state = 19;
    } else {
        Sound_PlayEffect(kChooseSound);
        // The default if nothing below chooses another state. It must come before Say and
        // ConnectTo, which overwrite it.
        work->state = 19;
        work->talkIndex = static_cast<s32>(f);
        const u32 fit = ClubMatch_CountFitCreatures(work->save);
        const u32 berry = ClubMatch_CheckBerryMixing(work->save, ClubMatch_Heap());
        // The friend is tested again on the frame of the choice, because he may have changed just
        // then. A refusal of 0 therefore also proves that the record is not null, which the next
        // branches rely on.
        const u32 refusal = !same || (!group && !sameVoice)
            ? 16
            : ClubMatch_JoinRefusal(work->talkStatus, fit, berry, ClubMatch_IsPartyKnown(record));
        if (refusal != 0) {
            Say(work, static_cast<s32>(f) - 1, refusal, 29);
        } else if (group || record->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] == OwnVoice(work)) {
            const u32 h = ClubStatus_GetCounterpart(work->talkStatus);
            if (h == CLUB_STATUS_UNAVAILABLE) {
                ClubMatch_CloseMessage(work);
            } else if (!ConnectTo(work, f, h)) {
                Say(work, static_cast<s32>(f) - 1, 16, 29);
            }
        } else {
            ClubMatch_ShowMessage(work, record->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] == 0 ? 135 : 134, 0);
            // The joining status is already set while the question is open. ClubRoom_AnswerVoice
            // and the message state take it back if no connection comes of it.
            ClubMatch_SetOwnStatus(work, ClubStatus_GetCounterpart(work->talkStatus));
            work->state = 63;
        }
    }
    // Whatever was chosen, the menu is closed and the friend released; only the wait for input
    // returns before this point.
    ClubRoom_CloseMenu(work);
    Release(work, f);
    return kStay;
}

s32 ClubRoom_AskVoice(ClubMatchWork *work, s32)
{
    const u32 f = Faced(work);
    const ClubStatusRecord *record = FacedRecord(work, f);
    // Here the voice setting must be unchanged too, because the question that was asked is about
    // exactly that setting.
    if (!HasCharacter(work, f) || record == nullptr || ClubMatch_GetEffectiveStatus(work, record) != work->talkStatus
        || record->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] != work->talkVoice) {
        Say(work, static_cast<s32>(f) - 1, 16, 29);
        return kStay;
    }
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    if (work->bg != nullptr && work->yesNo == nullptr) {
        work->yesNo = ChoiceMenu_NewYesNo(work->bg, &kLowYesNo, kFrameTile, kFramePalette, ClubMatch_Heap());
    }
    work->state = 64;
    return kStay;
}

s32 ClubRoom_AnswerVoice(ClubMatchWork *work, s32)
{
    const u32 f = Faced(work);
    const ClubStatusRecord *record = FacedRecord(work, f);
    // Each way out before RunQuestion has to call this, or the question would stay on the screen
    // and OpenQuestion could not make a new one.
    auto freeQuestion = [work] {
        if (work->yesNo != nullptr) {
            ChoiceMenu_FreeYesNo(work->yesNo, ClubMatch_Heap());
            work->yesNo = nullptr;
        }
    };
    if (!HasCharacter(work, f) || record == nullptr || ClubMatch_GetEffectiveStatus(work, record) != work->talkStatus
        || record->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] != work->talkVoice) {
        freeQuestion();
        Say(work, static_cast<s32>(f) - 1, 16, 29);
        return kStay;
    }
    if (Calls()->getOnlineStep() > 2) {
        freeQuestion();
        Say(work, static_cast<s32>(f) - 1, 18, 29);
        Calls()->restartMatching();
        return kStay;
    }
    if (LinkError()) {
        freeQuestion();
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    const Answer answer = RunQuestion(work);
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    if (answer == ANSWER_YES) {
        const u32 d = ClubStatus_GetCounterpart(work->talkStatus);
        // The friend is tested before the own voice is flipped, so an unreachable friend does not
        // cause a needless change. ConnectTo tests him once more.
        if (d != CLUB_STATUS_UNAVAILABLE && Calls()->getFriendState(f - 1) == 6) {
            if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
                // The settings differ here, so flipping makes them equal: own 0 with friend 1
                // becomes 1. It has to happen before ConnectTo, which passes the own voice on to
                // the match.
                own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] == 0 ? 1 : 0;
                ClubMatch_PublishOwnStatus(work);
            }
            if (ConnectTo(work, f, d)) {
                Calls()->setTransferMode(0);
                return kStay;
            }
        }
    }
    // Reached by a no and by a failed connection alike. It undoes the joining status from
    // ClubRoom_JoinMenu and the flipped voice.
    ClubMatch_CloseMessage(work);
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
        own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_WANTED];
        ClubMatch_PublishOwnStatus(work);
    }
    work->state = 19;
    return kStay;
}

namespace {

void RecordContact(ClubMatchWork *work)
{
    const s32 partner = Calls()->getPartnerIndex();
    if (work->roster != nullptr && partner >= 0 && partner < static_cast<s32>(CLUB_STATUS_FRIENDS)) {
        FriendRoster_SetLastContactDate(work->roster, static_cast<u32>(partner));
    }
}

void FreeQuestion(ClubMatchWork *work)
{
    if (work->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(work->yesNo, ClubMatch_Heap());
        work->yesNo = nullptr;
    }
}

void OpenQuestion(ClubMatchWork *work)
{
    if (work->bg != nullptr && work->yesNo == nullptr) {
        work->yesNo = ChoiceMenu_NewYesNo(work->bg, &kLowYesNo, kFrameTile, kFramePalette, ClubMatch_Heap());
    }
}

// The call's end by the link's step; false when nothing ended it.
bool CallEnded(ClubMatchWork *work)
{
    switch (Calls()->getOnlineStep()) {
    case 5: SayPartner(work, 15, 27); return true;
    case 3: SayPartner(work, 18, 27); return true;
    case 4: SayPartner(work, 19, 27); return true;
    default: return false;
    }
}

// Lies outside the work so that ClubMatch_GetCallIcon can report it. It is updated even when no
// icons are loaded, and it keeps its last value after a call.
u32 sCallIcon = 0;

// The status line's first icon while the partner talks (2) or not (3).
void DrawCallIcon(ClubMatchWork *work)
{
    const u32 icon = Calls()->isPartnerSpeaking() != 0 ? 2 : 3;
    sCallIcon = icon;
    if (work->iconsLoaded != 0 && work->bg != nullptr) {
        ClubIcons_Draw(&work->icons, work->bg, 1, 2, 1, icon, 0);
    }
}

s32 VoiceChatStep(ClubMatchWork *work)
{
    const s32 partner = Calls()->getPartnerIndex();
    // Without an index there is no name to put in, so the message is shown directly and not
    // through SayPartner.
    if (partner < 0) {
        ClubMatch_ShowMessage(work, 19, 0);
        work->state = 27;
        return kStay;
    }
    const u32 c = PartnerStatus(work);
    if (CallEnded(work)) {
        return kStay;
    }
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    // Idle is allowed besides calling because the two sides do not switch together: the caller can
    // be in the chat before the called friend has set his own status in ClubRoom_BeingCalled.
    if (c == CLUB_STATUS_IDLE || c == CLUB_STATUS_CALLING) {
        if (NewAOrB()) {
            SayPartner(work, 20, 25);
        } else {
            DrawCallIcon(work);
        }
        return kStay;
    }
    SayPartner(work, 16, 27);
    return kStay;
}

} // namespace

u32 ClubMatch_GetCallIcon()
{
    return sCallIcon;
}

s32 ClubRoom_BeingCalled(ClubMatchWork *work, s32)
{
    SayPartner(work, 14, 23);
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_CALLING);
    RecordContact(work);
    return kStay;
}

s32 ClubRoom_Answered(ClubMatchWork *work, s32)
{
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    const s32 partner = Calls()->getPartnerIndex();
    if (partner < 0) {
        ClubMatch_ShowMessage(work, 19, 0);
        work->state = 27;
        return kStay;
    }
    const u32 c = PartnerStatus(work);
    if (c != CLUB_STATUS_IDLE && c != CLUB_STATUS_CALLING) {
        SayPartner(work, 16, 27);
        return kStay;
    }
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    // The first press only closes the message. It returns here, so the same press cannot also open
    // the question about hanging up.
    if (NewAOrB()) {
        ClubMatch_CloseMessage(work);
        work->state = 24;
        return kStay;
    }
    const u32 before = work->state;
    VoiceChatStep(work);
    // VoiceChatStep runs here to notice the end of the call and to draw the icon. If it moved on
    // to a message or an error, that state is kept; otherwise this one goes on until A or B is
    // pressed.
    if (work->state == 24 || work->state == before) {
        work->state = 23;
    }
    return kStay;
}

s32 ClubRoom_VoiceChat(ClubMatchWork *work, s32)
{
    if (work->room != nullptr && work->panels != nullptr) {
        Calls()->refreshRoom(&work->presence, work->room, work->panels, ClubMatch_Heap());
    }
    return VoiceChatStep(work);
}

s32 ClubRoom_AskHangUp(ClubMatchWork *work, s32)
{
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    RecordContact(work);
    OpenQuestion(work);
    work->state = 26;
    return kStay;
}

s32 ClubRoom_AnswerHangUp(ClubMatchWork *work, s32)
{
    const Answer answer = RunQuestion(work);
    if (answer == ANSWER_NONE) {
        // The partner can leave while the question is open. Then no cancel is sent, as nobody is
        // there to get it, and the question is freed before the room is set up again.
        if (Calls()->getOnlineStep() > 3 || Calls()->isPlayerConnected(0) == 0) {
            ClubMatch_CloseMessage(work);
            ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
            FreeQuestion(work);
            work->connectingFriend = -1;
            work->countdown = 20;
            work->state = 65;
        } else if (LinkError()) {
            FreeQuestion(work);
            ClubMatch_HandleOnlineError(work);
        }
        return kStay;
    }
    ClubMatch_CloseMessage(work);
    if (answer == ANSWER_NO) {
        work->state = 24;
        return kStay;
    }
    // An error is looked for again after a yes, because the cancel below is sent over the link.
    if (LinkError()) {
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    Calls()->sendCancel();
    work->connectingFriend = -1;
    work->countdown = 20;
    work->state = 65;
    return kStay;
}

s32 ClubRoom_AfterPartnerLeft(ClubMatchWork *work, s32)
{
    // Waits for A or B without a time limit, unlike MessageThenBack, which goes on by itself.
    if (ClubMatch_IsPrinting(work) || !NewAOrB()) {
        return kStay;
    }
    ClubMatch_CloseMessage(work);
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    Calls()->restartMatching();
    work->countdown = 20;
    work->state = 65;
    return kStay;
}

s32 ClubRoom_AskAgain(ClubMatchWork *work, s32)
{
    // The question appears only after sync point 16, so neither side can answer while the other is
    // still on its way back.
    if (Calls()->isSyncReached(16) == 0) {
        return kStay;
    }
    Calls()->setErrorCheck(0, 1);
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    OpenQuestion(work);
    work->state = 62;
    return kStay;
}

s32 ClubRoom_AnswerAgain(ClubMatchWork *work, s32)
{
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    // Tested before the answer is read, so a yes cannot start a new round with a partner who has
    // already left.
    if (Calls()->isMatchStarting() != 0 || Calls()->getOnlineStep() > 2) {
        FreeQuestion(work);
        ClubMatch_ShowMessage(work, 101, 0);
        work->state = 28;
        return kStay;
    }
    if (LinkError()) {
        FreeQuestion(work);
        ClubMatch_HandleOnlineError(work);
        return kStay;
    }
    const Answer answer = RunQuestion(work);
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    if (answer == ANSWER_NO) {
        ClubMatch_CloseMessage(work);
        Calls()->deleteInfo();
        Calls()->sendCancel();
        work->countdown = 20;
        work->state = 65;
    } else {
        ClubMatch_ShowMessage(work, 138, 0);
        ClubMatch_AddWaitIcon(work);
        // Sends the pair through the whole handshake again. The mark selects message 101 in
        // ClubRoom_Handshake13 if the partner drops out, and the count of 30 leads to its first
        // sync point.
        work->repeat = 1;
        work->countdown = 30;
        work->state = 49;
    }
    // Fetched again before the own record is looked up, so that the new round compares statuses
    // from the current table.
    work->statusTable = Calls()->getClubStatusTable();
    if (ClubStatusRecord *own = ClubMatch_OwnRecord(work); own != nullptr) {
        own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_WANTED];
    }
    return kStay;
}
