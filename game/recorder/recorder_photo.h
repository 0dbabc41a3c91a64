#pragma once
// The recorder's dress-up photo screens (online start kind 5): top state 4
// sends the player's photo 0 with a profile to the data station, top state
// 5 browses the photos others sent for a seen species. Both share their
// first two sub-states, this work block (zeroed, heap 102, in screenWork),
// the bar buttons on the touch screen, the main engine's window 0 that
// frames the photo (x 72-184, y 16-144), the caption and the V-blank step.
//
// The photo is a display object on the main engine (3D on BG0, its
// backdrop on BG2, re-initialised when the object goes); while one exists
// the screen draws the 3D scene itself (screenDraws3D) and the V-blank
// uploads its pictures. Received photos are checked by the display object
// when it is made; the reply's entries are read only within the reply.
//
// Sources: recorder_photo_screen.cpp (shared), recorder_photo_upload.cpp
// (top state 4), recorder_photo_browse.cpp (top state 5).
#include "game/dress_up/dress_up_display.h"
#include "game/recorder/recorder_internal.h"
#include "game/recorder/recorder_list.h"
#include "game/recorder/recorder_panels.h"
#include "game/recorder/recorder_index_groups.h"

struct DressUpPhoto;
struct MessageLoader;
struct TouchButtons;

inline constexpr u32 PHOTO_RECEIVED_MOST = 5;
inline constexpr u32 PHOTO_TOP_UPLOAD = 4;
inline constexpr u32 PHOTO_TOP_BROWSE = 5;

enum PhotoSound : u32 {
    PHOTO_SE_SCROLL = 1370,
    PHOTO_SE_DONE = 1375,
    PHOTO_SE_WAIT = 1381,
};

struct PhotoWork {
    AlphaFade blend;
    s32 fade;
    s32 page; // 0 photo, 1 sender's profile
    Window caption;
    bool captionAdded;
    Window pageLabel;
    bool pageLabelAdded;
    MenuButtonSprite barA;
    MenuButtonSprite barB;
    bool barMade;
    bool oneButton;
    DressUpDisplayTemplate displayTemplate;
    DressUpDisplay *display;
    DressUpPhoto *photo; // what the display shows (state 5: converted from a reply)
    u8 *profile; // the shown sender's profile (state 5)
    ProfilePanel panel;
    bool panelMade;
    // Pointers into the station's last reply, at most 5.
    const u8 *received[PHOTO_RECEIVED_MOST];
    s32 receivedCount;
    s32 shown;
    // The species group opened: its seen species, the list's items and the
    // bank of species names.
    u16 *species;
    u32 speciesCount;
    ListItem *items;
    MessageLoader *speciesNames;
    s32 listBuilt;
    ListDescription list;
    s32 chosenSpecies;
    TouchButtons *groupButtons;
    Window groupLabels[RECORDER_SPECIES_GROUPS];
    bool groupLabelsAdded;
    bool groupSeen[RECORDER_SPECIES_GROUPS];
    u8 *uploadProfile;
    bool overlayLoaded;
    bool changed; // sub-states 10 and 11: the page was built again
};

PhotoWork *PhotoScreen_Work(RecorderAppContext *app);

// What a run ended inside a photo screen still holds: the display object,
// the species names, the overlay.
void PhotoScreen_Abandon(RecorderAppContext *app);
// The species group data (recorder_photo_browse.cpp).
void PhotoBrowse_FreeSpeciesList(PhotoWork *w);

// Sub-states 0 and 1 of both screens.
s32 PhotoScreen_Open(RecorderAppContext *app);
s32 PhotoScreen_Enter(RecorderAppContext *app);

void PhotoScreen_CreateButtons(RecorderAppContext *app, PhotoWork *w);
void PhotoScreen_FreeButtons(RecorderAppContext *app, PhotoWork *w);
// One-button form: button A alone at the middle of the bar.
void PhotoScreen_LayoutButtons(PhotoWork *w, bool oneButton);
// Whether a touch began on bar button A or B this frame, by the form.
bool PhotoScreen_IsButtonATouched(const PhotoWork *w);
bool PhotoScreen_IsButtonBTouched(const PhotoWork *w);

void PhotoScreen_EnableWindow();
void PhotoScreen_DisableWindow();
void PhotoScreen_VBlank(void *data);

// The caption under the photo: entry 56 with the owner's name and the
// title's first word, one line every 16 pixels. Nothing when it is shown.
void PhotoScreen_DrawCaption(RecorderAppContext *app, PhotoWork *w, const DressUpPhoto *photo);
void PhotoScreen_FreeCaption(PhotoWork *w);

// The display object of the photo (none: nothing drawn); Delete also
// gives main BG2 back to the recorder and turns the photo window off.
void PhotoScreen_NewDisplay(RecorderAppContext *app, PhotoWork *w, const DressUpPhoto *photo);
void PhotoScreen_DeleteDisplay(RecorderAppContext *app, PhotoWork *w);
// One frame of the photo: geometry reset, display update, swap request.
void PhotoScreen_UpdateDisplay(RecorderAppContext *app, PhotoWork *w);

// The fade level a step up (direction 1) or down with the sub screen's
// sprites tinted by it; true once at its end.
bool PhotoScreen_FadeStep(RecorderAppContext *app, PhotoWork *w, u32 direction);
// Blend step: direction 0 inward, 1 outward; screens 0 both, 1 main, 2 sub.
bool PhotoScreen_Blend(PhotoWork *w, u32 direction, u32 screens);
// The main engine's BG colours as the hardware holds them, into the buffers.
void PhotoScreen_CopyMainColours(RecorderAppContext *app);

// The way back to the menu shared by both screens, one call a step:
// Strip (priorities, buffers, layers 2 and 6, caption), FadeOut (true when
// done; the bar then goes), Rebuild (the menu, the screen swap back) and
// Finish (true once back at the menu with the work freed).
void PhotoScreen_Strip(RecorderAppContext *app, PhotoWork *w);
bool PhotoScreen_FadeOut(RecorderAppContext *app, PhotoWork *w);
void PhotoScreen_Rebuild(RecorderAppContext *app, PhotoWork *w);
bool PhotoScreen_Finish(RecorderAppContext *app, PhotoWork *w);

// Top state 5's helpers, for its tests.
s32 PhotoBrowse_HasSeenSpecies(RecorderAppContext *app, u32 group);
// The shown index after previous (-1) or next (+1) among count photos.
s32 PhotoBrowse_StepIndex(s32 shown, s32 count, s32 delta);
