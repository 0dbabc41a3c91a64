/*
 * Checks, packs and sends the library's requests, and answers questions from the status record. A
 * request call first tests the state, then its arguments, and then sends either a list of 64-bit
 * words (Words) or a packed record (Record) through the core. WM_RESULT_OPERATING says only that
 * the request is on its way; the outcome comes later through the callback. Many requests carry
 * addresses instead of contents, so the memory behind them has to stay valid until the
 * co-processor is done with it. The remaining calls work out buffer sizes, periods and ids, or
 * print queues, without sending anything.
 */
#include "wm/wm_internal.h"

#include "reg/reg_system_work.h"
#include "rtc/rtc.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kSendQueueOffset = 808;
constexpr u32 kSendQueueEntrySize = 48;
// Counts the whole entries that fit between byte 808 and the end of the record; it bounds the walk
// in WM_DumpSendQueue.
constexpr u32 kSendQueueEntries = (WM_STATUS_SIZE - kSendQueueOffset) / kSendQueueEntrySize;

u8 *Status()
{
    return WMi_GetStatusRecord();
}

u16 Words(u16 apiId, WmCallback callback, std::initializer_list<u64> words)
{
    // Registered before sending, since the result may arrive on the other thread before the send
    // call returns.
    WMi_SetCallback(apiId, callback);
    return WMi_SendRequest(apiId, static_cast<int>(words.size()), words.begin());
}

// The record may live on the caller's stack, because WMi_SendRequestRecord copies it. Bytes 0 and
// 1 are kept for the id, so callers fill in their fields from byte 2 on.
u16 Record(u16 apiId, WmCallback callback, u8 *record, u32 length)
{
    WMi_SetCallback(apiId, callback);
    WmSet16(record, 0, apiId);
    return WMi_SendRequestRecord(record, length);
}

u64 Pointer(const void *p)
{
    return reinterpret_cast<u64>(p);
}

// The request words of initialise and enable: the work buffer's regions.
u16 SendRegions(u16 apiId, WmCallback callback, u64 mode)
{
    // The addresses come from the layout WMi_InitCore made, so it must have succeeded before. They
    // land at bytes 8, 16 and 24 of the request, the mode at 32.
    return Words(apiId, callback,
        { Pointer(WMi_GetCoprocessorRegion()), Pointer(WMi_GetStatusRecord()), Pointer(WMi_GetResultBuffer()), mode });
}

// Clears the connection bitmap and the own AID in the library record before a new link starts. The
// pointer isn't tested here: both callers have passed a state check first, which fails on an
// uninitialised library.
void ClearOwnLink()
{
    u8 *work = static_cast<u8 *>(WMi_GetLibrary());
    WmStore32(work, 664, 0);
    WmStore16(work, 668, 0);
}

u16 Simple(u16 apiId, WmCallback callback, std::initializer_list<u16> states)
{
    // This form, used throughout, relies on WM_RESULT_SUCCESS being zero: any other code ends the
    // call and goes to the caller.
    if (u16 code = WMi_CheckStateAnyOf(states)) {
        return code;
    }
    return Words(apiId, callback, {});
}

bool IsParent()
{
    u16 state = WMi_GetState();
    return state == WM_STATE_PARENT || state == WM_STATE_MP_PARENT;
}

// Shared by the three WM_StartMP calls. The minimum sizes come from WM_GetMPReceiveBufferSize and
// WM_GetMPSendBufferSize, so a caller should ask those before allocating.
u16 StartMPRecord(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize,
    const u8 *param)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_PARENT, WM_STATE_CHILD })) {
        return code;
    }
    u8 *s = Status();
    // A child must be connected to its parent, and MP must not be running. The second test has to
    // come before the size check: with MP active both size getters return 0, and any multiple
    // would pass.
    if ((WMi_GetState() == WM_STATE_CHILD && WmLoad16(s, WM_ST_CONNECTED_TO_PARENT) != 1)
        || WmLoad32(s, WM_ST_MP_ACTIVE) != 0) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    if (receiveSize % 64 != 0 || sendSize % 32 != 0 || receiveSize < WM_GetMPReceiveBufferSize()
        || sendSize < WM_GetMPSendBufferSize()) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 record[80] {};
    WmSetPointer(record, 8, receiveBuffer);
    // The receive size is given per half: a buffer of 704 bytes is sent as 352. The send size goes
    // in whole.
    WmSet32(record, 16, receiveSize / 2);
    WmSetPointer(record, 24, sendBuffer);
    WmSet32(record, 32, sendSize);
    // Carries the first 16 parameter bytes, which fill the record exactly to its end at 80. Fields
    // from offset 16 on travel only with WM_SetMPParameter.
    std::memcpy(record + 64, param, 16);
    return Record(WM_API_START_MP, callback, record, sizeof record);
}

// The mask tells which fields count. In the calls below, bit n belongs to the field at offset 4 +
// 2n: mask 0x60 has bits 5 and 6, hence offsets 14 and 16. A new setter must keep mask and offsets
// in step.
u16 SetMPField(WmCallback callback, u32 mask, std::initializer_list<std::pair<u32, u16>> fields)
{
    WmMPParam param {};
    WmSet32(param.bytes, 0, mask);
    for (const auto &[offset, value] : fields) {
        WmSet16(param.bytes, offset, value);
    }
    return WM_SetMPParameter(callback, &param);
}

// (sum of the own MAC's bytes + host frame) x factor, 16 bits.
u32 JitterSeed(u32 factor)
{
    // Without a status record the sum stays 0 and only the frame count varies the result.
    u32 sum = 0;
    if (u8 *s = Status()) {
        for (int i = 0; i < 6; i++) {
            sum += s[WM_ST_OWN_MAC + i];
        }
    }
    u32 seed = (sum + OS_GetSystemWork()->vblankCount) & 0xFFFF;
    return (seed * factor) & 0xFFFF;
}

} // namespace

// The work buffer is laid out before this returns, and only the co-processor's part is left to the
// callback. The buffer must stay in place until the library ends.
u16 WM_Initialize(void *workBuffer, WmCallback callback, u16 dmaChannel)
{
    if (u16 code = WM_Init(workBuffer, dmaChannel)) {
        return code;
    }
    return SendRegions(WM_API_INITIALIZE, callback, 0);
}

u16 WM_InitializeWithFlag(void *workBuffer, WmCallback callback, u16 dmaChannel, u16 flag)
{
    if (u16 code = WM_Init(workBuffer, dmaChannel)) {
        return code;
    }
    // The mode is 1 for a non-zero flag and 3 for zero; the call without a flag sends 0.
    // WM_EnableWithFlag maps its flag the same way.
    return SendRegions(WM_API_INITIALIZE, callback, flag != 0 ? 1 : 3);
}

u16 WM_Reset(WmCallback callback)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    return Words(WM_API_RESET, callback, {});
}

// On success the core releases the library before it runs this callback, so the callback finds it
// uninitialised.
u16 WM_End(WmCallback callback)
{
    return Simple(WM_API_END, callback, { WM_STATE_IDLE });
}

u16 WM_Enable(WmCallback callback)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_READY })) {
        return code;
    }
    return SendRegions(WM_API_ENABLE, callback, 0);
}

u16 WM_EnableWithFlag(WmCallback callback, u16 flag)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_READY })) {
        return code;
    }
    return SendRegions(WM_API_ENABLE, callback, flag != 0 ? 1 : 3);
}

u16 WM_Disable(WmCallback callback)
{
    return Simple(WM_API_DISABLE, callback, { WM_STATE_STOP });
}

u16 WM_PowerOn(WmCallback callback)
{
    return Simple(WM_API_POWER_ON, callback, { WM_STATE_STOP });
}

u16 WM_PowerOff(WmCallback callback)
{
    return Simple(WM_API_POWER_OFF, callback, { WM_STATE_IDLE });
}

u16 WM_SetParentParameter(WmCallback callback, const WmParentParam *param)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_IDLE })) {
        return code;
    }
    // A null userGameInfo is accepted as long as its length is 0.
    if (param == nullptr || (param->userGameInfoLength != 0 && param->userGameInfo == nullptr)
        || param->userGameInfoLength > WM_GAME_INFO_MAX) {
        return WM_RESULT_INVALID_PARAM;
    }
    bool reserve = param->sizeReserveFlag != 0;
    // With the reserve flag set, 42 bytes are added to the parent's size and 6 to the child's
    // before comparing with the limit: a parentMaxSize of 100 is checked as 142. The structure
    // itself isn't changed.
    if (param->parentMaxSize + (reserve ? 42u : 0u) > WM_MP_DATA_MAX
        || param->childMaxSize + (reserve ? 6u : 0u) > WM_MP_DATA_MAX) {
        return WM_RESULT_INVALID_PARAM;
    }
    // Only the address is sent, so the structure and the game info it points to must stay
    // unchanged until the result arrives.
    return Words(WM_API_SET_PARENT_PARAMETER, callback, { Pointer(param) });
}

u16 WM_StartParent(WmCallback callback)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_IDLE })) {
        return code;
    }
    // Comes after the state check, so a refused call doesn't wipe the bitmap of a link that is
    // still up.
    ClearOwnLink();
    return Words(WM_API_START_PARENT, callback, { 1 });
}

u16 WM_EndParent(WmCallback callback)
{
    return Simple(WM_API_END_PARENT, callback, { WM_STATE_PARENT });
}

u16 WM_StartScan(WmCallback callback, const WmScanParam *param)
{
    // WM_STATE_SCAN is accepted too, so the next scan can be requested without ending the current
    // one.
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_IDLE, WM_STATE_DISCONNECTED, WM_STATE_SCAN })) {
        return code;
    }
    if (param == nullptr || param->buffer == nullptr || param->channel == 0 || param->channel > 14) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 record[24] {};
    WmSet16(record, 2, param->channel);
    // The scan buffer goes by address and must outlive the call; the BSSID below is copied into
    // the record.
    WmSetPointer(record, 8, param->buffer);
    WmSet16(record, 16, param->scanTime);
    std::memcpy(record + 18, param->bssid, 6);
    return Record(WM_API_START_SCAN, callback, record, sizeof record);
}

u16 WM_StartScanEx(WmCallback callback, const WmScanExParam *param)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_IDLE, WM_STATE_DISCONNECTED, WM_STATE_SCAN })) {
        return code;
    }
    // ssidMatchLength is checked only for types 2 and 3. For types 0 and 1 it is passed on
    // whatever its value.
    if (param == nullptr || param->buffer == nullptr || param->bufferSize > 1024 || param->ssidLength > 32
        || param->type > 3 || (param->type >= 2 && param->ssidMatchLength > 32)) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 record[72] {};
    WmSet16(record, 2, param->channelBitmap);
    WmSetPointer(record, 8, param->buffer);
    WmSet16(record, 16, param->bufferSize);
    WmSet16(record, 18, param->scanTime);
    std::memcpy(record + 20, param->bssid, 6);
    WmSet16(record, 26, param->type);
    WmSet16(record, 28, param->ssidLength);
    // All 32 bytes are copied whatever ssidLength says; the length sent along tells how many
    // count.
    std::memcpy(record + 30, param->ssid, 32);
    WmSet16(record, 62, param->ssidMatchLength);
    return Record(WM_API_START_SCAN_EX, callback, record, sizeof record);
}

u16 WM_EndScan(WmCallback callback)
{
    return Simple(WM_API_END_SCAN, callback, { WM_STATE_SCAN });
}

u16 WM_StartConnect(WmCallback callback, const WmNetworkDescription *parent, const u8 *identity, u16 word40,
    u16 word46)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_IDLE })) {
        return code;
    }
    if (parent == nullptr) {
        return WM_RESULT_INVALID_PARAM;
    }
    ClearOwnLink();
    u8 record[48] {};
    // The description is sent by address and has to remain valid, while the identity is copied and
    // stays all zero when none is given.
    WmSetPointer(record, 8, parent);
    if (identity != nullptr) {
        std::memcpy(record + 16, identity, WM_IDENTITY_SIZE);
    }
    WmSet16(record, 40, word40);
    WmSet16(record, 46, word46);
    return Record(WM_API_START_CONNECT, callback, record, sizeof record);
}

// A parent names one child by its AID; a child may pass only 0, which stands for its parent. The
// request carries a bitmap in both cases: AID 3 is sent as 0x0008, and a child's 0 as 0x0001.
u16 WM_Disconnect(WmCallback callback, u16 aid)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_PARENT, WM_STATE_MP_PARENT, WM_STATE_CHILD, WM_STATE_MP_CHILD,
            WM_STATE_DCF_CHILD })) {
        return code;
    }
    if (IsParent()) {
        if (aid == 0 || aid > WM_AID_MAX) {
            return WM_RESULT_INVALID_PARAM;
        }
        if ((WmLoad16(Status(), WM_ST_CONNECTED) & (1u << aid)) == 0) {
            return WM_RESULT_NO_CHILD;
        }
    } else if (aid != 0) {
        return WM_RESULT_INVALID_PARAM;
    }
    return Words(WM_API_DISCONNECT, callback, { 1u << aid });
}

u16 WM_DisconnectChildren(WmCallback callback, u16 aidBitmap)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_PARENT, WM_STATE_MP_PARENT })) {
        return code;
    }
    // Bit 0 isn't a child and is masked out. One connected child is enough to go ahead: with
    // 0x000A connected, a request for 0x0006 passes on bit 1, and the bitmap is then sent as
    // given, unconnected bits included.
    if ((aidBitmap & WmLoad16(Status(), WM_ST_CONNECTED) & 0xFFFE) == 0) {
        return WM_RESULT_NO_CHILD;
    }
    return Words(WM_API_DISCONNECT, callback, { aidBitmap });
}

u16 WM_StartMPWithParam(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize,
    const WmMPParam *param)
{
    // A null param becomes an all-zero block, whose mask of 0 selects no field.
    WmMPParam none {};
    return StartMPRecord(callback, receiveBuffer, receiveSize, sendBuffer, sendSize,
        (param != nullptr ? param : &none)->bytes);
}

u16 WM_StartMP(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize, u16 value)
{
    WmMPParam param {};
    // Mask 3 selects the two fields at offsets 4 and 6, which both receive the same value.
    WmSet32(param.bytes, 0, 3);
    WmSet16(param.bytes, 4, value);
    WmSet16(param.bytes, 6, value);
    return StartMPRecord(callback, receiveBuffer, receiveSize, sendBuffer, sendSize, param.bytes);
}

u16 WM_StartMPFull(WmCallback callback, u16 *receiveBuffer, u32 receiveSize, u16 *sendBuffer, u32 sendSize,
    u16 value, u16 value2, u8 byte12, u8 byte13, u16 flag, u8 byte14)
{
    WmMPParam param {};
    u32 mask = 0x1E03;
    WmSet16(param.bytes, 4, value);
    WmSet16(param.bytes, 6, value);
    WmSet16(param.bytes, 10, value2);
    param.bytes[12] = byte12;
    param.bytes[13] = byte13;
    param.bytes[14] = byte14;
    // The third field is filled only when both flag and value are non-zero; the mask then grows
    // from 0x1E03 to 0x1E07.
    if (flag != 0 && value != 0) {
        mask |= 4;
        WmSet16(param.bytes, 8, value);
    }
    WmSet32(param.bytes, 0, mask);
    return StartMPRecord(callback, receiveBuffer, receiveSize, sendBuffer, sendSize, param.bytes);
}

// The data isn't copied: the caller must leave it alone until WM_IsSendPending returns 0 for it.
// That function recognises the send by the first word, so data has to stay first in the list.
u16 WM_SetMPDataToPort(WmCallback callback, void *argument, const void *data, u16 size, u16 destinationBitmap,
    u16 port, u16 priority)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_MP_PARENT, WM_STATE_MP_CHILD })) {
        return code;
    }
    if (data == nullptr) {
        return WM_RESULT_INVALID_PARAM;
    }
    if (IsParent() && (WmLoad16(Status(), WM_ST_CONNECTED) & 0xFFFE) == 0) {
        return WM_RESULT_NO_CHILD;
    }
    if (size == 0 || size > WM_MP_DATA_MAX) {
        return WM_RESULT_INVALID_PARAM;
    }
    // Bypasses Words so that the callback and argument go with the request itself and not into the
    // per-id slot, where a second send would replace them. The count of 7 must match the list,
    // which lives just until the call ends; the core has copied the words by then.
    return WMi_SendRequest(WM_API_SET_MP_DATA, 7,
        std::initializer_list<u64> { Pointer(data), size, destinationBitmap, port, priority,
            Pointer(reinterpret_cast<const void *>(callback)), Pointer(argument) }
            .begin());
}

u16 WM_EndMP(WmCallback callback)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_MP_PARENT, WM_STATE_MP_CHILD })) {
        return code;
    }
    // The MP states alone aren't enough; the status record must also show MP as active.
    if (WmLoad32(Status(), WM_ST_MP_ACTIVE) == 0) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    return Words(WM_API_END_MP, callback, {});
}

u16 WM_SetGameInfo(WmCallback callback, const void *userInfo, u16 length, u32 groupId, u16 instanceId,
    u8 attribute)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_PARENT, WM_STATE_MP_PARENT })) {
        return code;
    }
    if (userInfo == nullptr || length > WM_GAME_INFO_MAX) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 *area = WMi_GetGameInfoArea();
    // Carried in 16-bit units; an odd length's last unit is padded here
    // rather than read from past the caller's bytes.
    std::memcpy(area, userInfo, length);
    // A length of 5 sets area[5] to zero and so completes three units. The largest odd length,
    // 111, still pads inside the 112-byte area.
    if ((length & 1) != 0) {
        area[length] = 0;
    }
    return Words(WM_API_SET_GAME_INFO, callback, { Pointer(area), length, groupId, instanceId, attribute });
}

u16 WM_MeasureChannel(WmCallback callback, u16 value2, u16 value4, u16 channel, u16 value8)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_IDLE })) {
        return code;
    }
    u8 record[10] {};
    WmSet16(record, 2, value2);
    WmSet16(record, 4, value4);
    WmSet16(record, 6, channel);
    WmSet16(record, 8, value8);
    return Record(WM_API_MEASURE_CHANNEL, callback, record, sizeof record);
}

// Needs only an initialised library, not a particular state. The parameter block is copied to byte
// 4 of the record, so the caller may drop it on return; SetMPField depends on this, as its block
// is a local.
u16 WM_SetMPParameter(WmCallback callback, const WmMPParam *param)
{
    if (u16 code = WMi_CheckInitialized()) {
        return code;
    }
    if (param == nullptr) {
        return WM_RESULT_INVALID_PARAM;
    }
    u8 record[32] {};
    std::memcpy(record + 4, param->bytes, sizeof param->bytes);
    return Record(WM_API_SET_MP_PARAMETER, callback, record, sizeof record);
}

u16 WM_SetMPFrequency(WmCallback callback, u16 value)
{
    return SetMPField(callback, 0x03, { { 4, value }, { 6, value } });
}

u16 WM_SetMPTiming(WmCallback callback, u16 value10)
{
    return SetMPField(callback, 0x08, { { 10, value10 } });
}

u16 WM_SetMPChildSize(WmCallback callback, u16 value12)
{
    return SetMPField(callback, 0x10, { { 12, value12 } });
}

u16 WM_SetMPParentSize(WmCallback callback, u16 value14, u16 value16)
{
    return SetMPField(callback, 0x60, { { 14, value14 }, { 16, value16 } });
}

u16 WM_SetMPLifeTime(WmCallback callback, u16 value18, u16 value20)
{
    return SetMPField(callback, 0x180, { { 18, value18 }, { 20, value20 } });
}

// Mode 0 is the only one that allows a null key. The key is sent by address and must stay valid
// until the result.
u16 WM_SetKey(WmCallback callback, u16 mode, const u16 *key)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    if (mode > 3 || (mode != 0 && key == nullptr)) {
        return WM_RESULT_INVALID_PARAM;
    }
    return Words(WM_API_SET_KEY, callback, { mode, Pointer(key) });
}

u16 WM_SetKeyEx(WmCallback callback, u16 mode, u16 keyId, const u16 *key)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    if (mode > 3 || (mode != 0 && key == nullptr)) {
        return WM_RESULT_INVALID_PARAM;
    }
    // The key id follows the pointer in the request, unlike in the argument list, so the first two
    // words match those of WM_SetKey.
    return Words(WM_API_SET_KEY_EX, callback, { mode, Pointer(key), keyId });
}

u16 WM_SetBeaconIndication(WmCallback callback, u16 flag)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    if (flag > 1) {
        return WM_RESULT_INVALID_PARAM;
    }
    return Words(WM_API_SET_BEACON_INDICATION, callback, { flag });
}

u16 WM_SetTimeoutValues(WmCallback callback, u16 value1, u16 value2, u16 value3, u16 value4)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    return Words(WM_API_SET_TIMEOUT_VALUES, callback, { value1, value2, value3, value4 });
}

u16 WM_ResetCounters(WmCallback callback)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    return Words(WM_API_INIT_COUNTERS, callback, {});
}

u16 WM_ReadCounters(WmCallback callback)
{
    if (u16 code = WMi_CheckIdleOrLater()) {
        return code;
    }
    return Words(WM_API_READ_COUNTERS, callback, {});
}

u16 WM_SetEntry(WmCallback callback, u16 flag)
{
    // Limited to the two parent states. The flag is passed on as it is, with no check for 0 or 1
    // as in WM_SetBeaconIndication.
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_PARENT, WM_STATE_MP_PARENT })) {
        return code;
    }
    return Words(WM_API_SET_ENTRY, callback, { flag });
}

u16 WM_SetBeaconPeriod(WmCallback callback, u16 period)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_PARENT, WM_STATE_MP_PARENT })) {
        return code;
    }
    return Words(WM_API_SET_BEACON_PERIOD, callback, { period });
}

u16 WMi_RequireState(u16 state)
{
    return WMi_CheckStateAnyOf({ state });
}

u16 WM_BeginInfrastructureLink(WmCallback callback, void *receiveBuffer, u16 length)
{
    if (u16 code = WMi_RequireState(WM_STATE_CHILD)) {
        return code;
    }
    // Refuses a second start while the status record shows the link as running.
    if (WmLoad32(Status(), WM_ST_INFRASTRUCTURE) == 1) {
        return WM_RESULT_ILLEGAL_STATE;
    }
    // The smallest accepted buffer is 16 bytes; it is handed over by address and must outlive this
    // call.
    if (length <= 15 || receiveBuffer == nullptr) {
        return WM_RESULT_INVALID_PARAM;
    }
    return Words(WM_API_START_INFRASTRUCTURE, callback, { Pointer(receiveBuffer), length });
}

u16 WM_SendInfrastructureFrame(WmCallback callback, const u8 *destination, const void *data, u16 length)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_CHILD, WM_STATE_DCF_CHILD })) {
        return code;
    }
    // Accepts 1 to 1508 bytes. Destination and data both go by address, so both must stay
    // unchanged until the callback.
    if (destination == nullptr || data == nullptr || length == 0 || length > 1508) {
        return WM_RESULT_INVALID_PARAM;
    }
    return Words(WM_API_SEND_INFRASTRUCTURE, callback, { Pointer(destination), Pointer(data), length });
}

u16 WM_SetLinkMode(WmCallback callback, u16 mode)
{
    if (u16 code = WMi_CheckStateAnyOf({ WM_STATE_DCF_CHILD })) {
        return code;
    }
    return Words(WM_API_SET_LINK_MODE, callback, { mode });
}

// A fixed answer that doesn't consult the status record: bits 0 to 12 set when initialised, and
// bit 15 alone otherwise, which a caller must tell apart from a real mask.
u16 WM_GetAllowedChannels()
{
    return WMi_CheckInitialized() == WM_RESULT_SUCCESS ? 0x1FFF : 0x8000;
}

u16 WM_GetLinkLevel()
{
    if (WMi_CheckInitialized() != WM_RESULT_SUCCESS) {
        return 0;
    }
    u8 *s = Status();
    u16 state = WMi_GetState();
    // A parent counts as linked only with at least one child, hence the mask that drops bit 0: a
    // bitmap of 0x0001 gives level 0.
    bool linked = (state == WM_STATE_MP_PARENT && (WmLoad16(s, WM_ST_CONNECTED) & 0xFFFE) != 0)
        || state == WM_STATE_MP_CHILD || state == WM_STATE_DCF_CHILD;
    return linked ? WmLoad16(s, WM_ST_LINK_LEVEL) : 0;
}

u16 WM_GetJitteredBeaconPeriod()
{
    // Lies between 200 and 219. If the MAC bytes add up to 768 and the frame count is 1000, the
    // seed is 1768 x 7 = 12376, whose remainder by 20 is 16, giving 216.
    return static_cast<u16>(200 + JitterSeed(7) % 20);
}

u16 WM_GetJitteredScanPeriod()
{
    // Lies between 30 and 39. The other factor keeps it from simply following the beacon period:
    // the same 1768 gives 22984 and so 34.
    return static_cast<u16>(30 + JitterSeed(13) % 10);
}

u16 WM_GetNextInstanceId()
{
    u32 &counter = OS_GetSystemWork()->wmInstanceIdCounter;
    // A value above 16 bits marks the counter as not yet seeded. The clock then supplies the
    // start: 5 minutes and 30 seconds give 5 x 256 + 30 = 1310, so the first id is 1311. Later
    // calls just count up, and 0xFFFF is followed by 0.
    if (counter > 0xFFFF) {
        RtcTime time {};
        RTC_GetTime(&time);
        counter = static_cast<u32>(time.second + time.minute * 256) & 0xFFFF;
    }
    counter = (counter + 1) & 0xFFFF;
    return static_cast<u16>(counter);
}

// Valid before MP starts, in the parent or child state; otherwise the answer is 0, which callers
// must not take for a usable size.
u32 WM_GetMPSendBufferSize()
{
    u16 state = WMi_GetState();
    u8 *s = Status();
    if (s == nullptr || (state != WM_STATE_PARENT && state != WM_STATE_CHILD) || WmLoad32(s, WM_ST_MP_ACTIVE) != 0) {
        return 0;
    }
    // Rounds up to a multiple of 32, as StartMPRecord demands: 100 becomes 128, and 128 stays 128.
    return (WmLoad16(s, WM_ST_MP_SEND_BASIS) + 31u) & ~31u;
}

u32 WM_GetMPReceiveBufferSize()
{
    u16 state = WMi_GetState();
    u8 *s = Status();
    if (s == nullptr || (state != WM_STATE_PARENT && state != WM_STATE_CHILD) || WmLoad32(s, WM_ST_MP_ACTIVE) != 0) {
        return 0;
    }
    u32 basis = WmLoad16(s, WM_ST_MP_RECEIVE_BASIS);
    if (WmLoad16(s, WM_ST_OWN_AID) == 0) {
        // An own AID of 0 means a parent, which needs space for each child. Three children and a
        // basis of 100 give 3 x 112 + 41 = 377, rounded down to 352 and doubled to 704. Doubling a
        // multiple of 32 yields the multiple of 64 that StartMPRecord requires.
        return ((WmLoad16(s, WM_ST_MAX_CHILDREN) * (basis + 12) + 41) & ~31u) * 2;
    }
    // A child receives from the parent alone: a basis of 100 gives 181, rounded down to 160 and
    // doubled to 320.
    return ((basis + 81) & ~31u) * 2;
}

s32 WM_CheckMPFrameTime(u32 parentSize, u32 childSize, u32 children)
{
    // The sum in brackets may reach 1341, since 1341 x 4 = 5364 is still below the limit. A parent
    // size of 256 with four children of 32 gives 92 x 4 + 318 = 686, times 4 is 2744, so it fits.
    return ((childSize + 60) * children + parentSize + 62) * 4 < 5366 ? 1 : 0;
}

const u8 *WM_ReadMPData(const void *receiveBuffer, u16 aid)
{
    // Connection is judged by the library's own bitmap, which NotifyPorts maintains, so a child
    // that has left yields null even if the buffer still holds its data.
    if (receiveBuffer == nullptr || aid < 1 || aid > WM_AID_MAX || WMi_CheckInitialized() != WM_RESULT_SUCCESS
        || (WM_GetConnectedAidBitmap() & (1u << aid)) == 0) {
        return nullptr;
    }
    return WmFindChildEntry(static_cast<const u8 *>(receiveBuffer), aid);
}

// Lists the elements of a description that carries no game info. out must hold 264 bytes: a count
// at byte 0 and, from byte 8, up to sixteen 16-byte entries of id, length and pointer. The
// pointers lead into the description, which must therefore outlive the list.
void WM_GetOtherElements(u8 *out, const WmNetworkDescription *description)
{
    std::memset(out, 0, 264);
    const u8 *d = description->bytes;
    if (WmGet16(d, WM_ND_GAME_INFO_LENGTH) != 0) {
        return;
    }
    u8 count = d[WM_ND_OTHER_COUNT];
    if (count > 16) {
        count = 16;
    }
    // The length field counts 16-bit units, and 64 bytes are taken off: a length of 60 leaves 56
    // bytes for elements.
    u8 limit = static_cast<u8>(WmGet16(d, WM_ND_LENGTH) * 2 - 64);
    u8 total = 0;
    u32 at = WM_ND_MAGIC;
    for (u8 i = 0; i < count; i++) {
        // An element that would run past the description ends the list.
        if (at + 2 > WM_DESCRIPTION_SIZE) {
            out[0] = 0;
            return;
        }
        u8 id = d[at];
        u8 length = d[at + 1];
        total = static_cast<u8>(total + length + 2);
        if (total > limit || at + 2 + length > WM_DESCRIPTION_SIZE) {
            // One bad element voids the list: entries written earlier stay in out, but the count
            // of 0 tells the caller to ignore them.
            out[0] = 0;
            return;
        }
        u8 *entry = out + 8 + 16 * i;
        entry[0] = id;
        entry[1] = length;
        WmSetPointer(entry, 8, d + at + 2);
        // Steps over the two header bytes and the contents: an element of length 6 moves the
        // position by 8.
        at += 2u + length;
    }
    out[0] = count;
}

s32 WMi_ReadSystemWorkFlag()
{
    return WmGet16(OS_GetSystemWork(), 134) != 0 ? 1 : 0;
}

void WM_DumpSendQueue(const u16 *headTail)
{
    u8 *s = Status();
    if (headTail == nullptr || s == nullptr) {
        return;
    }
    u16 head = headTail[0];
    u16 tail = headTail[1];
    std::printf("head = %d, tail = %d, ", head, tail);
    // The tail is sound when its entry has no successor, marked by 0xFFFF. An index beyond the
    // table is left unjudged so that nothing outside the record is read.
    if (tail != 0xFFFF && tail < kSendQueueEntries) {
        bool valid = WmGet16(s, kSendQueueOffset + kSendQueueEntrySize * tail) == 0xFFFF;
        std::printf("%s", valid ? "valid" : "invalid");
    }
    std::printf("\n");
    // Bounded: a damaged chain must not loop.
    u16 at = head;
    // The first halfword of an entry is the index of the next one. The end mark 0xFFFF exceeds any
    // table index and so stops the walk; the step count stops a chain that runs in a circle.
    for (u32 steps = 0; at < kSendQueueEntries && steps < kSendQueueEntries; steps++) {
        const u8 *entry = s + kSendQueueOffset + kSendQueueEntrySize * at;
        std::printf("queueData[%d] -> %d { port=%d, destBitmap=%x, size=%d } \n", at, WmGet16(entry, 0),
            WmGet16(entry, 2), WmGet16(entry, 4), WmGet16(entry, 14));
        at = WmGet16(entry, 0);
    }
}

// Prints the head and tail indices only and doesn't follow the chain as WM_DumpSendQueue does.
void WM_DumpReadyQueue()
{
    u8 *s = Status();
    if (s == nullptr) {
        return;
    }
    std::printf("== ready queue [2]");
    std::printf(" head: %d, tail: %d\n", WmGet16(s, 2372), WmGet16(s, 2374));
}
