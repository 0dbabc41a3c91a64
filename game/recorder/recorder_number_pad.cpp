/*
 * Runs a twelve-digit touch keypad as a small state machine: each call to VideoNumberPad_Run hands
 * one frame to the current state's handler, then ticks the cursor and flash sprites. Touches reach
 * VideoNumberPad_OnKey, which edits digit values at once but only records cursor and group moves
 * in action and actionTarget. Input carries those out on its next frame, and a group move passes
 * through GroupChange before input resumes. Cells hold the positions and scales, and the Sync
 * functions copy them to sprites that may be absent. Back on the first digit and OK both lead to
 * Free, and confirmed tells the two endings apart.
 */
#include "game/recorder/recorder_number_pad.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = 102;
constexpr u32 kSoundKey = 1379;

// Archive 162's keypad members.
constexpr s32 kDigitResources = 1000;
constexpr s32 kCursorResources = 1001;
struct ResourceSet {
    s32 id;
    u32 palette, chars, cells, anims;
};
// All four resource kinds of a set are loaded under the set's one id, which is what lets NewSprite
// fill a whole template from a single number.
constexpr ResourceSet kResourceSets[2] = { { kDigitResources, 44, 40, 41, 42 }, { kCursorResources, 88, 87, 85, 86 } };
constexpr u32 kBgTiles = 54;
constexpr u32 kBgTilemap = 43;
constexpr u32 kBgLayer = 3;

// Animations: resource 1000 per digit value and group, resource 1001 for
// the cursor and the key flash.
constexpr u32 kOtherGroupAnimation = 11;
constexpr u32 kSeparatorAnimation = 22;
constexpr u32 kCursorAnimation = 0;
constexpr u32 kFlashRest = 1;
constexpr u32 kFlashPress = 3;

constexpr s16 kRowY = 24;
constexpr s16 kRowStartX = 76;
constexpr s32 kRowPriority = 10;
constexpr u32 kRowSprites = VIDEO_NUMBER_DIGITS + 2;

constexpr u8 kAffineNone = 0;
constexpr u8 kAffineDouble = 2;
constexpr s32 kObjModeSemiTransparent = 1;
constexpr u8 kSlideFrames = 2;
constexpr s32 kChangeFrames = 6;
constexpr u32 kScaleSteps = 7;
// Indexed by scaleStep, one entry per frame. The two slide frames show 0.5 and 0.2, then
// GroupChange swaps the digit's image while it is small, and the next four frames grow it through
// 0.5 and 1.0 to 1.2 and back to 1.0.
constexpr float kEnterScales[kScaleSteps] = { 0.5f, 0.2f, 0.5f, 1.0f, 1.2f, 1.0f, 1.0f };
constexpr float kLeaveScales[kScaleSteps] = { 0.8f, 0.6f, 0.4f, 0.2f, 0.8f, 1.0f, 1.0f };

// Indexed by the active group, 0 meaning none. With groups of 2, 5 and 5 and nothing active,
// origin 56 puts the first digit at 76 and the last at 180, so the packed row is centred on 128.
constexpr s16 kOrigins[4] = { 56, 12, 0, 0 };
constexpr s16 kOriginsFirstOfFour[4] = { 56, 20, 8, 8 };

// Key k's centre: x = 32 + 48 (k % 5), y = 80 or 128; half-size 20.
constexpr TouchShape KeyRect(u32 k)
{
    const u8 x = static_cast<u8>(32 + 48 * (k % 5));
    const u8 y = static_cast<u8>(k < 5 ? 80 : 128);
    return TouchShape { { static_cast<u8>(y - 20), static_cast<u8>(y + 20), static_cast<u8>(x - 20),
        static_cast<u8>(x + 20) } };
}
constexpr TouchShape kBackRect { { 152, 184, 32, 128 } };
constexpr TouchShape kOkRect { { 152, 184, 128, 224 } };

u8 ClampByte(s32 v)
{
    return static_cast<u8>(std::clamp(v, 0, 255));
}

// Guards each load: a null archive, a member index past the end and a member under 8 bytes all
// count as absent, and the loaders are then not called for it.
bool Readable(const VideoNumberPad *pad, u32 member)
{
    return pad->archive != nullptr && member < Archive_GetMemberCount(pad->archive)
        && Archive_GetMemberSize(pad->archive, member) >= 8;
}

bool InRange(const VideoNumberRange &r, s32 digit)
{
    return digit >= r.first && digit < r.end;
}

s32 GroupOf(const VideoNumberPad *pad, s32 digit)
{
    return digit >= 0 && digit < static_cast<s32>(VIDEO_NUMBER_DIGITS) ? pad->digits[digit].group : 0;
}

// Group 0 and out-of-range numbers give the empty range 0 to 0, which InRange rejects for every
// digit. That is how "no group active" turns into a fully packed row.
VideoNumberRange RangeOf(const VideoNumberPad *pad, s32 group)
{
    if (group < 1 || group > static_cast<s32>(VIDEO_NUMBER_GROUPS)) {
        return VideoNumberRange { 0, 0 };
    }
    return VideoNumberRange { pad->groupRanges[group - 1][0], pad->groupRanges[group - 1][1] };
}

// Digit 7 is stored as value 8, so it uses animation 8 in the active group and 19 elsewhere. An
// empty cell uses 0 or 11.
u32 DigitAnimation(const VideoNumberCell &cell)
{
    const u32 value = static_cast<u32>(std::clamp(cell.value, 0, 10));
    return cell.inActiveGroup != 0 ? value : value + kOtherGroupAnimation;
}

void SetAnimation(SpriteHandle *sprite, u32 animation)
{
    if (sprite != nullptr && animation < SpriteHandle_GetAnimationCount(sprite)) {
        SpriteHandle_SetAnimation(sprite, animation);
    }
}

void SyncCell(const VideoNumberCell &cell)
{
    if (cell.sprite == nullptr) {
        return;
    }
    SpriteHandle_SetPosition(cell.sprite, cell.x, cell.y);
    SpriteHandle_SetAffineMode(cell.sprite, cell.affineMode);
    SpriteHandle_SetAffineScale(cell.sprite, cell.scale, cell.scale);
}

// TickSprites leaves the row alone, so a changed digit gets its tick here, right after the new
// animation is set.
void RefreshDigit(VideoNumberCell &cell)
{
    SetAnimation(cell.sprite, DigitAnimation(cell));
    if (cell.sprite != nullptr) {
        SpriteHandle_TickAnimation(cell.sprite);
    }
}

// DigitAnimation and PlaceDigitRects read this flag rather than the range, so it has to be renewed
// after activeRange changes and before either of them runs.
void MarkActive(VideoNumberPad *pad)
{
    for (s32 i = 0; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
        pad->digits[i].inActiveGroup = InRange(pad->activeRange, i) ? 1 : 0;
    }
}

// The row from the left: digits of the active range spread 32 apart behind
// a first step of 20, the others packed 8 apart; separators after groups
// 1 and 2.
void ComputeLayout(const u16 ranges[VIDEO_NUMBER_GROUPS][2], const VideoNumberRange &active, s32 group, s16 origin,
    s16 digitX[VIDEO_NUMBER_DIGITS], s16 separatorX[2])
{
    s32 x = origin;
    for (s32 i = 0; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
        const bool inActive = InRange(active, i);
        if (inActive) {
            x += i == active.first ? 20 : 32;
        } else {
            x += i == 0 ? 20 : 8;
        }
        digitX[i] = static_cast<s16>(x);
        for (u32 s = 0; s < 2; s++) {
            if (i == ranges[s][1] - 1) {
                if (group == 0) {
                    x += 8;
                } else {
                    // A separator behind a wide digit needs 20 to clear it. The first digit of the
                    // active range gets only 8, which matters when that group has a single digit.
                    x += inActive && i != active.first ? 20 : 8;
                }
                separatorX[s] = static_cast<s16>(x);
            }
        }
    }
}

s16 Origin(const VideoNumberPad *pad)
{
    return pad->layoutOrigin[std::clamp(pad->activeGroup, 0, 3)];
}

// Reads activeGroup and activeRange, so both must already describe the new layout. Unanimated,
// cells jump to their places. Animated, they keep their current x and receive a step that
// GroupChange applies over the following frames.
void Layout(VideoNumberPad *pad, bool animated)
{
    s16 digitX[VIDEO_NUMBER_DIGITS];
    s16 separatorX[2];
    ComputeLayout(pad->groupRanges, pad->activeRange, pad->activeGroup, Origin(pad), digitX, separatorX);
    auto place = [animated](VideoNumberCell &cell, s16 x, bool digit) {
        cell.targetX = x;
        if (!animated) {
            cell.x = x;
            SyncCell(cell);
            return;
        }
        // Half the distance, applied on two frames. When group 2 takes over from group 1 in a 2,
        // 5, 5 split, digit 2 goes from 92 to 56 in two steps of -18.
        cell.slideX = static_cast<s16>((x - cell.x) / 2);
        cell.slideY = 0;
        cell.slideFrames = kSlideFrames;
        if (digit) {
            cell.scaleStep = 0;
        }
    };
    for (u32 i = 0; i < VIDEO_NUMBER_DIGITS; i++) {
        place(pad->digits[i], digitX[i], true);
    }
    for (u32 s = 0; s < 2; s++) {
        place(pad->separators[s], separatorX[s], false);
    }
}

// Half-widths of 16 and 4 match the digit spacings of 32 and 8, so neighbours within a group touch
// without overlapping. Edges are clamped because the rectangles store bytes. It reads the cells'
// current x, so it runs only once they are at rest.
void PlaceDigitRects(VideoNumberPad *pad)
{
    for (u32 i = 0; i < VIDEO_NUMBER_DIGITS; i++) {
        const VideoNumberCell &cell = pad->digits[i];
        const s32 hw = cell.inActiveGroup != 0 ? 16 : 4;
        const s32 hh = cell.inActiveGroup != 0 ? 16 : 8;
        TouchShape &r = pad->rects[i];
        r.rect.top = ClampByte(cell.y - hh);
        r.rect.bottom = ClampByte(cell.y + hh);
        r.rect.left = ClampByte(cell.x - hw - (i == 0 ? 4 : 0));
        r.rect.right = ClampByte(cell.x + hw);
    }
}

void SyncCursor(VideoNumberPad *pad)
{
    if (pad->cursorSprite != nullptr) {
        SpriteHandle_SetPosition(pad->cursorSprite, pad->cursorX, pad->cursorY);
        SpriteHandle_SetDrawFlag(pad->cursorSprite, pad->cursorShown ? 1 : 0);
    }
}

void SyncFlash(VideoNumberPad *pad)
{
    SpriteHandle *flash = pad->flashSprites[0];
    if (flash != nullptr) {
        SpriteHandle_SetPosition(flash, pad->flashX, pad->flashY);
        SpriteHandle_SetDrawFlag(flash, pad->flashShown ? 1 : 0);
    }
}

// Takes the cell's present x, so after a group change it must wait until the cells have been
// snapped to their targets.
void MoveCursor(VideoNumberPad *pad, s32 digit)
{
    pad->cursorIndex = std::clamp(digit, 0, static_cast<s32>(VIDEO_NUMBER_DIGITS) - 1);
    const VideoNumberCell &cell = pad->digits[pad->cursorIndex];
    pad->cursorX = cell.x;
    pad->cursorY = static_cast<s16>(cell.y + 16);
    SyncCursor(pad);
}

// Clearing phase and frame matters as much as the state: GroupChange starts its slide at phase 0,
// and Input uses phase 0 to pass one frame without reading touches.
void SetState(VideoNumberPad *pad, s32 state)
{
    pad->state = state;
    pad->phase = 0;
    pad->frame = 0;
}

// The background and the sprites load independently, so either may be missing. One failed sprite
// set leaves resourcesLoaded false for both, and NewSprite then makes no sprites at all.
void LoadResources(VideoNumberPad *pad)
{
    if (pad->bgConfig != nullptr) {
        if (Readable(pad, kBgTiles)) {
            Graphics_LoadBgTilesFromOpenArchive(pad->archive, kBgTiles, pad->bgConfig, kBgLayer, 0, 0, 0, kHeap);
        }
        if (Readable(pad, kBgTilemap)) {
            Graphics_LoadBgTilemapFromOpenArchive(pad->archive, kBgTilemap, pad->bgConfig, kBgLayer, 0, 0, 0, kHeap);
        }
    }
    if (pad->spriteSystem == nullptr || pad->spriteManager == nullptr || pad->paletteData == nullptr) {
        return;
    }
    bool loaded = true;
    for (const ResourceSet &set : kResourceSets) {
        if (!Readable(pad, set.palette) || !Readable(pad, set.chars) || !Readable(pad, set.cells)
            || !Readable(pad, set.anims)) {
            loaded = false;
            continue;
        }
        loaded = SpriteSystem_LoadPaletteFromOpenArchiveWithPaletteData(pad->paletteData, PALETTE_KIND_MAIN_OBJ,
                     pad->spriteSystem, pad->spriteManager, pad->archive, set.palette, 0, 1, SPRITE_SCREEN_MAIN,
                     set.id)
                >= 0
            && SpriteSystem_LoadCharsFromOpenArchive(pad->spriteSystem, pad->spriteManager, pad->archive, set.chars,
                0, SPRITE_SCREEN_MAIN, set.id)
            && SpriteSystem_LoadCellBankFromOpenArchive(pad->spriteSystem, pad->spriteManager, pad->archive,
                set.cells, 0, set.id)
            && SpriteSystem_LoadCellAnimBankFromOpenArchive(pad->spriteSystem, pad->spriteManager, pad->archive,
                set.anims, 0, set.id)
            && loaded;
    }
    pad->resourcesLoaded = loaded;
}

// Does not look at resourcesLoaded, since that is also false when only some of the loads
// succeeded. Free deletes the sprites first, because they draw from these resources.
void ReleaseResources(VideoNumberPad *pad)
{
    if (pad->spriteManager == nullptr) {
        return;
    }
    // Unloading an id never loaded is refused quietly, so a half-made set goes too.
    for (const ResourceSet &set : kResourceSets) {
        SpriteSystem_UnloadChars(pad->spriteManager, set.id);
        SpriteSystem_UnloadPalette(pad->spriteManager, set.id);
        SpriteSystem_UnloadCellBank(pad->spriteManager, set.id);
        SpriteSystem_UnloadCellAnimBank(pad->spriteManager, set.id);
    }
    pad->resourcesLoaded = false;
}

// Returns null if the resources are incomplete or no sprite could be made, and callers store that
// null as it is. Animation is set again through SetAnimation, which checks it against the loaded
// bank's count.
SpriteHandle *NewSprite(VideoNumberPad *pad, s32 resources, s16 x, s16 y, u32 animation)
{
    if (!pad->resourcesLoaded) {
        return nullptr;
    }
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = y;
    t.sequence = static_cast<u16>(animation);
    t.priority = kRowPriority;
    t.screen = SPRITE_SCREEN_MAIN;
    for (s32 &r : t.resourceIds) {
        r = resources;
    }
    // The template takes one id per resource kind, but no multi-cell banks are loaded for these
    // sets, so those two slots are marked as having none.
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = -1;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = -1;
    SpriteHandle *handle = SpriteSystem_AddSprite(pad->spriteSystem, pad->spriteManager, &t);
    // A handle can come back without its sprite. It is deleted here so that the rest of the pad
    // needs to test only the handle for null.
    if (handle != nullptr && handle->sprite == nullptr) {
        SpriteHandle_Delete(handle);
        return nullptr;
    }
    if (handle != nullptr) {
        SpriteHandle_SetAutoAnimate(handle, 1);
        SetAnimation(handle, animation);
        SpriteHandle_TickAnimation(handle);
    }
    return handle;
}

void DeleteSprite(SpriteHandle **sprite)
{
    if (*sprite != nullptr) {
        SpriteHandle_Delete(*sprite);
        *sprite = nullptr;
    }
}

// The old range is saved before it is replaced, because ScaleTableOf needs it to shrink the digits
// that are leaving. MarkActive and Layout then work from the new range. The digit images stay as
// they were until the slide has ended.
void ChangeGroup(VideoNumberPad *pad, s32 group)
{
    pad->previousGroup = pad->activeGroup;
    pad->previousRange = pad->activeRange;
    pad->activeGroup = group;
    pad->activeRange = RangeOf(pad, group);
    MarkActive(pad);
    Layout(pad, true);
    pad->action = VIDEO_NUMBER_ACTION_NONE;
    SetState(pad, VIDEO_NUMBER_PAD_GROUP_CHANGE);
}

// Back: clear the digit under the cursor and step back, cancelling at
// digit 0; with all twelve typed, back only reopens the last group.
void Back(VideoNumberPad *pad)
{
    if (pad->activeGroup == 0) {
        pad->cursorIndex = static_cast<s32>(VIDEO_NUMBER_DIGITS) - 1;
        pad->action = VIDEO_NUMBER_ACTION_GROUP;
        pad->actionTarget = GroupOf(pad, pad->cursorIndex);
        pad->cursorToEnd = 1;
        return;
    }
    VideoNumberCell &here = pad->digits[pad->cursorIndex];
    here.value = 0;
    RefreshDigit(here);
    if (pad->cursorIndex == 0) {
        pad->confirmed = 0;
        SetState(pad, VIDEO_NUMBER_PAD_FREE);
        return;
    }
    const s32 previous = pad->cursorIndex - 1;
    RefreshDigit(pad->digits[previous]);
    if (GroupOf(pad, previous) == pad->activeGroup) {
        pad->action = VIDEO_NUMBER_ACTION_CURSOR;
        pad->actionTarget = previous;
    } else {
        pad->action = VIDEO_NUMBER_ACTION_GROUP;
        pad->actionTarget = GroupOf(pad, previous);
        // Entering an earlier group from behind must put the cursor on its last digit, where
        // GroupChange would otherwise choose the first.
        pad->cursorToEnd = 1;
    }
}

// Stored values are one above the digit, so 2 and 3 followed by ten empty cells become digits 1, 2
// and ten zeros, and enteredId is 120000000000. Such a number does not fit in 32 bits, hence the
// u64. The text receives the same digits, leading zeros included, which the number alone would
// lose.
void Confirm(VideoNumberPad *pad)
{
    u64 id = 0;
    for (VideoNumberCell &cell : pad->digits) {
        if (cell.value == 0) {
            cell.value = 1;
            RefreshDigit(cell);
        }
        const u32 digit = static_cast<u32>(std::clamp(cell.value, 1, 10) - 1);
        id = id * 10 + digit;
        if (pad->entry.text != nullptr) {
            String_AppendChar(pad->entry.text, static_cast<u16>(CHAR_HALF_WIDTH_DIGIT_0 + digit));
        }
    }
    pad->enteredId = id;
    pad->confirmed = 1;
    SetState(pad, VIDEO_NUMBER_PAD_FREE);
}

// Stores key + 1 because 0 means empty, and overwrites whatever the cell held. The cursor does not
// move here: the next Input frame performs the recorded move, to the next digit, to the next
// group's first digit, or to group 0 after the twelfth.
void TypeDigit(VideoNumberPad *pad, u32 key)
{
    Sound_PlayEffect(kSoundKey);
    VideoNumberCell &here = pad->digits[pad->cursorIndex];
    here.value = static_cast<s32>(key) + 1;
    RefreshDigit(here);
    const TouchShape &r = pad->rects[VIDEO_NUMBER_KEY_RECT + key];
    pad->flashX = static_cast<s16>((r.rect.left + r.rect.right) / 2);
    pad->flashY = static_cast<s16>((r.rect.top + r.rect.bottom) / 2 - 8);
    pad->flashShown = true;
    pad->flashAnimation = kFlashPress;
    SetAnimation(pad->flashSprites[0], kFlashPress);
    SyncFlash(pad);
    const s32 next = pad->cursorIndex + 1;
    pad->cursorToEnd = 0;
    if (next >= static_cast<s32>(VIDEO_NUMBER_DIGITS)) {
        pad->action = VIDEO_NUMBER_ACTION_GROUP;
        pad->actionTarget = 0;
    } else if (GroupOf(pad, next) == pad->activeGroup) {
        pad->action = VIDEO_NUMBER_ACTION_CURSOR;
        pad->actionTarget = next;
    } else {
        pad->action = VIDEO_NUMBER_ACTION_GROUP;
        pad->actionTarget = GroupOf(pad, next);
    }
}

// Relies on the pad being zeroed apart from the caller's fields: the digit values are not set
// here, and zero makes them empty. The ranges come first because separators, layout and images are
// all derived from them.
s32 Build(VideoNumberPad *pad)
{
    s32 first = 0;
    for (u32 g = 0; g < VIDEO_NUMBER_GROUPS; g++) {
        // The clamp limits each group to the digits still unassigned, so the loop below stays
        // inside the array. Sizes 2, 5, 5 give ranges 0-2, 2-7 and 7-12, ends excluded, and
        // separator values 1 and 6.
        const s32 size = std::clamp(pad->entry.groupSizes[g], 0, static_cast<s32>(VIDEO_NUMBER_DIGITS) - first);
        pad->groupRanges[g][0] = static_cast<u16>(first);
        pad->groupRanges[g][1] = static_cast<u16>(first + size);
        for (s32 i = first; i < first + size; i++) {
            pad->digits[i].group = static_cast<s32>(g) + 1;
        }
        first += size;
    }
    // A short descriptor leaves no digit without a group.
    for (s32 i = first; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
        pad->digits[i].group = static_cast<s32>(VIDEO_NUMBER_GROUPS);
    }
    pad->groupRanges[VIDEO_NUMBER_GROUPS - 1][1] = static_cast<u16>(VIDEO_NUMBER_DIGITS);
    pad->separators[0].value = pad->groupRanges[0][1] - 1;
    pad->separators[1].value = pad->groupRanges[1][1] - 1;
    pad->digitCount = static_cast<s32>(VIDEO_NUMBER_DIGITS);
    std::copy(std::begin(kOrigins), std::end(kOrigins), pad->layoutOrigin);
    if (pad->entry.groupSizes[0] == 4) {
        std::copy(std::begin(kOriginsFirstOfFour), std::end(kOriginsFirstOfFour), pad->layoutOrigin);
    }
    pad->activeGroup = 1;
    pad->activeRange = RangeOf(pad, 1);
    pad->previousGroup = 0;
    pad->previousRange = VideoNumberRange { 0, 0 };

    for (u32 k = 0; k < 10; k++) {
        pad->rects[VIDEO_NUMBER_KEY_RECT + k] = KeyRect(k);
    }
    pad->rects[VIDEO_NUMBER_BACK_RECT] = kBackRect;
    pad->rects[VIDEO_NUMBER_OK_RECT] = kOkRect;
    pad->touchButtons = TouchButtons_New(pad->rects, VIDEO_NUMBER_RECTS, VideoNumberPad_OnKey, pad, kHeap);

    LoadResources(pad);
    MarkActive(pad);
    u32 d = 0;
    u32 s = 0;
    for (u32 position = 0; position < kRowSprites; position++) {
        // A separator is due when the digit just placed, d - 1, is the one it follows. With 2, 5,
        // 5 the separators take positions 2 and 8 of the fourteen.
        const bool separator = s < 2 && d > 0 && static_cast<s32>(d) - 1 == pad->separators[s].value;
        VideoNumberCell &cell = separator ? pad->separators[s++] : pad->digits[d++];
        cell.x = static_cast<s16>(kRowStartX + 8 * static_cast<s32>(position));
        cell.y = kRowY;
        cell.scale = 1.0f;
        cell.affineMode = kAffineNone;
        cell.sprite = NewSprite(pad, kDigitResources, cell.x, cell.y,
            separator ? kSeparatorAnimation : DigitAnimation(cell));
        if (!separator) {
            // d was already advanced when the cell was picked, so this digit's own rectangle is at
            // d - 1.
            cell.rect = &pad->rects[d - 1];
        }
    }
    Layout(pad, false);

    pad->cursorShown = true;
    pad->cursorSprite = NewSprite(pad, kCursorResources, 0, 0, kCursorAnimation);
    MoveCursor(pad, 0);
    const TouchShape &key0 = pad->rects[VIDEO_NUMBER_KEY_RECT];
    pad->flashX = static_cast<s16>((key0.rect.left + key0.rect.right) / 2);
    pad->flashY = static_cast<s16>((key0.rect.top + key0.rect.bottom) / 2);
    pad->flashShown = false;
    pad->flashAnimation = kFlashRest;
    for (SpriteHandle *&flash : pad->flashSprites) {
        flash = NewSprite(pad, kCursorResources, pad->flashX, pad->flashY, kFlashRest);
        if (flash != nullptr) {
            SpriteHandle_SetObjMode(flash, kObjModeSemiTransparent);
            SpriteHandle_SetDrawFlag(flash, 0);
        }
    }
    PlaceDigitRects(pad);
    SetState(pad, VIDEO_NUMBER_PAD_INPUT);
    return 0;
}

// The pending action is carried out before touches are polled, so a move requested during this
// frame's polling waits for the next one. If ChangeGroup has just left the input state, OnKey
// rejects presses from the poll that follows.
s32 Input(VideoNumberPad *pad)
{
    if (pad->phase == 0) {
        pad->phase = 1;
        return 0;
    }
    switch (pad->action) {
    case VIDEO_NUMBER_ACTION_GROUP:
        ChangeGroup(pad, pad->actionTarget);
        break;
    case VIDEO_NUMBER_ACTION_CURSOR:
        MoveCursor(pad, pad->actionTarget);
        pad->action = VIDEO_NUMBER_ACTION_NONE;
        break;
    default:
        break;
    }
    if (pad->touchButtons != nullptr) {
        TouchButtons_Update(pad->touchButtons);
    }
    return 0;
}

void StepScale(VideoNumberCell &cell, const float *table)
{
    cell.scale = table[std::min<u32>(cell.scaleStep, kScaleSteps - 1)];
    if (cell.scaleStep < kScaleSteps - 1) {
        cell.scaleStep++;
    }
}

// Digits of the group being entered and of the group being left get a scale table. Null means the
// digit only slides and keeps its scale.
const float *ScaleTableOf(const VideoNumberPad *pad, s32 digit)
{
    if (InRange(pad->activeRange, digit)) {
        return kEnterScales;
    }
    return InRange(pad->previousRange, digit) ? kLeaveScales : nullptr;
}

void SlideStep(VideoNumberCell &cell)
{
    if (cell.slideFrames == 0) {
        return;
    }
    cell.x = static_cast<s16>(cell.x + cell.slideX);
    cell.y = static_cast<s16>(cell.y + cell.slideY);
    cell.slideFrames--;
}

// Phase 0 slides for two frames, phase 1 finishes the scaling over four, and the default case
// settles everything on the seventh. frame counts across the first two phases, so phase 1 starts
// at 2 and ends on reaching 6.
s32 GroupChange(VideoNumberPad *pad)
{
    switch (pad->phase) {
    case 0:
        pad->cursorShown = false;
        SyncCursor(pad);
        for (s32 i = 0; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
            VideoNumberCell &cell = pad->digits[i];
            if (cell.slideFrames == 0) {
                continue;
            }
            SlideStep(cell);
            if (const float *table = ScaleTableOf(pad, i)) {
                StepScale(cell, table);
                cell.affineMode = kAffineDouble;
            }
            SyncCell(cell);
        }
        for (VideoNumberCell &cell : pad->separators) {
            SlideStep(cell);
            SyncCell(cell);
        }
        // Layout gives every cell the same number of slide frames, so digit 0 speaks for the whole
        // row. Only now do the entering and leaving digits change image.
        if (pad->digits[0].slideFrames == 0) {
            for (s32 i = 0; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
                if (ScaleTableOf(pad, i) != nullptr) {
                    RefreshDigit(pad->digits[i]);
                }
            }
            pad->phase = 1;
        }
        pad->frame++;
        break;
    case 1:
        for (s32 i = 0; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
            VideoNumberCell &cell = pad->digits[i];
            if (const float *table = ScaleTableOf(pad, i)) {
                if (cell.scaleStep >= kScaleSteps - 1) {
                    cell.affineMode = kAffineNone;
                } else {
                    StepScale(cell, table);
                }
                SyncCell(cell);
            }
        }
        if (++pad->frame >= kChangeFrames) {
            pad->phase = 2;
        }
        break;
    default: {
        // The slide halves an even distance, so every cell is at its target;
        // the snap keeps it so whatever the layout.
        for (s32 i = 0; i < static_cast<s32>(VIDEO_NUMBER_DIGITS); i++) {
            VideoNumberCell &cell = pad->digits[i];
            cell.x = cell.targetX;
            if (ScaleTableOf(pad, i) != nullptr) {
                cell.scale = 1.0f;
                cell.affineMode = kAffineNone;
            }
            SyncCell(cell);
        }
        for (VideoNumberCell &cell : pad->separators) {
            cell.x = cell.targetX;
            SyncCell(cell);
        }
        PlaceDigitRects(pad);
        // With no active group the cursor stays hidden, as phase 0 left it, and there is no digit
        // to put it on.
        if (pad->activeGroup != 0) {
            const VideoNumberRange &r = pad->activeRange;
            MoveCursor(pad, pad->cursorToEnd != 0 ? r.end - 1 : r.first);
            pad->cursorShown = true;
        }
        SyncCursor(pad);
        pad->action = VIDEO_NUMBER_ACTION_NONE;
        pad->cursorToEnd = 0;
        SetState(pad, VIDEO_NUMBER_PAD_INPUT);
        break;
    }
    }
    return 0;
}

// The entry and its text are left alone, since the caller still needs the result. Pointers are
// cleared as their objects go, and the return of 1 ends the frame before TickSprites.
s32 Free(VideoNumberPad *pad)
{
    if (pad->touchButtons != nullptr) {
        TouchButtons_Free(pad->touchButtons);
        pad->touchButtons = nullptr;
    }
    for (VideoNumberCell &cell : pad->digits) {
        DeleteSprite(&cell.sprite);
    }
    for (VideoNumberCell &cell : pad->separators) {
        DeleteSprite(&cell.sprite);
    }
    DeleteSprite(&pad->cursorSprite);
    for (SpriteHandle *&flash : pad->flashSprites) {
        DeleteSprite(&flash);
    }
    ReleaseResources(pad);
    pad->state = VIDEO_NUMBER_PAD_FINISHED;
    return 1;
}

s32 Finished(VideoNumberPad *)
{
    return 1;
}

using PadHandler = s32 (*)(VideoNumberPad *);
// Indexed by VideoNumberPadState, so the order here must follow that enum.
constexpr PadHandler kHandlers[] = { Build, Input, GroupChange, Free, Finished };

// A flash back at rest once its press has played; without a sprite the
// press lasts its one frame.
void TickSprites(VideoNumberPad *pad)
{
    if (pad->cursorSprite != nullptr) {
        SpriteHandle_TickAnimation(pad->cursorSprite);
    }
    for (SpriteHandle *flash : pad->flashSprites) {
        if (flash == nullptr) {
            continue;
        }
        SpriteHandle_TickAnimation(flash);
        if (SpriteHandle_GetAnimation(flash) != kFlashPress) {
            SetAnimation(flash, kFlashRest);
        } else if (!SpriteHandle_IsAnimating(flash)) {
            SetAnimation(flash, kFlashRest);
            SpriteHandle_SetDrawFlag(flash, 0);
        }
    }
    SpriteHandle *flash = pad->flashSprites[0];
    // With a sprite, the sprite itself decides whether the press is still playing, and the pad's
    // own fields are brought into line with it afterwards.
    const bool pressing = flash != nullptr ? SpriteHandle_GetAnimation(flash) == kFlashPress
                                           : pad->flashAnimation == kFlashPress && pad->flashShown;
    if (!pressing || flash == nullptr) {
        pad->flashAnimation = kFlashRest;
        pad->flashShown = flash != nullptr && SpriteHandle_GetDrawFlag(flash) != 0;
    }
}

} // namespace

// Accepts 2, 5, 5 or 1, 1, 10 but refuses 0, 6, 6. The text has room for 13 characters, the digits
// and a terminator. If the string cannot be made the entry is released again, so the caller gets
// either both or null.
VideoNumberEntry *VideoNumberEntry_New(u32 heapId, s32 digitCount, s32 first, s32 second, s32 third,
    Options *options)
{
    const bool sound = digitCount == static_cast<s32>(VIDEO_NUMBER_DIGITS) && first >= 1 && second >= 1
        && third >= 1 && first <= 10 && second <= 10 && third <= 10 && first + second + third == digitCount;
    if (!sound) {
        return nullptr;
    }
    auto *entry = static_cast<VideoNumberEntry *>(Heap_TryAllocFromHead(heapId, sizeof(VideoNumberEntry)));
    if (entry == nullptr) {
        return nullptr;
    }
    entry->digitCount = digitCount;
    entry->groupSizes[0] = first;
    entry->groupSizes[1] = second;
    entry->groupSizes[2] = third;
    entry->groupSizes[3] = third;
    entry->options = options;
    entry->text = String_New(static_cast<u32>(digitCount) + 1, heapId);
    if (entry->text == nullptr) {
        Heap_Free(entry);
        return nullptr;
    }
    return entry;
}

// Frees the text along with the entry. A pad's copy of the entry holds the same text pointer and
// Confirm writes through it, so the entry must outlive the pad's run. The options are not freed
// here.
void VideoNumberEntry_Free(VideoNumberEntry *entry)
{
    if (entry == nullptr) {
        return;
    }
    if (entry->text != nullptr) {
        String_Free(entry->text);
    }
    Heap_Free(entry);
}

s32 VideoNumberPad_Run(VideoNumberPad *pad)
{
    const s32 state = std::clamp(pad->state, 0, static_cast<s32>(VIDEO_NUMBER_PAD_FINISHED));
    if (kHandlers[state](pad) != 0) {
        return 1;
    }
    TickSprites(pad);
    return 0;
}

// Buttons 0-11 are the row's digits, 12-21 the keys, 22 back and 23 OK. With no group active the
// digit keys do nothing, not even the sound, while back, OK and taps on the row still work.
void VideoNumberPad_OnKey(u32 button, u32 event, void *data)
{
    auto *pad = static_cast<VideoNumberPad *>(data);
    if (event != TOUCH_BUTTON_PRESSED || pad->state != VIDEO_NUMBER_PAD_INPUT || button >= VIDEO_NUMBER_RECTS) {
        return;
    }
    if (button < VIDEO_NUMBER_DIGITS) {
        Sound_PlayEffect(kSoundKey);
        const s32 digit = static_cast<s32>(button);
        if (pad->digits[digit].group == pad->activeGroup) {
            pad->action = VIDEO_NUMBER_ACTION_CURSOR;
            pad->actionTarget = digit;
        } else {
            // A tap in another group opens that group at its first digit, whichever of its digits
            // was touched. Packed digits are only 8 wide, and a second tap can pick the exact one
            // once they are spread.
            pad->action = VIDEO_NUMBER_ACTION_GROUP;
            pad->actionTarget = pad->digits[digit].group;
            pad->cursorToEnd = 0;
        }
        return;
    }
    if (button < VIDEO_NUMBER_BACK_RECT) {
        if (pad->activeGroup != 0) {
            TypeDigit(pad, button - VIDEO_NUMBER_KEY_RECT);
        }
        return;
    }
    Sound_PlayEffect(kSoundKey);
    if (button == VIDEO_NUMBER_BACK_RECT) {
        Back(pad);
    } else {
        Confirm(pad);
    }
}
