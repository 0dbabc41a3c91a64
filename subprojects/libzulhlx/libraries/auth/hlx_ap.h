#pragma once
// The access-point connection: from a switched-off radio to a tested
// internet connection. Start allocates the machine's blocks through the
// caller's hooks and takes the connection manager's work area; the caller
// then steps it once a frame: the manager starts, the access points that
// match the three stored connection settings (or the public hotspot kinds)
// are searched channel by channel, the strongest untried one is joined
// (at once on this system), IP is configured through the socket layer
// (DHCP or the setting's fixed addresses), the connection test runs, and a
// status comes back: 1-5 while working or connected, or a negative error
// code naming the stage that failed. The teardown, stepped every 10 ms,
// brings any state back down and frees everything.
//
// Main thread, one machine per process. The manager's notices arrive on
// its own thread and touch only the found list and the search flags, under
// the machine's lock.
//
// Sources: src/hlx_ap.cpp (start, the step by state, status, error codes,
// teardown), src/hlx_ap_search.cpp (search list and commands, the found
// list, the choice, notices), src/hlx_ap_fallback.cpp (the fallback search).
#include "zul/types.h"

struct WcmNotice;
struct HlxNetcheckHooks;

using HlxApAllocate = void *(*)(u32 category, u32 size);
using HlxApRelease = void (*)(u32 category, void *block, u32 size);

struct HlxApConfig {
    HlxApAllocate allocate;
    HlxApRelease release;
    u8 wcmOption;     // the manager's DMA channel; the online library passes 3
    u8 storedSetting; // 2 bits, kept only
    u8 kindFilter;    // 4 bits: 0 every kind, 1-3 one stored setting, 4-8 one hotspot kind
    u8 testSelector;  // 2 bits: 1 skips the connection test
};

// Memory categories of the machine's blocks.
enum HlxApCategory : u32 {
    HLX_AP_CATEGORY_CONTEXT = 1,
    HLX_AP_CATEGORY_WCM = 2,
    HLX_AP_CATEGORY_SOCKET = 4,
    HLX_AP_CATEGORY_TEST = 8,
    HLX_AP_CATEGORY_SEARCH = 16,
};

inline constexpr u32 HLX_AP_CONTEXT_SIZE = 48;
inline constexpr u32 HLX_AP_SEARCH_SIZE = 3352;
inline constexpr u32 HLX_AP_SOCKET_RECORD_SIZE = 120;
inline constexpr u32 HLX_AP_TEST_HOOKS_SIZE = 24;

enum HlxApState : u8 {
    HLX_AP_IDLE = 0,
    HLX_AP_STARTING = 1,
    HLX_AP_WCM_STARTING = 2,
    HLX_AP_SWEEP = 3,
    HLX_AP_DIRECTED = 4,
    HLX_AP_HIDDEN = 5,
    HLX_AP_CHOOSING = 6,
    HLX_AP_CONNECTING = 7,
    HLX_AP_JOINED = 8,
    HLX_AP_RECOVERING = 9,
    HLX_AP_IP_STARTING = 10,
    HLX_AP_IP_STOPPING = 11,
    HLX_AP_ADDRESS_WAIT = 12,
    HLX_AP_TEST_STARTING = 13,
    HLX_AP_TESTING = 14,
    HLX_AP_TEST_PASSED = 15,
    HLX_AP_CONNECTED = 16,
    HLX_AP_FAILING = 17,
    HLX_AP_FAILED = 18,
};

enum HlxApErrorKind : s32 {
    HLX_AP_ERROR_NONE = 0,
    HLX_AP_ERROR_WCM_START = 1,
    HLX_AP_ERROR_NOTHING_FOUND = 5,
    HLX_AP_ERROR_ALL_FAILED = 6,
};

// 1 when started, 0 when memory is short or the manager's init refuses
// (everything taken is freed again).
s32 HLXi_ApStart(const HlxApConfig *config);
// 0 working, 1 connected, 2 connected and another found access point of a
// stored setting is the same as the chosen one, -1 failed (or no machine).
s32 HLXi_ApProcess();
// 0 idle or starting, 1 searching, 2 connecting, 3 configuring or testing,
// 4 recovering or failing, 5 connected, or the negative error code.
s32 HLXi_ApGetStatus();
// 255 outside states 10-16, else the access-point type number.
u8 HLXi_ApGetApType();
// 1 and the 10 bytes of spot information for type numbers 4 and 8.
s32 HLXi_ApGetSpotInfo(u8 *out);
// The access point joined: what the connect front reports of it.
struct HlxApInfo {
    u8 bssid[6];
    char ssid[33];
    u8 ssidLength;
    u8 kind;    // 0-5 stored settings' SSIDs, 6-10 hotspots
    u8 level;   // link level, 8 bits
    u8 channel; // 1-13
    u8 setting; // 1-3, 0 for a hotspot
};
// 1 and the joined access point in states 8-16, else 0.
s32 HLXi_ApGetChosen(HlxApInfo *out);
// 0 while tearing down, 1 once done and everything is freed.
s32 HLXi_ApTeardownStep();
// Restricts the search to stored setting 1, which it rewrites with the
// SSID and, for key types 1-3, a key of 5, 13 or 16 bytes.
void HLXi_ApSetFixedAccessPoint(const char *ssid, const u8 *key, u32 keyType, const u8 *spotInfo, u8 apNumber);
// No in-store access points exist here: 0.
s32 HLXi_ApIsShopSsid(const u8 *ssid, u32 length);

// The fallback search after a connection error: 1 busy, 2 found (never
// here), 3 failed; nothing on this system fills its candidates.
struct HlxApFallbackOutput {
    char ssid[33];
    u8 key[32];
    u8 keyType;
    char spotInfo[11];
};
s32 HLXi_StartFallbackScan(const HlxApConfig *config, HlxApFallbackOutput *out);
s32 HLXi_StepFallbackScan();
void HLXi_ReleaseFallbackScan();

// What the step and the tests read.
u8 HLXi_ApGetState();
s32 HLXi_ApGetErrorKind();
// The manager's notices (given to it at start).
void HLXi_ApOnNotice(WcmNotice *notice);

// Tests: the machine's clock in milliseconds (null: the system tick), the
// connection test it runs (null: the real one) and where it reads the
// console's address (null: the socket layer).
struct HlxApNetcheck {
    s32 (*start)(const HlxNetcheckHooks *hooks);
    s32 (*getResult)();
    s32 (*getDetail)();
    void (*abort)();
    void (*cleanup)();
};
void HLXi_ApSetClockForTests(u64 (*milliseconds)());
void HLXi_ApSetNetcheckForTests(const HlxApNetcheck *netcheck);
void HLXi_ApSetAddressSourceForTests(u32 (*hostAddress)());
