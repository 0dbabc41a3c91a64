// The wireless library over the co-processor and a fake transport, each
// case in a forked child of its own.
#include "wm_fixture.h"

#include "reg/reg_system_work.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace {

using namespace wmtest;

// A child ended by a signal and a child that returned another code are reported apart, each with
// its captured output. Both checks are EXPECT, so a crash prints its signal even though the exit
// code is compared as well.
void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST(WmLibrary, InitialisationChecksItsBufferAndTheCoprocessorAnswers)
{
    ExpectClean(test::ForkRun([] {
        test::StartFakeRadio();
        // The 32 spare bytes let other + 4 still have a whole work buffer behind it. With the
        // array aligned to 32, that pointer is wrong in its alignment and in nothing else.
        alignas(32) static u8 other[WM_WORK_BUFFER_SIZE + 32];
        // Before any initialisation the getters still answer, with a null status and the channel
        // word 0x8000, while an operation such as a reset is refused for its state.
        CHECK(WM_GetStatus() == nullptr);
        CHECK(WM_GetAllowedChannels() == 0x8000);
        CHECK(WM_Reset(test::RecordRadioResult) == WM_RESULT_ILLEGAL_STATE);
        CHECK(WM_Init(nullptr, 0) == WM_RESULT_INVALID_PARAM);
        // Each of the three refused calls has one bad argument: no buffer, a second argument of 4,
        // and a misaligned buffer. None of them may leave the library half initialised, or BringUp
        // below would fail.
        CHECK(WM_Init(gWork, 4) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_Init(other + 4, 0) == WM_RESULT_INVALID_PARAM);
        // A static buffer starts out zero, so it is filled with 0xEE first. The zero read later at
        // the reserved offset must then have been written by the initialisation.
        std::memset(gWork, 0xEE, sizeof gWork);
        STEP(BringUp());
        CHECK(WM_GetAllowedChannels() == 0x1FFF);
        // This buffer is aligned and large enough, and the same call would pass on a fresh
        // library. Only the state can be the reason for the refusal.
        CHECK(WM_Init(other, 0) == WM_RESULT_ILLEGAL_STATE);
        // The regions lie where the game's readers expect them.
        CHECK(WM_GetStatus() == gWork + WM_STATUS_OFFSET);
        CHECK(WmGetPointer(gWork + WM_COPROCESSOR_OFFSET, WM_CP_RESULT) == gWork + WM_RESULT_OFFSET);
        CHECK(gWork[WM_RESERVED_OFFSET] == 0);
        // The co-processor writes the own MAC address, which the port
        // notifications and the jittered periods use.
        CHECK(gWork[WM_STATUS_OFFSET + WM_ST_OWN_MAC + 5] == 0xAA);
        // Finishing needs the co-processor ended first.
        CHECK(WM_Finish() == WM_RESULT_ILLEGAL_STATE);
        return 0;
    }));
}

TEST(WmLibrary, TheScanOnlyLayoutFitsItsSmallerBuffer)
{
    ExpectClean(test::ForkRun([] {
        test::StartFakeRadio();
        alignas(32) static u8 small[WM_SCAN_ONLY_BUFFER_SIZE];
        // As above, the fill makes the clearing visible: the last byte is checked for 0 below,
        // which shows that clearing reaches the very end of the smaller buffer.
        std::memset(small, 0xEE, sizeof small);
        CHECK(WM_InitForScanOnly(small, 1) == WM_RESULT_SUCCESS);
        // The offsets 1856 and 3136 are written out, so a change of the scan-only layout shows up
        // here even if its constants move along with it.
        CHECK(WM_GetStatus() == small + 1856);
        CHECK(WmGetPointer(small, 32) == small + 3136);
        CHECK(WmGet16(small, 42) == 1 && WmGet16(small, 40) == 1);
        CHECK(small[sizeof small - 1] == 0);
        // Nothing was asked of the co-processor: the library ends at once.
        CHECK(WM_Finish() == WM_RESULT_SUCCESS);
        CHECK(WM_GetStatus() == nullptr);
        return 0;
    }));
}

// An end result with code 0 releases the library before the end callback.
TEST(WmLibrary, AnEndThatSucceedsReleasesTheLibraryBeforeItsCallback)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        // Static, so that the captureless lambda below can reach it, and atomic because it is
        // polled while the callback may set it from another thread. 0 means not called yet, 1
        // called with the library released and code 0, 2 called with either condition unmet.
        static std::atomic<int> seen { 0 };
        CHECK(WM_End([](void *result) { seen = WM_GetStatus() == nullptr && WmGet16(result, 2) == 0 ? 1 : 2; })
            == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadio([] { return seen.load() != 0; }));
        // The wait ends on 1 and on 2 alike, so the value has to be compared again to tell a good
        // callback from a bad one.
        CHECK(seen == 1);
        CHECK(WMi_CheckInitialized() == WM_RESULT_ILLEGAL_STATE);
        // And the library can be taken up again.
        STEP(BringUp());
        return 0;
    }));
}

// The co-processor reports the association with an access point by state 8;
// the case writes it as the co-processor would.
TEST(WmLibrary, InfrastructureStartChecksStateFlagAndBuffer)
{
    ExpectClean(test::ForkRun([] {
        alignas(32) static u8 frames[1568];
        // The same valid arguments are refused twice for different reasons: here nothing is
        // initialised, and after BringUp the library is up but not in the child state.
        CHECK(WM_BeginInfrastructureLink(test::RecordRadioResult, frames, 1568) == WM_RESULT_ILLEGAL_STATE);
        STEP(BringUp());
        CHECK(WM_BeginInfrastructureLink(test::RecordRadioResult, frames, 1568) == WM_RESULT_ILLEGAL_STATE);
        void *status = WM_GetStatus();
        // The state is stored straight into the status region that WM_GetStatus points to. From
        // here on the state check passes and the arguments decide the answer.
        WmStore16(status, WM_ST_STATE, WM_STATE_CHILD);
        struct Case {
            void *buffer;
            u16 length;
            u16 expected;
        };
        // Lengths 15 and 16 mark the lower limit: 16 is the smallest length accepted here. The
        // accepted row stands last, so the refusals are seen before any request is under way.
        const Case cases[] = {
            { frames, 15, WM_RESULT_INVALID_PARAM },
            { nullptr, 1568, WM_RESULT_INVALID_PARAM },
            { frames, 0, WM_RESULT_INVALID_PARAM },
            { frames, 16, WM_RESULT_OPERATING },
        };
        for (const Case &c : cases) {
            CHECK(WM_BeginInfrastructureLink(test::RecordRadioResult, c.buffer, c.length) == c.expected);
        }
        // Running already: refused before any argument is looked at.
        WmStore32(status, WM_ST_INFRASTRUCTURE, 1);
        CHECK(WM_BeginInfrastructureLink(test::RecordRadioResult, frames, 1568) == WM_RESULT_ILLEGAL_STATE);
        // A null buffer of length 0 gave WM_RESULT_INVALID_PARAM in the table above. Getting
        // WM_RESULT_ILLEGAL_STATE now proves that the flag is tested first.
        CHECK(WM_BeginInfrastructureLink(test::RecordRadioResult, nullptr, 0) == WM_RESULT_ILLEGAL_STATE);
        // WMi_RequireState compares the current state with the one asked for; the state stored by
        // hand above is still in place, so child passes and idle does not.
        CHECK(WMi_RequireState(WM_STATE_CHILD) == WM_RESULT_SUCCESS);
        CHECK(WMi_RequireState(WM_STATE_IDLE) == WM_RESULT_ILLEGAL_STATE);
        return 0;
    }));
}

TEST(WmLibrary, InfrastructureFramesNeedTheLinkAndAFrameThatFits)
{
    ExpectClean(test::ForkRun([] {
        // One byte more than the longest frame accepted, so that the refused length of 1509 is
        // still backed by real memory.
        static u8 frame[1509];
        const u8 to[6] = { 2, 0, 0, 0, 0, 1 };
        CHECK(WM_SendInfrastructureFrame(test::RecordRadioResult, to, frame, 10) == WM_RESULT_ILLEGAL_STATE);
        STEP(BringUp());
        CHECK(WM_SendInfrastructureFrame(test::RecordRadioResult, to, frame, 10) == WM_RESULT_ILLEGAL_STATE);
        WmStore16(WM_GetStatus(), WM_ST_STATE, WM_STATE_CHILD);
        struct Case {
            const u8 *destination;
            const u8 *data;
            u16 length;
            u16 expected;
        };
        // The first four rows differ from a valid call in one argument each. Together the last two
        // fix the upper limit: 1509 is refused, 1508 goes out.
        const Case cases[] = {
            { nullptr, frame, 10, WM_RESULT_INVALID_PARAM },
            { to, nullptr, 10, WM_RESULT_INVALID_PARAM },
            { to, frame, 0, WM_RESULT_INVALID_PARAM },
            { to, frame, 1509, WM_RESULT_INVALID_PARAM },
            { to, frame, 1508, WM_RESULT_OPERATING },
        };
        for (const Case &c : cases) {
            CHECK(WM_SendInfrastructureFrame(test::RecordRadioResult, c.destination, c.data, c.length) == c.expected);
        }
        return 0;
    }));
}

TEST(WmLibrary, RegisteringAPortCallbackAnswersAtOnceWithPortInitialised)
{
    ExpectClean(test::ForkRun([] {
        // Port 3 is a valid index, so the refusal comes from the library not being initialised.
        CHECK(WM_SetPortCallback(3, test::RecordRadioResult, nullptr) == WM_RESULT_ILLEGAL_STATE);
        STEP(BringUp());
        // Only the address matters: it is handed in as the callback's argument and must come back
        // unchanged at offset 40 of the record.
        static int argument;
        // Results left from BringUp are dropped, so the count of 1 below covers the registration
        // alone.
        test::ClearRadioResults();
        CHECK(WM_SetPortCallback(14, test::RecordRadioResult, &argument) == WM_RESULT_SUCCESS);
        // At once, on this thread: no wait.
        std::vector<test::RadioResult> got = test::RadioResults();
        CHECK(got.size() == 1);
        CHECK(got[0].apiId == WM_API_PORT_RECEIVE && got[0].code == 0 && got[0].stateCode == WM_CODE_PORT_INIT);
        // The record carries the port at offset 6, 0xFFFF at offset 34 and the own MAC address
        // from offset 28. Its last byte, at 28 + 5, is the same 0xAA that the status region holds.
        CHECK(WmGet16(got[0].bytes.data(), 6) == 14);
        CHECK(WmGet16(got[0].bytes.data(), 34) == 0xFFFF);
        CHECK(got[0].bytes[28 + 5] == 0xAA);
        CHECK(WmGetPointer(got[0].bytes.data(), 40) == &argument);
        // The 16-entry table is not indexed past its end.
        CHECK(WM_SetPortCallback(16, test::RecordRadioResult, nullptr) == WM_RESULT_INVALID_PARAM);
        // A null callback takes the registration back and succeeds. Neither this nor the refused
        // port 16 sends a notification, which is why the count stays at 1.
        CHECK(WM_SetPortCallback(14, nullptr, nullptr) == WM_RESULT_SUCCESS);
        CHECK(test::RadioResults().size() == 1);
        return 0;
    }));
}

// Immediate answers of the operations, from the states a caller reaches.
TEST(WmLibrary, OperationsRefuseBadArgumentsAtOnce)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        alignas(32) static WmNetworkDescription buffer[6];
        struct Scan {
            u16 channel;
            bool buffer;
            u16 expected;
        };
        // Channels 0 and 15 lie just outside the accepted range and 14 is its upper end. The only
        // row that starts a scan is the last, so the one result awaited after the loop belongs to
        // it.
        const Scan scans[] = {
            { 15, true, WM_RESULT_INVALID_PARAM },
            { 0, true, WM_RESULT_INVALID_PARAM },
            { 1, false, WM_RESULT_INVALID_PARAM },
            { 14, true, WM_RESULT_OPERATING },
        };
        for (const Scan &s : scans) {
            WmScanParam p {};
            p.buffer = s.buffer ? buffer : nullptr;
            p.channel = s.channel;
            // All 0xFF is the broadcast address, so the scan is not narrowed to one access point.
            std::memset(p.bssid, 0xFF, 6);
            CHECK(WM_StartScan(test::RecordRadioResult, &p) == s.expected);
        }
        CHECK(test::WaitForRadioResult(WM_API_START_SCAN));
        // The scan is ended, and its end awaited, so that the calls below are made with no scan
        // under way.
        CHECK(WM_EndScan(test::RecordRadioResult) == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_END_SCAN));

        WmScanExParam ex {};
        ex.buffer = buffer;
        // The fields go out of range one after another. The size returns to 1024 before the type
        // becomes 4, and the type returns to 2 before the match length becomes 33, one more than
        // the 32 bytes an SSID can have.
        ex.bufferSize = 1025;
        CHECK(WM_StartScanEx(test::RecordRadioResult, &ex) == WM_RESULT_INVALID_PARAM);
        ex.bufferSize = 1024;
        ex.type = 4;
        CHECK(WM_StartScanEx(test::RecordRadioResult, &ex) == WM_RESULT_INVALID_PARAM);
        ex.type = 2;
        ex.ssidMatchLength = 33;
        CHECK(WM_StartScanEx(test::RecordRadioResult, &ex) == WM_RESULT_INVALID_PARAM);

        struct Parent {
            u16 parentMax;
            u16 childMax;
            u16 reserve;
            u16 expected;
        };
        // Without the reserve both sizes may reach 512. With it the parent's limit drops by 42 to
        // 470 and the child's by 6 to 506, so 471 and 507 are each one too many.
        const Parent parents[] = {
            { 471, 38, 1, WM_RESULT_INVALID_PARAM },
            { 470, 507, 1, WM_RESULT_INVALID_PARAM },
            { 513, 38, 0, WM_RESULT_INVALID_PARAM },
            { 512, 512, 0, WM_RESULT_OPERATING },
            { 470, 506, 1, WM_RESULT_OPERATING },
        };
        // Each row has an element of its own that outlives the loop. Filling the fifth leaves the
        // fourth's values alone, although that request was accepted and may still be running.
        static WmParentParam params[5];
        for (int i = 0; i < 5; i++) {
            params[i] = ParentParam(parents[i].parentMax, parents[i].childMax, parents[i].reserve);
            CHECK(WM_SetParentParameter(test::RecordRadioResult, &params[i]) == parents[i].expected);
        }
        WmParentParam noInfo = ParentParam();
        noInfo.userGameInfo = nullptr;
        CHECK(WM_SetParentParameter(test::RecordRadioResult, &noInfo) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_SetParentParameter(test::RecordRadioResult, nullptr) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_StartConnect(test::RecordRadioResult, nullptr, nullptr, 1, 0) == WM_RESULT_INVALID_PARAM);
        // Not a parent yet: parent-only operations are out of state.
        CHECK(WM_Disconnect(test::RecordRadioResult, 1) == WM_RESULT_ILLEGAL_STATE);
        CHECK(WM_EndParent(test::RecordRadioResult) == WM_RESULT_ILLEGAL_STATE);
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, gSend, 4, 0xFFFF, 14, 1)
            == WM_RESULT_ILLEGAL_STATE);
        CHECK(WM_SetKey(test::RecordRadioResult, 4, nullptr) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_SetKey(test::RecordRadioResult, 1, nullptr) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_SetBeaconIndication(test::RecordRadioResult, 2) == WM_RESULT_INVALID_PARAM);
        return 0;
    }));
}

TEST(WmLibrary, ParentChecksDisconnectsDataSizesAndBufferSizes)
{
    ExpectClean(test::ForkRun([] {
        STEP(StartParent());
        // 4 children, receive basis 0.
        CHECK(WM_GetMPReceiveBufferSize() == 128);
        CHECK(WM_GetMPSendBufferSize() == 0);
        // Number 2 is a possible child that is not connected, whereas 0 and 16 can never be one.
        // The range is checked apart from the question whether the child is there.
        CHECK(WM_Disconnect(test::RecordRadioResult, 2) == WM_RESULT_NO_CHILD);
        CHECK(WM_Disconnect(test::RecordRadioResult, 0) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_Disconnect(test::RecordRadioResult, 16) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_DisconnectChildren(test::RecordRadioResult, 1) == WM_RESULT_NO_CHILD);
        // Both receive sizes, 100 and 64, are below the 128 bytes reported above. A caller has to
        // size its buffer by WM_GetMPReceiveBufferSize before starting.
        CHECK(WM_StartMP(test::RecordRadioResult, gReceive, 100, gSend, 512, 1) == WM_RESULT_INVALID_PARAM);
        CHECK(WM_StartMP(test::RecordRadioResult, gReceive, 64, gSend, 512, 1) == WM_RESULT_INVALID_PARAM);
        STEP(StartMPParentFromParent());
        // The same getter answers 0 once multi-play runs, so the size must be asked for
        // beforehand.
        CHECK(WM_GetMPReceiveBufferSize() == 0);
        static u8 data[513];
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, data, 513, 0xFFFF, 14, 1)
            == WM_RESULT_INVALID_PARAM);
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, data, 0, 0xFFFF, 14, 1)
            == WM_RESULT_INVALID_PARAM);
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, nullptr, 4, 0xFFFF, 14, 1)
            == WM_RESULT_INVALID_PARAM);
        // Marks the last byte of the largest send. Finding 0x5A at index 511 on the radio's side
        // shows that the data was not cut short.
        data[511] = 0x5A;
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, data, 512, 0xFFFF, 14, 1)
            == WM_RESULT_OPERATING);
        CHECK(test::WaitForRadioResult(WM_API_SET_MP_DATA, WM_CODE_PORT_SEND));
        test::FakeRadio &radio = test::StartFakeRadio();
        // The radio's list is filled from another thread, hence the lock. A single entry also
        // proves that the three refused sends never reached the transport.
        std::lock_guard guard(radio.lock);
        CHECK(radio.sends.size() == 1 && radio.sends[0].data.size() == 512 && radio.sends[0].data[511] == 0x5A);
        CHECK(radio.sends[0].port == 14 && radio.sends[0].destination == 0xFFFF);
        return 0;
    }));
}

// A sender that may rebuild its data must know whether the co-processor has
// read it: a port send stays pending until its request has run.
TEST(WmLibrary, AHandedOverSendStaysPendingUntilTheCoprocessorHasReadIt)
{
    ExpectClean(test::ForkRun([] {
        STEP(StartMPParent());
        // Static storage keeps the data in place while the co-processor reads it, and lets the
        // captureless lambdas below name it.
        static u8 data[16] = { 1, 2, 3 };
        static u8 other[16];
        CHECK(WM_IsSendPending(data) == 0);
        CHECK(WM_IsSendPending(nullptr) == 0);
        test::FakeRadio &radio = test::StartFakeRadio();
        {
            // The transport is busy: the co-processor waits inside the send.
            std::unique_lock hold(radio.lock);
            // While the lock is held the request cannot finish, so the pending answer of 1 does
            // not depend on timing. The wait for the result must stay outside this block, since
            // the send cannot complete before the lock is released.
            CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, data, 16, 0xFFFF, 14, 1) == WM_RESULT_OPERATING);
            CHECK(WM_IsSendPending(data) == 1);
            // The question is about one particular buffer: a send in flight from data says nothing
            // about other.
            CHECK(WM_IsSendPending(other) == 0);
        }
        // The request counts as run once its handler returned, just after
        // its result went out.
        CHECK(test::WaitForRadioResult(WM_API_SET_MP_DATA, WM_CODE_PORT_SEND));
        CHECK(test::WaitUntil([] { return WM_IsSendPending(data) == 0; }, 5000));
        // A later request in the same buffer is not taken for the send.
        CHECK(WM_SetMPDataToPort(test::RecordRadioResult, nullptr, other, 16, 0xFFFF, 14, 1) == WM_RESULT_OPERATING);
        CHECK(WM_IsSendPending(data) == 0);
        CHECK(test::WaitForRadioResult(WM_API_SET_MP_DATA, WM_CODE_PORT_SEND));
        CHECK(test::WaitUntil([] { return WM_IsSendPending(other) == 0; }, 5000));
        return 0;
    }));
}

TEST(WmLibrary, DerivedValuesStayInTheirRanges)
{
    ExpectClean(test::ForkRun([] {
        STEP(BringUp());
        for (u32 frame = 0; frame < 200; frame++) {
            // The count is varied because the jitter draws on it. Steps of 7919 spread the values
            // widely, up to 199 * 7919 = 1575881, so the ranges are tried well past 16 bits.
            OS_GetSystemWork()->vblankCount = frame * 7919;
            u16 beacon = WM_GetJitteredBeaconPeriod();
            u16 scan = WM_GetJitteredScanPeriod();
            // Both ends are included: 20 possible beacon periods from 200 and 10 possible scan
            // periods from 30.
            CHECK(beacon >= 200 && beacon <= 219);
            CHECK(scan >= 30 && scan <= 39);
        }
        CHECK(OS_GetSystemWork()->wmInstanceIdCounter == 0x10000);
        u16 first = WM_GetNextInstanceId();
        // The sum is computed as int, so it is cut back to 16 bits. If the first id were 0xFFFF,
        // the next one expected would be 0.
        CHECK(WM_GetNextInstanceId() == static_cast<u16>(first + 1));
        CHECK(WM_CheckMPFrameTime(512, 512, 4) == 0);
        CHECK(WM_CheckMPFrameTime(192, 38, 4) == 1);
        CHECK(WM_GetLinkLevel() == 0);
        // A damaged description's elements end the list instead of
        // reading past it.
        WmNetworkDescription d {};
        WmSet16(d.bytes, WM_ND_LENGTH, 96);
        d.bytes[WM_ND_OTHER_COUNT] = 40;
        // Each pair reads as an element with id 0xDD and length 0xF0, so the very first one claims
        // 240 bytes of content. The condition at + 1 keeps the second write of the pair inside the
        // description.
        for (u32 at = WM_ND_MAGIC; at + 1 < WM_DESCRIPTION_SIZE; at += 2) {
            d.bytes[at] = 0xDD;
            d.bytes[at + 1] = 0xF0;
        }
        // Room for an 8-byte head with the count in its first byte, then 16 entries of 16 bytes: 8
        // + 16 * 16 = 264. The second entry therefore starts at 24.
        u8 elements[264];
        WM_GetOtherElements(elements, &d);
        CHECK(elements[0] == 0);
        WmNetworkDescription two {};
        WmSet16(two.bytes, WM_ND_LENGTH, 96);
        two.bytes[WM_ND_OTHER_COUNT] = 2;
        // Two elements, each an id, a length and its content: 0xDD with the bytes 7 and 8, then
        // 0x10 with the byte 9.
        const u8 items[] = { 0xDD, 2, 7, 8, 0x10, 1, 9 };
        std::memcpy(two.bytes + WM_ND_MAGIC, items, sizeof items);
        WM_GetOtherElements(elements, &two);
        CHECK(elements[0] == 2 && elements[8] == 0xDD && elements[9] == 2 && elements[24] == 0x10);
        // An entry points into the description instead of holding a copy. The first element takes
        // 4 bytes and the second's id and length 2 more, so its content lies at offset 6. The
        // description must outlive the list.
        CHECK(WmGetPointer(elements + 24, 8) == two.bytes + WM_ND_MAGIC + 6);
        return 0;
    }));
}

} // namespace
