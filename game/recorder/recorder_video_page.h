#pragma once
// What the recorder's online video screens have in common: the bar of two
// labelled buttons at the foot of the touch screen, the theme fade and the
// blend, a received video's detail page (team or profile view, the toggle
// window, the three touch-button managers) with its slot buttons and
// yes/no windows, and the 5 x 6 grid of creature icons beside a list of
// received videos. The lists (top states 10-12) and the search and number
// screens (13, 14) each keep one VideoPage and one VideoIconGrid in their
// work record; the handlers that differ stay with each screen.
//
// Every helper is safe to call twice and without graphics: what it made
// is remembered in the record, and nothing is freed that was not made.
//
// Sources: recorder_video_page.cpp.
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_panels.h"

inline constexpr u32 VIDEO_GRID_ROWS = 5;
inline constexpr u32 VIDEO_GRID_COLUMNS = 6;
inline constexpr s32 VIDEO_GRID_FIRST_ICON = 500;
// A received entry: the owner's profile, then the video header.
inline constexpr u32 VIDEO_ENTRY_HEADER_AT = 128;
inline constexpr u32 VIDEO_PROFILE_SIZE = 128;
inline constexpr u32 VIDEO_HEADER_SIZE = 100;
inline constexpr u32 VIDEO_HEADER_ID_AT = 88;

struct TouchButtons;

struct VideoIconCell {
    s32 number; // taken even by an empty cell
    SpriteHandle *sprite;
};

struct VideoIconGrid {
    ArchiveHandle *archive;
    s32 nextIcon;
    s32 drawnTop; // the list's scroll top the rows were built for
    VideoIconCell cells[VIDEO_GRID_ROWS][VIDEO_GRID_COLUMNS];
};

struct VideoPage {
    AlphaFade blend;
    s32 fade; // 0-16, the theme tint
    MenuButtonSprite barA;
    MenuButtonSprite barB;
    bool barMade;
    ProfilePanel profile;
    VideoPanel video;
    bool panelMade;
    s32 detailView; // 0 team view, 1 profile view
    u8 *detailProfile;
    u8 *detailHeader;
    TouchButtons *detailButtons;
    TouchButtons *slotButtons;
    TouchButtons *yesNoButtons;
    Window toggle;
    bool toggleAdded;
    Window yesNo[2];
    bool yesNoAdded[2];
    MenuButtonSprite slots[4];
    bool slotsMade;
};

// The received entry at index, or null past the count.
const u8 *VideoPage_Result(const RecorderAppContext *app, u32 index);
const u8 *VideoPage_CursorResult(const RecorderAppContext *app);
u64 VideoPage_ResultId(const u8 *entry);

// Fade up (direction 1, away) or down a step, tinting the sub engine's
// OBJ palettes 2-3; true once there.
bool VideoPage_Fade(RecorderAppContext *app, VideoPage *page, u32 direction);
// Screens 0 both, 1 main, 2 sub; true once there.
bool VideoPage_Blend(VideoPage *page, u32 direction, u32 screens);
void VideoPage_LoadLayoutTiles(RecorderAppContext *app);
void VideoPage_SetBgPriorities(RecorderAppContext *app, const u8 priorities[8]);

// A new string of the bank's entry (null when out of range).
String *VideoPage_Entry(RecorderAppContext *app, u32 entry);
// The entry with the profile's owner (made printable) in slot 0.
String *VideoPage_Named(RecorderAppContext *app, u32 entry, const u8 *profile);
void VideoPage_ShowNamedMessage(RecorderAppContext *app, u32 entry, const u8 *profile);
// A window on the layer with the entry centred in pixels (colours 15, 13,
// 0); nothing when already added or without a BG config.
void VideoPage_AddTextWindow(RecorderAppContext *app, Window *window, bool *added, u8 layer, u8 x, u8 y, u8 width,
    u8 height, u16 baseTile, u32 entry, u32 pixels);
void VideoPage_RemoveTextWindow(Window *window, bool *added);
void VideoPage_PrintCentred(RecorderAppContext *app, Window *window, u32 entry, u32 width);

// The bar: A "back" (entry 3, animation 0) and B with the given label.
void VideoPage_CreateBar(RecorderAppContext *app, VideoPage *page, u32 entryB, u32 animationB);
void VideoPage_FreeBar(RecorderAppContext *app, VideoPage *page);
void VideoPage_BarForm(VideoPage *page, bool twoButtons);
void VideoPage_Relabel(RecorderAppContext *app, MenuButtonSprite *button, u32 entry, u32 animation);

// The detail page.
bool VideoPage_CopyDetail(VideoPage *page, const u8 *source);
void VideoPage_FreeDetailCopies(VideoPage *page);
void VideoPage_DrawView(RecorderAppContext *app, VideoPage *page);
void VideoPage_ShowView(VideoPage *page, bool shown);
void VideoPage_RemoveView(RecorderAppContext *app, VideoPage *page);
void VideoPage_ToggleWindow(RecorderAppContext *app, VideoPage *page, bool shown);
void VideoPage_YesNoWindows(RecorderAppContext *app, VideoPage *page, bool shown);
using VideoPageTouch = void (*)(u32 button, u32 event, void *data);
void VideoPage_CreateManagers(RecorderAppContext *app, VideoPage *page, VideoPageTouch detail, VideoPageTouch slots,
    VideoPageTouch yesNo);
void VideoPage_FreeManagers(VideoPage *page);
void VideoPage_CreateSlotButtons(RecorderAppContext *app, VideoPage *page);
void VideoPage_FreeSlotButtons(RecorderAppContext *app, VideoPage *page);
bool VideoPage_SlotUsed(const RecorderAppContext *app, s32 slot);
// The video id of the current recording is in a stored slot 1-3.
bool VideoPage_AlreadyStored(const RecorderAppContext *app);
// Bar (two-button form), toggle window, layout tiles, the view, ground.
void VideoPage_Rebuild(RecorderAppContext *app, VideoPage *page);
// Shown at (128, 96) with radius 24, or hidden with radius 0.
void VideoPage_WaitRing(RecorderAppContext *app, bool shown);
// The menu rebuilt under fade level 16 and the screens swapped back.
void VideoPage_RebuildMenu(RecorderAppContext *app, VideoPage *page);
// One frame of the way back to the menu once the swap is done; true in
// the frame it gets there (the caller frees its work after).
bool VideoPage_BackToMenuFrame(RecorderAppContext *app, VideoPage *page);
// Stops the waiting sound and opens the error screen for the request type
// with the station's last result.
void VideoPage_Error(RecorderAppContext *app, u32 requestType);

// The icon grid.
bool VideoIconGrid_Open(RecorderAppContext *app, VideoIconGrid *grid);
void VideoIconGrid_Close(RecorderAppContext *app, VideoIconGrid *grid);
void VideoIconGrid_Build(RecorderAppContext *app, VideoIconGrid *grid);
void VideoIconGrid_Free(RecorderAppContext *app, VideoIconGrid *grid);
void VideoIconGrid_Show(VideoIconGrid *grid, bool shown);
// One row rebuilt when the list's scroll top moved.
void VideoIconGrid_Scroll(RecorderAppContext *app, VideoIconGrid *grid);
