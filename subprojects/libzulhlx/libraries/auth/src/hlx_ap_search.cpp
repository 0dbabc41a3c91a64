// The access-point search: the search list, the manager's search commands,
// the found list the notices fill, and the choice of the access point to
// join (hlx_ap.h).
#include "hlx_ap_internal.h"

#include "soc/wcm.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace hlxap {

namespace {

// A sweep stays on each channel for 300 ms; a directed search waits half that for an answer, and
// kTakeLevel is the level at which an access point is taken before the search is over.
constexpr u32 kSweepWaitMs = 300;
constexpr u32 kDirectedWaitMs = 150;
constexpr u8 kTakeLevel = 20;
// The scan bits share one request word with the channel: bit 15 says that a channel is given and
// bits 1 to 13 name it, so the scan type has to stay clear of those.
constexpr u32 kPassiveScan = 1u << 21;
constexpr u32 kActiveScan = (1u << 20) | (1u << 21);
constexpr u32 kChannelGiven = 1u << 15;

struct Hotspot {
    u8 kind;
    const char *ssid;
};
// Compared over their exact length, without a terminating zero.
const Hotspot kHotspots[] = {
    { kKindUsbAdapter, "HLXUSBAP" },
    { kKindFreespot, "FREESPOT" },
    { kKindWayport, "Wayport2" },
    { kKindOwnHotspot, "VANTOROXRQK" },
};

const u8 kAnyBssid[6] = { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF };

// Filter 0 admits the kinds listed here except a shop, which needs filter 5. Kinds 0 to 5 are the
// three settings, first SSIDs as 0 to 2 and second ones as 3 to 5, so kind 4 gives 4 % 3 + 1 = 2
// and passes filter 2 just as kind 1 does.
bool FilterAdmits(u8 filter, u8 kind)
{
    if (kind <= 5) {
        return filter == 0 || filter == kind % 3 + 1;
    }
    switch (kind) {
    case kKindUsbAdapter:
        return filter == 0 || filter == 4;
    case kKindShop:
        return filter == 5;
    case kKindFreespot:
        return filter == 0 || filter == 6;
    case kKindWayport:
        return filter == 0 || filter == 7;
    case kKindOwnHotspot:
        return filter == 0 || filter == 8;
    default:
        return false;
    }
}

// Runs with the lock held by BuildSearchList. The length has to fit the entry: callers cap it at
// 32 or pass a short fixed name. An empty SSID and an entry beyond kListSize are dropped without a
// sign to the caller.
void AddEntry(SearchArea &s, u8 kind, const u8 *ssid, u32 length)
{
    if (length == 0 || s.listCount >= kListSize) {
        return;
    }
    SearchEntry &e = s.list[s.listCount++];
    e = {};
    e.kind = kind;
    e.ssidLength = static_cast<u8>(length);
    std::memcpy(e.ssid, ssid, length);
}

void AddHotspot(SearchArea &s, u8 kind)
{
    if (!FilterAdmits(s.kindFilter, kind)) {
        return;
    }
    for (const Hotspot &h : kHotspots) {
        if (h.kind == kind) {
            AddEntry(s, kind, reinterpret_cast<const u8 *>(h.ssid), static_cast<u32>(std::strlen(h.ssid)));
        }
    }
}

// Index 0 to 12 stands for channel 1 to 13. The clamp matters when a sweep has just stepped past
// the end: index 14 still gives channel 13, so a notice arriving then gets a channel in range.
u8 SearchChannel(const SearchArea &s)
{
    const s32 index = s.channelIndex < 0 ? 0 : s.channelIndex > 12 ? 12 : s.channelIndex;
    return static_cast<u8>(index + 1);
}

// The notices read the channel of the current search: it moves under the lock.
void SetChannelIndex(s32 index)
{
    std::lock_guard lock(Lock());
    gSearch->channelIndex = static_cast<s8>(index);
}

// The timer starts just before the request, so the waits in StepSweep and StepHidden count from
// the latest command. The lock is let go before the manager is called, because the notices take it
// too. Channel 6 becomes bit 6, 0x40, of the request word.
void IssueSearch(const u8 *ssid, u32 scanBits)
{
    u8 channel = 1;
    {
        std::lock_guard lock(Lock());
        if (gSearch == nullptr) {
            return;
        }
        channel = SearchChannel(*gSearch);
        gSearch->timer = NowMilliseconds();
    }
    WCM_RequestSearch(kAnyBssid, ssid, scanBits | kChannelGiven | 1u << channel);
}

// The n-th set bit (from 0) of the hidden-channel set as a channel, or 0.
u8 HiddenChannel(u16 set, u32 n)
{
    for (u8 channel = 1; channel <= 13; channel++) {
        // The count falls only on set bits, since && stops early on clear ones. With set 0x0421
        // (channels 1, 6 and 11), n = 1 gives 6, while n = 3 runs out and gives 0, which ends the
        // hidden search.
        if ((set & 1u << (channel - 1)) != 0 && n-- == 0) {
            return channel;
        }
    }
    return 0;
}

// Bit 1 picks the scale and the level sits above the two low bits: 0x52 gives 82 >> 2 = 20, while
// 0x50 gives 20 + 25 = 45.
u8 LinkLevel(u16 rssi)
{
    return static_cast<u8>((rssi & 2) != 0 ? rssi >> 2 : (rssi >> 2) + 25);
}

// The kind a heard SSID gives, or -1.
s32 KindOf(const SearchArea &s, const u8 *bss, u32 length)
{
    const u8 *ssid = bss + kBssSsid;
    // A 32-byte SSID with privacy on is judged before the list: under filter 0 or 4 it counts as a
    // USB adapter whatever its name. What is not settled here goes to the list, where the first
    // exact match wins, so a name held by two settings goes to the lower one.
    if (length == 32) {
        u16 capability;
        std::memcpy(&capability, bss + kBssCapability, 2);
        if ((capability & kPrivacyBit) != 0) {
            if (s.kindFilter == 0 || s.kindFilter == 4) {
                return kKindUsbAdapter;
            }
            if (s.kindFilter == 5 && HLXi_ApIsShopSsid(ssid, length) != 0) {
                return kKindShop;
            }
        }
    }
    for (u32 i = 0; i < s.listCount; i++) {
        const SearchEntry &e = s.list[i];
        if (e.ssidLength == length && std::memcmp(e.ssid, ssid, length) == 0) {
            return e.kind;
        }
    }
    return -1;
}

// Keeps one record per BSSID. found and descriptions run in parallel, so each move is made in
// both. The description at kFoundListed is a staging place behind the listed ones, so that array
// needs room for kFoundListed + 1.
void RememberFound(SearchArea &s, const u8 *bss, u8 kind, u8 level, u8 channel)
{
    for (u32 i = 0; i < s.foundCount; i++) {
        if (std::memcmp(s.descriptions[i] + kBssBssid, bss + kBssBssid, 6) == 0) {
            // A louder repeat refreshes level, channel and description, but the record keeps its
            // place, its kind, its mark and the top bit of its channel.
            if (level > s.found[i].level) {
                s.found[i].level = level;
                s.found[i].channel = static_cast<u8>((s.found[i].channel & 0x80) | (channel & 0x7F));
                std::memcpy(s.descriptions[i], bss, kBssSize);
            }
            return;
        }
    }
    // With the list full, a new access point is dropped whatever its level.
    if (s.foundCount >= kFoundListed) {
        return;
    }
    std::memcpy(s.descriptions[kFoundListed], bss, kBssSize);
    FoundRecord fresh { 0, kind, level, static_cast<u8>(channel & 0x7F) };
    u32 at = s.foundCount;
    // Strongest first: the new one moves past every record not louder than it.
    while (at > 0 && s.found[at - 1].level <= level) {
        // With levels 30 and 20 listed, a new 20 passes the old 20 and stops behind the 30, so the
        // newest of equals comes first.
        s.found[at] = s.found[at - 1];
        std::memcpy(s.descriptions[at], s.descriptions[at - 1], kBssSize);
        at--;
    }
    s.found[at] = fresh;
    std::memcpy(s.descriptions[at], s.descriptions[kFoundListed], kBssSize);
    s.foundCount++;
}

void OnFound(const u8 *bss)
{
    std::lock_guard lock(Lock());
    if (gContext == nullptr || gSearch == nullptr || bss == nullptr) {
        return;
    }
    // Set in any state, even when the search then ignores the notice.
    gContext->seen = 1;
    const u8 state = LoadState();
    // Once Choose has moved the state on, late notices end here and the chosen index keeps
    // pointing at the same record.
    if (state < HLX_AP_SWEEP || state > HLX_AP_HIDDEN) {
        return;
    }
    SearchArea &s = *gSearch;
    u16 length;
    // Copied as bytes, because the description is a plain byte pointer that need not be aligned
    // for a u16.
    std::memcpy(&length, bss + kBssSsidLength, 2);
    if (length > 32) {
        return; // not an SSID any access point sends
    }
    const u8 *ssid = bss + kBssSsid;
    // A description without a channel from 1 to 13 is taken to come from the channel being
    // searched. This also keeps the shift by channel - 1 within 0 to 12.
    const u8 channel = bss[kBssChannel] >= 1 && bss[kBssChannel] <= 13 ? bss[kBssChannel] : SearchChannel(s);
    if (state == HLX_AP_SWEEP) {
        // An empty name or one starting with zero belongs to a hidden network: its channel is
        // noted for the directed search, and there is no name to match. A single space notes the
        // channel as well but still goes on to the matching.
        if (length == 0 || ssid[0] == 0) {
            s.hiddenChannels = static_cast<u16>(s.hiddenChannels | 1u << (channel - 1));
            return;
        }
        if (length == 1 && ssid[0] == ' ') {
            s.hiddenChannels = static_cast<u16>(s.hiddenChannels | 1u << (channel - 1));
        }
    }
    const s32 kind = KindOf(s, bss, length);
    if (kind < 0) {
        return;
    }
    // Marks the entry being asked for as heard, so StepHidden can move on before its wait is over.
    // The mark goes to the current entry even when the SSID matched another one of the list.
    if (state == HLX_AP_HIDDEN && s.listPosition < s.listCount) {
        s.list[s.listPosition].state = static_cast<u8>((s.list[s.listPosition].state & 0xF0) | 1);
    }
    u16 rssi;
    std::memcpy(&rssi, bss + kBssRssi, 2);
    RememberFound(s, bss, static_cast<u8>(kind), LinkLevel(rssi), SearchChannel(s));
}

// The first untried record, or -1.
s32 Candidate(const SearchArea &s, bool anyLevel)
{
    for (u32 i = 0; i < s.foundCount; i++) {
        // Only the first untried record is weighed. If its level is 19 and anyLevel is false the
        // answer is -1, and the records behind it are not looked at.
        if (s.found[i].mark == 0) {
            return anyLevel || s.found[i].level >= kTakeLevel ? static_cast<s32>(i) : -1;
        }
    }
    return -1;
}

// True when an access point was taken (the state is then 7). The state
// leaves the search under the lock, so no notice reorders the found list
// once a record is chosen.
bool Choose(u8 state)
{
    s32 index;
    u8 found;
    {
        std::lock_guard lock(Lock());
        index = Candidate(*gSearch, state == HLX_AP_CHOOSING);
        found = gSearch->foundCount;
        if (index >= 0) {
            gSearch->chosenIndex = static_cast<u8>(index);
            gSearch->chosenSetting = SettingOfKind(gSearch->found[index].kind);
            StoreState(HLX_AP_CONNECTING);
        }
    }
    if (index < 0) {
        if (state == HLX_AP_CHOOSING) {
            // With any level allowed, no candidate means no untried record: an empty list says
            // nothing was heard, a filled one that all were tried.
            Fail(found == 0 ? HLX_AP_ERROR_NOTHING_FOUND : HLX_AP_ERROR_ALL_FAILED);
        }
        return false;
    }
    if (WCM_RequestSearch(nullptr, nullptr, 0) == WCM_RESULT_REFUSED) {
        std::lock_guard lock(Lock());
        StoreState(state); // not possible now: again next step
        return false;
    }
    gSearch->searchState = state;
    SetState(HLX_AP_CONNECTING);
    return true;
}

// The first command of a new pass, a hidden-channel search or the end.
void EndOfSearchPhase()
{
    SearchArea &s = *gSearch;
    // The first pass starts at index 0 and steps by 2, so it covers the odd channels 1 to 13; the
    // second starts at index 1 and covers the even ones 2 to 12. After that the choice is made at
    // any level.
    if (s.passCounter > 0) {
        SetState(HLX_AP_CHOOSING);
        return;
    }
    s.hiddenCounter = 0;
    s.passCounter++;
    // A hidden search may have left its own list behind, so the sweep's list is built again before
    // the second pass.
    BuildSearchList(false);
    SetChannelIndex(1);
    SetState(HLX_AP_SWEEP);
    IssueSweepCommand();
}

void EndOfSweep()
{
    SearchArea &s = *gSearch;
    u16 hidden;
    {
        std::lock_guard lock(Lock());
        hidden = s.hiddenChannels;
    }
    if (hidden != 0) {
        BuildSearchList(true);
        if (s.listCount != 0) {
            s.hiddenCounter = 0;
            // hidden is not 0 here, so the first channel is at least 1 and the index at least 0.
            // List and channel must be set before the command, which reads both.
            SetChannelIndex(HiddenChannel(hidden, 0) - 1);
            SetState(HLX_AP_HIDDEN);
            IssueDirectedCommand();
            return;
        }
    }
    EndOfSearchPhase();
}

void StepSweep()
{
    SearchArea &s = *gSearch;
    if (NowMilliseconds() - s.timer < kSweepWaitMs) {
        return;
    }
    // Index 12 steps to 14 in the first pass and index 11 to 13 in the second; both are past the
    // end.
    SetChannelIndex(s.channelIndex + 2);
    if (s.channelIndex > 12) {
        EndOfSweep();
    } else {
        IssueSweepCommand();
    }
}

// Asks for each list entry on each hidden channel, so 2 channels and 4 entries make 8 waits of 150
// ms, or 1200 ms, unless answers cut them short.
void StepHidden()
{
    SearchArea &s = *gSearch;
    bool heard;
    u16 hidden;
    {
        std::lock_guard lock(Lock());
        heard = s.listPosition < s.listCount && (s.list[s.listPosition].state & 0x0F) == 1;
        hidden = s.hiddenChannels;
    }
    if (!heard && NowMilliseconds() - s.timer < kDirectedWaitMs) {
        return;
    }
    {
        std::lock_guard lock(Lock());
        if (s.listPosition < s.listCount) {
            // The heard mark has to go, because the same list is walked again on the next hidden
            // channel and an old mark would skip the wait there.
            s.list[s.listPosition].state &= 0xF0;
        }
        s.listPosition++;
    }
    if (s.listPosition < s.listCount) {
        IssueDirectedCommand();
        return;
    }
    s.hiddenCounter++;
    const u8 channel = HiddenChannel(hidden, s.hiddenCounter);
    if (channel != 0) {
        {
            std::lock_guard lock(Lock());
            s.listPosition = 0;
        }
        SetChannelIndex(channel - 1);
        IssueDirectedCommand();
        return;
    }
    s.hiddenCounter = 0;
    EndOfSearchPhase();
}

} // namespace

// Kinds 0 and 3 give setting 1, 1 and 4 give 2, 2 and 5 give 3; a hotspot belongs to no setting
// and gives 0.
u8 SettingOfKind(u8 kind)
{
    return kind <= 5 ? static_cast<u8>(kind % 3 + 1) : 0;
}

void BuildSearchList(bool hidden)
{
    std::lock_guard lock(Lock());
    SearchArea &s = *gSearch;
    s.listCount = 0;
    s.listPosition = 0;
    for (u8 i = 0; i < 3; i++) {
        const u8 *setting = s.settings[i];
        if (setting[kSlotStateAt] == kSlotUnused || !FilterAdmits(s.kindFilter, i)) {
            continue;
        }
        // The length stops at 32 because an SSID of full size has no terminating zero. The kind is
        // the slot number, with 3 added for the second SSID.
        AddEntry(s, i, setting + kSsidAt, static_cast<u32>(strnlen(reinterpret_cast<const char *>(setting + kSsidAt), 32)));
        if (setting[kSlotStateAt] == kSlotSecondSsid) {
            AddEntry(s, static_cast<u8>(3 + i), setting + kSecondSsidAt,
                static_cast<u32>(strnlen(reinterpret_cast<const char *>(setting + kSecondSsidAt), 32)));
        }
    }
    if (hidden) {
        AddHotspot(s, kKindUsbAdapter);
        AddHotspot(s, kKindWayport);
        AddHotspot(s, kKindOwnHotspot);
    } else {
        AddHotspot(s, kKindFreespot);
    }
}

void IssueSweepCommand()
{
    u8 any[32];
    std::memset(any, 0xFF, sizeof any);
    IssueSearch(any, kPassiveScan);
}

void IssueDirectedCommand()
{
    // The request carries no length, so the SSID is padded with zeros to 32 bytes. It is copied
    // under the lock, which is released before IssueSearch takes it again.
    u8 ssid[32] {};
    {
        std::lock_guard lock(Lock());
        const SearchArea &s = *gSearch;
        if (s.listPosition < s.listCount) {
            std::memcpy(ssid, s.list[s.listPosition].ssid, s.list[s.listPosition].ssidLength);
        }
    }
    IssueSearch(ssid, kActiveScan);
}

// One step of the search, to be called repeatedly: it does not sleep but compares the time passed
// and returns, so the waits span many calls.
void StepSearch()
{
    const u8 state = gContext->state;
    const u32 phase = WCM_GetPhase();
    if (state == HLX_AP_WCM_STARTING) {
        if (phase == WCM_PHASE_IDLE) {
            SetChannelIndex(0);
            SetState(HLX_AP_SWEEP);
            IssueSweepCommand();
        } else if (phase == WCM_PHASE_ERROR || phase == WCM_PHASE_NEEDS_RESET) {
            Fail(HLX_AP_ERROR_WCM_START);
        }
        return;
    }
    // Stands before the phase checks, so the choice is still reached after the manager has failed.
    if (state == HLX_AP_CHOOSING) {
        Choose(state);
        return;
    }
    if (phase == WCM_PHASE_ERROR || phase == WCM_PHASE_NEEDS_RESET) {
        // The manager can search no more: choose from what was heard.
        SetState(HLX_AP_CHOOSING);
        return;
    }
    if (phase != WCM_PHASE_IDLE && phase != WCM_PHASE_SEARCHING) {
        return;
    }
    // Tried on each step, so a loud enough access point ends the search without the remaining
    // channels.
    if (Choose(state)) {
        return;
    }
    if (state == HLX_AP_SWEEP) {
        StepSweep();
    } else if (state == HLX_AP_HIDDEN) {
        StepHidden();
    }
}

bool ChosenHasTwin()
{
    std::lock_guard lock(Lock());
    const SearchArea &s = *gSearch;
    const u8 *chosen = s.descriptions[s.chosenIndex];
    u16 length;
    std::memcpy(&length, chosen + kBssSsidLength, 2);
    // One compare runs from the BSSID through the used part of the SSID, so whatever lies between
    // must match too. The cap of 32 keeps it inside the SSID.
    const u32 span = kBssSsid - kBssBssid + (length > 32 ? 32 : length);
    for (u32 i = 0; i < s.foundCount; i++) {
        if (i != s.chosenIndex && s.found[i].kind <= 5
            && std::memcmp(s.descriptions[i] + kBssBssid, chosen + kBssBssid, span) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace hlxap

void HLXi_ApOnNotice(WcmNotice *notice)
{
    using namespace hlxap;
    if (notice == nullptr) {
        return;
    }
    switch (notice->kind) {
    case WCM_NOTICE_FOUND:
        OnFound(notice->bss);
        return;
    case WCM_NOTICE_CONNECT:
        if (notice->result == 0) {
            // The precision bounds the print, as the SSID need not end in a zero.
            std::printf("ConnectAP %.32s\n", notice->bss != nullptr ? reinterpret_cast<const char *>(notice->bss + kBssSsid) : "");
        } else {
            std::lock_guard lock(Lock());
            if (gSearch != nullptr) {
                const u32 r = notice->parameter;
                gSearch->failureReason = r == 13 ? 1 : r == 15 ? 2 : r == 17 ? 3 : 4;
            }
            std::printf("Failure! WCM_NOTIFY_CONNECT\n");
        }
        return;
    default:
        // Other notices are only printed and leave the search as it is.
        std::printf(notice->result == 0 ? "WCM Success! %d\n" : "WCM Failure! %d\n", notice->kind);
        return;
    }
}

s32 HLXi_ApIsShopSsid(const u8 *, u32)
{
    return 0;
}
