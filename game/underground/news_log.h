#pragma once
// The radar's news log: a ring of 32 lines (one slot stays free, so 31 at
// most) filled from news texts of one or two lines. A text is taken into an
// 80-character work buffer: a longer one is cut to 79 characters, and a
// second newline ends the second line (the rest is dropped). A text whose
// lines do not all fit is dropped whole.
//
// Sources: news_log.cpp.
#include "zul/types.h"

struct String;

inline constexpr u32 NEWS_LOG_LINES = 32;
inline constexpr u32 NEWS_LOG_LINE_CAPACITY = 100;
inline constexpr u32 NEWS_LOG_WORK_CHARS = 80;
inline constexpr u16 NEWS_LOG_NEWLINE = 0xE000;

struct NewsLog {
    String *lines[NEWS_LOG_LINES];
    String *staging;
    String *split[2];
    u32 write;
    u32 read;
    u16 work[NEWS_LOG_WORK_CHARS];
};

// 1 when every string was made; otherwise those made are freed again.
u32 NewsLog_Init(NewsLog *log, u32 heapId);
void NewsLog_Free(NewsLog *log);
// 1 added, 0 no room (nothing added).
u32 NewsLog_Add(NewsLog *log, const String *text);
// The oldest line, null when empty.
const String *NewsLog_Next(NewsLog *log);
u32 NewsLog_IsEmpty(const NewsLog *log);
// 1 or 2 lines into split[0] and split[1].
u32 NewsLog_SplitLines(NewsLog *log, const String *text);
