/*
 * Turns the stored identity and the device's own data into the form fields of a login request.
 * HLXi_AuthReadLoginRecord fills one shared login record, which HLXi_AuthAddLoginFields reads, so
 * the reading has to come first. That method picks login or account creation, has a device record
 * made and adds its fields. The device functions return 1 on success, while
 * HLXi_AuthAddLoginFields returns 0.
 */
#include "auth/hlx_auth.h"

#include "os/os_system.h"
#include "rtc/rtc.h"
#include "sim/sim_boot.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr u32 kGameCodeAt = 0x0C;
constexpr u32 kMakerCodeAt = 0x10;
constexpr int kSdkMajor = 2;
constexpr int kSdkMinor = 2;

// Counts 16-bit units, not bytes, and gives 0 for a null text; the limit covers names that fill
// their array without a zero.
u32 UnitCount(const u16 *text, u32 limit)
{
    u32 n = 0;
    while (text != nullptr && n < limit && text[n] != 0) {
        ++n;
    }
    return n;
}

// Keeps each value to two characters, so 2024 gives 24 and a negative value gives 0.
unsigned TwoDigits(s32 value)
{
    return value < 0 ? 0u : static_cast<unsigned>(value % 100);
}

u32 AddText(HlxHttpRequest *r, const char *name, const char *value)
{
    return HLXi_HttpAddField(r, name, value, static_cast<u32>(std::strlen(value)));
}

// The process-wide login record, read from the stored identity.
HlxIdentity sLogin;

} // namespace

void HLXi_AuthReadLoginRecord()
{
    HLXi_UnpackIdentity(&sLogin);
}

HlxIdentity *HLXi_AuthLoginRecord()
{
    return &sLogin;
}

u32 HLXi_AuthMakeDeviceRecord(HlxAuthDeviceRecord *d, const HlxIdentity *login)
{
    std::memset(d, 0, sizeof *d);
    RtcDate date {};
    RtcTime time {};
    if (RTC_GetDateTime(&date, &time) != RTC_RESULT_SUCCESS) {
        return 0;
    }
    // Until the server has confirmed an id, the provisional one is sent. Id 1234 becomes
    // "0000000001234", and password 1007 becomes "007".
    const u64 userId = login->authUserId != 0 ? login->authUserId : login->provisionalUserId;
    std::snprintf(d->userid, sizeof d->userid, "%013llu", static_cast<unsigned long long>(userId & HLX_USER_ID_MASK));
    std::snprintf(d->passwd, sizeof d->passwd, "%03u", static_cast<unsigned>(login->password % 1000));
    const u8 *header = SIM_GetCartridgeHeader();
    // The codes in the header have no terminator; the zeroed record supplies it.
    std::memcpy(d->gamecd, header + kGameCodeAt, 4);
    std::memcpy(d->makercd, header + kMakerCodeAt, 2);
    d->unitcd[0] = '0';
    u8 mac[OS_MAC_ADDRESS_SIZE];
    OS_GetMacAddress(mac);
    for (int i = 0; i < OS_MAC_ADDRESS_SIZE; ++i) {
        // Each write ends in a zero that the next byte overwrites, so 0x00 and 0x1F give "001f"
        // and the last zero ends the text.
        std::snprintf(d->macadr + 2 * i, 3, "%02x", mac[i]);
    }
    OsOwnerInfo owner {};
    OS_GetOwnerInfo(&owner);
    // A language above 7 is sent as 1. The birthday goes out in hex, day first: day 26 of month 11
    // gives "1a0b".
    std::snprintf(d->lang, sizeof d->lang, "%02x", owner.language > 7 ? 1u : owner.language);
    std::snprintf(d->birth, sizeof d->birth, "%02x%02x", owner.birthdayDay, owner.birthdayMonth);
    std::snprintf(d->devtime, sizeof d->devtime, "%02u%02u%02u%02u%02u%02u", TwoDigits(date.year),
        TwoDigits(date.month), TwoDigits(date.day), TwoDigits(time.hour), TwoDigits(time.minute),
        TwoDigits(time.second));
    const u32 units = UnitCount(owner.nickname, OS_OWNER_NICKNAME_LENGTH);
    std::memcpy(d->devname, owner.nickname, units * sizeof(u16));
    return 1;
}

u32 HLXi_AuthReadDeviceRecord(HlxAuthDeviceRecord *d)
{
    HLXi_AuthReadLoginRecord();
    return HLXi_AuthMakeDeviceRecord(d, &sLogin);
}

u32 HLXi_AuthAddDeviceFields(HlxHttpRequest *r, const HlxAuthDeviceRecord *d, u32 withSsid)
{
    char sdk[8];
    // Gives "002002" for version 2.2.
    std::snprintf(sdk, sizeof sdk, "%03d%03d", kSdkMajor, kSdkMinor);
    // Failures are gathered with |= and judged once at the end, so a failed field does not stop
    // the later ones from being added.
    u32 failed = AddText(r, "sdkver", sdk);
    failed |= AddText(r, "userid", d->userid);
    failed |= AddText(r, "passwd", d->passwd);
    failed |= AddText(r, "bssid", "000000000001");
    failed |= AddText(r, "apinfo", "00:0000000-00");
    failed |= AddText(r, "gamecd", d->gamecd);
    failed |= AddText(r, "makercd", d->makercd);
    failed |= AddText(r, "unitcd", d->unitcd);
    failed |= AddText(r, "macadr", d->macadr);
    failed |= AddText(r, "lang", d->lang);
    failed |= AddText(r, "birth", d->birth);
    failed |= AddText(r, "devtime", d->devtime);
    // The name is sent as raw 16-bit units without its terminator; 5 units make 10 bytes.
    failed |= HLXi_HttpAddField(r, "devname", d->devname, UnitCount(d->devname, 10) * 2);
    if (withSsid == 1) {
        failed |= AddText(r, "ssid", d->ssid);
    }
    char agent[32];
    std::snprintf(agent, sizeof agent, "Zulan WiFi SDK/%d.%d", kSdkMajor, kSdkMinor);
    failed |= HLXi_HttpAddHeader(r, "User-Agent", agent);
    failed |= HLXi_HttpAddHeader(r, "HTTP_X_GAMECD", d->gamecd);
    return failed != 0 ? 0 : 1;
}

u32 HLXi_AuthAddLoginFields(HlxHttpRequest *r, const char *gsbrcd, const u16 *screenName)
{
    const HlxIdentity &login = sLogin;
    u32 failed = 0;
    // Without a confirmed id the request asks for a new account and leaves gsbrcd out.
    if (login.authUserId != 0) {
        failed |= AddText(r, "action", "login");
        failed |= AddText(r, "gsbrcd", gsbrcd != nullptr ? gsbrcd : "");
    } else {
        failed |= AddText(r, "action", "acctcreate");
    }
    if (failed != 0) {
        return HLX_AUTH_FIELD_FAILED;
    }
    HlxAuthDeviceRecord device;
    if (HLXi_AuthMakeDeviceRecord(&device, &login) == 0) {
        return HLX_AUTH_NO_DEVICE_RECORD;
    }
    if (HLXi_AuthAddDeviceFields(r, &device, 0) == 0) {
        return HLX_AUTH_FIELD_FAILED;
    }
    const u32 units = UnitCount(screenName, HLX_AUTH_SCREEN_NAME_UNITS);
    // An empty or null screen name is left out and is no failure.
    if (units != 0 && HLXi_HttpAddField(r, "ingamesn", screenName, units * 2) != 0) {
        return HLX_AUTH_FIELD_FAILED;
    }
    return 0;
}
