/*
 * Carries out the game's wireless requests. WMSP_GetHandler maps an API id to a handler, which
 * reads its arguments from the request, checks the current state where the operation depends on
 * it, updates the status record, calls the host's transport operations and reports through the
 * result buffer. Initialise leads straight to idle, while enable leads to stop and needs a
 * power-on to reach idle; from idle the console becomes a parent, a scanner or a child, and a
 * parent or child can then start MP. The handlers share the status record with the indications,
 * which run on other threads.
 */
#include "sim7/src/wm/wmsp_internal.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr char kAccessPointSsid[] = "ZovID";

// Reads argument n as an 8-byte word. Word 0 starts with the API id, so arguments count from 1:
// argument 3 lies at byte 24. Requests with packed fields are read by byte offset instead.
u64 Word(const u8 *request, int n)
{
    return WmGet64(request, static_cast<u32>(8 * n));
}

// Fetched anew rather than kept, because WMSP_SetRegion changes which record is current.
u8 *Status()
{
    return WMSP_GetStatus();
}

bool StateIs(std::initializer_list<u16> states)
{
    u16 state = WMSP_GetState();
    for (u16 s : states) {
        if (s == state) {
            return true;
        }
    }
    return false;
}

void WaitOneMillisecond()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A result with the state code at +8 and nothing else.
void SendStateCodeResult(u16 apiId, u16 code, u16 stateCode)
{
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, apiId);
        WmSet16(result, 2, code);
        WmSet16(result, 8, stateCode);
        WMSP_SendResult(result);
    }
}

// Clears the same parent fields that a child's disconnect indication clears: the words at 454 and
// 456 and the 80 bytes from 460.
void ClearParentBlock()
{
    u8 *s = Status();
    WmStore16(s, WM_ST_WORD454, 0);
    WmStore32(s, WM_ST_WORD456, 0);
    std::memset(s + WM_ST_BLOCK460, 0, 80);
}

// Takes the region, status and result pointers from arguments 1 to 3. Status and result are
// written into the region before WMSP_SetRegion makes it current. The MAC and the state come
// afterwards, because they must land in the new record; set earlier, they would go into the one
// being replaced.
void TakeRegion(const u8 *request, u16 state)
{
    u8 *region = static_cast<u8 *>(reinterpret_cast<void *>(Word(request, 1)));
    u8 *status = static_cast<u8 *>(reinterpret_cast<void *>(Word(request, 2)));
    if (region != nullptr) {
        WmSetPointer(region, WM_CP_STATUS, status);
        WmSetPointer(region, WM_CP_RESULT, reinterpret_cast<void *>(Word(request, 3)));
    }
    WMSP_SetRegion(region, status);
    WMSP_GetHost()->getOwnMac(WMSP_GetStatus() + WM_ST_OWN_MAC);
    WMSP_SetState(state);
}

void ReqInitialize(u8 *request)
{
    TakeRegion(request, WM_STATE_IDLE);
    WMSP_SendShortResult(WM_API_INITIALIZE, WM_RESULT_SUCCESS);
}

// Back to idle nothing of a data exchange stays running: a flag left set
// would refuse the next group's start of it.
void ClearMP()
{
    WmStore16(Status(), WM_ST_WORD154, 0);
    WmStore32(Status(), WM_ST_MP_ACTIVE, 0);
    WMSP_GetHost()->setMPState(0);
}

void ReqReset(u8 *request)
{
    ClearMP();
    WMSP_SetState(WM_STATE_IDLE);
    WMSP_SendShortResult(WM_API_RESET, WM_RESULT_SUCCESS);
}

// Moves from one state to another and answers, or answers code 3.
void Transition(u16 apiId, std::initializer_list<u16> from, u16 to)
{
    if (!StateIs(from)) {
        WMSP_SendShortResult(apiId, WM_RESULT_ILLEGAL_STATE);
        return;
    }
    WMSP_SetState(to);
    WMSP_SendShortResult(apiId, WM_RESULT_SUCCESS);
}

// Into state 0 the library may release the work buffer as soon as it has
// the result, so the co-processor lets go of it before sending.
void TransitionToReady(u16 apiId, u16 from)
{
    if (!StateIs({ from })) {
        WMSP_SendShortResult(apiId, WM_RESULT_ILLEGAL_STATE);
        return;
    }
    // Ready is set before the buffer is taken, so indications that arrive from now on are turned
    // away while this one waits for the game.
    WMSP_SetState(WM_STATE_READY);
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    WmSet16(result, 0, apiId);
    WmSet16(result, 2, WM_RESULT_SUCCESS);
    // This has to come before WMSP_SetRegion, after which Status() gives the private record. The
    // result pointer was taken earlier and stays usable for the send.
    WmStore32(Status(), WM_ST_BUSY, 0);
    WMSP_SetRegion(nullptr, nullptr);
    WMSP_SendResult(result);
}

void ReqEnd(u8 *request)
{
    TransitionToReady(WM_API_END, WM_STATE_IDLE);
}

void ReqEnable(u8 *request)
{
    TakeRegion(request, WM_STATE_STOP);
    WMSP_SendShortResult(WM_API_ENABLE, WM_RESULT_SUCCESS);
}

void ReqDisable(u8 *request)
{
    TransitionToReady(WM_API_DISABLE, WM_STATE_STOP);
}

void ReqPowerOn(u8 *request)
{
    Transition(WM_API_POWER_ON, { WM_STATE_STOP }, WM_STATE_IDLE);
}

void ReqPowerOff(u8 *request)
{
    Transition(WM_API_POWER_OFF, { WM_STATE_IDLE }, WM_STATE_STOP);
}

void ReqSetParentParameter(u8 *request)
{
    const WmParentParam *param = static_cast<const WmParentParam *>(reinterpret_cast<void *>(Word(request, 1)));
    // A null parameter changes nothing and is still answered with success. Otherwise all 64 bytes
    // are copied, but the game info inside is just a pointer, so the status record refers to the
    // game's own bytes.
    if (param != nullptr) {
        std::memcpy(Status() + WM_ST_PARENT_PARAM, param, sizeof *param);
        WMSP_GetHost()->setParentInfo(param->groupId, param->instanceId, param->userGameInfo,
            param->userGameInfoLength);
    }
    WMSP_SendShortResult(WM_API_SET_PARENT_PARAMETER, WM_RESULT_SUCCESS);
}

void SendWithSizes(u16 apiId, u16 stateCode)
{
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, apiId);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        WmSet16(result, 8, stateCode);
        WmSet16(result, 44, WmLoad16(Status(), WM_ST_MP_PARENT_SIZE));
        WmSet16(result, 46, WmLoad16(Status(), WM_ST_MP_CHILD_SIZE));
        WMSP_SendResult(result);
    }
}

void ReqStartParent(u8 *request)
{
    // Being a parent starts from idle alone; a scan or a connection has to be ended first.
    if (!StateIs({ WM_STATE_IDLE })) {
        SendStateCodeResult(WM_API_START_PARENT, WM_RESULT_ILLEGAL_STATE, WM_CODE_PARENT_START);
        return;
    }
    u8 *s = Status();
    WmStore16(s, WM_ST_MODE, 1);
    // Own AID 0 is what marks this console as the parent when ReqSetMPData and the data indication
    // choose their roles. Clearing the two masks drops children left from an earlier group.
    WmStore16(s, WM_ST_OWN_AID, 0);
    WmStore16(s, WM_ST_CONNECTED, 0);
    WmStore16(s, WM_ST_PENDING, 0);
    WMSP_GetHost()->setMPState(1);
    WMSP_SetState(WM_STATE_PARENT);
    SendWithSizes(WM_API_START_PARENT, WM_CODE_PARENT_START);
    // Set after the start result has been sent, so that turning beacon reports on here cannot put
    // one ahead of that result.
    WmStore16(s, WM_ST_BEACON_IND, 1);
}

void ReqEndParent(u8 *request)
{
    // A parent in MP is refused too: ReqEndMP must bring it back to the plain parent state first.
    if (!StateIs({ WM_STATE_PARENT })) {
        WMSP_SendShortResult(WM_API_END_PARENT, WM_RESULT_ILLEGAL_STATE);
        return;
    }
    WMSP_SetState(WM_STATE_IDLE);
    ClearParentBlock();
    WMSP_ResetMPSizes();
    WMSP_SendShortResult(WM_API_END_PARENT, WM_RESULT_SUCCESS);
}

void ReqStartScan(u8 *request)
{
    // Scan is itself an allowed state, so the game can repeat the request without ending the scan.
    // A child that lost its parent can also scan from the disconnected state, and ending that scan
    // brings it back to idle.
    if (!StateIs({ WM_STATE_IDLE, WM_STATE_DISCONNECTED, WM_STATE_SCAN })) {
        SendStateCodeResult(WM_API_START_SCAN, WM_RESULT_ILLEGAL_STATE, WM_CODE_PARENT_NOT_FOUND);
        return;
    }
    u8 *s = Status();
    u8 *buffer = static_cast<u8 *>(WmGetPointer(request, 8));
    u16 channel = WmGet16(request, 2);
    WmSet64(s, WM_ST_SCAN_BUFFER, reinterpret_cast<u64>(buffer));
    WmStore16(s, WM_ST_SCAN_CHANNEL, channel);
    if (WmGet16(request, 18) != 0xFFFF && (request[18] & 1) != 0) {
        std::printf("[ARM7] WM_StartScan: assigned Bssid is MulticastAddress. LSB is cleared.\n");
    }
    WmStore16(s, WM_ST_MODE, 2);
    WMSP_SetState(WM_STATE_SCAN);
    // Asks for one description at most, since this request carries no buffer size. Without a
    // buffer nothing is listed and the scan ends as not found.
    s32 found = buffer != nullptr ? WMSP_GetHost()->listParents(buffer, 1) : 0;
    WaitOneMillisecond();
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    WmSet16(result, 0, WM_API_START_SCAN);
    WmSet16(result, 2, WM_RESULT_SUCCESS);
    // Past this test the buffer cannot be null, because a null buffer gave a count of 0. The found
    // result repeats some fields of the description, while the full description stays in the
    // game's buffer.
    if (found <= 0) {
        WmSet16(result, 8, WM_CODE_PARENT_NOT_FOUND);
        WmSet16(result, 16, channel);
        WmSet16(result, 18, 0);
    } else {
        WmSet16(result, 8, WM_CODE_PARENT_FOUND);
        WmSet16(result, 54, WmGet16(buffer, WM_ND_GAME_INFO_LENGTH));
        WmSet32(result, 60, WmGet32(buffer, WM_ND_GROUP_ID));
        WmSet16(result, 64, WmGet16(buffer, WM_ND_INSTANCE_ID));
        result[67] = buffer[WM_ND_ATTRIBUTE];
    }
    WMSP_SendResult(result);
}

void ReqEndScan(u8 *request)
{
    Transition(WM_API_END_SCAN, { WM_STATE_SCAN, WM_STATE_IDLE }, WM_STATE_IDLE);
}

void SendConnectResult(u16 code, u16 stateCode)
{
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    u8 *s = Status();
    WmSet16(result, 0, WM_API_START_CONNECT);
    WmSet16(result, 2, code);
    WmSet16(result, 8, stateCode);
    if (stateCode == WM_CODE_CONNECTED) {
        WmSet16(result, 10, WmLoad16(s, WM_ST_OWN_AID));
        std::memcpy(result + 16, s + WM_ST_PARENT_MAC, 6);
        WmSet16(result, 22, WmLoad16(s, WM_ST_MP_PARENT_SIZE));
        WmSet16(result, 24, WmLoad16(s, WM_ST_MP_CHILD_SIZE));
    }
    WMSP_SendResult(result);
}

// Answers in two steps: a start result first, then either a connected result or a failure once the
// parent has replied or the wait has run out. A refusal before the join sends just one result.
void ReqStartConnect(u8 *request)
{
    if (!StateIs({ WM_STATE_IDLE })) {
        SendConnectResult(WM_RESULT_ILLEGAL_STATE, WM_CODE_CONNECT_START);
        return;
    }
    const u8 *description = static_cast<const u8 *>(WmGetPointer(request, 8));
    u8 *region = WMSP_GetRegion();
    if (description == nullptr || region == nullptr) {
        SendConnectResult(WM_RESULT_FAILURE, WM_CODE_CONNECT_START);
        return;
    }
    // The join works from a copy in the co-processor region, so the game may reuse its description
    // once the start result is out.
    u8 *copy = region + WM_CP_PARENT_DESCRIPTION;
    std::memcpy(copy, description, WM_DESCRIPTION_SIZE);
    // The entry bit is judged only when the game info has at least 16 bytes. With length 16 and
    // attribute 2, bit 0 is clear and the answer is no entry; with length 15 the attribute is
    // ignored and the join goes on.
    if (WmGet16(copy, WM_ND_GAME_INFO_LENGTH) >= 16 && (copy[WM_ND_ATTRIBUTE] & 1) == 0) {
        SendConnectResult(WM_RESULT_NO_ENTRY, WM_CODE_CONNECT_START);
        return;
    }
    SendConnectResult(WM_RESULT_SUCCESS, WM_CODE_CONNECT_START);
    // Neither the lock nor the transport's table is held while the join
    // waits, so the transport's thread and the game run on.
    if (!WMSP_GetHost()->joinParent(copy + WM_ND_MAC, request + 16)) {
        // No answer: the child stays idle rather than take itself for the
        // parent with AID 0.
        SendConnectResult(WM_RESULT_FAILURE, WM_CODE_CONNECT_START);
        return;
    }
    u8 *s = Status();
    WmStore16(s, WM_ST_OWN_AID, WMSP_GetHost()->getOwnAid());
    // Bit 0 stands for the parent, whose AID is 0. ReqSetMPData later matches a child's
    // destination against this mask, and the disconnect indication reads 0 here as already
    // disconnected.
    WmStore16(s, WM_ST_CONNECTED, 1);
    WmStore16(s, WM_ST_PENDING, 1);
    WMSP_SetState(WM_STATE_CHILD);
    WmStore16(s, WM_ST_CONNECTED_TO_PARENT, 1);
    WmStore16(s, WM_ST_BEACON_IND, 1);
    SendConnectResult(WM_RESULT_SUCCESS, WM_CODE_CONNECTED);
}

void ReqDisconnect(u8 *request)
{
    u16 bitmap = static_cast<u16>(Word(request, 1));
    u16 reached = 0;
    WMSP_GetHost()->disconnect(bitmap, &reached);
    // A child goes back to idle however many peers were reached. A parent keeps its state, since
    // it may have dropped just some of its children. The result gives the requested mask at 8 and
    // the reached mask at 10.
    if (StateIs({ WM_STATE_CHILD, WM_STATE_MP_CHILD })) {
        ClearMP();
        WMSP_SetState(WM_STATE_IDLE);
    }
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, WM_API_DISCONNECT);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        WmSet16(result, 8, bitmap);
        WmSet16(result, 10, reached);
        WMSP_SendResult(result);
    }
}

void ReqStartMP(u8 *request)
{
    u16 state = WMSP_GetState();
    if (state == WM_STATE_CHILD) {
        // A child tells the transport here that MP runs; for a parent ReqStartParent already set
        // the transport's MP state to 1.
        WMSP_GetHost()->setMPState(2);
        WMSP_SetState(WM_STATE_MP_CHILD);
    } else if (state == WM_STATE_PARENT) {
        WMSP_SetState(WM_STATE_MP_PARENT);
    }
    // Set before the result goes out, so that a send the game makes on receiving it is not
    // refused.
    WmStore32(Status(), WM_ST_MP_ACTIVE, 1);
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, WM_API_START_MP);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        // The state code goes to offset 4 here, not to offset 8 as in the start, scan and connect
        // results.
        WmSet16(result, 4, WM_CODE_MP_START);
        WMSP_SendResult(result);
    }
}

void ReqSetMPData(u8 *request)
{
    u8 *s = Status();
    const void *data = reinterpret_cast<const void *>(Word(request, 1));
    u16 size = static_cast<u16>(Word(request, 2));
    u16 destination = static_cast<u16>(Word(request, 3));
    u16 port = static_cast<u16>(Word(request, 4));
    bool child = WmLoad16(s, WM_ST_OWN_AID) != 0;
    // A child can send to the parent alone, so whatever mask the game gave becomes bit 0, and the
    // result reports that changed mask.
    if (child) {
        destination = 1;
    }
    u16 code = WM_RESULT_SUCCESS;
    if (WmLoad32(s, WM_ST_MP_ACTIVE) == 0) {
        code = WM_RESULT_ILLEGAL_STATE;
    } else if ((destination & WmLoad16(s, WM_ST_CONNECTED)) != 0) {
        WMSP_GetHost()->sendMPData(destination, static_cast<u8>(port), data, size);
    }
    // A result follows even when the send was refused, with the port, the data pointer and
    // arguments 6 and 7 handed back, so that the game can match it to its call.
    u8 *result = WMSP_TakeResultBuffer();
    if (result == nullptr) {
        return;
    }
    u16 parentSize = WmLoad16(s, WM_ST_MP_PARENT_SIZE);
    u16 childSize = WmLoad16(s, WM_ST_MP_CHILD_SIZE);
    WmSet16(result, 0, WM_API_PORT_SEND);
    WmSet16(result, 2, code);
    WmSet16(result, 8, WM_CODE_PORT_SEND);
    WmSet16(result, 10, port);
    WmSet16(result, 12, destination);
    WmSet64(result, 24, Word(request, 1));
    WmSet16(result, 32, size);
    WmSet16(result, 34, 0xFFFF);
    WmSet64(result, 40, Word(request, 6));
    WmSet64(result, 48, Word(request, 7));
    // Send results carry the two maximum sizes at 56 and 58, while received data carries them at
    // 80 and 82 in WmPortEvent; a reader must go by the API id.
    WmSet16(result, 56, child ? childSize : parentSize);
    WmSet16(result, 58, child ? parentSize : childSize);
    WMSP_SendResult(result);
}

void ReqEndMP(u8 *request)
{
    u16 state = WMSP_GetState();
    if (state != WM_STATE_MP_PARENT && state != WM_STATE_MP_CHILD) {
        WMSP_SendShortResult(WM_API_END_MP, WM_RESULT_ILLEGAL_STATE);
        return;
    }
    // Each role returns to the state it had before MP, so a parent keeps its children and a child
    // its connection.
    WMSP_SetState(state == WM_STATE_MP_CHILD ? WM_STATE_CHILD : WM_STATE_PARENT);
    ClearMP();
    WMSP_SendShortResult(WM_API_END_MP, WM_RESULT_SUCCESS);
}

void ReqSetGameInfo(u8 *request)
{
    u8 *s = Status();
    // Overwrites single fields of the stored WmParentParam: the pointer at 0, the length at 8, the
    // group at 12 and the instance at 16. The rest, such as the channel and the maximum sizes,
    // keeps its earlier values.
    WmSet64(s, WM_ST_PARENT_PARAM, Word(request, 1));
    WmStore16(s, WM_ST_PARENT_PARAM + 8, static_cast<u16>(Word(request, 2)));
    WmStore32(s, WM_ST_PARENT_PARAM + 12, static_cast<u32>(Word(request, 3)));
    WmStore16(s, WM_ST_PARENT_PARAM + 16, static_cast<u16>(Word(request, 4)));
    u8 attribute = static_cast<u8>(Word(request, 5));
    // Spreads four attribute bits over the stored parameter's flags at 18, 22, 24 and 26; offset
    // 284 is left out because it holds the maximum number of children. Attribute 5 gives 1, 0, 1
    // and 0.
    WmStore16(s, 282, attribute & 1);
    WmStore16(s, 286, (attribute >> 1) & 1);
    WmStore16(s, 288, (attribute >> 2) & 1);
    WmStore16(s, 290, (attribute >> 3) & 1);
    WMSP_GetHost()->setParentInfo(WmLoad32(s, WM_ST_PARENT_PARAM + 12), WmLoad16(s, WM_ST_PARENT_PARAM + 16),
        reinterpret_cast<const void *>(Word(request, 1)), WmLoad16(s, WM_ST_PARENT_PARAM + 8));
    WMSP_SendShortResult(WM_API_SET_GAME_INFO, WM_RESULT_SUCCESS);
}

void ReqMeasureChannel(u8 *request)
{
    if (!StateIs({ WM_STATE_IDLE })) {
        WMSP_SendShortResult(WM_API_MEASURE_CHANNEL, WM_RESULT_ILLEGAL_STATE);
        return;
    }
    // Nothing is measured: after a short wait the word at request offset 6 is handed back with a
    // value of 0.
    WaitOneMillisecond();
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, WM_API_MEASURE_CHANNEL);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        WmSet16(result, 8, WmGet16(request, 6));
        WmSet16(result, 10, 0);
        WMSP_SendResult(result);
    }
}

void ReqStartScanEx(u8 *request)
{
    u8 *buffer = static_cast<u8 *>(WmGetPointer(request, 8));
    // Whole descriptions that fit: 1024 bytes give 1024 / 192 = 5. A null buffer or a size below
    // 192 gives 0, and then nothing below writes to the buffer.
    s32 room = buffer != nullptr ? WmGet16(request, 16) / static_cast<s32>(WM_DESCRIPTION_SIZE) : 0;
    WmSet64(Status(), WM_ST_SCAN_BUFFER, reinterpret_cast<u64>(buffer));
    s32 count = room > 0 ? WMSP_GetHost()->listParents(buffer, room) : 0;
    if (count < 0) {
        count = 0;
    }
    // An access point entry is added after the parents if a slot is left. With room for 5 and 2
    // parents found, it goes to byte 384 and the count becomes 3; with 5 found it is left out.
    if (count < room) {
        u8 *accessPoint = buffer + WM_DESCRIPTION_SIZE * count;
        std::memset(accessPoint, 0, WM_DESCRIPTION_SIZE);
        WmSet16(accessPoint, WM_ND_SSID_LENGTH, 5);
        // Copies the 5 characters without the terminator; the length field says where the name
        // ends.
        std::memcpy(accessPoint + WM_ND_SSID, kAccessPointSsid, 5);
        count++;
    }
    WaitOneMillisecond();
    WMSP_SetState(WM_STATE_SCAN);
    if (u8 *result = WMSP_TakeResultBuffer()) {
        WmSet16(result, 0, WM_API_START_SCAN_EX);
        WmSet16(result, 2, WM_RESULT_SUCCESS);
        WmSet16(result, 8, count > 0 ? WM_CODE_PARENT_FOUND : WM_CODE_PARENT_NOT_FOUND);
        WmSet16(result, 14, static_cast<u16>(count));
        WmSetPointer(result, 16, buffer);
        WMSP_SendResult(result);
    }
}

// Indexed by API id 0-45; null entries are the dummy.
const WmspHandler kHandlers[46] = {
    ReqInitialize, ReqReset, ReqEnd, ReqEnable, ReqDisable, ReqPowerOn, ReqPowerOff, ReqSetParentParameter,
    ReqStartParent, ReqEndParent, ReqStartScan, ReqEndScan, ReqStartConnect, ReqDisconnect, ReqStartMP,
    ReqSetMPData, ReqEndMP, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ReqSetGameInfo,
    nullptr, nullptr, nullptr, nullptr, nullptr, ReqMeasureChannel, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr, nullptr, ReqStartScanEx,
};

} // namespace

// Prints a line and sends no result, so a request that ends up here gets no answer from its
// handler.
void WMSP_DummyRequest(u8 *request)
{
    std::printf("ARM7: Dummy request function is called.\n");
    std::fflush(stdout);
}

// Never returns null: ids of 46 and above, such as 128 for indications, and empty table entries
// both give the dummy, so the caller can call the handler without a test.
WmspHandler WMSP_GetHandler(u16 apiId)
{
    WmspHandler handler = apiId < 46 ? kHandlers[apiId] : nullptr;
    return handler != nullptr ? handler : WMSP_DummyRequest;
}
