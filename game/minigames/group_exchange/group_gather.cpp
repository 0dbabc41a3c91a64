// The gathering screen's states, events and the leader's watch over the
// member counts. Drawing goes through group_gather_screen.cpp.
#include "game/minigames/group_exchange/group_gather.h"

#include "game/system/input/input.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string_template.h"

#include <bit>
#include <cstring>

namespace {

// Runs the gathering screen as a numbered state machine, one step a frame. GroupGather_Frame picks
// the work by phase: RunState advances the current state, the member slots are compared with the
// link's profiles, and the leader's WatchMembers reacts to the counts. Link events enter through
// GroupGather_OnEvent and GroupGather_OnMemberArrived, which overwrite the state. Most texts
// follow one pattern: Show prints, state 30 waits for the printer, then nextState takes over.
// GroupGather_Reset must run first, because it fixes the role and the starting counts.
constexpr u32 kLeader = 0;
constexpr u32 kPrinterState = 30;
// The counter is raised before it is compared, so a limit of 31 tested with >= fires on the 31st
// frame after a reset to 0.
constexpr u32 kLeaveFrames = 31;
constexpr u32 kCloseFrames = 61;
constexpr u32 kDissolveFrames = 46;
constexpr s32 kDepartureFrames = 300;
constexpr u32 kDepartureSettle = 60;
constexpr u32 kWipeFramesMax = 120;
// Keys that earn the refusal sound while a question cannot be answered; other keys stay silent.
constexpr u32 kGuardKeys = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_UP | INPUT_KEY_DOWN;

const GroupExchangeLinkOps &Ops()
{
    return GroupExchange_LinkOps();
}

// The role is taken once: a child whose leader vanished may read own id 0
// from a link that is going down.
bool IsLeader(const GroupGather *gather)
{
    return gather->leader != 0;
}

u32 Connected()
{
    return Ops().connectedCount();
}

u32 Profiles()
{
    return GroupExchangeLink_CountProfiles();
}

// A nonzero result ends a retry: state 24 and the arrival announcement repeat their send each
// frame until they get one. The other senders drop the result.
u32 Send(GroupGather *gather, u32 kind, const void *data, u32 length)
{
    return GroupExchangeLink_Send(gather->link, kind, data, length);
}

void SendBusy(GroupGather *gather, u8 busy)
{
    Send(gather, GROUP_MSG_LEADER_BUSY, &busy, 1);
}

// Phase 0 asks for permission to leave; phase 1 follows from LeaveAllowed once the permission has
// held long enough.
void SendLeave(GroupGather *gather, u8 phase)
{
    const GroupLeaveRequest request { static_cast<u8>(Ops().ownId()), 0, phase, 0 };
    Send(gather, GROUP_MSG_LEAVE_REQUEST, &request, sizeof request);
}

// Prints entry n, then waits in state 30 for the printer and enters next.
void Show(GroupGather *gather, u32 entry, u32 next)
{
    GroupGather_Print(gather, entry, false);
    gather->nextState = next;
    gather->state = kPrinterState;
}

// Fills in the name of whichever member linkId names, not just the leader's: arrivals and
// departures use it too. It has to run before the message is printed, because printing formats the
// text from the template.
void SetLeaderName(GroupGather *gather, u32 slot, u32 linkId)
{
    const TrainerInfo *profile = Ops().profile(linkId);
    if (gather->stringTemplate != nullptr && profile != nullptr) {
        StringTemplate_SetPlayerName(gather->stringTemplate, slot, profile);
    }
}

void Refuse(GroupGather *gather)
{
    GroupGather_PlaySound(gather, GROUP_GATHER_REFUSE_SOUND);
}

// Clearing wipeFrames gives the closing wipe its full time limit; the phase change makes
// GroupGather_Frame stop running states and wait for the wipe.
void Close(GroupGather *gather)
{
    gather->wipeFrames = 0;
    GroupGather_StartClosingWipe();
    gather->phase = GROUP_PHASE_CLOSING;
}

// Serves state 3, the idle state. A is tested first and returns, so A and B pressed together count
// as A. The leader's A asks to start and B to dissolve; a child's A does nothing and B asks to
// leave.
void HandleKeys(GroupGather *gather, u32 keys)
{
    GroupExchangeLink *link = gather->link;
    const bool leader = IsLeader(gather);
    if ((keys & INPUT_KEY_A) != 0) {
        if (!leader) {
            return;
        }
        // Starting needs a profile from each expected member, not just a connection: with 4
        // expected and 3 profiles read, the leader hears the refusal sound.
        if (Profiles() == link->expectedMembers && link->leavingMask == 0) {
            Show(gather, 3, 22);
            SendBusy(gather, 1);
            // Holding the limit at the present number of connections leaves no room for a new
            // player while the question is open. Each "no" answer opens it again.
            GroupGather_SetLimit(gather, GROUP_LIMIT_CLOSED);
        } else {
            Refuse(gather);
        }
        return;
    }
    if ((keys & INPUT_KEY_B) != 0) {
        if (!leader) {
            if (link->leaderBusy != 0) {
                Refuse(gather);
            } else {
                Show(gather, 4, 4);
            }
        } else if (Connected() == link->expectedMembers && link->leavingMask == 0) {
            Show(gather, 4, 4);
            SendBusy(gather, 1);
            GroupGather_SetLimit(gather, GROUP_LIMIT_CLOSED);
        } else {
            Refuse(gather);
        }
        return;
    }
    // An idle frame without A or B repeats busy 0, which takes back a busy 1 from WatchMembers
    // once the counts agree again.
    if (leader && gather->busy == 0 && Connected() == link->expectedMembers) {
        SendBusy(gather, 0);
    }
}

// Answers to the yes/no questions; guarded while the counts are unsettled.
void AnswerLeave(GroupGather *gather, u32 keys)
{
    GroupExchangeLink *link = gather->link;
    const bool leader = IsLeader(gather);
    // The question stays on the screen, but its menu is not read while the leader is busy (child)
    // or a member's leaving is unresolved (leader).
    if ((!leader && link->leaderBusy != 0) || (leader && link->leavingMask != 0)) {
        if ((keys & kGuardKeys) != 0) {
            Refuse(gather);
        }
        return;
    }
    if (Profiles() != Connected()) {
        return;
    }
    const u32 answer = GroupGather_ReadYesNo(gather, keys);
    if (answer == 0) {
        return;
    }
    if (answer == 2) {
        if (leader) {
            SendBusy(gather, 0);
            GroupGather_SetLimit(gather, GROUP_LIMIT_OPEN);
        }
        // Passing through the printer state to state 0 lets that state choose the idle message
        // afresh.
        gather->nextState = 0;
        gather->state = kPrinterState;
        return;
    }
    // The leader is asked a second time: entry 14 leads to state 11, whose menu AnswerDissolve
    // reads in state 12.
    if (leader) {
        Show(gather, 14, 11);
        return;
    }
    SendLeave(gather, 0);
    // While set, OnEvent ignores other members' departures, so they cannot pull this child out of
    // its own leaving. State 6 does nothing by itself; the link's answer moves it to 7 or 8.
    gather->leavePending = 1;
    gather->state = 6;
}

// True means the menu must not be read this frame. With 4 expected and 3 profiles it holds until
// the profile returns or WatchMembers lowers the expected count.
bool LeaderGuard(GroupGather *gather, u32 keys)
{
    if (Profiles() != gather->link->expectedMembers || gather->link->leavingMask != 0) {
        if ((keys & kGuardKeys) != 0) {
            Refuse(gather);
        }
        return true;
    }
    return false;
}

void AnswerDissolve(GroupGather *gather, u32 keys)
{
    if (LeaderGuard(gather, keys)) {
        return;
    }
    const u32 answer = GroupGather_ReadYesNo(gather, keys);
    if (answer == 2) {
        gather->state = 0;
        SendBusy(gather, 0);
        GroupGather_SetLimit(gather, GROUP_LIMIT_OPEN);
    } else if (answer == 1) {
        // Both roles dissolve through state 13: the leader enters it here, and OnEvent enters it
        // on a dissolved event.
        gather->state = 13;
        Send(gather, GROUP_MSG_DISSOLVED, nullptr, 0);
        SetLeaderName(gather, 0, kLeader);
    }
}

void AnswerStart(GroupGather *gather, u32 keys)
{
    if (LeaderGuard(gather, keys)) {
        return;
    }
    const u32 answer = GroupGather_ReadYesNo(gather, keys);
    if (answer == 2) {
        SendBusy(gather, 0);
        GroupGather_SetLimit(gather, GROUP_LIMIT_OPEN);
        gather->nextState = 0;
        gather->state = kPrinterState;
    } else if (answer == 1) {
        gather->state = 24;
        Ops().setBeacon(GROUP_BEACON_CLOSED);
    }
}

// The permission has to stay valid for 31 frames in a row. With permitted, connected and profile
// counts all 4, the final request goes out on the 31st frame; if a fifth player links on frame 20,
// the attempt is dropped through state 8.
void LeaveAllowed(GroupGather *gather)
{
    const u32 permitted = gather->link->permittedCount;
    if (permitted == Connected() && permitted == Profiles()) {
        if (++gather->counter >= kLeaveFrames) {
            SendLeave(gather, 1);
            gather->counter = 0;
            gather->state = 9;
        }
        return;
    }
    gather->counter = 0;
    gather->state = 8;
}

// Holds the departure message during states 20 and 21. A rememberedCount of -1 means the wait may
// end: either the connection count differs from the one stored in state 19, or the timer ran out.
void Departure(GroupGather *gather)
{
    const u32 connected = Connected();
    if (gather->rememberedCount >= 0 && static_cast<u32>(gather->rememberedCount) != connected) {
        gather->rememberedCount = -1;
    }
    if (gather->state == 20) {
        gather->counter = 0;
        gather->state = 21;
        return;
    }
    // Starting from 300, the timer first falls below 0 on the 301st frame of state 21, so a count
    // that stays the same still ends the wait.
    if (--gather->departureTimer < 0) {
        gather->rememberedCount = -1;
    }
    // Both conditions are needed: a count that changes on frame 10 still leaves the message
    // standing until the counter reaches 61.
    if (++gather->counter > kDepartureSettle && gather->rememberedCount < 0) {
        gather->state = 0;
        if (IsLeader(gather)) {
            GroupGather_SetLimit(gather, GROUP_LIMIT_OPEN);
        }
    }
}

// Returns the phase as it stands after the step. Close may have changed it inside a state, and
// since GroupGather_Frame stores the result back into phase, returning anything else would lose
// the closing.
u32 RunState(GroupGather *gather, u32 keys)
{
    GroupExchangeLink *link = gather->link;
    const bool leader = IsLeader(gather);
    switch (gather->state) {
    // State 0 chooses the idle message. A leader with nobody connected prints nothing and goes
    // straight to the key state.
    case 0:
        Ops().setErrorCheck(0, 1);
        if (!leader) {
            Show(gather, 8, 3);
        } else if (Connected() > 1) {
            Show(gather, 2, 3);
        } else {
            gather->state = 3;
        }
        break;
    // States 1 and 2 follow an arrival during idling: the message in progress finishes, then busy
    // 0 lifts the busy 1 sent by GroupGather_OnMemberArrived.
    case 1:
        if (!GroupGather_IsPrinting(gather)) {
            gather->state = 2;
        }
        break;
    case 2:
        SendBusy(gather, 0);
        gather->state = 3;
        break;
    case 3:
        HandleKeys(gather, keys);
        break;
    // Each question state is followed by its answer state, so the increment turns 4 into 5, 11
    // into 12 and 22 into 23. Renumbering one of a pair breaks the step.
    case 4:
    case 11:
    case 22:
        GroupGather_OpenYesNo(gather);
        gather->state++;
        break;
    case 5:
        AnswerLeave(gather, keys);
        break;
    case 6:
        break;
    case 7:
        LeaveAllowed(gather);
        break;
    case 8:
        gather->leavePending = 0;
        gather->nextState = 0;
        gather->state = kPrinterState;
        break;
    case 9:
        Show(gather, 5, 10);
        break;
    // The states leading here leave the counter at 0, so the closing wipe starts on the 61st
    // frame.
    case 10:
        if (++gather->counter >= kCloseFrames) {
            Close(gather);
        }
        break;
    case 12:
        AnswerDissolve(gather, keys);
        break;
    case 13:
        if (leader) {
            Show(gather, 5, 14);
        } else {
            SetLeaderName(gather, 0, kLeader);
            Show(gather, 16, 14);
        }
        gather->counter = 0;
        break;
    case 14:
        if (++gather->counter >= kDissolveFrames) {
            gather->state = 15;
        }
        break;
    case 15:
        Ops().startSync(GROUP_GATHER_DISSOLVE_SYNC);
        gather->state = 16;
        break;
    case 16:
        if (Ops().syncReached(GROUP_GATHER_DISSOLVE_SYNC) != 0) {
            Ops().setErrorCheck(0, 0);
            Close(gather);
        }
        break;
    // Entered from WatchMembers when the leader is left alone. The running text finishes, entry 9
    // is printed, and state 18 waits for its end before the closing delay.
    case 17:
        if (!GroupGather_IsPrinting(gather)) {
            GroupGather_Print(gather, 9, false);
            gather->state = 18;
        }
        break;
    case 18:
        if (!GroupGather_IsPrinting(gather)) {
            gather->counter = 0;
            gather->state = 10;
        }
        break;
    // The text appears at once because an event can land here in the middle of another message.
    // The count stored here is what Departure compares with; the name in the text was set by
    // OnEvent.
    case 19:
        GroupGather_StopPrinter(gather);
        GroupGather_Print(gather, 15, true);
        if (leader) {
            GroupGather_SetLimit(gather, GROUP_LIMIT_CLOSED);
        }
        gather->rememberedCount = static_cast<s32>(Connected());
        gather->departureTimer = kDepartureFrames;
        gather->state = 20;
        break;
    case 20:
    case 21:
        Departure(gather);
        break;
    case 23:
        AnswerStart(gather, keys);
        break;
    // The start message is sent again each frame until the link takes it; the screen cannot go on
    // to state 31 from here before that.
    case 24:
        if (Send(gather, GROUP_MSG_START, nullptr, 0) != 0) {
            gather->state = 31;
        }
        break;
    case kPrinterState:
        if (!GroupGather_IsPrinting(gather)) {
            gather->counter = 0;
            gather->state = gather->nextState;
        }
        break;
    // The leader comes from state 24, a member through the start event. Result 1 is set nowhere
    // else, so other endings report that no group was formed.
    case 31:
        Ops().setBeacon(GROUP_BEACON_CLOSED);
        gather->result = 1;
        Close(gather);
        break;
    default:
        // States 25-29 are not used; a stray one ends like a departure.
        gather->counter = 0;
        gather->state = 10;
        break;
    }
    (void)link;
    return gather->phase;
}

// Last frame's values are kept before the new ones are read. The trainer id is compared as well,
// since another player may take a link id with no empty frame between: a profile on both frames
// but id 7 and then 9 counts as an appearance.
void DetectMemberChanges(GroupGather *gather)
{
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        GroupGatherSlot &slot = gather->slots[id];
        slot.lastProfile = slot.profile;
        slot.lastTrainerId = slot.trainerId;
        slot.profile = Ops().profile(id);
        slot.trainerId = slot.profile != nullptr ? slot.profile->id : 0;
        const bool had = slot.lastProfile != nullptr;
        const bool has = slot.profile != nullptr;
        if (has && (!had || slot.trainerId != slot.lastTrainerId)) {
            slot.present = 1;
            slot.change = GROUP_SLOT_APPEARED;
            gather->slotsChanged = 1;
        } else if (!has && had) {
            slot.present = 0;
            slot.change = GROUP_SLOT_GONE;
            gather->slotsChanged = 1;
        }
    }
}

// Uses up each slot's change, so a sprite is set once per change and not every frame. Several
// appearances in one frame share one sound.
void UpdateMemberSprites(GroupGather *gather)
{
    const u32 own = Ops().ownId();
    bool appeared = false;
    for (u32 id = 0; id < GROUP_EXCHANGE_MEMBERS; id++) {
        GroupGatherSlot &slot = gather->slots[id];
        const u32 gender = slot.profile != nullptr ? (slot.profile->gender & 1) : 0;
        if (slot.change == GROUP_SLOT_APPEARED) {
            // Another member's pair is 27 + 2 * id to appear and the next number to go, so id 2
            // uses 31 and 32. The own sprite uses 38 or 40 by gender, then 39 or 41, and passes no
            // profile, so no picture is copied for it.
            const u32 animation = id == own ? 2 * gender + 38 : 2 * id + 27;
            GroupGather_ShowSlotSprite(gather, id, animation, id == own ? nullptr : slot.profile);
            slot.shownAnimation = static_cast<u8>(animation);
            slot.visible = 1;
            slot.change = GROUP_SLOT_SHOWN;
            appeared = true;
        } else if (slot.change == GROUP_SLOT_GONE) {
            // The current profile is already null here, so the gender comes from the previous one.
            const u32 lastGender = slot.lastProfile != nullptr ? (slot.lastProfile->gender & 1) : 0;
            const u32 animation = id == own ? 2 * lastGender + 39 : 2 * id + 28;
            GroupGather_ShowSlotSprite(gather, id, animation, nullptr);
            slot.shownAnimation = static_cast<u8>(animation);
            slot.change = GROUP_SLOT_IDLE;
        }
    }
    if (appeared) {
        GroupGather_PlaySound(gather, GROUP_GATHER_APPEAR_SOUND);
    }
}

u32 WatchMembers(GroupGather *gather)
{
    GroupExchangeLink *link = gather->link;
    const u32 p = Profiles();
    // More profiles than expected means a newcomer has not announced itself yet: 2 expected and 3
    // profiles sends busy 1 each frame until the expected count follows.
    if (link->expectedMembers < p) {
        SendBusy(gather, 1);
        gather->busy = 1;
    } else {
        gather->busy = 0;
    }
    if (p == gather->lastProfileCount) {
        return GROUP_PHASE_TRACKING;
    }
    if (p >= GROUP_EXCHANGE_MEMBERS) {
        Ops().setBeacon(GROUP_BEACON_CLOSED);
        GroupGather_SetLimit(gather, GROUP_LIMIT_OPEN);
    } else if (p <= 1) {
        // Leaving without storing p makes this test run again next frame, until the link also
        // shows nobody but the leader.
        if (Connected() > 1 || Ops().connectedBitmap() > 1) {
            return GROUP_PHASE_TRACKING;
        }
        // The running phase stops the member tracking, so this branch is not taken again while the
        // ending plays.
        gather->state = 17;
        GroupGather_SetLimit(gather, GROUP_LIMIT_ALONE);
        GroupGather_CloseYesNo(gather);
        gather->lastProfileCount = p;
        return GROUP_PHASE_RUNNING;
    } else {
        Ops().setBeacon(GROUP_BEACON_RECRUITING);
        // A falling count lowers the expected members here; a rise is left to
        // GroupGather_OnMemberArrived. The limit is set again because it depends on the connected
        // count, and it stays closed if a question had closed it.
        if (p < gather->lastProfileCount) {
            GroupGather_SetLimit(gather, gather->limitPolicy == GROUP_LIMIT_CLOSED ? GROUP_LIMIT_CLOSED : GROUP_LIMIT_OPEN);
            link->expectedMembers = Connected();
        }
    }
    gather->lastProfileCount = p;
    return GROUP_PHASE_TRACKING;
}

// A child whose leader vanished: the link's errors are off here, so
// nothing else would end the screen.
void WatchLeader(GroupGather *gather)
{
    if (IsLeader(gather) || gather->phase == GROUP_PHASE_CLOSING || gather->state == 9 || gather->state == 10
        || gather->state == 16) {
        gather->leaderGoneFrames = 0;
        return;
    }
    // A child's link that lost its parent reads itself as id 0.
    if (Ops().ownId() != kLeader && Ops().isConnected(kLeader) != 0) {
        gather->leaderGoneFrames = 0;
        return;
    }
    // A single frame with the leader present clears the count, so it takes 60 frames in a row.
    if (++gather->leaderGoneFrames >= GROUP_GATHER_LEADER_GONE_FRAMES) {
        gather->leaderGoneFrames = 0;
        GroupGather_CloseYesNo(gather);
        GroupGather_StopPrinter(gather);
        gather->result = 0;
        gather->phase = GROUP_PHASE_RUNNING;
        Show(gather, 5, 10);
    }
}

} // namespace

// Clears the whole work, so it must run before any resource is stored in it. Null args leave the
// link null, and GroupGather_Frame then reports the end on its first call.
void GroupGather_Reset(GroupGather *gather, GroupExchangeArgs *args)
{
    std::memset(gather, 0, sizeof *gather);
    gather->args = args;
    gather->link = args != nullptr ? args->link : nullptr;
    gather->printerId = GROUP_GATHER_NO_PRINTER;
    gather->rememberedCount = -1;
    gather->lastMessage = -1;
    gather->leader = Ops().ownId() == kLeader ? 1 : 0;
    // The first frame's count is always news (without a link it is 0).
    gather->lastProfileCount = GROUP_EXCHANGE_MEMBERS + 1;
    // Two stands for the leader and the first child. This is why a child that sees just two
    // profiles has nothing to announce.
    if (gather->link != nullptr) {
        gather->link->expectedMembers = 2;
    }
}

bool GroupGather_Frame(GroupGather *gather, u32 keys, bool wipeDone)
{
    if (gather == nullptr || gather->link == nullptr) {
        return true;
    }
    GroupExchangeLink *link = gather->link;
    const bool leader = IsLeader(gather);
    // Requests from members who have already disconnected are dropped, or they would block the
    // leader's questions. Mask 1100 with bitmap 0111 leaves 0100.
    if (leader) {
        link->leavingMask &= Ops().connectedBitmap();
    }
    // A wipe that never reports its end does not hold the screen for ever.
    if (gather->phase == GROUP_PHASE_OPENING || gather->phase == GROUP_PHASE_CLOSING) {
        wipeDone = wipeDone || ++gather->wipeFrames > kWipeFramesMax;
    } else {
        gather->wipeFrames = 0;
    }
    switch (gather->phase) {
    case GROUP_PHASE_OPENING:
        if (wipeDone) {
            gather->phase = GROUP_PHASE_TRACKING;
        }
        break;
    case GROUP_PHASE_TRACKING: {
        gather->phase = RunState(gather, keys);
        // Once startFlag is set the slots are frozen, so the list keeps its last contents.
        if (link->startFlag == 0) {
            DetectMemberChanges(gather);
            if (gather->slotsChanged != 0) {
                GroupGather_DrawMemberList(gather);
                gather->slotsChanged = 0;
            }
        }
        UpdateMemberSprites(gather);
        if (leader) {
            const u32 watched = WatchMembers(gather);
            // A state that has already changed the phase, such as one that closed the screen, wins
            // over the watcher's answer.
            if (gather->phase == GROUP_PHASE_TRACKING) {
                gather->phase = watched;
            }
        }
        break;
    }
    case GROUP_PHASE_RUNNING:
        gather->phase = RunState(gather, keys);
        break;
    case GROUP_PHASE_CLOSING:
    default:
        return wipeDone;
    }
    // A joining child announces itself once the other members' profiles
    // are in; they may come after its wipe, and without the announcement
    // the leader's expected count would never follow.
    if (!leader && gather->phase != GROUP_PHASE_OPENING && gather->arrivedSent == 0 && Profiles() > 2
        && Send(gather, GROUP_MSG_ARRIVED, nullptr, 0) != 0) {
        gather->arrivedSent = 1;
    }
    WatchLeader(gather);
    return false;
}

void GroupGather_OnEvent(GroupGather *gather, u32 event, u32 linkId)
{
    if (gather == nullptr || gather->phase == GROUP_PHASE_CLOSING) {
        return;
    }
    switch (event) {
    case GROUP_EVENT_LEAVE_ALLOWED:
    case GROUP_EVENT_LEAVE_REFUSED:
        // Only an asking child waits for an answer.
        if (gather->state == 6) {
            // The event value is used directly as the state number, so the two must keep matching
            // cases 7 and 8 of RunState.
            gather->state = event;
        }
        break;
    case GROUP_EVENT_DISSOLVED:
        GroupGather_CloseYesNo(gather);
        gather->state = 13;
        break;
    case GROUP_EVENT_MEMBER_LEAVES:
        // The range check also protects the shift by linkId below.
        if (gather->leavePending != 0 || linkId >= GROUP_EXCHANGE_MEMBERS) {
            return;
        }
        SetLeaderName(gather, 0, linkId);
        if (linkId == Ops().ownId()) {
            return;
        }
        GroupGather_CloseYesNo(gather);
        if (IsLeader(gather)) {
            // The departure is now being shown, so its request is settled; a bit left set would
            // keep the leader's questions blocked.
            gather->link->leavingMask &= ~(1u << linkId);
        }
        gather->state = 19;
        break;
    case GROUP_EVENT_START:
        GroupGather_StopPrinter(gather);
        GroupGather_CloseYesNo(gather);
        gather->state = 31;
        break;
    default:
        break;
    }
}

// An idle screen goes through state 1 and the busy exchange. In other states just the counts
// change, so an open question or a departure message is not interrupted.
void GroupGather_OnMemberArrived(GroupGather *gather, u32 linkId)
{
    if (gather == nullptr || gather->link == nullptr || linkId >= GROUP_EXCHANGE_MEMBERS) {
        return;
    }
    GroupExchangeLink *link = gather->link;
    if (gather->state == 3) {
        SetLeaderName(gather, 0, linkId);
        const bool leader = IsLeader(gather);
        if (leader) {
            GroupGather_SetLimit(gather, GROUP_LIMIT_OPEN);
        }
        gather->state = 1;
        link->expectedMembers = Connected();
        link->leavingMask = 0;
        if (leader) {
            SendBusy(gather, 1);
        }
        return;
    }
    link->leavingMask = 0;
    link->expectedMembers = Connected();
}

// The role check lets shared code call this for a child without effect. The policy is stored so
// that WatchMembers can apply it again after the count falls; with 3 connected, open gives 4 and
// closed gives 3.
void GroupGather_SetLimit(GroupGather *gather, u32 policy)
{
    if (gather == nullptr || !IsLeader(gather)) {
        return;
    }
    const u32 connected = Connected();
    gather->limitPolicy = policy;
    switch (policy) {
    case GROUP_LIMIT_OPEN:
        Ops().setLimit(connected + 1 < GROUP_EXCHANGE_MEMBERS ? connected + 1 : GROUP_EXCHANGE_MEMBERS);
        break;
    case GROUP_LIMIT_CLOSED:
        Ops().setLimit(connected);
        break;
    default:
        Ops().setLimit(1);
        break;
    }
}

// Count and mask are read at the time of the call, not at the leader's start, so they describe the
// link as the screen ends.
void GroupGather_WriteResults(GroupGather *gather)
{
    if (gather == nullptr || gather->args == nullptr) {
        return;
    }
    gather->args->groupFormed = gather->result;
    gather->args->memberCount = GroupExchangeLink_CountProfiles();
    gather->args->memberMask = GroupExchangeLink_GetProfileMask();
}
