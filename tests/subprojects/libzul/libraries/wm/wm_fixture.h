/*
 * Takes the library through its states in small steps, each of which waits for the result and
 * checks the state it leaves behind. BringUp, StartParentFromIdle and StartMPParentFromParent
 * build on each other in that order, and StartParent and StartMPParent run the chain from nothing.
 * A step returns 0 or a failure that STEP passes upwards. What the radio would report is fed in by
 * the Indicate functions, and the work, receive and send buffers are shared by all steps in a
 * process.
 */
#pragma once
// Steps that the wireless library's tests share: each test runs in a forked
// child over the fake transport, brings the library up as the link's
// wireless layer will, and reports a failed step by its line.
#include "support/fake_radio.h"
#include "support/fork_run.h"
#include "support/radio_results.h"
#include "wm/wm.h"

#include <cstdio>
#include <cstring>
#include <string>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

// Evaluates the call once and returns its value from the enclosing function if it is not 0.
// Leaving it out would let a test run on after a failed step.
#define STEP(call)                                                               \
    do {                                                                         \
        if (int failed_ = (call)) {                                              \
            return failed_;                                                      \
        }                                                                        \
    } while (0)

namespace wmtest {

// Being inline, this is one buffer for the whole program, however many sources include the header.
alignas(32) inline u8 gWork[WM_WORK_BUFFER_SIZE];
inline const u8 kGameInfo[8] = { 'Z', 'U', 'L', 1, 2, 3, 4, 5 };

// The game info is held by pointer to a constant that lasts for the whole program, so the returned
// copy stays usable. Callers vary only the two sizes and the reserve flag.
inline WmParentParam ParentParam(u16 parentMax = 192, u16 childMax = 38, u16 reserve = 0)
{
    WmParentParam p {};
    p.userGameInfo = kGameInfo;
    p.userGameInfoLength = sizeof kGameInfo;
    p.groupId = 0x00400318;
    p.instanceId = 0x1234;
    p.entryFlag = 1;
    p.maxChildren = 4;
    p.sizeReserveFlag = reserve;
    p.beaconPeriod = 200;
    p.channel = 1;
    p.parentMaxSize = parentMax;
    p.childMaxSize = childMax;
    return p;
}

inline u16 State()
{
    void *status = WM_GetStatus();
    return status != nullptr ? WmLoad16(status, WM_ST_STATE) : 0xFFFF;
}

// Initialised, co-processor idle (state 2).
inline int BringUp()
{
    test::StartFakeRadio();
    // Results left from an earlier step could otherwise satisfy the wait below.
    test::ClearRadioResults();
    CHECK(WM_Initialize(gWork, test::RecordRadioResult, 0) == WM_RESULT_OPERATING);
    CHECK(test::WaitForRadioResult(WM_API_INITIALIZE));
    CHECK(State() == WM_STATE_IDLE);
    return 0;
}

// From idle: a parent in state 7 whose beacons carry the game info.
inline int StartParentFromIdle()
{
    // Static, so the block handed to the library stays in place after this function returns; it is
    // built on the first call only.
    static WmParentParam param = ParentParam();
    CHECK(WM_SetParentParameter(test::RecordRadioResult, &param) == WM_RESULT_OPERATING);
    CHECK(test::WaitForRadioResult(WM_API_SET_PARENT_PARAMETER));
    CHECK(WM_StartParent(test::RecordRadioResult) == WM_RESULT_OPERATING);
    CHECK(test::WaitForRadioResult(WM_API_START_PARENT, WM_CODE_PARENT_START));
    CHECK(State() == WM_STATE_PARENT);
    return 0;
}

// Plays the radio side of a join. The identity counts up from 0x40, so a shifted or cut copy can
// be recognised. It lives on the stack, so the pointer holds only until this function returns.
inline void IndicateJoin(u16 aid)
{
    u8 identity[WM_IDENTITY_SIZE];
    for (u32 i = 0; i < sizeof identity; i++) {
        identity[i] = static_cast<u8>(0x40 + i);
    }
    WmspIndication ind {};
    ind.kind = WMSP_IND_CHILD_JOINED;
    ind.aid = aid;
    ind.data = identity;
    ind.length = sizeof identity;
    test::FakeIndicate(ind);
}

// Passes the caller's pointer on without copying, so the bytes must stay put at least for the
// length of this call.
inline void IndicateData(u16 aid, u8 port, const u8 *data, u32 length)
{
    WmspIndication ind {};
    ind.kind = WMSP_IND_MP_DATA;
    ind.aid = aid;
    ind.port = port;
    ind.data = data;
    ind.length = length;
    test::FakeIndicate(ind);
}

alignas(32) inline u16 gReceive[1024];
alignas(32) inline u16 gSend[512];

inline int StartParent()
{
    STEP(BringUp());
    return StartParentFromIdle();
}

// From state 7: a child of AID 1 joins and MP starts (state 9).
inline int StartMPParentFromParent()
{
    // The join needs a running parent, and MP starts only after the connection has been reported.
    // The child is fixed as AID 1.
    IndicateJoin(1);
    CHECK(test::WaitForRadioResult(WM_API_START_PARENT, WM_CODE_CONNECTED));
    CHECK(WM_StartMP(test::RecordRadioResult, gReceive, 1024, gSend, 512, 1) == WM_RESULT_OPERATING);
    CHECK(test::WaitForRadioResult(WM_API_START_MP, WM_CODE_MP_START));
    CHECK(State() == WM_STATE_MP_PARENT);
    return 0;
}

inline int StartMPParent()
{
    STEP(StartParent());
    return StartMPParentFromParent();
}

// Moves on by one character after each hit, so overlapping matches count: "aa" is found twice in
// "aaa". An empty needle matches at each position and gives the length plus one.
inline size_t CountOf(const std::string &text, const std::string &needle)
{
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        n++;
    }
    return n;
}

} // namespace wmtest
