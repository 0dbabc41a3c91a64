#pragma once
// The access-point connection's records, shared by its state machine and
// its search (hlx_ap.h).
#include "auth/hlx_ap.h"
#include "auth/hlx_netcheck.h"

#include <mutex>

namespace hlxap {

inline constexpr u32 kSettingSize = 256;
inline constexpr u32 kSsidAt = 64;
inline constexpr u32 kSecondSsidAt = 96;
inline constexpr u32 kKeyAt = 128;
inline constexpr u32 kAddressAt = 192;
inline constexpr u32 kGatewayAt = 196;
inline constexpr u32 kDnsAt = 200;
inline constexpr u32 kDns2At = 204;
inline constexpr u32 kPrefixAt = 208;
inline constexpr u32 kWepModeAt = 230;
inline constexpr u32 kSlotStateAt = 231;
inline constexpr u8 kSlotUnused = 255;
inline constexpr u8 kSlotSecondSsid = 1;

inline constexpr u32 kListSize = 9;
inline constexpr u32 kFoundListed = 10; // entry 10 is where a new one is prepared
inline constexpr u32 kBssSize = 192;
inline constexpr u32 kBssRssi = 2;
inline constexpr u32 kBssBssid = 4;
inline constexpr u32 kBssSsidLength = 10;
inline constexpr u32 kBssSsid = 12;
inline constexpr u32 kBssCapability = 44;
inline constexpr u32 kBssChannel = 54;
inline constexpr u16 kPrivacyBit = 0x10;

inline constexpr u8 kKindUsbAdapter = 6;
inline constexpr u8 kKindShop = 7;
inline constexpr u8 kKindFreespot = 8;
inline constexpr u8 kKindWayport = 9;
inline constexpr u8 kKindOwnHotspot = 10;

struct SearchEntry {
    u8 state; // low 4 bits: 1 heard by a directed search
    u8 kind;
    u8 channel;
    u8 ssidLength;
    u8 ssid[32];
};
static_assert(sizeof(SearchEntry) == 36);

struct FoundRecord {
    u8 mark; // 0 untried, 1 tried and failed
    u8 kind;
    u8 level;
    u8 channel; // low 7 bits; bit 7: directed search done
};

struct SearchArea {
    u8 settings[3][kSettingSize];
    SearchEntry list[kListSize];
    FoundRecord found[kFoundListed + 1];
    u8 descriptions[kFoundListed + 1][kBssSize];
    u64 timer; // milliseconds of the last search command
    u8 wcmOption;
    u8 passCounter;
    u8 storedSetting;
    u8 kindFilter;
    u8 testSelector;
    u8 retrySelector;
    u8 chosenSetting;
    u8 searchState;
    u8 listPosition;
    u8 listCount;
    s8 channelIndex;
    u8 foundCount;
    u8 chosenIndex;
    u8 failureReason;
    u8 hiddenCounter;
    u16 hiddenChannels; // bit n-1 for channel n
};
static_assert(sizeof(SearchArea) <= HLX_AP_SEARCH_SIZE);

struct Context {
    HlxApAllocate allocate;
    HlxApRelease release;
    u8 allocated; // bits: context, manager work area, socket record, test hooks, search area
    u8 state;
    u8 errorState;
    u8 seen;
    s32 errorKind;
    s32 testDetail;
    u8 recordMark;
    u8 settingNumber;
    u8 highestState;
    u8 apType;
    u8 spotInfo[10];
    u8 apNumber;
};
static_assert(sizeof(Context) <= HLX_AP_CONTEXT_SIZE);

// Null outside a start..teardown; both guarded by Lock() against the
// manager's thread.
extern Context *gContext;
extern SearchArea *gSearch;
std::mutex &Lock();

u8 LoadState();
// The bare store, for callers that hold the lock.
void StoreState(u8 state);
u64 NowMilliseconds();

// Search (hlx_ap_search.cpp). None of these calls the manager while the
// lock is held: the manager's thread holds its own lock when it notifies.
void BuildSearchList(bool hidden);
void IssueSweepCommand();
void IssueDirectedCommand();
// The search part of the step (states 2-6); the state may change.
void StepSearch();
// 1 when another found access point of a stored setting equals the chosen one.
bool ChosenHasTwin();
u8 SettingOfKind(u8 kind);

// Machine (hlx_ap.cpp).
void SetState(u8 state);
void Fail(s32 kind);

} // namespace hlxap
