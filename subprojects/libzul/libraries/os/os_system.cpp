/*
 * Decodes the owner's settings from the raw firmware bytes, and gathers the MAC address, register
 * images and system work fields on request. The settings hold multi-byte values low byte first, so
 * they are put together byte by byte, whatever the alignment or byte order of the host.
 */
#include "os/os_system.h"

#include "os/os_tick.h"
#include "os/os_timer.h"
#include "reg/reg_display.h"
#include "reg/reg_input.h"
#include "reg/reg_system_work.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstring>

namespace {

constexpr u16 kSpecialBootType = 2;

// Byte offsets in the owner's firmware settings.
constexpr int kColorOffset = 2;
constexpr int kBirthdayMonthOffset = 3;
constexpr int kBirthdayDayOffset = 4;
// Ten characters of two bytes fill 6 to 25, so the length follows at 26; the comment's 26
// characters fill 28 to 79, with the length at 80.
constexpr int kNicknameOffset = 6;
constexpr int kNicknameLengthOffset = 26;
constexpr int kCommentOffset = 28;
constexpr int kCommentLengthOffset = 80;
constexpr int kLanguageOffset = 104;
constexpr int kRtcOffsetOffset = 112;

// The bytes 0x34, 0x12 give 0x1234.
u16 ReadU16(const u8 *bytes)
{
    return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

// The library's own table of constants, exposed for callers written for the
// handheld; nothing reads it.
const u32 kConstantTable[] = { 0x00000000, 0xFFFFFFFF, 0x00000001, 0x80000000 };

} // namespace

void OS_GetOwnerInfo(OsOwnerInfo *info)
{
    const u8 *settings = SIM_GetFirmwareUserSettings();
    info->language = settings[kLanguageOffset] & 0x07;
    info->favoriteColor = settings[kColorOffset] & 0x0F;
    info->birthdayMonth = settings[kBirthdayMonthOffset];
    info->birthdayDay = settings[kBirthdayDayOffset];
    for (int i = 0; i < OS_OWNER_NICKNAME_LENGTH; i++) {
        info->nickname[i] = ReadU16(settings + kNicknameOffset + 2 * i);
    }
    // The array has one element more than the stored text, which leaves room for this terminator.
    info->nickname[OS_OWNER_NICKNAME_LENGTH] = 0;
    info->nicknameLength = ReadU16(settings + kNicknameLengthOffset);
    for (int i = 0; i < OS_OWNER_COMMENT_LENGTH; i++) {
        info->comment[i] = ReadU16(settings + kCommentOffset + 2 * i);
    }
    info->comment[OS_OWNER_COMMENT_LENGTH] = 0;
    info->commentLength = ReadU16(settings + kCommentLengthOffset);
}

s64 OS_GetOwnerRtcOffset()
{
    const u8 *settings = SIM_GetFirmwareUserSettings();
    u64 value = 0;
    // Starts at the highest byte so that the lowest is shifted in last: 0x01, 0x02 and six zero
    // bytes give 0x0201, and eight 0xFF bytes give -1.
    for (int i = 7; i >= 0; i--) {
        value = (value << 8) | settings[kRtcOffsetOffset + i];
    }
    return static_cast<s64>(value);
}

void OS_GetMacAddress(u8 *address)
{
    std::memcpy(address, SIM_GetOptions()->macAddr, OS_MAC_ADDRESS_SIZE);
}

// Fills words[0] to words[7], so the caller's array needs OS_LOW_ENTROPY_WORDS elements.
void OS_GetLowEntropyData(u32 *words)
{
    const SystemWorkArea *work = OS_GetSystemWork();
    u64 overflow = OS_GetTickOverflowCount();
    words[0] = (u32 { DisplayRegisters.vcount } << 16) | OS_GetTimerImage(0)->counter;
    words[1] = (u32 { work->half260 } << 16) ^ static_cast<u32>(overflow);
    words[2] = static_cast<u32>(overflow >> 32) ^ work->word256 ^ work->vblankCount;
    words[3] = work->word488;
    words[4] = work->word492;
    words[5] = (u32 { work->half916 } << 16) ^ work->word912;
    words[6] = (u32 { work->half946 } << 16) | work->half948;
    words[7] = (u32 { work->half920 } << 16) | static_cast<u16>(KeypadImage | *SIM_GetExtKeyImage());
}

u32 OS_IsSpecialBoot()
{
    return OS_GetSystemWork()->bootType == kSpecialBootType ? 1 : 0;
}

// Points at the live field: a write through it changes what OS_IsSpecialBoot answers.
u16 *OS_GetBootTypeAddress()
{
    return &OS_GetSystemWork()->bootType;
}

const void *OS_GetConstantTable()
{
    return kConstantTable;
}
