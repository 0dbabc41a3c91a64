/*
 * Keeps short news texts in a ring of strings, with `write` naming the slot filled next and `read`
 * the oldest line not yet taken. A text passes through the work buffer and the two split strings
 * before its lines reach the ring. NewsLog_Init must have succeeded before texts are added, and
 * NewsLog_Free leaves a log that refuses texts and hands out none.
 */
#include "game/underground/news_log.h"

#include "game/system/text/string.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u16 kEnd = 0xFFFF;
constexpr u32 kSplitCapacity = 80;

u32 Advance(u32 index)
{
    return index + 1 < NEWS_LOG_LINES ? index + 1 : 0;
}

} // namespace

u32 NewsLog_Init(NewsLog *log, u32 heapId)
{
    std::memset(log, 0, sizeof *log);
    bool ok = true;
    for (String *&line : log->lines) {
        line = String_New(NEWS_LOG_LINE_CAPACITY, heapId);
        // The loop goes on after a failure, so each pointer holds either a string or null by the
        // time NewsLog_Free looks at it.
        ok = ok && line != nullptr;
    }
    log->staging = String_New(NEWS_LOG_LINE_CAPACITY, heapId);
    log->split[0] = String_New(kSplitCapacity, heapId);
    log->split[1] = String_New(kSplitCapacity, heapId);
    ok = ok && log->staging != nullptr && log->split[0] != nullptr && log->split[1] != nullptr;
    if (!ok) {
        NewsLog_Free(log);
        return 0;
    }
    return 1;
}

void NewsLog_Free(NewsLog *log)
{
    for (String *&line : log->lines) {
        if (line != nullptr) {
            String_Free(line);
            line = nullptr;
        }
    }
    for (String **s : { &log->staging, &log->split[0], &log->split[1] }) {
        if (*s != nullptr) {
            String_Free(*s);
            *s = nullptr;
        }
    }
    log->write = log->read = 0;
}

u32 NewsLog_SplitLines(NewsLog *log, const String *text)
{
    // The handheld only asserted the 80-character bound and a single
    // newline: here a longer text is cut and a second newline ends line 2.
    const u16 *chars = String_GetChars(text);
    u32 length = chars != nullptr ? String_GetLength(text) : 0;
    if (length > NEWS_LOG_WORK_CHARS - 1) {
        length = NEWS_LOG_WORK_CHARS - 1;
    }
    for (u32 i = 0; i < length; i++) {
        log->work[i] = chars[i];
    }
    log->work[length] = kEnd;
    // The buffer size is no valid index, so it stands for "no newline found yet".
    u32 newline = NEWS_LOG_WORK_CHARS;
    for (u32 i = 0; i < NEWS_LOG_WORK_CHARS && log->work[i] != kEnd; i++) {
        if (log->work[i] != NEWS_LOG_NEWLINE) {
            continue;
        }
        if (newline != NEWS_LOG_WORK_CHARS) {
            log->work[i] = kEnd;
            break;
        }
        newline = i;
    }
    if (newline == NEWS_LOG_WORK_CHARS) {
        String_CopyChars(log->split[0], log->work);
        String_Clear(log->split[1]);
        return 1;
    }
    log->work[newline] = kEnd;
    String_CopyChars(log->split[0], log->work);
    // For A, B, newline, C the newline is at 2 and the second line starts at 3. A newline at the
    // very end still gives two lines, the second one empty.
    String_CopyChars(log->split[1], log->work + newline + 1);
    return 2;
}

u32 NewsLog_Add(NewsLog *log, const String *text)
{
    if (log->lines[0] == nullptr || text == nullptr) {
        return 0;
    }
    const u32 count = NewsLog_SplitLines(log, text);
    // Walks ahead without touching the ring. With write 30 and read 0, a two-line text probes 31
    // and then 0, meets `read` and is refused.
    u32 probe = log->write;
    for (u32 i = 0; i < count; i++) {
        probe = Advance(probe);
        if (probe == log->read) {
            return 0;
        }
    }
    for (u32 i = 0; i < count; i++) {
        String_Copy(log->lines[log->write], log->split[i]);
        log->write = Advance(log->write);
    }
    return 1;
}

// The returned string still belongs to the log. NewsLog_Add cannot reach the slot just before
// `read`, so the line keeps its text until the next line is taken or the log is freed.
const String *NewsLog_Next(NewsLog *log)
{
    if (NewsLog_IsEmpty(log)) {
        return nullptr;
    }
    const String *line = log->lines[log->read];
    log->read = Advance(log->read);
    return line;
}

u32 NewsLog_IsEmpty(const NewsLog *log)
{
    return log->read == log->write ? 1 : 0;
}
