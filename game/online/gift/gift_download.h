#pragma once
// The online source of the gift reception: the driver, the access point,
// sign-in, then the content download's count, list and the one gift file
// into a 4,096-byte buffer, one state a frame. Every failure of the online
// library shows the error window (through the caller's hook) and ends once
// A is pressed; B cancels wherever the library lets a step be left. The
// library's callbacks only raise flags, which the step polls on the main
// thread. One download at a time.
// Sources: gift_download.cpp.
#include "auth/hlx_internet.h"
#include "download/hlx_download.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 GIFT_DOWNLOAD_SIZE = 4096;
inline constexpr u32 GIFT_DOWNLOAD_LIST = 10;
inline constexpr u32 GIFT_DOWNLOAD_FIRST_STATE = 4096;
inline constexpr u32 GIFT_DOWNLOAD_PACKET_SIZE = 936;

enum GiftDownloadResult : u32 {
    GIFT_DOWNLOAD_WORKING = 0,
    GIFT_DOWNLOAD_RECEIVED = 1,
    GIFT_DOWNLOAD_NO_GIFT = 2,
    GIFT_DOWNLOAD_CANCELLED = 3,
    GIFT_DOWNLOAD_ERROR_SHOWN = 4,
};

struct GiftDownload {
    u32 state;
    u32 waitNext;
    u32 result;
    s32 fileCount;
    u32 fileSize; // as listed
    u32 cancel;
    u32 received;
    u32 total;
    u32 percent;
    u32 errorPending;
    s32 errorMessage; // entry of the online error bank
    s32 errorNumber;
    u32 errorType;
    u32 (*hook)();
    SaveData *save;
    u32 heapId;
    // Draws the error window for the recorded error.
    void (*showError)(void *owner, const GiftDownload *download);
    void *owner;
    HlxInternetConnect connect;
    u8 buffer[GIFT_DOWNLOAD_SIZE + 4];
};

// Zeroes the record and sets the first state.
void GiftDownload_Begin(GiftDownload *download, SaveData *save, u32 heapId);
// One frame; the result once finished.
u32 GiftDownload_Step(GiftDownload *download);
