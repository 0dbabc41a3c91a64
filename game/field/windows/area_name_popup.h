#pragma once
// The place-name banner: on entering a map its name, in a framed window on
// layer 3 of the field, slides down from the top edge (4 pixels a frame),
// holds 60 frames and slides back. A second name asked for while the
// banner shows waits for the slide-out; only the last one asked for is
// shown. The map process owns one popup from its start to its exit. The
// place-name bank opens at the first name shown. A frame style whose
// graphics are missing or short shows the name without a frame. Main
// thread only.
//
// Sources: area_name_popup.cpp.
#include "zul/types.h"

struct BgConfig;
struct FieldSystem;
struct MessageLoader;
struct String;
struct AreaNamePopup;

inline constexpr u32 AREA_NAME_BANK = 433;
inline constexpr u32 AREA_NAME_LENGTH = 22;
inline constexpr u32 AREA_NAME_HIDDEN_OFFSET = 38;
inline constexpr u32 AREA_NAME_HOLD_FRAMES = 60;
inline constexpr u32 AREA_NAME_FRAME_TILES = 85;

enum AreaNamePopupState : u8 {
    AREA_NAME_IDLE = 0,
    AREA_NAME_SLIDING_IN = 1,
    AREA_NAME_SLIDING_OUT = 2,
    AREA_NAME_HOLDING = 3,
};

// Null when heap 4 has no room.
AreaNamePopup *AreaNamePopup_New(BgConfig *config);
// Removes the banner's task before anything it uses goes.
void AreaNamePopup_Free(AreaNamePopup *popup);
void AreaNamePopup_Show(AreaNamePopup *popup, u32 placeNameId, u32 style);
void AreaNamePopup_ShowForMap(FieldSystem *fieldSystem);
void AreaNamePopup_Hide(AreaNamePopup *popup);

// What tests and the field read back.
u32 AreaNamePopup_IsActive(const AreaNamePopup *popup);
u8 AreaNamePopup_GetState(const AreaNamePopup *popup);
s32 AreaNamePopup_GetScrollOffset(const AreaNamePopup *popup);
u8 AreaNamePopup_GetTextX(const AreaNamePopup *popup);
u8 AreaNamePopup_GetStyle(const AreaNamePopup *popup);
s32 AreaNamePopup_GetPlaceNameId(const AreaNamePopup *popup);
u32 AreaNamePopup_IsPending(const AreaNamePopup *popup);
bool AreaNamePopup_HasTask(const AreaNamePopup *popup);

// The x of a name of the given pixel width inside the banner.
u8 AreaNamePopup_TextXForWidth(s32 width);

// The popup of the running map, or null.
AreaNamePopup *FieldSystem_GetAreaNamePopup(FieldSystem *fieldSystem);
void FieldSystem_HideAreaNamePopup(FieldSystem *fieldSystem);

// Reads message n into the string; its width in font 0 without letter spacing.
s32 MessageLoader_GetStringWidth(const MessageLoader *loader, u32 messageId, String *string);
// The map's place name into the string (the bank loaded from the heap and freed).
void MapHeader_LoadPlaceName(u32 mapId, u32 heapId, String *string);
