/*
 * Turns touches on the lower screen into studio actions and keeps the frames, positions and label
 * state of the buttons. StudioButtons_Update polls the touch handler, which reports to OnButton;
 * that sets the frames and, on a press, plays a sound and calls Act. Act changes the case's page
 * or the studio's mode, so the rest of the studio learns of a tab or of done through studio->mode.
 */
#include "game/dress_up/dress_up_studio.h"

#include "game/sound/sound.h"
#include "game/system/input/touch_buttons.h"

#include <iterator>

// The lower screen's five buttons: next and previous page, the two tabs
// and done. They act on the press; done only while enabled and no case
// page is falling.

namespace {

constexpr u32 kSoundPage = 1665;
constexpr u32 kSoundTab = 1661;
constexpr u32 kSoundDone = 1506;
constexpr s32 kLabelRaised = 15;
constexpr s32 kLabelRested = 19;
constexpr u32 kLabelPressedPalette = 4;
constexpr u32 kLabelPalette = 3;

struct ButtonPlace {
    s16 x;
    s16 y;
    TouchShape rect;
};
// A rect lists top, bottom, left and right: the first button is touched from y 152 to 176 and x 48
// to 88, though its position is 48, 144.
constexpr ButtonPlace kPlaces[DRESS_UP_BUTTONS] = {
    { 48, 144, { { 152, 176, 48, 88 } } },
    { 8, 144, { { 152, 176, 8, 48 } } },
    { 96, 144, { { 156, 190, 96, 136 } } },
    { 136, 144, { { 156, 190, 136, 176 } } },
    // Right edge 0: the unsigned hit test then runs to the screen's edge,
    // x 255 included, which a byte-wide right edge of 256 cannot say.
    { 184, 144, { { 156, 190, 184, 0 } } },
};

void PlaySound(StudioButtons *buttons, u32 sound)
{
    buttons->lastSound = sound;
    Sound_PlayEffect(sound);
}

void Act(StudioButtons *buttons, u32 button)
{
    DressUpStudio *studio = buttons->studio;
    DressUpCase *c = &studio->dressUpCase;
    switch (button) {
    case DRESS_UP_BUTTON_NEXT:
    case DRESS_UP_BUTTON_PREVIOUS:
        // Steps within the kind now showing. While a page is falling, the request is refused in
        // DressUpCase_ShowPage.
        DressUpCase_StepPage(c, c->kind, button == DRESS_UP_BUTTON_PREVIOUS);
        break;
    case DRESS_UP_BUTTON_ACCESSORIES:
    case DRESS_UP_BUTTON_BACKDROPS: {
        const s32 kind = button == DRESS_UP_BUTTON_ACCESSORIES ? DRESS_UP_NODE_ACCESSORY : DRESS_UP_NODE_BACKDROP;
        const s32 mode = button == DRESS_UP_BUTTON_ACCESSORIES ? DRESS_UP_MODE_ACCESSORIES : DRESS_UP_MODE_BACKDROPS;
        // Pressing the tab already open changes nothing; another tab reopens the page it last
        // showed.
        if (studio->mode != mode) {
            DressUpCase_ShowKind(c, kind, DressUpCase_GetCurrentPageOf(c, kind));
            studio->mode = mode;
        }
        break;
    }
    default:
        // A press during a falling page is dropped, not remembered, so the player has to press
        // again.
        if (c->animating == 0) {
            studio->mode = DRESS_UP_MODE_DONE;
        }
        break;
    }
}

void OnButton(u32 button, u32 event, void *data)
{
    auto *buttons = static_cast<StudioButtons *>(data);
    if (button >= DRESS_UP_BUTTONS) {
        return;
    }
    if (button == DRESS_UP_BUTTON_ACCESSORIES || button == DRESS_UP_BUTTON_BACKDROPS) {
        const u32 other = button == DRESS_UP_BUTTON_ACCESSORIES ? DRESS_UP_BUTTON_BACKDROPS : DRESS_UP_BUTTON_ACCESSORIES;
        // The tabs work as a pair: touching one gives it frame 1 or 2 and puts the other at 0. A
        // release leaves the touched tab at 1.
        buttons->frames[button] = event == TOUCH_BUTTON_HELD ? 2 : 1;
        buttons->frames[other] = 0;
        if (event == TOUCH_BUTTON_PRESSED) {
            PlaySound(buttons, kSoundTab);
            Act(buttons, button);
        }
        return;
    }
    if (button == DRESS_UP_BUTTON_DONE && buttons->doneEnabled != 1) {
        return;
    }
    buttons->frames[button] = event == TOUCH_BUTTON_PRESSED ? 1 : (event == TOUCH_BUTTON_HELD ? 2 : 0);
    if (button == DRESS_UP_BUTTON_DONE) {
        if (event == TOUCH_BUTTON_PRESSED) {
            buttons->labelOffsetY = kLabelRaised;
            buttons->labelPalette = kLabelPressedPalette;
        } else if (event == TOUCH_BUTTON_RELEASED) {
            // A release lowers the label but keeps the pressed palette, which stays until
            // StudioButtons_ShowDressingFrames. Sliding out restores both.
            buttons->labelOffsetY = kLabelRested;
        } else if (event == TOUCH_BUTTON_SLID_OUT) {
            buttons->labelOffsetY = kLabelRested;
            buttons->labelPalette = kLabelPalette;
        }
    }
    if (event == TOUCH_BUTTON_PRESSED) {
        PlaySound(buttons, button == DRESS_UP_BUTTON_DONE ? kSoundDone : kSoundPage);
        Act(buttons, button);
    }
}

} // namespace

void StudioButtons_Create(StudioButtons *buttons, DressUpStudio *studio)
{
    *buttons = {};
    buttons->studio = studio;
    for (u32 b = 0; b < DRESS_UP_BUTTONS; ++b) {
        buttons->x[b] = kPlaces[b].x;
        buttons->y[b] = kPlaces[b].y;
        buttons->rects[b] = kPlaces[b].rect;
    }
    buttons->labelOffsetY = kLabelRested;
    buttons->labelPalette = kLabelPalette;
    buttons->doneEnabled = 1;
    buttons->frames[DRESS_UP_BUTTON_ACCESSORIES] = 2;
    // The handler gets this struct as its callback data, so the struct must stay in place until
    // StudioButtons_Free.
    buttons->touch = TouchButtons_New(buttons->rects, DRESS_UP_BUTTONS, OnButton, buttons, DRESS_UP_HEAP);
}

void StudioButtons_Free(StudioButtons *buttons)
{
    if (buttons->touch != nullptr) {
        TouchButtons_Free(buttons->touch);
    }
    *buttons = {};
}

void StudioButtons_Update(StudioButtons *buttons)
{
    if (buttons->touch != nullptr) {
        TouchButtons_Update(buttons->touch);
    }
}

// Moves the positions only; the touch rects stay where kPlaces put them.
void StudioButtons_Move(StudioButtons *buttons, s32 dx, s32 dy)
{
    for (u32 b = 0; b < DRESS_UP_BUTTONS; ++b) {
        buttons->x[b] += dx;
        buttons->y[b] += dy;
    }
}

// Returns the done button, its label and the tabs to their resting look for dressing, with
// accessories as the open tab. Studio mode and case are not touched.
void StudioButtons_ShowDressingFrames(StudioButtons *buttons)
{
    buttons->frames[DRESS_UP_BUTTON_DONE] = 0;
    buttons->labelOffsetY = kLabelRested;
    buttons->labelPalette = kLabelPalette;
    buttons->frames[DRESS_UP_BUTTON_ACCESSORIES] = 1;
    buttons->frames[DRESS_UP_BUTTON_BACKDROPS] = 0;
}
