#pragma once
// The save summary window of the save screen: place, player, badges,
// creature-index count (only once the index is obtained) and play time,
// from bank 534, in a framed window at the top left of a layer. Main
// thread only; the maker frees it.
//
// Sources: save_info_window.cpp.
#include "zul/types.h"

struct BgConfig;
struct FieldSystem;
struct MessageLoader;
struct PlayTime;
struct StringTemplate;
struct TrainerInfo;
struct Window;

inline constexpr u32 SAVE_INFO_MESSAGE_BANK = 534;

struct SaveInfoWindow {
    FieldSystem *fieldSystem;
    u32 heapId;
    u32 layer;
    BgConfig *bgConfig;
    Window *window; // null while hidden
    StringTemplate *stringTemplate;
    MessageLoader *loader;
    u16 seenCount;
    u32 placeNameId;
    const TrainerInfo *trainerInfo;
    const PlayTime *playTime;
    u8 width;
    u8 height; // 8, or 10 with the index row
};

// How a count of the summary is printed: 2 digits padded for 0-9, 3 padded
// for 10-99, 3 left-aligned above.
struct SaveInfoNumberFormat {
    u32 digits;
    u32 fillMode;
};
SaveInfoNumberFormat SaveInfo_GetNumberFormat(u32 value);

// Null without a field system or save data, or when the heap is full.
SaveInfoWindow *SaveInfoWindow_New(FieldSystem *fieldSystem, u32 heapId, u32 layer);
void SaveInfoWindow_Show(SaveInfoWindow *info);
// Clears the frame and the window from the tilemap and removes it.
void SaveInfoWindow_Hide(SaveInfoWindow *info);
void SaveInfoWindow_Free(SaveInfoWindow *info);
