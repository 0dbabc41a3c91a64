/*
 * Gives the rest of the library its clocks, string formatting, splitting, decoding and the freeing
 * of memory. Results come back in containers that use the library's own allocator.
 */
#include "lobby_util.h"

#include "base/hlx_memory.h"
#include "base/hlx_server_clock.h"
#include "base/hlx_text.h"
#include "os/os_tick.h"
#include "rtc/rtc.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

u64 (*sMilliseconds)() = nullptr;

} // namespace

void ZVQ_LobbyFree(void *block)
{
    if (block != nullptr) {
        HLX_Free(HLX_ALLOC_LOGIN, block);
    }
}

s64 ZVQ_LobbyGetCurrentTime()
{
    RtcDate date {};
    RtcTime time {};
    if (HLX_GetServerDateTime(&date, &time) == 1) {
        return RTC_DateTimeToSeconds(&date, &time);
    }
    if (RTC_GetDateTime(&date, &time) != RTC_RESULT_SUCCESS) {
        return 0;
    }
    const s64 seconds = RTC_DateTimeToSeconds(&date, &time);
    // Only the machine clock's result is clamped; the server time is returned as converted.
    return seconds < 0 ? 0 : seconds;
}

u64 ZVQ_LobbyGetMilliseconds()
{
    return sMilliseconds != nullptr ? sMilliseconds() : OS_TicksToMilliseconds(OS_GetTick());
}

void ZVQi_LobbySetMillisecondsForTests(u64 (*clock)())
{
    sMilliseconds = clock;
}

ZVQ_String ZVQ_LobbyFormatString(u32 capacity, const char *format, ...)
{
    ZVQ_String text;
    if (capacity == 0) {
        return text;
    }
    text.assign(capacity, '\0');
    va_list args;
    va_start(args, format);
    std::vsnprintf(text.data(), capacity, format, args);
    va_end(args);
    // Cuts the zero filling off: capacity 4 and the text "abcdef" leave "abc".
    text.resize(std::strlen(text.c_str()));
    return text;
}

ZVQ_String ZVQ_LobbyFormat(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy.
    va_copy(again, args);
    const int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    ZVQ_String text;
    if (length > 0) {
        // One extra character gives vsnprintf room for its terminator; the resize then removes it.
        text.assign(static_cast<size_t>(length) + 1, '\0');
        std::vsnprintf(text.data(), text.size(), format, again);
        text.resize(static_cast<size_t>(length));
    }
    va_end(again);
    return text;
}

ZVQ_StringList ZVQ_LobbySplitString(const char *text, const char *separator, u32 maximum)
{
    ZVQ_StringList pieces;
    const char *rest = text != nullptr ? text : "";
    const size_t step = separator != nullptr ? std::strlen(separator) : 0;
    u32 count = 1;
    // Counting starts at 1 for the final piece. "a,,b,c" with maximum 2 gives "a" and ",b,c":
    // empty pieces are skipped while splitting, but the rest is kept as it stands.
    while (step != 0 && count != maximum) {
        const char *found = std::strstr(rest, separator);
        if (found == nullptr) {
            break;
        }
        if (found > rest) {
            pieces.emplace_back(rest, static_cast<size_t>(found - rest));
            count++;
        }
        rest = found + step;
    }
    if (*rest != '\0') {
        pieces.emplace_back(rest);
    }
    return pieces;
}

bool ZVQ_LobbyDecodeBase64(const char *text, ZVQ_Bytes *bytes)
{
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    // The decoded data is assumed to fit in the text's own length; the buffer is cut to the real
    // size afterwards. On failure it keeps the text's length.
    bytes->assign(length, 0);
    if (length == 0) {
        return true;
    }
    const s32 decoded = HLX_Base64Decode(text, static_cast<u32>(length), bytes->data(), static_cast<u32>(length));
    if (decoded < 0) {
        return false;
    }
    bytes->resize(static_cast<size_t>(decoded));
    return true;
}
