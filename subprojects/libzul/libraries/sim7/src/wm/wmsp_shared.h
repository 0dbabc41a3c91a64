#pragma once
// The formats that the wireless library (game side) and the emulated
// wireless co-processor share: the work buffer's regions, the request and
// result records, the status record's fields, the codes, and the records
// the game hands over (parent parameter, network description, MP
// parameter). Everything is little-endian bytes at fixed offsets; pointers
// are the host's 8 bytes. Fields are read and written with the helpers
// below, so that no record needs to be aligned or complete.
#include "zul/types.h"

#include <atomic>
#include <cstddef>
#include <cstring>

inline constexpr u32 WM_WORK_BUFFER_SIZE = 7680;
inline constexpr u32 WM_SCAN_ONLY_BUFFER_SIZE = 3648;
inline constexpr u32 WM_COPROCESSOR_OFFSET = 1024;
inline constexpr u32 WM_STATUS_OFFSET = 2560;
inline constexpr u32 WM_RESERVED_OFFSET = 6656;
inline constexpr u32 WM_RESULT_OFFSET = 7168;
inline constexpr u32 WM_STATUS_SIZE = 2600;
inline constexpr u32 WM_REQUEST_SIZE = 512;
inline constexpr u32 WM_RESULT_SIZE = 512;
inline constexpr u32 WM_DESCRIPTION_SIZE = 192;
inline constexpr u32 WM_IDENTITY_SIZE = 24;
inline constexpr u32 WM_GAME_INFO_MAX = 112;
inline constexpr u32 WM_MP_DATA_MAX = 512;
inline constexpr u32 WM_PXI_TAG = 10;
inline constexpr int WM_CALLBACK_COUNT = 44;
inline constexpr int WM_PORT_COUNT = 16;
inline constexpr int WM_AID_MAX = 15;

enum WmApiId : u16 {
    WM_API_INITIALIZE = 0,
    WM_API_RESET = 1,
    WM_API_END = 2,
    WM_API_ENABLE = 3,
    WM_API_DISABLE = 4,
    WM_API_POWER_ON = 5,
    WM_API_POWER_OFF = 6,
    WM_API_SET_PARENT_PARAMETER = 7,
    WM_API_START_PARENT = 8,
    WM_API_END_PARENT = 9,
    WM_API_START_SCAN = 10,
    WM_API_END_SCAN = 11,
    WM_API_START_CONNECT = 12,
    WM_API_DISCONNECT = 13,
    WM_API_START_MP = 14,
    WM_API_SET_MP_DATA = 15,
    WM_API_END_MP = 16,
    WM_API_START_INFRASTRUCTURE = 17,
    WM_API_SEND_INFRASTRUCTURE = 18,
    WM_API_SET_KEY = 20,
    WM_API_SET_GAME_INFO = 24,
    WM_API_SET_BEACON_INDICATION = 25,
    WM_API_SET_TIMEOUT_VALUES = 29,
    WM_API_MEASURE_CHANNEL = 30,
    WM_API_INIT_COUNTERS = 31,
    WM_API_READ_COUNTERS = 32,
    WM_API_SET_ENTRY = 33,
    WM_API_SET_MP_PARAMETER = 35,
    WM_API_SET_BEACON_PERIOD = 36,
    WM_API_START_SCAN_EX = 38,
    WM_API_SET_KEY_EX = 39,
    WM_API_SET_LINK_MODE = 40,
    WM_API_INDICATION = 128,
    WM_API_PORT_SEND = 129,
    WM_API_PORT_RECEIVE = 130,
};
// Bit 15 of a request's API id word: the co-processor is done with it.
inline constexpr u16 WM_API_PROCESSED = 0x8000;

enum WmResultCode : u16 {
    WM_RESULT_SUCCESS = 0,
    WM_RESULT_FAILURE = 1,
    WM_RESULT_OPERATING = 2,
    WM_RESULT_ILLEGAL_STATE = 3,
    WM_RESULT_INVALID_PARAM = 6,
    WM_RESULT_NO_CHILD = 7,
    WM_RESULT_FIFO_ERROR = 8,
    WM_RESULT_NO_ENTRY = 11,
};

enum WmState : u16 {
    WM_STATE_READY = 0,
    WM_STATE_STOP = 1,
    WM_STATE_IDLE = 2,
    WM_STATE_DISCONNECTED = 3,
    WM_STATE_SCAN = 5,
    WM_STATE_PARENT = 7,
    WM_STATE_CHILD = 8,
    WM_STATE_MP_PARENT = 9,
    WM_STATE_MP_CHILD = 10,
    WM_STATE_DCF_CHILD = 11,
};

enum WmStateCode : u16 {
    WM_CODE_PARENT_START = 0,
    WM_CODE_BEACON_SENT = 2,
    WM_CODE_PARENT_NOT_FOUND = 4,
    WM_CODE_PARENT_FOUND = 5,
    WM_CODE_CONNECT_START = 6,
    WM_CODE_CONNECTED = 7,
    WM_CODE_DISCONNECTED = 9,
    WM_CODE_MP_START = 10,
    WM_CODE_MP_END_IND = 11,
    WM_CODE_MP_IND = 12,
    WM_CODE_PORT_SEND = 20,
    WM_CODE_PORT_RECEIVE = 21,
    WM_CODE_PORT_INIT = 25,
    WM_CODE_DISCONNECTED_BY_SELF = 26,
};

// Offsets in the co-processor region of the work buffer.
enum WmCoprocessorField : u32 {
    WM_CP_STATUS = 0,
    WM_CP_RESULT = 16,
    WM_CP_PARENT_DESCRIPTION = 28,
    WM_CP_SEND_ENTRIES = 208,
};

// Offsets in the status record.
enum WmStatusField : u32 {
    WM_ST_STATE = 0,
    WM_ST_API_ID = 2,
    WM_ST_BUSY = 4,
    WM_ST_INFRASTRUCTURE = 8, // 32-bit, 1 while infrastructure mode runs
    WM_ST_MP_ACTIVE = 12,
    WM_ST_LINK_MODE = 16,
    WM_ST_WORD20 = 20,
    WM_ST_WORD28 = 28,
    WM_ST_MP_SIZES = 48,          // eight u16 words, 48-62
    WM_ST_MP_PARENT_SIZE = 48,
    WM_ST_MP_CHILD_SIZE = 50,
    WM_ST_MP_SEND_BASIS = 60,
    WM_ST_MP_RECEIVE_BASIS = 62,
    WM_ST_PENDING = 150,
    WM_ST_WORD154 = 154,
    WM_ST_LINK_LEVEL = 220,
    WM_ST_BEACON_IND = 226,
    WM_ST_CONNECTED_TO_PARENT = 230,
    WM_ST_OWN_MAC = 256,
    WM_ST_MODE = 262,
    WM_ST_PARENT_PARAM = 264,
    WM_ST_MAX_CHILDREN = 284,
    WM_ST_CONNECTED = 426,
    WM_ST_SCAN_BUFFER = 432,
    WM_ST_OWN_AID = 440,
    WM_ST_PARENT_MAC = 442,
    WM_ST_SCAN_CHANNEL = 448,
    WM_ST_WORD454 = 454,
    WM_ST_WORD456 = 456,
    WM_ST_BLOCK460 = 460,         // 80 bytes
    WM_ST_CONNECT_TICKS = 2448,   // 16 x u64
};

// Offsets in a network description (192 bytes).
enum WmDescriptionField : u32 {
    WM_ND_LENGTH = 0,
    WM_ND_MAC = 4,
    WM_ND_SSID_LENGTH = 10,
    WM_ND_SSID = 12,
    WM_ND_GAME_INFO_LENGTH = 60,
    WM_ND_OTHER_COUNT = 62,
    WM_ND_MAGIC = 64,
    WM_ND_GROUP_ID = 68,
    WM_ND_INSTANCE_ID = 72,
    WM_ND_USER_INFO_LENGTH = 74,
    WM_ND_ATTRIBUTE = 75,
    WM_ND_PARENT_MAX_SIZE = 76,
    WM_ND_CHILD_MAX_SIZE = 78,
    WM_ND_USER_INFO = 80,
};

// The 88-byte record of port results and of the library's own port
// notifications.
struct WmPortEvent {
    u16 apiId;
    u16 result;
    u16 state;
    u16 port;
    u8 zero8[8];
    const u8 *data;
    u16 length;
    u16 aid;
    u8 mac[6];
    u16 marker;
    u8 pad36[4];
    void *argument;
    u16 ownAid;
    u16 connectedAidBitmap;
    u8 identity[WM_IDENTITY_SIZE];
    u16 reason;
    u8 pad78[2];
    u16 maxSendSize;
    u16 maxReceiveSize;
    u8 pad84[4];
};
static_assert(sizeof(WmPortEvent) == 88);
static_assert(offsetof(WmPortEvent, data) == 16);
static_assert(offsetof(WmPortEvent, length) == 24);
static_assert(offsetof(WmPortEvent, mac) == 28);
static_assert(offsetof(WmPortEvent, marker) == 34);
static_assert(offsetof(WmPortEvent, argument) == 40);
static_assert(offsetof(WmPortEvent, ownAid) == 48);
static_assert(offsetof(WmPortEvent, identity) == 52);
static_assert(offsetof(WmPortEvent, reason) == 76);
static_assert(offsetof(WmPortEvent, maxSendSize) == 80);

// The 64-byte parent parameter the game hands to WM_SetParentParameter.
struct WmParentParam {
    const void *userGameInfo;
    u16 userGameInfoLength;
    u8 pad10[2];
    u32 groupId;
    u16 instanceId;
    u16 entryFlag;
    u16 maxChildren;
    u16 flag22;
    u16 sizeReserveFlag;
    u16 flag26;
    u16 beaconPeriod;
    u8 reserved30[24];
    u16 channel;
    u16 parentMaxSize;
    u16 childMaxSize;
    u8 reserved60[4];
};
static_assert(sizeof(WmParentParam) == 64);
static_assert(offsetof(WmParentParam, groupId) == 12);
static_assert(offsetof(WmParentParam, maxChildren) == 20);
static_assert(offsetof(WmParentParam, sizeReserveFlag) == 24);
static_assert(offsetof(WmParentParam, channel) == 54);
static_assert(offsetof(WmParentParam, childMaxSize) == 58);

// A found parent, as a scan writes it and a connect takes it.
struct WmNetworkDescription {
    u8 bytes[WM_DESCRIPTION_SIZE];
};
static_assert(sizeof(WmNetworkDescription) == 192);

// The 28-byte MP parameter: a mask naming the fields present, then fields.
struct WmMPParam {
    u8 bytes[28];
};

// A scan's parameter (WM_StartScan).
struct WmScanParam {
    WmNetworkDescription *buffer;
    u16 channel;
    u16 scanTime;
    u8 bssid[6];
    u8 pad18[6];
};
static_assert(offsetof(WmScanParam, channel) == 8);
static_assert(offsetof(WmScanParam, bssid) == 12);

// An extended scan's parameter (WM_StartScanEx).
struct WmScanExParam {
    WmNetworkDescription *buffer;
    u16 bufferSize;
    u16 channelBitmap;
    u16 scanTime;
    u8 bssid[6];
    u16 type;
    u16 ssidLength;
    u8 ssid[32];
    u16 ssidMatchLength;
    u8 pad58[6];
};
static_assert(offsetof(WmScanExParam, bufferSize) == 8);
static_assert(offsetof(WmScanExParam, type) == 20);
static_assert(offsetof(WmScanExParam, ssid) == 24);
static_assert(offsetof(WmScanExParam, ssidMatchLength) == 56);

inline u16 WmGet16(const void *base, u32 offset)
{
    u16 v;
    std::memcpy(&v, static_cast<const u8 *>(base) + offset, 2);
    return v;
}

inline u32 WmGet32(const void *base, u32 offset)
{
    u32 v;
    std::memcpy(&v, static_cast<const u8 *>(base) + offset, 4);
    return v;
}

inline u64 WmGet64(const void *base, u32 offset)
{
    u64 v;
    std::memcpy(&v, static_cast<const u8 *>(base) + offset, 8);
    return v;
}

inline void *WmGetPointer(const void *base, u32 offset)
{
    void *v;
    std::memcpy(&v, static_cast<const u8 *>(base) + offset, sizeof v);
    return v;
}

// A parent's received MP data: {u16 at 4 count, u16 at 6 stride, entries
// from 10}; the entry of a child names its AID at 4. Null when none does.
inline const u8 *WmFindChildEntry(const u8 *buffer, u16 aid)
{
    const u16 count = WmGet16(buffer, 4);
    const u16 stride = WmGet16(buffer, 6);
    const u8 *entry = buffer + 10;
    for (u16 i = 0; i < count; i++, entry += stride) {
        if (WmGet16(entry, 4) == aid) {
            return entry;
        }
    }
    return nullptr;
}

inline void WmSet16(void *base, u32 offset, u32 value)
{
    u16 v = static_cast<u16>(value);
    std::memcpy(static_cast<u8 *>(base) + offset, &v, 2);
}

inline void WmSet32(void *base, u32 offset, u32 value)
{
    std::memcpy(static_cast<u8 *>(base) + offset, &value, 4);
}

inline void WmSet64(void *base, u32 offset, u64 value)
{
    std::memcpy(static_cast<u8 *>(base) + offset, &value, 8);
}

inline void WmSetPointer(void *base, u32 offset, const void *value)
{
    std::memcpy(static_cast<u8 *>(base) + offset, &value, sizeof value);
}

// Status record words that several threads read and write (the request
// thread, the transport's thread, the host frame and the game) go through
// these; the record is 32-byte aligned, so every such word is aligned too.
inline u16 WmLoad16(const void *base, u32 offset)
{
    return std::atomic_ref<u16>(*reinterpret_cast<u16 *>(const_cast<u8 *>(static_cast<const u8 *>(base)) + offset))
        .load(std::memory_order_relaxed);
}

inline void WmStore16(void *base, u32 offset, u32 value)
{
    std::atomic_ref<u16>(*reinterpret_cast<u16 *>(static_cast<u8 *>(base) + offset))
        .store(static_cast<u16>(value), std::memory_order_relaxed);
}

inline u32 WmLoad32(const void *base, u32 offset)
{
    return std::atomic_ref<u32>(*reinterpret_cast<u32 *>(const_cast<u8 *>(static_cast<const u8 *>(base)) + offset))
        .load(std::memory_order_relaxed);
}

inline void WmStore32(void *base, u32 offset, u32 value)
{
    std::atomic_ref<u32>(*reinterpret_cast<u32 *>(static_cast<u8 *>(base) + offset))
        .store(value, std::memory_order_relaxed);
}

// A request's API id word: the co-processor marks it processed once it has
// read all of the request, and the library may then fill it anew.
inline void WmMarkProcessed(void *request, u16 apiId)
{
    std::atomic_ref<u16>(*static_cast<u16 *>(request)).store(apiId | WM_API_PROCESSED, std::memory_order_release);
}

inline bool WmIsProcessed(const void *request)
{
    return (std::atomic_ref<u16>(*static_cast<u16 *>(const_cast<void *>(request))).load(std::memory_order_acquire)
               & WM_API_PROCESSED)
        != 0;
}

inline void WmSetApiId(void *request, u16 apiId)
{
    std::atomic_ref<u16>(*static_cast<u16 *>(request)).store(apiId, std::memory_order_relaxed);
}
