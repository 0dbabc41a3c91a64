// Facility E's board messages: link ids 71-73 (entries 49-51 of the
// complex's table), 40 bytes of 16-bit words, word 0 the kind. The table
// checks sizes and senders; the words are checked here, where they enter.
#include "game/facilities/e/facility_e_board.h"

#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/link/comm_command.h"

#include <cstring>

namespace {

// Packs the board's state into link messages and applies the partner's to the live board. The
// receive functions look the board up through sLive and drop the message when there is none. Net
// id 0, the parent, decides: it ignores incoming panels and turns the child's stop into its
// decision, while the child takes over the parent's panels, start position, decision and random
// value.
constexpr u32 kFirst = FACILITY_E_BOARD_LINK_ENTRY;
constexpr u16 kKindBoard = 30;
constexpr u16 kKindStop = 31;
constexpr u16 kKindCursor = 32;
// Panels fill words 2 to 17 and the start position follows in word 18; word 1 stays zero in this
// message.
constexpr u32 kPanelWord = 2;
constexpr u32 kStartWord = 18;

constexpr auto Word = FacilityLink_GetWord;

FacilityLinkLive<FacilityEBoard> sLive;

constexpr auto Counter = FacilityLink_LiveCounter<sLive>;

// The cursor message is not counted.
u8 *Uncounted(void *context)
{
    FacilityEBoard *b = sLive.Of(context);
    return b != nullptr ? &b->uncounted : nullptr;
}

} // namespace

void FacilityEBoard_OnBoardMessage(void *context, u32, const void *data, u32)
{
    FacilityEBoard *b = sLive.Of(context);
    if (b == nullptr || Comm_GetCurrentNetId() == 0) {
        return;
    }
    // Collected in a local copy first, so a bad event halfway through leaves the board's own
    // panels and start position untouched.
    u8 panels[FACILITY_E_PANELS];
    for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
        const u16 event = Word(data, kPanelWord + p);
        if (event >= FACILITY_E_EVENTS) {
            Facility_Log("facility E partner board has event %u at panel %u: own panels kept", event, p);
            return;
        }
        panels[p] = static_cast<u8>(event);
    }
    std::memcpy(b->panels, panels, sizeof panels);
    const u16 start = Word(data, kStartWord);
    if (start >= FACILITY_E_PANELS) {
        Facility_Log("facility E partner board starts at %u: taken modulo 16", start);
    }
    // A start of 18 becomes 2.
    b->startPosition = start % FACILITY_E_PANELS;
}

void FacilityEBoard_OnStopMessage(void *context, u32, const void *data, u32)
{
    FacilityEBoard *b = sLive.Of(context);
    if (b == nullptr) {
        return;
    }
    const u16 stop = Word(data, 1);
    const u16 decision = Word(data, 2);
    if (stop >= FACILITY_E_PANELS || (decision >= 2 * FACILITY_E_PANELS && decision != FACILITY_E_BOARD_NO_DECISION)) {
        Facility_Log("facility E partner stop %u, decision %u: taken modulo 16", stop, decision);
    }
    if (Comm_GetCurrentNetId() == 0) {
        // The first stop stands: once a decision is made, a later one from the child changes
        // nothing.
        if (b->decision == FACILITY_E_BOARD_NO_DECISION) {
            // The added 16 marks a stop that came from the child: its stop at 5 is kept as 21, and
            // the child reduces the 21 it receives to 5 again.
            b->decision = static_cast<u8>(stop % FACILITY_E_PANELS + FACILITY_E_PANELS);
        }
        return;
    }
    // The parent always sends its decision; "none" from it is no stop yet.
    if (decision == FACILITY_E_BOARD_NO_DECISION) {
        Facility_Log("facility E parent sent no decision");
        return;
    }
    b->decision = static_cast<u8>(decision % FACILITY_E_PANELS);
    *b->boardRandom = Word(data, 3);
}

void FacilityEBoard_OnCursorMessage(void *context, u32, const void *data, u32)
{
    FacilityEBoard *b = sLive.Of(context);
    if (b != nullptr) {
        b->partnerCursor = static_cast<u8>(Word(data, 1) % FACILITY_E_PANELS);
    }
}

void FacilityEBoard_RegisterLinkEntries()
{
    // Each size reaches the last word its handler reads: 19 words are 38 bytes, words 0 to 3 are
    // 8, words 0 and 1 are 4.
    FacilityLink_SetEntry(kFirst + 0, { Counter, FacilityEBoard_OnBoardMessage, nullptr, 2 * (kStartWord + 1), 0 });
    FacilityLink_SetEntry(kFirst + 1, { Counter, FacilityEBoard_OnStopMessage, nullptr, 8, 0 });
    FacilityLink_SetEntry(kFirst + 2, { Uncounted, FacilityEBoard_OnCursorMessage, nullptr, 4, 0 });
}

void FacilityEBoard_SetLive(FacilityEBoard *board)
{
    // Keeps only the pointer, so it must be replaced before the board is freed.
    sLive.live = board;
}

u32 FacilityEBoard_SendMessage(FacilityEBoard *b, u16 kind, u16 argument)
{
    if (b == nullptr || kind < kKindBoard || kind > kKindCursor) {
        return 0;
    }
    // The block is reused for each message; clearing it keeps words of the previous kind out of a
    // shorter one.
    std::memset(b->sendBlock, 0, sizeof b->sendBlock);
    FacilityLink_SetWord(b->sendBlock, 0, kind);
    if (kind == kKindBoard) {
        for (u32 p = 0; p < FACILITY_E_PANELS; ++p) {
            FacilityLink_SetWord(b->sendBlock, kPanelWord + p, b->panels[p]);
        }
        FacilityLink_SetWord(b->sendBlock, kStartWord, b->startPosition);
    } else if (kind == kKindStop) {
        FacilityLink_SetWord(b->sendBlock, 1, argument);
        // Still 255 while no stop is decided, a value the child's handler ignores.
        FacilityLink_SetWord(b->sendBlock, 2, b->decision);
        FacilityLink_SetWord(b->sendBlock, 3, *b->boardRandom);
    } else {
        FacilityLink_SetWord(b->sendBlock, 1, argument);
    }
    // Kinds and entries run in parallel: kind 31 gives entry 49 + 31 - 30 = 50.
    const u32 command = FacilityLink_CommandOf(kFirst + kind - kKindBoard);
    return Comm_SendCommand(command, b->sendBlock, sizeof b->sendBlock) != 0 ? 1 : 0;
}
