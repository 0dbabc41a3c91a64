// Facility D's opponent screen messages: entries 31-34 of the complex's
// table (link commands 53-56), 40-byte blocks of 16-bit words. The table
// checks sizes and senders and counts 53 and 54; the words are checked
// here, where they enter, before they index anything.
#include "game/facilities/d/facility_d_opponent_screen.h"

#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

#include <algorithm>
#include <cstring>

namespace {

// Carries the opponent screen's messages between two consoles: the ranks at the start, a purchase
// request or decision, the partner's cursor, and the notice that a player is leaving.
// FacilityDOpponentScreen_SendLinkMessage fills a fixed block, and the Store functions pass an
// arriving one to the matching On function for the live screen. The parent settles purchases: a
// request from the child becomes a decision there, and the parent's answer gives both consoles the
// same code. Received words are checked or clamped before they are stored, since the screen uses
// them as positions.
constexpr u32 kEntryRanks = 31;
constexpr u32 kEntryDecision = 32;
constexpr u32 kEntryCursor = 33;
constexpr u32 kEntryFinished = 34;
constexpr u32 kBlockSize = 2 * FACILITY_D_OPPONENT_WORDS;

constexpr auto Word = FacilityLink_GetWord;

FacilityLinkLive<FacilityDOpponentScreen> sLive;

// The table asks for a counter, but cursor and finished messages may come at any time and must not
// disturb receiveCount, which the screen waits on. They count into a throwaway byte, or get null
// when the context is not the live screen.
u8 *Uncounted(void *context)
{
    static u8 scratch;
    return sLive.Of(context) != nullptr ? &scratch : nullptr;
}

u8 ClampRank(u16 word)
{
    // Only the low byte counts, and it ends up as 1 or 2: 0 gives 1 and 5 gives 2.
    return static_cast<u8>(std::clamp<u16>(word & 0xFF, 1, 2));
}

// A request's action and option as the receiver may trust them.
bool IsSoundRequest(u16 option, u16 action)
{
    if (action >= FACILITY_D_OPPONENT_ACTION_LIMIT) {
        return false;
    }
    // Only a level change carries an option, and it must be 1 or 2; other actions pass whatever
    // the option word holds.
    return action != FACILITY_D_OPPONENT_ACTION_LEVEL || option == 1 || option == 2;
}

void StoreRanks(void *context, u32 netId, const void *data, u32 size)
{
    FacilityDOpponentScreen_OnRanksMessage(sLive.Of(context), netId, data, size);
}

void StoreDecision(void *context, u32 netId, const void *data, u32 size)
{
    FacilityDOpponentScreen_OnDecisionMessage(sLive.Of(context), netId, data, size);
}

void StoreCursor(void *context, u32 netId, const void *data, u32 size)
{
    FacilityDOpponentScreen_OnCursorMessage(sLive.Of(context), netId, data, size);
}

void StoreFinished(void *context, u32 netId, const void *data, u32 size)
{
    FacilityDOpponentScreen_OnFinishedMessage(sLive.Of(context), netId, data, size);
}

} // namespace

void FacilityDOpponentScreen_SetLive(FacilityDOpponentScreen *s)
{
    sLive.live = s;
}

void FacilityDOpponentScreen_RegisterLinkEntries()
{
    // Sizes are the words each receiver reads.
    FacilityLink_SetEntry(kEntryRanks, { FacilityLink_LiveCounter<sLive>, StoreRanks, nullptr, 10, 0 });
    FacilityLink_SetEntry(kEntryDecision, { FacilityLink_LiveCounter<sLive>, StoreDecision, nullptr, 12, 0 });
    FacilityLink_SetEntry(kEntryCursor, { Uncounted, StoreCursor, nullptr, 4, 0 });
    FacilityLink_SetEntry(kEntryFinished, { Uncounted, StoreFinished, nullptr, 2, 0 });
}

void FacilityDOpponentScreen_OnRanksMessage(FacilityDOpponentScreen *s, u32, const void *data, u32 size)
{
    if (s == nullptr || data == nullptr || size < 10) {
        return;
    }
    for (u32 k = 0; k < FACILITY_D_RANKS; ++k) {
        // Words 0 and 1 are the message's head, so the ranks start at word 2.
        s->partnerRanks[k] = ClampRank(Word(data, 2 + k));
    }
}

void FacilityDOpponentScreen_OnDecisionMessage(FacilityDOpponentScreen *s, u32, const void *data, u32 size)
{
    FacilityDOpponentScreen_TakeDecision(s, FacilityDOpponentScreen_IsParent(), data, size);
}

// Takes the role as an argument, so the same words can be judged as the parent or as the child.
// The parent reads the cursor as a request; the child reads the code as the settled answer.
void FacilityDOpponentScreen_TakeDecision(FacilityDOpponentScreen *s, bool parent, const void *data, u32 size)
{
    if (s == nullptr || data == nullptr || size < 12) {
        return;
    }
    const u16 cursor = Word(data, 1);
    const u16 code = Word(data, 2);
    const u16 option = Word(data, 4);
    const u16 action = Word(data, 5);
    if (!IsSoundRequest(option, action)) {
        Facility_Log("facility D partner request of action %u, option %u dropped", action, option);
        return;
    }
    const u8 decidedOption = action == FACILITY_D_OPPONENT_ACTION_LEVEL ? static_cast<u8>(option) : 0;
    if (parent) {
        if (cursor >= s->count) {
            Facility_Log("facility D partner request at %u dropped", cursor);
            return;
        }
        s->partnerRequestCursor = static_cast<u8>(cursor);
        // The parent has already settled on something, perhaps its own purchase, so the late
        // request is dropped and the child will follow the parent's code.
        if (s->decision != FACILITY_D_OPPONENT_NO_DECISION) {
            s->partnerRequestCursor = 0; // the first decision the parent holds wins
            return;
        }
        // Codes from count up belong to the child: with four opponents, a request at position 2
        // becomes 6. Codes below count are the parent's own.
        s->decision = static_cast<u8>(cursor + s->count);
    } else {
        // Valid codes run from 0 to 2 * count - 1, which is 0 to 7 with four opponents.
        if (code >= 2 * s->count) {
            Facility_Log("facility D decision %u past %u dropped", code, 2 * s->count);
            return;
        }
        s->partnerRequestCursor = static_cast<u8>(cursor < s->count ? cursor : 0);
        s->decision = static_cast<u8>(code);
    }
    // Stored only for an accepted message, so a dropped one cannot change the action already under
    // way.
    s->decidedOption = decidedOption;
    s->decidedAction = static_cast<u8>(action);
}

void FacilityDOpponentScreen_OnCursorMessage(FacilityDOpponentScreen *s, u32, const void *data, u32 size)
{
    if (s == nullptr || data == nullptr || size < 4) {
        return;
    }
    const u16 cursor = Word(data, 1);
    // The exit position itself is allowed, since the partner's cursor can stand there.
    if (cursor > s->exitPosition) {
        Facility_Log("facility D partner cursor %u dropped", cursor);
        return;
    }
    s->partnerCursor = static_cast<u8>(cursor);
    FacilityDOpponentScreen_PlaceCursor(&s->partnerCursorSprite, s->partnerCursor, s->exitPosition, true, true);
}

void FacilityDOpponentScreen_OnFinishedMessage(FacilityDOpponentScreen *s, u32, const void *data, u32 size)
{
    if (s == nullptr || data == nullptr || size < 2) {
        return;
    }
    s->partnerFinished = static_cast<u8>(Word(data, 0) & 0xFF);
}

// Sends one of kinds 20 to 23 and returns 1 only when the message was accepted, so a caller that
// needs it delivered can try again next frame.
u32 FacilityDOpponentScreen_SendLinkMessage(FacilityDOpponentScreen *s, u8 kind, u8 value)
{
    if (s == nullptr || !Facility_IsLinkMode(s->mode)) {
        return 0;
    }
    u8 *b = s->sendBuffer;
    std::memset(b, 0, kBlockSize);
    u32 entry = 0;
    switch (kind) {
    case 20:
        entry = kEntryRanks;
        FacilityLink_SetWord(b, 0, 20);
        FacilityLink_SetWord(b, 1, 0);
        for (u32 k = 0; k < FACILITY_D_RANKS; ++k) {
            FacilityLink_SetWord(b, 2 + k, FacilityD_GetRank(s->save, s->mode, k) & 0xFF);
        }
        break;
    case 21:
        entry = kEntryDecision;
        // The parent's own purchase becomes the decision at the moment of sending. If the child's
        // request came first, that code is kept and sent back, which is how the child learns that
        // it was accepted.
        if (FacilityDOpponentScreen_IsParent() && s->decision == FACILITY_D_OPPONENT_NO_DECISION) {
            s->decision = value;
        }
        FacilityLink_SetWord(b, 0, 21);
        FacilityLink_SetWord(b, 1, value);
        FacilityLink_SetWord(b, 2, s->decision);
        FacilityLink_SetWord(b, 4, s->decidedOption);
        FacilityLink_SetWord(b, 5, s->decidedAction);
        break;
    case 22:
        entry = kEntryCursor;
        FacilityLink_SetWord(b, 0, 22);
        FacilityLink_SetWord(b, 1, value);
        break;
    case 23:
        entry = kEntryFinished;
        FacilityLink_SetWord(b, 0, 1);
        break;
    default:
        return 0;
    }
    return Comm_SendCommand(FacilityLink_CommandOf(entry), b, kBlockSize) != 0 ? 1 : 0;
}
