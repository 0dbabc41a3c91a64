// The club matching application's states that connect, build the room,
// recover from online errors and leave the club; the room's own states are
// in club_match_room_states.cpp.
#include "game/online_club/club_match_calls.h"
#include "game/online_club/club_match_work.h"
#include "game/online_club/online_club_session.h"
#include "game/online_club/club_panels.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/link/friend_roster.h"
#include "game/data/link/mail_block.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/save/save_data.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

// Handler return values: kStay asks to be called again with whatever work->state now holds, and
// kEnd finishes the application. A handler never calls the next one; it writes the next table
// index into work->state, and leaving that untouched repeats the same handler, which is how the
// waits and polls below work.
constexpr u32 kStay = 1;
constexpr u32 kEnd = 2;
constexpr u16 kStandardFrameTile = 473;
constexpr u8 kStandardFramePalette = 11;
constexpr u32 kConnectMusic = 1175;
constexpr u32 kSceneClub = 11;
constexpr u32 kNewAppearanceSet = 97;

const WindowTemplate kLowYesNo = { 2, 25, 13, 6, 4, 13, 277 };
const WindowTemplate kFirstYesNo = { 2, 25, 13, 6, 4, 13, 81 };
// The tile numbers of this question and of the status frame run back to back: 393 + 6 x 4 tiles
// gives 417, where kStatusFrame starts, and 417 + 28 x 2 gives 473, which is kStandardFrameTile.
// Enlarging either window or moving its base makes it run into its neighbour.
const WindowTemplate kUpperYesNo = { 1, 25, 19, 6, 4, 13, 393 };
const WindowTemplate kStatusLine = { 3, 1, 1, 28, 2, 13, 402 };
const WindowTemplate kStatusFrame = { 1, 1, 1, 28, 2, 13, 417 };

// Main layers 0-3.
constexpr u8 kAskPriorities[4] = { 3, 0, 1, 0 };
// Differs from kAskPriorities only in layers 1 and 2, which trade the values 0 and 1. Layer 1
// carries the kUpperYesNo questions, so the ask set is applied when those open and this one when
// connecting goes on.
constexpr u8 kConnectPriorities[4] = { 3, 1, 0, 0 };

// ANSWER_NONE means the menu is still open, so callers must stay in their state and ask again on
// the next call.
enum Answer { ANSWER_NONE, ANSWER_YES, ANSWER_NO };

const ClubMatchCalls *Calls()
{
    return ClubMatch_Calls();
}

bool NewAOrB()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Makes the question that RunYesNo polls from the following state. Only one can be open at a time,
// as work->yesNo holds a single menu.
void OpenYesNo(ClubMatchWork *work, const WindowTemplate &place, u8 cursor)
{
    // Without a background nothing is created and work->yesNo stays null, so the polling state
    // takes the No branch instead of waiting for ever.
    if (work->bg == nullptr || work->yesNo != nullptr) {
        return;
    }
    work->yesNo = cursor == 0
        ? ChoiceMenu_NewYesNo(work->bg, &place, kStandardFrameTile, kStandardFramePalette, ClubMatch_Heap())
        : ChoiceMenu_NewYesNoWithPos(work->bg, &place, kStandardFrameTile, kStandardFramePalette, cursor,
              ClubMatch_Heap());
}

// A question that could not be made reads as no.
Answer RunYesNo(ClubMatchWork *work)
{
    if (work->yesNo == nullptr) {
        return ANSWER_NO;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(work->yesNo, ClubMatch_Heap());
    if (answer == MENU_NOTHING_CHOSEN) {
        return ANSWER_NONE;
    }
    // The menu has given its answer and must not be processed again. Clearing the pointer also
    // lets a caller open a follow-up question in the same call, as AnswerOtherDevice does;
    // OpenYesNo would otherwise return early.
    work->yesNo = nullptr;
    // Choice 0 is Yes; every other result, including a cancel, counts as No.
    return answer == 0 ? ANSWER_YES : ANSWER_NO;
}

// Starting a link yields a new status table, so work->statusTable is replaced here and pointers
// into the previous table must not be kept. The callers then go to state 14, which leads to the
// polling in Connecting.
void StartClubLink(ClubMatchWork *work)
{
    work->statusTable = Calls()->startClubLink(work->save, CLUB_STATUS_TABLE_SIZE);
    ClubMatch_ShowMessage(work, 23, 1);
    ClubMatch_AddWaitIcon(work);
}

bool LinkFailed()
{
    // Step 3 counts as a failure even when no error is reported.
    return Calls()->isError() != 0 || Calls()->getOnlineStep() == 3;
}

void ClearMainLayer3(ClubMatchWork *work)
{
    if (work->bg != nullptr) {
        Bg_ClearTilemap(work->bg, 3);
    }
}

// Clears the window on screen before removing it. The in-use test allows Reconnect to run whether
// or not the room, and with it the status windows, was ever built.
void RemoveWindowIfUsed(Window *window)
{
    if (Window_IsInUse(window)) {
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

// Steps 3 and 4 of the connecting state, shared by the roster save's.
s32 ConnectTail(ClubMatchWork *work)
{
    if (Calls()->isMatchStarting() != 0) {
        // A new identity goes through the registration message first. AfterRegistration then fills
        // the status and builds the present list itself when there are friends to meet, so that
        // work is not done here.
        if (work->newIdentity != 0) {
            work->state = 16;
        } else {
            ClubMatch_FillOwnStatus(work, CLUB_STATUS_IDLE);
            ClubMatch_BuildPresentList(work);
            work->state = ClubMatch_ReturnToRoom(work);
        }
    } else if (LinkFailed()) {
        ClubMatch_HandleOnlineError(work);
    }
    return kStay;
}

// Handles entry while the online service is already running. The partner index and status table
// are taken from the running service instead of starting a link, and the own status decides
// between restarting the matching and asking whether to go on.
s32 StartAfterActivity(ClubMatchWork *work)
{
    ClubMatch_SetFriendNameSlot(work, Calls()->getPartnerIndex());
    work->statusTable = Calls()->getClubStatusTable();
    ClubStatusRecord *own = ClubMatch_OwnRecord(work);
    if (own != nullptr) {
        own->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = own->bytes[CLUB_STATUS_AT_VOICE_WANTED];
    }
    // The status has to be read before the branch below sets it to idle, since it chooses the
    // branch. For example, 24 lies within 22 to 27, so matching restarts and state 65 waits; a
    // status outside the list leads to message 77 and state 61.
    const u32 s = ClubMatch_GetEffectiveStatus(work, own);
    if (s == CLUB_STATUS_JOIN_TRADE || s == 18 || s == 19 || s == 20 || (s >= 22 && s <= 27)) {
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
        Calls()->deleteInfo();
        Calls()->restartAfterActivity();
        // The table is fetched again after the restart and the own record looked up anew, because
        // the earlier pointer belongs to the table from before the restart.
        work->statusTable = Calls()->getClubStatusTable();
        if (ClubStatusRecord *again = ClubMatch_OwnRecord(work); again != nullptr) {
            again->bytes[CLUB_STATUS_AT_VOICE_ACTIVE] = again->bytes[CLUB_STATUS_AT_VOICE_WANTED];
        }
        work->countdown = 20;
        work->state = 65;
        return kStay;
    }
    ClubMatch_ShowMessage(work, 77, 0);
    Calls()->setErrorCheck(1, 1);
    Calls()->startSync(16);
    work->state = 61;
    return kStay;
}

// Chooses one of four ways in: a running service goes to StartAfterActivity, a profile of this
// device to state 1, a profile of another device to state 3, and no profile to state 6, whose
// question is opened here at once.
s32 Start(ClubMatchWork *work, s32)
{
    if (Calls()->isOnlineService() != 0) {
        return StartAfterActivity(work);
    }
    Sound_SetSceneAndPlayBgm(kSceneClub, kConnectMusic, 1);
    ClubMatch_DrawTitle(work);
    if (Calls()->hasProfile(work->roster) != 0) {
        if (Calls()->isProfileOfThisDevice(work->roster) != 0) {
            ClubMatch_ShowMessage(work, 17, 1);
            work->state = 1;
        } else {
            ClubMatch_ShowSystemMessage(work, 20);
            work->state = 3;
        }
        return kStay;
    }
    ClubMatch_SetPriorities(kAskPriorities);
    ClubMatch_ShowSystemMessage(work, 18);
    OpenYesNo(work, kUpperYesNo, 0);
    work->state = 6;
    return kStay;
}

// The question waits until the message has finished printing, so the menu does not appear over
// half-written text.
s32 AskKnown(ClubMatchWork *work, s32)
{
    if (!ClubMatch_IsPrinting(work)) {
        OpenYesNo(work, kFirstYesNo, 0);
        work->state = 2;
    }
    return kStay;
}

s32 AnswerKnown(ClubMatchWork *work, s32)
{
    switch (RunYesNo(work)) {
    case ANSWER_NONE:
        break;
    case ANSWER_NO:
        work->state = 34;
        break;
    case ANSWER_YES:
        StartClubLink(work);
        // State 14 sets the connect priorities, which this route has not done yet.
        work->state = 14;
        break;
    }
    return kStay;
}

s32 AskOtherDevice(ClubMatchWork *work, s32)
{
    if (NewAOrB()) {
        ClubMatch_ShowSystemMessage(work, 21);
        ClubMatch_SetPriorities(kAskPriorities);
        // The cursor starts on choice 1, which is No, so pressing A without moving declines. The
        // second confirmation below does the same.
        OpenYesNo(work, kUpperYesNo, 1);
        work->state = 4;
    }
    return kStay;
}

s32 AnswerOtherDevice(ClubMatchWork *work, s32)
{
    const Answer answer = RunYesNo(work);
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    // The system window is closed for either answer: No leaves through state 34, and Yes opens a
    // second message in its place.
    ClubMatch_CloseSystemWindow(work);
    if (answer == ANSWER_NO) {
        work->state = 34;
        return kStay;
    }
    ClubMatch_ShowSystemMessage(work, 22);
    OpenYesNo(work, kUpperYesNo, 1);
    work->state = 5;
    return kStay;
}

// A new identity has no friends yet: what was kept for the old one goes.
s32 ConfirmNewIdentity(ClubMatchWork *work, s32)
{
    const Answer answer = RunYesNo(work);
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    ClubMatch_SetPriorities(kConnectPriorities);
    ClubMatch_CloseSystemWindow(work);
    if (answer == ANSWER_NO) {
        work->state = 34;
        return kStay;
    }
    if (work->roster != nullptr) {
        FriendRoster_Clear(work->roster);
    }
    if (work->save != nullptr) {
        MailSettings_Reset(work->save);
        FacilityData_ClearFriendRecords(SaveData_GetFacilityData(work->save));
    }
    StartClubLink(work);
    // Remembered until matching starts, when ConnectTail uses it to go to state 16 instead of
    // straight to the room.
    work->newIdentity = 1;
    work->state = 14;
    return kStay;
}

// Follows the same route as ConfirmNewIdentity but erases nothing, as there was no profile before.
s32 AnswerNoProfile(ClubMatchWork *work, s32)
{
    const Answer answer = RunYesNo(work);
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    ClubMatch_SetPriorities(kConnectPriorities);
    ClubMatch_CloseSystemWindow(work);
    if (answer == ANSWER_NO) {
        work->state = 34;
        return kStay;
    }
    StartClubLink(work);
    work->newIdentity = 1;
    work->state = 14;
    return kStay;
}

s32 ErrorReconnectable(ClubMatchWork *work, s32)
{
    // Button presses are ignored until the countdown has run out, so a press made as the error
    // appears does not dismiss it unread.
    if (work->countdown > 0) {
        work->countdown--;
        return kStay;
    }
    if (NewAOrB()) {
        ClubMatch_CloseSystemWindow(work);
        ClubMatch_ShowMessage(work, 88, 0);
        work->state = 11;
    }
    return kStay;
}

s32 AskReconnect(ClubMatchWork *work, s32)
{
    if (!ClubMatch_IsPrinting(work)) {
        OpenYesNo(work, kLowYesNo, 0);
        work->state = 12;
    }
    return kStay;
}

// Both answers close the link, and neither waits for it here: No goes to End and Yes to Reconnect,
// and each of those polls until the link is gone.
s32 AnswerReconnect(ClubMatchWork *work, s32)
{
    const Answer answer = RunYesNo(work);
    if (answer == ANSWER_NONE) {
        return kStay;
    }
    if (answer == ANSWER_NO) {
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
        Calls()->closeOnlineLink();
        Calls()->deleteInfo();
        work->result = CLUB_RESULT_LEAVE;
        work->state = 34;
    } else {
        Calls()->closeOnlineLink();
        ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
        work->state = 13;
    }
    ClubMatch_CloseMessage(work);
    return kStay;
}

// The old link must be gone (its driver stopped, its state object freed)
// before a new one can start.
s32 Reconnect(ClubMatchWork *work, s32)
{
    if (Calls()->isDriverStarted() != 0 || Calls()->linkExists() != 0) {
        return kStay;
    }
    if (work->room != nullptr) {
        // Both screens are set to black before the room is deleted, so its removal is not seen.
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_MAIN, 0);
        ScreenWipe_SetBrightnessToColor(SCREEN_WIPE_SUB, 0);
        Calls()->deleteRoom(work->room);
        work->room = nullptr;
        // The entries belonged to the deleted room. With work->room null as well, BuildRoom
        // creates the room afresh and adds the player again.
        std::memset(work->characters, 0, sizeof work->characters);
    }
    if (work->panels != nullptr) {
        Calls()->deletePanels(work->panels);
        // BuildRoom makes panels only when this is null. The old ones were given the old status
        // table and room, so they have to be replaced along with those.
        work->panels = nullptr;
    }
    RemoveWindowIfUsed(&work->titleWindow);
    RemoveWindowIfUsed(&work->statusLine);
    RemoveWindowIfUsed(&work->statusFrame);
    ClearMainLayer3(work);
    if (work->bg != nullptr) {
        ClubMatch_LoadMainGraphics(work);
    }
    ClubPulse_Enable(work, true);
    work->resetBrightness = 1;
    // Forgets who was present and the last status and voice values, so the new connection is not
    // compared with leftovers of the old one.
    std::memset(work->present, 0, sizeof work->present);
    std::memset(work->previousPresent, 0, sizeof work->previousPresent);
    std::memset(work->lastStatus, 0, sizeof work->lastStatus);
    std::memset(work->lastVoice, 0, sizeof work->lastVoice);
    ClubMatch_DrawTitle(work);
    StartClubLink(work);
    work->state = 14;
    return kStay;
}

// Lasts a single call. The known-profile and reconnect routes arrive without having set these
// priorities; for the other routes it repeats the same setting.
s32 ConnectPriorities(ClubMatchWork *work, s32)
{
    ClubMatch_SetPriorities(kConnectPriorities);
    work->state = 15;
    return kStay;
}

s32 Connecting(ClubMatchWork *work, s32)
{
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    if (Calls()->isRosterSaveRequested() != 0) {
        ClubMatch_ShowMessage(work, 30, 1);
        ClubMatch_AddWaitIcon(work);
        work->state = 69;
    }
    return ConnectTail(work);
}

s32 NewIdentityDone(ClubMatchWork *work, s32)
{
    ClubMatch_CloseMessage(work);
    ClubMatch_ShowSystemMessage(work, 19);
    // Cleared once the registration has been announced. If it stayed set, a later reconnect would
    // pass through ConnectTail and show the message again.
    work->newIdentity = 0;
    work->state = 17;
    return kStay;
}

// After the button press there are three ways on. An entry made only to register closes the link
// and ends with its own result, a roster with friends goes to the room, and a missing or empty
// roster disconnects through state 59.
s32 AfterRegistration(ClubMatchWork *work, s32)
{
    if (!NewAOrB()) {
        return kStay;
    }
    if (work->entryKind == CLUB_KIND_REGISTER) {
        work->result = CLUB_RESULT_REGISTERED;
        Calls()->closeOnlineLink();
        work->state = 34;
    } else if (work->roster != nullptr && FriendRoster_CountFriends(work->roster) > 0) {
        ClubMatch_FillOwnStatus(work, CLUB_STATUS_IDLE);
        ClubMatch_BuildPresentList(work);
        work->state = ClubMatch_ReturnToRoom(work);
        ClubMatch_CloseSystemWindow(work);
    } else {
        ClubMatch_ShowMessage(work, 26, 1);
        work->countdown = 1;
        work->state = 59;
    }
    return kStay;
}

// Each window is tested separately, so calling this again adds neither twice. After Reconnect has
// removed them, the next BuildRoom brings both back.
void OpenStatusLine(ClubMatchWork *work)
{
    if (work->bg == nullptr) {
        return;
    }
    if (!Window_IsInUse(&work->statusLine)) {
        Window_AddFromTemplate(work->bg, &work->statusLine, &kStatusLine);
    }
    if (!Window_IsInUse(&work->statusFrame)) {
        Window_AddFromTemplate(work->bg, &work->statusFrame, &kStatusFrame);
        Window_FillColor(&work->statusFrame, 15);
        WindowFrame_DrawStandard(&work->statusFrame, 0, kStandardFrameTile, kStandardFramePalette);
        Window_PutAndCopy(&work->statusFrame);
    }
}

// Builds whatever is missing and keeps what exists: icons, room and panels are each guarded by
// their own flag or pointer. It therefore serves both the first entry and a rebuild after
// Reconnect.
s32 BuildRoom(ClubMatchWork *work, s32)
{
    // Waits for the wipe to finish and then for the service to be waiting for partners. An error
    // also ends the second wait; otherwise a failed link would hold the screen here for good.
    if (!ScreenWipe_IsDone() || (Calls()->isOnlineWaiting() == 0 && Calls()->isError() == 0)) {
        return kStay;
    }
    Calls()->setFriendFilter(OnlineClub_IsMatchingPartner);
    ClubPulse_Enable(work, false);
    if (work->iconsLoaded == 0 && work->bg != nullptr) {
        ClubIcons_Load(&work->icons, work->bg, nullptr, ClubMatch_Heap());
        work->iconsLoaded = 1;
    }
    ClubMatch_ResetVoiceActive(work);
    ClubMatch_CloseMessage(work);
    ClearMainLayer3(work);
    if (work->room == nullptr) {
        // Counted only when the room is created, so the room and the presence data below are set
        // up with the same number of slots. Without a roster it is 0.
        work->usedSlots = work->roster != nullptr ? FriendRoster_GetUsedSlotCount(work->roster) : 0;
        const ClubStatusRecord *own = ClubMatch_OwnRecord(work);
        // The own record's gender byte chooses the appearance set: nonzero gives 97, while zero or
        // a missing record gives 0. The room and the player's character must receive the same set.
        const u32 set = own != nullptr && own->bytes[CLUB_STATUS_AT_GENDER] != 0 ? kNewAppearanceSet : 0;
        work->room = work->bg != nullptr ? Calls()->createRoom(work->bg, work->usedSlots, set, ClubMatch_Heap())
                                         : nullptr;
        if (work->room != nullptr) {
            work->characters[0] = Calls()->addPlayer(work->room, set);
        }
        ClubPresence_Init(&work->presence, work->usedSlots, Calls()->getFriendState);
    }
    if (work->panels == nullptr && work->bg != nullptr) {
        // Filled after the icons and the room, since the panels take pointers to both. Members not
        // assigned here stay zero, and icons is null when they were not loaded.
        ClubPanelsSource source {};
        source.bg = work->bg;
        source.save = work->save;
        source.roster = work->roster;
        source.statusTable = static_cast<const u8 *>(work->statusTable);
        source.room = work->room;
        source.icons = work->iconsLoaded != 0 ? &work->icons : nullptr;
        source.spriteSystem = work->sprites;
        source.spriteManager = work->spriteManager;
        source.textSprites = work->textSprites;
        work->panels = Calls()->createPanels(&source, ClubMatch_Heap());
    }
    if (work->panels != nullptr) {
        Calls()->redrawPanels(work->panels);
    }
    ClubMatch_CloseMessage(work);
    ClubMatch_BuildPresentList(work);
    OpenStatusLine(work);
    ClubMatch_SetOwnStatus(work, CLUB_STATUS_IDLE);
    ClubMatch_DrawOwnStatus(work);
    Calls()->setServiceClub();
    work->connectingFriend = -1;
    // The fade-in comes after the drawing above, so the room appears complete.
    ClubMatch_StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
    work->state = 19;
    Calls()->setErrorCheck(0, 0);
    return kStay;
}

// The common exit of the leaving routes. It does not close the link itself, only waits for it to
// go, so a state that leaves with a link open must have called closeOnlineLink first.
s32 End(ClubMatchWork *work, s32)
{
    if (Calls()->linkExists() != 0) {
        return kStay;
    }
    ClubMatch_StartWipe(SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    // Slot 72 of the table is null, so no handler may be run after kEnd has been returned.
    work->state = 72;
    return kEnd;
}

s32 ErrorFatal(ClubMatchWork *work, s32)
{
    if (work->countdown > 0) {
        work->countdown--;
        return kStay;
    }
    if (NewAOrB()) {
        ClubMatch_ShowMessage(work, 26, 1);
        // Not a delay: the value 1 tells Disconnect that the link has still to be closed. Each
        // state here that goes to 59 sets it.
        work->countdown = 1;
        work->state = 59;
    }
    return kStay;
}

s32 AskLeave(ClubMatchWork *work, s32)
{
    if (!ClubMatch_IsPrinting(work)) {
        OpenYesNo(work, kLowYesNo, 0);
        work->state = 58;
    }
    return kStay;
}

// No gives control back to the room: the message is closed, the room unlocked and state 19
// resumed. Yes keeps the link for now and lets Disconnect close it once the message is printed.
s32 AnswerLeave(ClubMatchWork *work, s32)
{
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    switch (RunYesNo(work)) {
    case ANSWER_NONE:
        break;
    case ANSWER_NO:
        ClubMatch_CloseMessage(work);
        ClubMatch_UnlockRoom(work);
        work->state = 19;
        break;
    case ANSWER_YES:
        ClubMatch_ShowMessage(work, 26, 1);
        work->countdown = 1;
        work->state = 59;
        break;
    }
    return kStay;
}

s32 Disconnect(ClubMatchWork *work, s32)
{
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    // Closes the link exactly once. The countdown drops to 0 here, so later calls only poll
    // linkExists until it reports nothing.
    if (work->countdown == 1) {
        work->countdown = 0;
        Calls()->closeOnlineLink();
    }
    if (Calls()->linkExists() != 0) {
        return kStay;
    }
    if (work->roster != nullptr) {
        // The roster is compacted only once the link is gone, so its entries do not move while a
        // connection may still refer to them.
        FriendRoster_Compact(work->roster);
    }
    ClubMatch_ShowMessage(work, 27, 1);
    work->countdown = 30;
    work->state = 60;
    return kStay;
}

s32 Disconnected(ClubMatchWork *work, s32)
{
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    // Keeps the message up after it has printed: with the countdown at 30, thirty calls only count
    // down and the next one leaves.
    if (work->countdown > 0) {
        work->countdown--;
        return kStay;
    }
    work->result = CLUB_RESULT_LEAVE;
    ClubMatch_CloseMessage(work);
    work->state = 34;
    return kStay;
}

// Counts down first, 20 calls when coming from StartAfterActivity, then returns to the room as
// soon as the service is waiting for partners.
s32 AfterConnection(ClubMatchWork *work, s32)
{
    if (work->countdown > 0) {
        work->countdown--;
        return kStay;
    }
    if (Calls()->isOnlineWaiting() == 0) {
        if (LinkFailed()) {
            ClubMatch_HandleOnlineError(work);
            return kStay;
        }
        // Player 0 is still connected, so the old connection has not wound down yet. Matching is
        // restarted only after this wait, and a failure has already been sent to the error
        // handling above.
        if (Calls()->getOnlineStep() <= 3 && Calls()->isPlayerConnected(0) != 0) {
            return kStay;
        }
        Calls()->restartMatching();
    }
    work->state = ClubMatch_ReturnToRoom(work);
    return kStay;
}

// Waits for the saving message to print before the save begins. The save then runs in pieces, one
// per call of SavingRoster, so the application keeps running meanwhile.
s32 SaveRoster(ClubMatchWork *work, s32)
{
    if (ClubMatch_IsPrinting(work)) {
        return kStay;
    }
    if (Calls()->isRosterSaveRequested() != 0) {
        if (work->save != nullptr) {
            SaveData_BeginIncrementalSave(work->save, 0);
        }
        work->state = 71;
        return kStay;
    }
    return ConnectTail(work);
}

s32 SavingRoster(ClubMatchWork *work, s32)
{
    if (Calls()->isRosterSaveRequested() != 0) {
        // Results 0 and 1 mean the save is still going; any other value ends it, whether or not it
        // succeeded. Without save data 2 stands in, so the request is cleared at once instead of
        // waiting for a save that never began.
        const s32 saved = work->save != nullptr ? SaveData_ContinueIncrementalSave(work->save) : 2;
        if (saved == 0 || saved == 1) {
            return kStay;
        }
        // Cleared only when the save has ended. From then on this state skips the block and keeps
        // polling the connection through ConnectTail.
        Calls()->clearRosterSaveRequest();
    }
    return ConnectTail(work);
}

} // namespace

// Indexed by work->state, and the handlers write those indices as plain numbers: 34 must stay End
// and 59 Disconnect. Inserting or removing an entry shifts all later ones, so unused numbers keep
// a null slot. Of the numbers written as literals above, only 72 has no handler.
const ClubMatchState kClubMatchStates[CLUB_MATCH_STATES] = {
    Start, AskKnown, AnswerKnown, AskOtherDevice, AnswerOtherDevice, ConfirmNewIdentity, AnswerNoProfile,
    nullptr, nullptr, nullptr, // 7-9
    ErrorReconnectable, AskReconnect, AnswerReconnect, Reconnect, ConnectPriorities, Connecting, NewIdentityDone,
    AfterRegistration, BuildRoom, ClubRoom_Step,
    ClubRoom_AfterVoiceToggle, ClubRoom_Calling, ClubRoom_BeingCalled, ClubRoom_Answered, ClubRoom_VoiceChat,
    ClubRoom_AskHangUp, ClubRoom_AnswerHangUp, ClubRoom_MessageRestart, ClubRoom_AfterPartnerLeft,
    ClubRoom_MessageBack, // 20-29
    nullptr, nullptr, nullptr, nullptr, // 30-33
    End, ErrorFatal,
    ClubRoom_OpenActivities, ClubRoom_Activities, ClubRoom_SubMenu, ClubRoom_AskCancel, ClubRoom_OpenCancel,
    ClubRoom_AnswerCancel, ClubRoom_Talk, ClubRoom_OpenJoinMenu, ClubRoom_JoinMenu, ClubRoom_Joining, // 36-45
    nullptr, nullptr, // 46, 47
    ClubRoom_FriendConnected, ClubRoom_Handshake13, ClubRoom_Handshake14, ClubRoom_HandshakeShared,
    ClubRoom_Handshake15, ClubRoom_Handshake18, // 48-53
    nullptr, nullptr, nullptr, // 54-56
    AskLeave, AnswerLeave, Disconnect, Disconnected,
    ClubRoom_AskAgain, ClubRoom_AnswerAgain, ClubRoom_AskVoice, ClubRoom_AnswerVoice, // 61-64
    AfterConnection,
    nullptr, nullptr, // 66, 67
    ClubRoom_GroupRecruited, SaveRoster, ClubRoom_TimedOut, SavingRoster,
    nullptr, // 72
};
