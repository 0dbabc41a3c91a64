/*
 * Moves the program's options between a SimOptions and the ini file at SIM_OPTIONS_PATH.
 * SimOptions_SetDefaults has to fill the structure first; SimOptions_Load then lays the file over
 * it, with ini_parse calling SimOptions_IniHandler for each key and the handler choosing a parser
 * by section and key. Many refused values simply leave the field as it was, which is why the
 * defaults come first. SimOptions_Write prints the whole file anew, and one table,
 * kFirmwareFields, serves both reading and writing of the firmware block. A separate static copy
 * of that block is what SIM_GetFirmwareUserSettings returns.
 */
#include "sim/sim_options.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <ini.h>
#include <string>
#include <unistd.h>

namespace {

// All zero until SimOptions_CopyFirmwareUserSettings is called; loading the options alone does not
// change it.
u8 sFirmwareUserSettings[SIM_FW_USER_SETTINGS_SIZE];

// The index is shared with kDefaultKeys, kDefaultJoyKeys and the keys and joyKeys arrays, so the
// orders must change together. The names are also the start of the file's keys ("Up" gives UpKey
// and UpJoyKey); renaming one would make existing files lose that binding.
const char *const kButtonNames[SIM_BUTTON_COUNT] = {
    "A", "B", "X", "Y", "Up", "Down", "Left", "Right", "L", "R", "Start", "Select",
};

// In the order of kButtonNames: entry 4, 0x40000052, belongs to Up.
const s32 kDefaultKeys[SIM_BUTTON_COUNT] = {
    122, 120, 99, 118, 0x40000052, 0x40000051, 0x40000050, 0x4000004F, 113, 101, 13, 0x400000E5,
};

// In the order of kButtonNames as well: entry 4, 0x10001, belongs to Up.
const s32 kDefaultJoyKeys[SIM_BUTTON_COUNT] = {
    0, 1, 2, 3, 0x10001, 0x10004, 0x10008, 0x10002, 9, 10, 6, 4,
};

// How a firmware field is stored in the block and spelled in the file.
enum class FwKind {
    Byte,     // u8 at offset, decimal
    Half,     // u16 at offset, decimal
    Number,   // bits of mask, decimal
    Digit,    // one bit, written 0 or 1
    Flag,     // one bit, written true or false
    Nickname,
    Comment,
    Offset64, // signed 64-bit, decimal
};

// Ties one key of the [OSNVRAM] section to its place in the firmware block. Several rows may name
// the same byte with different masks, as the rows on SIM_FW_OPTIONS do, so a store must leave the
// bits outside its mask alone.
struct FwField {
    const char *key;
    FwKind kind;
    // Not read for Nickname and Comment, whose code uses the SIM_FW constants directly.
    int offset;
    // Needed for Number, Digit and Flag; the other kinds ignore it and have 0 here.
    u8 mask;
};

// In the order the file lists them.
const FwField kFirmwareFields[] = {
    { "Owner_FavoriteColor", FwKind::Number, SIM_FW_FAVORITE_COLOR, 0x0F },
    { "Owner_BirthdayMonth", FwKind::Byte, SIM_FW_BIRTHDAY_MONTH, 0 },
    { "Owner_BirthdayDay", FwKind::Byte, SIM_FW_BIRTHDAY_DAY, 0 },
    { "Owner_Nickname", FwKind::Nickname, SIM_FW_NICKNAME, 0 },
    { "Owner_Comment", FwKind::Comment, SIM_FW_COMMENT, 0 },
    { "Alarm_Hour", FwKind::Byte, SIM_FW_ALARM_HOUR, 0 },
    { "Alarm_Minute", FwKind::Byte, SIM_FW_ALARM_MINUTE, 0 },
    { "Alarm_Second", FwKind::Byte, SIM_FW_ALARM_SECOND, 0 },
    { "Alarm_DaysOfWeek", FwKind::Number, SIM_FW_ALARM_FLAGS, 0x7F },
    { "Alarm_Enabled", FwKind::Flag, SIM_FW_ALARM_FLAGS, 0x80 },
    { "TP_RawX1", FwKind::Half, SIM_FW_TP_RAW_X1, 0 },
    { "TP_RawY1", FwKind::Half, SIM_FW_TP_RAW_Y1, 0 },
    { "TP_dx1", FwKind::Byte, SIM_FW_TP_DX1, 0 },
    { "TP_dy1", FwKind::Byte, SIM_FW_TP_DY1, 0 },
    { "TP_RawX2", FwKind::Half, SIM_FW_TP_RAW_X2, 0 },
    { "TP_RawY2", FwKind::Half, SIM_FW_TP_RAW_Y2, 0 },
    { "TP_dx2", FwKind::Byte, SIM_FW_TP_DX2, 0 },
    { "TP_dy2", FwKind::Byte, SIM_FW_TP_DY2, 0 },
    { "Option_Language", FwKind::Number, SIM_FW_OPTIONS, 0x07 },
    { "Option_VEKLCD", FwKind::Digit, SIM_FW_OPTIONS, 0x08 },
    { "Option_PullOutCardFlag", FwKind::Digit, SIM_FW_OPTIONS, 0x10 },
    { "Option_PullOutCtrdgFlag", FwKind::Digit, SIM_FW_OPTIONS, 0x20 },
    { "Option_AutoBootFlag", FwKind::Flag, SIM_FW_OPTIONS, 0x40 },
    { "Option_FavoriteColorSet", FwKind::Flag, SIM_FW_SET_FLAGS, 0x08 },
    { "Option_TouchPanelCalibrated", FwKind::Flag, SIM_FW_SET_FLAGS, 0x10 },
    { "Option_LanguageSet", FwKind::Flag, SIM_FW_SET_FLAGS, 0x20 },
    { "Option_RTCSet", FwKind::Flag, SIM_FW_SET_FLAGS, 0x40 },
    { "Option_NicknameSet", FwKind::Flag, SIM_FW_SET_FLAGS, 0x80 },
    { "Option_Timezone", FwKind::Byte, SIM_FW_TIMEZONE, 0 },
    { "Option_RTCClockAdjust", FwKind::Byte, SIM_FW_RTC_CLOCK_ADJUST, 0 },
    { "Option_RTCOffset", FwKind::Offset64, SIM_FW_RTC_OFFSET, 0 },
};

// The shift that brings a masked field down to bit 0, for example 4 for mask 0x10. The mask must
// not be 0, for which the builtin has no defined result; the table's zero masks belong to kinds
// that never come here.
int LowestBit(u8 mask)
{
    return __builtin_ctz(mask);
}

// Low byte first: the bytes 0x34, 0x12 give 0x1234. Reading by bytes works at odd offsets and on
// hosts of either byte order.
u16 ReadHalf(const u8 *block, int offset)
{
    return static_cast<u16>(block[offset] | (block[offset + 1] << 8));
}

// The counterpart of ReadHalf, with the same low-byte-first order.
void WriteHalf(u8 *block, int offset, u16 value)
{
    block[offset] = static_cast<u8>(value);
    block[offset + 1] = static_cast<u8>(value >> 8);
}

// Limits of the keys whose values size or pace the host; a value outside
// them leaves the key at its default.
constexpr s32 kMaxRenderScale = 20;   // the Config window's slider
constexpr s32 kMaxWindowSide = 16384; // SDL refuses larger windows
constexpr s32 kMaxVsyncInterval = 2;  // the Config window's choices
constexpr s32 kMaxDeadzone = 32767;   // axis values are 16-bit
constexpr const char *kAutoScaleName = "auto";

// Stores a whole decimal number within [min, max]; false, with the number
// untouched, for an empty value, text after the digits, hex or a number out
// of range.
bool ParseNumber(const char *text, s32 min, s32 max, s32 *number)
{
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long long value = std::strtoll(text, &end, 10);
    // The first test catches text without digits, the second anything left over: "0x10" stops at
    // the 'x' after reading 0. The range is checked in 64 bits before narrowing, since 4294967296
    // would otherwise turn into 0.
    if (end == text || *end != '\0' || errno == ERANGE || value < min || value > max) {
        return false;
    }
    *number = static_cast<s32>(value);
    return true;
}

// One line for a value of the file that is not taken as written: what the
// key holds instead follows in the problem text.
void Report(const char *key, const char *value, const std::string &problem)
{
    std::printf("%s: %s=%s %s\n", SIM_OPTIONS_PATH, key, value, problem.c_str());
    std::fflush(stdout);
}

// ParseNumber for a key of the file; a refused value is reported with the
// number the key keeps.
bool TakeNumber(const char *key, const char *value, s32 min, s32 max, s32 *number)
{
    if (ParseNumber(value, min, max, number)) {
        return true;
    }
    char range[64];
    // With the full range the limits would say little, so the message names the kind of number
    // instead.
    if (min == INT_MIN && max == INT_MAX) {
        std::snprintf(range, sizeof range, "is not a whole 32-bit number");
    } else {
        std::snprintf(range, sizeof range, "is not a whole number from %d to %d", min, max);
    }
    // ParseNumber has not touched *number, so it still holds the value being kept; the caller must
    // have set it before. VsyncInterval=5 over the default 1 reports "is not a whole number from 0
    // to 2; keeping 1".
    Report(key, value, std::string(range) + "; keeping " + std::to_string(*number));
    return false;
}

// Any text but "true" reads as false, as the file format has it; a text
// that is neither word is reported, since it is likely a typing slip.
int TakeBool(const char *key, const char *value, int current)
{
    // The comparison is exact, so "True" and "1" are reported and read as false. The current value
    // only appears in the message; unlike a refused number, it is not kept.
    if (std::strcmp(value, "true") != 0 && std::strcmp(value, "false") != 0) {
        Report(key, value, std::string("is neither true nor false; read as false (default ")
                + SimOptions_BoolName(current) + ")");
    }
    return SimOptions_ParseBool(value);
}

// "auto" (SIM_RENDER_SCALE_AUTO) leaves the scale to the host; any other
// value is the player's, 1 to kMaxRenderScale.
void TakeRenderScale(const char *value, s32 *scale)
{
    if (std::strcmp(value, kAutoScaleName) == 0) {
        *scale = SIM_RENDER_SCALE_AUTO;
        return;
    }
    // 0 and 21 are both refused and leave *scale as it was, which may itself be the automatic
    // setting; the message then has to say "auto" and not the number behind it.
    if (!ParseNumber(value, 1, kMaxRenderScale, scale)) {
        std::string kept = *scale == SIM_RENDER_SCALE_AUTO ? kAutoScaleName : std::to_string(*scale);
        Report("InternalResolutionScale", value,
            "is neither auto nor a whole number from 1 to " + std::to_string(kMaxRenderScale) + "; keeping " + kept);
    }
}

// How much of a text, at most max bytes, to keep so that the written
// "key=value" line reads back the same: a continuation line may bring an
// inline comment (" ;") that a key line cuts, and cutting to max may leave
// trailing blanks that the read strips.
int StoredLength(const char *text, int max)
{
    // Stops at a ';' only when a blank stands before it, as inih does for inline comments: "ab;c"
    // is kept whole, while "abc ;x" stops at length 4.
    int length = 0;
    while (length < max && text[length] != '\0'
        && !(text[length] == ';' && length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1])))) {
        length++;
    }
    // Drops the blanks left at the end: the 4 from "abc ;x" becomes 3, and "Hello World" cut to 6
    // becomes 5. A text of blanks alone ends as length 0.
    while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) {
        length--;
    }
    return length;
}

// Each byte of the text becomes one 16-bit unit, up to max units.
void StoreUnits(u8 *block, int offset, int lengthOffset, int fieldBytes, int max, const char *text)
{
    // Clears the whole field first, so a shorter text leaves no units of a longer one behind.
    std::memset(block + offset, 0, static_cast<size_t>(fieldBytes));
    int count = StoredLength(text, max);
    for (int i = 0; i < count; i++) {
        // Goes through u8 so that a byte above 0x7F is not sign-extended into the upper half of
        // the unit. A UTF-8 character of two bytes takes two units.
        WriteHalf(block, offset + i * 2, static_cast<u8>(text[i]));
    }
    // The length is stored in units, not bytes: "Player" gives 6.
    block[lengthOffset] = static_cast<u8>(count);
}

// Exactly the twelve hex digits that the file is written with.
bool ParseMacAddress(const char *text, u8 *mac)
{
    if (std::strlen(text) != 12) {
        return false;
    }
    // Every digit is checked before the first byte is written, so a refused text leaves mac as it
    // was; HandleGeneral relies on this when it prints the address kept.
    for (int i = 0; i < 12; i++) {
        if (!std::isxdigit(static_cast<unsigned char>(text[i]))) {
            return false;
        }
    }
    for (int i = 0; i < 6; i++) {
        // Two digits make one byte, in the order written: a text beginning "0a1B" gives 0x0A, then
        // 0x1B. Either letter case is accepted.
        char digits[3] = { text[i * 2], text[i * 2 + 1], '\0' };
        mac[i] = static_cast<u8>(std::strtoul(digits, nullptr, 16));
    }
    return true;
}

std::string UnitsText(const u8 *block, int offset, int lengthOffset, int max)
{
    std::string text;
    // The cap keeps a length byte larger than the field from reading beyond it.
    int count = block[lengthOffset] < max ? block[lengthOffset] : max;
    for (int i = 0; i < count; i++) {
        // Takes only the low byte of each unit, which undoes what StoreUnits did.
        text += static_cast<char>(ReadHalf(block, offset + i * 2));
    }
    return text;
}

// A field's value as the file spells it.
std::string FirmwareText(const u8 *block, const FwField &field)
{
    switch (field.kind) {
    case FwKind::Byte:
        return std::to_string(block[field.offset]);
    case FwKind::Half:
        return std::to_string(ReadHalf(block, field.offset));
    case FwKind::Number:
    case FwKind::Digit:
        // Masks, then shifts down: with the byte at 0x85, mask 0x7F gives 5 for Alarm_DaysOfWeek.
        return std::to_string((block[field.offset] & field.mask) >> LowestBit(field.mask));
    case FwKind::Flag:
        // The masked bit needs no shift, as SimOptions_BoolName takes any nonzero value for true:
        // 0x85 with mask 0x80 gives "true".
        return SimOptions_BoolName(block[field.offset] & field.mask);
    case FwKind::Nickname:
        return UnitsText(block, SIM_FW_NICKNAME, SIM_FW_NICKNAME_LENGTH, SIM_FW_NICKNAME_MAX);
    case FwKind::Comment:
        return UnitsText(block, SIM_FW_COMMENT, SIM_FW_COMMENT_LENGTH, SIM_FW_COMMENT_MAX);
    case FwKind::Offset64: {
        s64 offset;
        // Copied by memcpy because the offset within a byte block need not be aligned for an s64.
        std::memcpy(&offset, block + field.offset, sizeof offset);
        return std::to_string(static_cast<int>(offset));
    }
    }
    return "";
}

void StoreFirmwareField(u8 *block, const FwField &field, const char *value)
{
    // Numbers keep their low bits; text that is no number leaves the field.
    s32 number = 0;
    // The kinds excluded here read their own text. For all others a failed parse returns before
    // the block is touched, so the report can still show the old value through FirmwareText.
    if (field.kind != FwKind::Flag && field.kind != FwKind::Nickname && field.kind != FwKind::Comment
        && !ParseNumber(value, INT_MIN, INT_MAX, &number)) {
        Report(field.key, value, "is not a whole 32-bit number; keeping " + FirmwareText(block, field));
        return;
    }
    switch (field.kind) {
    case FwKind::Byte:
        // 300 is stored as 44, its low eight bits, and -1 as 255, which is also what the file
        // shows after the next write.
        block[field.offset] = static_cast<u8>(number);
        break;
    case FwKind::Half:
        WriteHalf(block, field.offset, static_cast<u16>(number));
        break;
    case FwKind::Number:
    case FwKind::Digit:
    case FwKind::Flag: {
        if (field.kind == FwKind::Flag) {
            // The old bit is passed only for the report; TakeBool returns 0 or 1.
            number = TakeBool(field.key, value, block[field.offset] & field.mask);
        }
        if (field.kind != FwKind::Number) {
            // A one-bit field goes by the lowest bit of the number, so 3 stores 1 and 2 stores 0.
            // A Number keeps all bits that its mask has room for.
            number &= 1;
        }
        // Shifts up to the field and cuts what does not fit: 1 with mask 0x10 gives 0x10, and 18
        // with mask 0x0F gives 2.
        u8 bits = static_cast<u8>((number << LowestBit(field.mask)) & field.mask);
        // Replaces only the masked bits, since other keys share the byte: 0x41 with
        // Option_VEKLCD=1 (mask 0x08) becomes 0x49.
        block[field.offset] = static_cast<u8>((block[field.offset] & ~field.mask) | bits);
        break;
    }
    case FwKind::Nickname:
        StoreUnits(block, SIM_FW_NICKNAME, SIM_FW_NICKNAME_LENGTH, SIM_FW_NICKNAME_MAX * 2,
            SIM_FW_NICKNAME_MAX, value);
        break;
    case FwKind::Comment:
        StoreUnits(block, SIM_FW_COMMENT, SIM_FW_COMMENT_LENGTH, 52, SIM_FW_COMMENT_MAX, value);
        break;
    case FwKind::Offset64: {
        // Within 32 bits: it is written back as an int.
        s64 offset = number;
        std::memcpy(block + field.offset, &offset, sizeof offset);
        break;
    }
    }
}

// The text is written by length, not as a C string, because a nickname or comment unit whose low
// byte is 0 would end a "%s" early.
void WriteFirmwareField(FILE *f, const u8 *block, const FwField &field)
{
    std::string text = FirmwareText(block, field);
    std::fprintf(f, "%s=", field.key);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
}

// Reads one key of [General]. True means the key is known, even when its value was refused and
// reported.
bool HandleGeneral(SimOptions *o, const char *key, const char *value)
{
    s32 number = 0;
    if (std::strcmp(key, "InternalResolutionScale") == 0) {
        TakeRenderScale(value, &o->internalResolutionScale);
    } else if (std::strcmp(key, "WindowWidth") == 0) {
        TakeNumber(key, value, 0, kMaxWindowSide, &o->windowWidth);
    } else if (std::strcmp(key, "WindowHeight") == 0) {
        TakeNumber(key, value, 0, kMaxWindowSide, &o->windowHeight);
    } else if (std::strcmp(key, "FullScreen") == 0) {
        o->fullScreen = static_cast<u8>(TakeBool(key, value, o->fullScreen));
    } else if (std::strcmp(key, "MasterVolume") == 0) {
        // masterVolume is narrower than s32, so a copy goes through TakeNumber; it starts with the
        // present value because a refusal prints it as the one kept.
        number = o->masterVolume;
        if (TakeNumber(key, value, INT_MIN, INT_MAX, &number)) {
            u8 volume = static_cast<u8>(number);
            // Only the low byte counts, and one with its top bit set becomes 127: 100 stays 100,
            // while 200 (0xC8) gives 127. The result is therefore always 0 to 127.
            o->masterVolume = (volume & 0x80) ? 127 : volume;
        }
    } else if (std::strcmp(key, "ScreenLayout") == 0) {
        // These comparisons serve only the report. SimOptions_ParseLayout turns any other word
        // into vertical, so the layout held before is not kept.
        if (std::strcmp(value, "vertical") != 0 && std::strcmp(value, "horizontal") != 0
            && std::strcmp(value, "large") != 0) {
            Report(key, value, std::string("is not vertical, horizontal or large; read as vertical (default ")
                    + SimOptions_LayoutName(o->screenLayout) + ")");
        }
        o->screenLayout = SimOptions_ParseLayout(value);
    } else if (std::strcmp(key, "SwapScreens") == 0) {
        o->swapScreens = TakeBool(key, value, o->swapScreens);
    } else if (std::strcmp(key, "VsyncInterval") == 0) {
        number = o->vsyncInterval;
        if (TakeNumber(key, value, 0, kMaxVsyncInterval, &number)) {
            // The limit of kMaxVsyncInterval makes sure the number fits in a u8.
            o->vsyncInterval = static_cast<u8>(number);
        }
    } else if (std::strcmp(key, "CapFrameRate") == 0) {
        o->capFrameRate = static_cast<u8>(TakeBool(key, value, o->capFrameRate));
    } else if (std::strcmp(key, "MacAddr") == 0) {
        if (!ParseMacAddress(value, o->macAddr)) {
            const u8 *m = o->macAddr;
            char kept[16];
            // Twelve digits and the terminator take 13 of the 16 bytes.
            std::snprintf(kept, sizeof kept, "%02x%02x%02x%02x%02x%02x", m[0], m[1], m[2], m[3], m[4], m[5]);
            Report(key, value, std::string("is not twelve hexadecimal digits; keeping ") + kept);
        }
    } else {
        return false;
    }
    return true;
}

// Reads one key of [PAD]: the four single keys by full name, then the button keys as a name from
// kButtonNames followed by Key or JoyKey. True means the key is known.
bool HandlePad(SimOptions *o, const char *key, const char *value)
{
    if (std::strcmp(key, "JoyAxisDeadzone") == 0) {
        TakeNumber(key, value, 0, kMaxDeadzone, &o->joyAxisDeadzone);
        return true;
    }
    if (std::strcmp(key, "GUIKey") == 0) {
        TakeNumber(key, value, INT_MIN, INT_MAX, &o->guiKey);
        return true;
    }
    if (std::strcmp(key, "FrameCapKey") == 0) {
        TakeNumber(key, value, INT_MIN, INT_MAX, &o->frameCapKey);
        return true;
    }
    if (std::strcmp(key, "FrameCapToggleKey") == 0) {
        TakeNumber(key, value, INT_MIN, INT_MAX, &o->frameCapToggleKey);
        return true;
    }
    for (int i = 0; i < SIM_BUTTON_COUNT; i++) {
        size_t length = std::strlen(kButtonNames[i]);
        if (std::strncmp(key, kButtonNames[i], length) != 0) {
            continue;
        }
        // The whole rest must match, because some names begin with another: "LeftKey" also starts
        // with "L", but leaves "eftKey" there. A failed match goes on to the next name.
        if (std::strcmp(key + length, "Key") == 0) {
            TakeNumber(key, value, INT_MIN, INT_MAX, &o->keys[i]);
            return true;
        }
        if (std::strcmp(key + length, "JoyKey") == 0) {
            TakeNumber(key, value, INT_MIN, INT_MAX, &o->joyKeys[i]);
            return true;
        }
    }
    return false;
}

// Finds the key in kFirmwareFields by exact name; a key that is not in the table is ignored
// without a report.
void HandleFirmware(SimOptions *o, const char *key, const char *value)
{
    for (const FwField &field : kFirmwareFields) {
        if (std::strcmp(key, field.key) == 0) {
            StoreFirmwareField(o->firmwareUserSettings, field, value);
            return;
        }
    }
}

// The trade keys' values are secrets: a refused one is named, never shown.
void HandleTradeKey(SimOptions *o, const char *key, const char *value)
{
    char *text = nullptr;
    // The size for the three number texts; the salt replaces it with its own.
    size_t size = SIM_TRADE_NUMBER_SIZE;
    if (std::strcmp(key, "TradeSalt") == 0) {
        text = o->onlineTradeSalt;
        size = SIM_TRADE_SALT_SIZE;
    } else if (std::strcmp(key, "TradeMultiplier") == 0) {
        text = o->onlineTradeMultiplier;
    } else if (std::strcmp(key, "TradeAddend") == 0) {
        text = o->onlineTradeAddend;
    } else if (std::strcmp(key, "TradeMask") == 0) {
        text = o->onlineTradeMask;
    } else {
        return;
    }
    const size_t length = std::strlen(value);
    // An empty value is accepted and clears the text, which is also how SimOptions_Write spells an
    // unset one.
    bool fine = length == 0;
    if (!fine && text == o->onlineTradeSalt) {
        // The salt must fill its buffer exactly, leaving one byte for the terminator.
        fine = length == SIM_TRADE_SALT_SIZE - 1;
    } else if (!fine) {
        char *end = nullptr;
        errno = 0;
        // Base 0 takes the base from the prefix: "16", "0x10" and "020" all mean 16.
        const unsigned long long number = std::strtoull(value, &end, 0);
        // strtoull accepts a minus sign and wraps the number round, hence the test of the first
        // character. The number must fit in 32 bits and its text must leave room for a terminator.
        fine = value[0] != '-' && *end == '\0' && errno == 0 && number <= 0xFFFF'FFFFull && length < size;
    }
    if (!fine) {
        std::printf("sim_config.ini: [Online] %s is not valid; the built-in value stays\n", key);
        return;
    }
    // The text is stored as written, not the number, so the file keeps its base and spelling.
    // Clearing first supplies the terminator.
    std::memset(text, 0, size);
    std::memcpy(text, value, length);
}

} // namespace

// Case matters: only the exact word "true" gives 1.
int SimOptions_ParseBool(const char *text)
{
    return std::strcmp(text, "true") == 0 ? 1 : 0;
}

// Any nonzero flag counts as true, so a masked bit can be passed as it is.
const char *SimOptions_BoolName(int flag)
{
    return flag ? "true" : "false";
}

// Words other than "horizontal" and "large" give vertical without a report; HandleGeneral checks
// the word beforehand to print one.
s32 SimOptions_ParseLayout(const char *text)
{
    if (std::strcmp(text, "horizontal") == 0) {
        return SIM_LAYOUT_HORIZONTAL;
    }
    if (std::strcmp(text, "large") == 0) {
        return SIM_LAYOUT_LARGE;
    }
    return SIM_LAYOUT_VERTICAL;
}

// Gives the words SimOptions_ParseLayout reads. A number that is no known layout is written as
// "vertical", so the file always gets a valid word.
const char *SimOptions_LayoutName(s32 layout)
{
    switch (layout) {
    case SIM_LAYOUT_HORIZONTAL:
        return "horizontal";
    case SIM_LAYOUT_LARGE:
        return "large";
    default:
        return "vertical";
    }
}

// Clears the structure and sets the values that do not start at zero. Each call draws a new MAC
// address and reseeds the process-wide rand, so defaults set over loaded options replace their
// address too.
void SimOptions_SetDefaults(SimOptions *o)
{
    // Makes every string not set below empty and terminated, and leaves the other numbers, flags
    // and firmware bytes at 0.
    std::memset(o, 0, sizeof *o);
    o->internalResolutionScale = SIM_RENDER_SCALE_AUTO;
    o->masterVolume = 127;
    o->screenLayout = SIM_LAYOUT_VERTICAL;
    o->vsyncInterval = 1;
    o->capFrameRate = 1;
    o->onlineDnsPort = 53;
    std::strcpy(o->onlineWebAddress, SIM_ONLINE_WEB_ADDRESS);
    std::strcpy(o->onlineTradeUrl, SIM_ONLINE_TRADE_ADDRESS);
    std::strcpy(o->onlinePresenceAddress, SIM_ONLINE_PRESENCE_ADDRESS);
    std::strcpy(o->onlineMasterAddress, SIM_ONLINE_MASTER_ADDRESS);
    std::strcpy(o->onlineMailPrefix, SIM_MAIL_PREFIX);
    std::strcpy(o->onlineMailDomain, SIM_MAIL_DOMAIN);

    // Copies started in the same second must not draw the same address.
    std::srand(static_cast<unsigned>(std::time(nullptr)) ^ (static_cast<unsigned>(getpid()) * 2654435761u));
    // The first three bytes are the same for every copy; only the last three are drawn.
    o->macAddr[0] = 0x98;
    o->macAddr[1] = 0xE2;
    o->macAddr[2] = 0x55;
    for (int i = 3; i < 6; i++) {
        o->macAddr[i] = static_cast<u8>(std::rand());
    }

    for (int i = 0; i < SIM_BUTTON_COUNT; i++) {
        o->keys[i] = kDefaultKeys[i];
        o->joyKeys[i] = kDefaultJoyKeys[i];
    }
    o->guiKey = 96;
    o->frameCapKey = 32;
    o->frameCapToggleKey = 9;
    o->joyAxisDeadzone = 8191;

    u8 *block = o->firmwareUserSettings;
    // Writes the length byte too, here 6.
    StoreUnits(block, SIM_FW_NICKNAME, SIM_FW_NICKNAME_LENGTH, SIM_FW_NICKNAME_MAX * 2, SIM_FW_NICKNAME_MAX,
        "Player");
    // 0xF8 is 0x08 + 0x10 + 0x20 + 0x40 + 0x80, the masks of the five Flag keys on this byte, so
    // Option_FavoriteColorSet through Option_NicknameSet all read true.
    block[SIM_FW_SET_FLAGS] = 0xF8;

    std::strcpy(o->serverIp, "127.0.0.1");
}

namespace {

// "host:port": a host before the last ':' and a decimal port of 1-65535
// after it, short enough to be kept whole.
bool IsHostAndPort(const char *value)
{
    // Searches from the end, so everything before the last ':' counts as the host. A value that
    // begins with its only ':' has no host and is refused.
    const char *colon = std::strrchr(value, ':');
    if (colon == nullptr || colon == value || std::strlen(value) >= SIM_ONLINE_ADDRESS_SIZE) {
        return false;
    }
    char *end = nullptr;
    const long port = std::strtol(colon + 1, &end, 10);
    // strtol would take a sign, so "+80" is refused by hand. Text after the digits, an empty port,
    // 0 and 65536 fail as well.
    return end != colon + 1 && *end == '\0' && colon[1] != '-' && colon[1] != '+' && port >= 1 && port <= 65535;
}

// A value that is no host:port is reported and the one held kept.
void StoreHostAndPort(const char *key, const char *value, char (&address)[SIM_ONLINE_ADDRESS_SIZE])
{
    if (IsHostAndPort(value)) {
        // The parameter is a reference to the array, so sizeof is the full buffer. IsHostAndPort
        // has made sure the value is shorter, which leaves a zero byte after the copy.
        std::memset(address, 0, sizeof address);
        std::memcpy(address, value, std::strlen(value));
    } else {
        std::printf("[Online] %s=%s is no host:port; kept %s\n", key, value, address);
    }
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// One letter; anything else is reported and the letter held kept.
void StoreMailPrefix(const char *value, char (&prefix)[SIM_MAIL_PREFIX_SIZE])
{
    // For an empty value the first test fails, so value[1] is not read beyond the terminator.
    if (IsLetter(value[0]) && value[1] == '\0') {
        prefix[0] = value[0];
        prefix[1] = '\0';
    } else {
        std::printf("[Online] MailPrefix=%s is not one letter; kept %s\n", value, prefix);
    }
}

// 1-33 letters, digits, '.' and '-': 1 + 16 + 1 + the domain stay within
// the mail block's 51 characters.
void StoreMailDomain(const char *value, char (&domain)[SIM_MAIL_DOMAIN_SIZE])
{
    const size_t length = std::strlen(value);
    // Shorter than the buffer, so the cleared byte after the copy ends the string.
    bool ok = length >= 1 && length < sizeof domain;
    // Stops at the first character that is not allowed; nothing has been written to domain by
    // then.
    for (size_t i = 0; ok && i < length; i++) {
        ok = IsLetter(value[i]) || (value[i] >= '0' && value[i] <= '9') || value[i] == '.' || value[i] == '-';
    }
    if (ok) {
        std::memset(domain, 0, sizeof domain);
        std::memcpy(domain, value, length);
    } else {
        std::printf("[Online] MailDomain=%s is no domain of 1-33 characters; kept %s\n", value, domain);
    }
}

} // namespace

// Called by ini_parse for each key, with the SimOptions as user. Section and key names are
// compared exactly, and a pair that matches no branch is ignored. A key that appears twice is
// applied twice, so the later valid value wins.
int SimOptions_IniHandler(void *user, const char *section, const char *key, const char *value)
{
    SimOptions *o = static_cast<SimOptions *>(user);
    if (std::strcmp(section, "General") == 0) {
        HandleGeneral(o, key, value);
    } else if (std::strcmp(section, "PAD") == 0) {
        HandlePad(o, key, value);
    } else if (std::strcmp(section, "OSNVRAM") == 0) {
        HandleFirmware(o, key, value);
    } else if ((std::strcmp(section, "LAN") == 0 || std::strcmp(section, "Net") == 0)
        && std::strcmp(key, "ServerIp") == 0) {
        // Written under [LAN]; [Net] is still honoured for older files.
        std::memset(o->serverIp, 0, sizeof o->serverIp);
        // Cuts the value to one byte less than the buffer, so that the cleared last byte ends it;
        // the address texts below are stored in the same way.
        std::memcpy(o->serverIp, value, static_cast<size_t>(StoredLength(value, SIM_SERVER_IP_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "LocalAddress") == 0) {
        std::memset(o->onlineLocalAddress, 0, sizeof o->onlineLocalAddress);
        std::memcpy(o->onlineLocalAddress, value,
            static_cast<size_t>(StoredLength(value, SIM_SERVER_IP_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "LeaseDns") == 0) {
        std::memset(o->onlineLeaseDns, 0, sizeof o->onlineLeaseDns);
        std::memcpy(o->onlineLeaseDns, value, static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "WebAddress") == 0) {
        std::memset(o->onlineWebAddress, 0, sizeof o->onlineWebAddress);
        std::memcpy(o->onlineWebAddress, value,
            static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "Anchors") == 0) {
        std::memset(o->onlineAnchors, 0, sizeof o->onlineAnchors);
        std::memcpy(o->onlineAnchors, value, static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "AuthUrl") == 0) {
        std::memset(o->onlineAuthUrl, 0, sizeof o->onlineAuthUrl);
        std::memcpy(o->onlineAuthUrl, value, static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "SecretKey") == 0) {
        std::memset(o->onlineSecretKey, 0, sizeof o->onlineSecretKey);
        // Keeps at most six characters; a longer value is cut, not refused.
        std::memcpy(o->onlineSecretKey, value, static_cast<size_t>(StoredLength(value, 6)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "ConnTestUrl") == 0) {
        std::memset(o->onlineConnTestUrl, 0, sizeof o->onlineConnTestUrl);
        std::memcpy(o->onlineConnTestUrl, value,
            static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "ChatDomain") == 0) {
        std::memset(o->onlineChatDomain, 0, sizeof o->onlineChatDomain);
        std::memcpy(o->onlineChatDomain, value,
            static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strncmp(key, "LobbyWeb", 8) == 0) {
        static const char *const kLobbyKeys[4] = { "LobbyWebRelease", "LobbyWebDevelopment", "LobbyWebTest",
            "LobbyWebParameters" };
        for (int i = 0; i < 4; i++) {
            if (std::strcmp(key, kLobbyKeys[i]) == 0) {
                // The first three names fill onlineLobbyWeb in the order of kLobbyKeys, which
                // SimOptions_Write follows too; the fourth has a field of its own. Another key
                // beginning with LobbyWeb is ignored.
                char *to = i < 3 ? o->onlineLobbyWeb[i] : o->onlineLobbyWebParameters;
                std::memset(to, 0, SIM_ONLINE_ADDRESS_SIZE);
                std::memcpy(to, value, static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
            }
        }
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "LobbyKey") == 0) {
        std::memset(o->onlineLobbyKey, 0, sizeof o->onlineLobbyKey);
        // Only a value of exactly six characters is taken; any other length leaves the key empty,
        // as the buffer was cleared above.
        if (std::strlen(value) == 6) {
            std::memcpy(o->onlineLobbyKey, value, 6);
        }
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "TradeUrl") == 0) {
        std::memset(o->onlineTradeUrl, 0, sizeof o->onlineTradeUrl);
        std::memcpy(o->onlineTradeUrl, value, static_cast<size_t>(StoredLength(value, SIM_ONLINE_ADDRESS_SIZE - 1)));
    } else if (std::strcmp(section, "Online") == 0 && std::strncmp(key, "Trade", 5) == 0) {
        // The TradeUrl branch has to stand before this one: that key begins with Trade as well,
        // and HandleTradeKey would ignore it.
        HandleTradeKey(o, key, value);
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "PresenceAddress") == 0) {
        StoreHostAndPort(key, value, o->onlinePresenceAddress);
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "MasterAddress") == 0) {
        StoreHostAndPort(key, value, o->onlineMasterAddress);
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "MailPrefix") == 0) {
        StoreMailPrefix(value, o->onlineMailPrefix);
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "MailDomain") == 0) {
        StoreMailDomain(value, o->onlineMailDomain);
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "ChatPort") == 0) {
        char *end = nullptr;
        const long port = std::strtol(value, &end, 10);
        // 0 is accepted here, unlike for DnsPort below. A refused port leaves the old one without
        // a report.
        if (end != value && *end == '\0' && port >= 0 && port <= 65535) {
            o->onlineChatPort = static_cast<u16>(port);
        }
    } else if (std::strcmp(section, "Online") == 0 && std::strcmp(key, "DnsPort") == 0) {
        char *end = nullptr;
        long port = std::strtol(value, &end, 10);
        if (end != value && *end == '\0' && port >= 1 && port <= 65535) {
            o->onlineDnsPort = static_cast<u16>(port);
        }
    }
    // inih takes 0 for an error, so unknown keys and refused values do not count as errors of the
    // file.
    return 1;
}

// Lays the file's values over what options holds, so keys missing from the file keep their
// defaults. ini_parse returns a negative number when the file cannot be opened and the number of
// the first bad line when one is malformed; the latter still counts as loaded.
int SimOptions_Load(SimOptions *options)
{
    return ini_parse(SIM_OPTIONS_PATH, SimOptions_IniHandler, options) >= 0 ? 1 : 0;
}

// Rewrites the file from the structure alone, so comments and unknown keys in the old file are
// lost, and a ServerIp read from [Net] moves to [LAN]. Each key and spelling must match what
// SimOptions_IniHandler reads. Returns 1 only when everything was written.
int SimOptions_Write(const SimOptions *o)
{
    FILE *f = std::fopen(SIM_OPTIONS_PATH, "w");
    if (f == nullptr) {
        std::printf("Could not open %s for writing\n", SIM_OPTIONS_PATH);
        return 0;
    }

    std::fprintf(f, "[General]\n");
    // The automatic setting is written as a word because TakeRenderScale accepts numbers from 1 to
    // 20 only.
    if (o->internalResolutionScale == SIM_RENDER_SCALE_AUTO) {
        std::fprintf(f, "InternalResolutionScale=%s\n", kAutoScaleName);
    } else {
        std::fprintf(f, "InternalResolutionScale=%d\n", o->internalResolutionScale);
    }
    std::fprintf(f, "WindowHeight=%d\n", o->windowHeight);
    std::fprintf(f, "WindowWidth=%d\n", o->windowWidth);
    std::fprintf(f, "FullScreen=%s\n", SimOptions_BoolName(o->fullScreen));
    std::fprintf(f, "MasterVolume=%d\n", o->masterVolume);
    std::fprintf(f, "ScreenLayout=%s\n", SimOptions_LayoutName(o->screenLayout));
    std::fprintf(f, "SwapScreens=%s\n", SimOptions_BoolName(o->swapScreens));
    std::fprintf(f, "VsyncInterval=%d\n", o->vsyncInterval);
    std::fprintf(f, "CapFrameRate=%s\n", SimOptions_BoolName(o->capFrameRate));
    const u8 *m = o->macAddr;
    // The leading zeros matter: ParseMacAddress wants twelve digits, so 0x0A must be written "0a".
    std::fprintf(f, "MacAddr=%02x%02x%02x%02x%02x%02x\n", m[0], m[1], m[2], m[3], m[4], m[5]);
    std::fprintf(f, "\n");

    std::fprintf(f, "[PAD]\n");
    std::fprintf(f, "JoyAxisDeadzone=%d\n", o->joyAxisDeadzone);
    for (int i = 0; i < SIM_BUTTON_COUNT; i++) {
        // Builds the names that HandlePad takes apart again, such as "StartKey"; the joystick keys
        // follow in a loop of their own.
        std::fprintf(f, "%sKey=%d\n", kButtonNames[i], o->keys[i]);
    }
    std::fprintf(f, "GUIKey=%d\n", o->guiKey);
    std::fprintf(f, "FrameCapKey=%d\n", o->frameCapKey);
    std::fprintf(f, "FrameCapToggleKey=%d\n", o->frameCapToggleKey);
    for (int i = 0; i < SIM_BUTTON_COUNT; i++) {
        std::fprintf(f, "%sJoyKey=%d\n", kButtonNames[i], o->joyKeys[i]);
    }
    std::fprintf(f, "\n");

    std::fprintf(f, "[OSNVRAM]\n");
    // The table sets the order of the lines and uses the same rows for writing as HandleFirmware
    // does for reading, so a new row covers both.
    for (const FwField &field : kFirmwareFields) {
        WriteFirmwareField(f, o->firmwareUserSettings, field);
    }
    std::fprintf(f, "\n");

    std::fprintf(f, "[LAN]\n");
    std::fprintf(f, "ServerIp=%s\n", o->serverIp);
    std::fprintf(f, "\n");

    std::fprintf(f, "[Online]\n");
    std::fprintf(f, "LocalAddress=%s\n", o->onlineLocalAddress);
    std::fprintf(f, "LeaseDns=%s\n", o->onlineLeaseDns);
    std::fprintf(f, "DnsPort=%u\n", static_cast<unsigned>(o->onlineDnsPort));
    std::fprintf(f, "WebAddress=%s\n", o->onlineWebAddress);
    std::fprintf(f, "Anchors=%s\n", o->onlineAnchors);
    std::fprintf(f, "AuthUrl=%s\n", o->onlineAuthUrl);
    std::fprintf(f, "ConnTestUrl=%s\n", o->onlineConnTestUrl);
    std::fprintf(f, "ChatDomain=%s\n", o->onlineChatDomain);
    std::fprintf(f, "ChatPort=%u\n", static_cast<unsigned>(o->onlineChatPort));
    std::fprintf(f, "SecretKey=%s\n", o->onlineSecretKey);
    std::fprintf(f, "LobbyWebRelease=%s\n", o->onlineLobbyWeb[0]);
    std::fprintf(f, "LobbyWebDevelopment=%s\n", o->onlineLobbyWeb[1]);
    std::fprintf(f, "LobbyWebTest=%s\n", o->onlineLobbyWeb[2]);
    std::fprintf(f, "LobbyWebParameters=%s\n", o->onlineLobbyWebParameters);
    std::fprintf(f, "LobbyKey=%s\n", o->onlineLobbyKey);
    std::fprintf(f, "TradeUrl=%s\n", o->onlineTradeUrl);
    std::fprintf(f, "TradeSalt=%s\n", o->onlineTradeSalt);
    std::fprintf(f, "TradeMultiplier=%s\n", o->onlineTradeMultiplier);
    std::fprintf(f, "TradeAddend=%s\n", o->onlineTradeAddend);
    std::fprintf(f, "TradeMask=%s\n", o->onlineTradeMask);
    std::fprintf(f, "PresenceAddress=%s\n", o->onlinePresenceAddress);
    std::fprintf(f, "MasterAddress=%s\n", o->onlineMasterAddress);
    std::fprintf(f, "MailPrefix=%s\n", o->onlineMailPrefix);
    std::fprintf(f, "MailDomain=%s\n", o->onlineMailDomain);
    std::fprintf(f, "\n");

    // Read before fclose, after which the stream may no longer be used.
    bool failed = std::ferror(f) != 0;
    // fclose comes first in the test so that the file is closed even after a failed write. It also
    // flushes what is still buffered, so a full disk may show only here.
    if (std::fclose(f) != 0 || failed) {
        std::printf("Could not write %s\n", SIM_OPTIONS_PATH);
        return 0;
    }
    return 1;
}

// Takes a snapshot: later changes to options do not reach SIM_GetFirmwareUserSettings until this
// is called again.
void SimOptions_CopyFirmwareUserSettings(const SimOptions *options)
{
    std::memcpy(sFirmwareUserSettings, options->firmwareUserSettings, sizeof sFirmwareUserSettings);
}

// Returns the static block itself, SIM_FW_USER_SETTINGS_SIZE bytes long. The pointer stays valid,
// and its contents change with the next SimOptions_CopyFirmwareUserSettings.
const u8 *SIM_GetFirmwareUserSettings()
{
    return sFirmwareUserSettings;
}
