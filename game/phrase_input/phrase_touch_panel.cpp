// The lower screen: the two list-mode buttons (layer 4, eight 11 x 7
// images with their labels printed into the button graphics' four frames)
// and the word list's page arrows.
#include "game/phrase_input/phrase_input_screens.h"

#include "g2d_resource/g2d_records.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/graphics/bg/bitmap.h"
#include "game/graphics/graphics_load.h"
#include "game/phrase_input/phrase_input.h"
#include "game/phrase_input/phrase_input_display.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kTilemap = 11;
constexpr u32 kFirstImage = 12;
constexpr u32 kButtonChars = 20;
constexpr u32 kPalette = 21;
constexpr u32 kLabelFont = 2;
constexpr u32 kLabelEntries[2] = { 11, 12 };
// The label's top row in the four frames. With frames of 7 tiles, 56 pixels, these are offsets 22,
// 21, 20 and 21 within the frame, so the label shifts slightly as the button changes.
constexpr u16 kFrameY[4] = { 22, 77, 132, 189 };
constexpr u32 kMaxLabelLines = 2;
constexpr u32 kButtonWidth = 88;
constexpr u32 kLabelHeight = 32;
constexpr u8 kImageWidth = 11;
constexpr u8 kImageHeight = 7;
constexpr u8 kGroupButtonX = 3, kGroupButtonY = 3;
constexpr u8 kLetterButtonX = 3, kLetterButtonY = 14;
constexpr u32 kSwitchPriority = 1;
constexpr u32 kWordLength = 64;

// One row describes one switch: the chosen button runs from firstFrame to lastFrame while the
// other button drops to its resting image. Images 0 to 3 belong to the group button and 4 to 7 to
// the letter button.
struct SwitchRow {
    u8 firstFrame, lastFrame, x, y, otherImage, otherX, otherY;
};
constexpr SwitchRow kSwitchRows[2] = {
    { 1, 3, kGroupButtonX, kGroupButtonY, 4, kLetterButtonX, kLetterButtonY },
    { 5, 7, kLetterButtonX, kLetterButtonY, 0, kGroupButtonX, kGroupButtonY },
};

// Allocated for each switch and owned by its task: SwitchTask frees it when the animation ends,
// StopSwitch when it is cut short.
struct SwitchAnimation {
    PhraseTouchPanel *panel;
    const SwitchRow *row;
    u32 frame;
};

enum Arrow : u16 {
    ANIM_UP = 0,
    ANIM_UP_PRESSED = 1,
    ANIM_DOWN = 2,
    ANIM_DOWN_PRESSED = 3,
};

// Changes the layer's tilemap buffer; the caller must follow with Bg_CopyTilemapToVram. Does
// nothing until LoadImages has got through its whole set.
void PutImage(PhraseTouchPanel *panel, u32 image, u8 x, u8 y)
{
    if (panel->imagesLoaded != 0 && image < 8) {
        Bg_WriteTilemapRect(panel->config, PHRASE_LAYER_TOUCH, panel->images[image], x, y, kImageWidth, kImageHeight);
    }
}

void LoadImages(PhraseTouchPanel *panel, u32 heap)
{
    for (u32 image = 0; image < 8; ++image) {
        const u32 member = kFirstImage + image;
        if (!PhraseGraphics_Readable(member)) {
            return;
        }
        ScreenBlock *screen = nullptr;
        void *file = Graphics_GetScreenData(PHRASE_GRAPHICS_ARCHIVE, member, PhraseGraphics_Compressed(member), &screen,
            heap);
        if (file == nullptr) {
            return;
        }
        if (screen != nullptr) {
            // Tilemap entries are two bytes, so the size is halved, then capped at what one image
            // slot in the panel can hold.
            const u32 entries = std::min<u32>(screen->size / 2, PHRASE_BUTTON_IMAGE_CELLS);
            std::memcpy(panel->images[image], screen->entries, entries * 2);
        }
        Heap_Free(file);
    }
    // Reached only when no member failed to load. After an early return the flag stays 0 and
    // PutImage leaves the layer's own tilemap alone.
    panel->imagesLoaded = 1;
}

// Each button's label, two lines at most, in all four of its frames.
void PrintLabels(PhraseTouchPanel *panel, CharacterData *chars, u32 heap)
{
    // Both buttons' frames are written below, so the data has to hold two full blocks or the blits
    // would run past its end.
    if (chars->size < 2 * PHRASE_BUTTON_FRAMES_BYTES || !Font_IsLoaded(kLabelFont)) {
        return;
    }
    Window surface;
    Window_Init(&surface);
    Window_AddOffscreen(panel->config, &surface, kButtonWidth / 8, kLabelHeight / 8, 0, 0);
    String *label = String_New(kWordLength, heap);
    String *line = String_New(kWordLength, heap);
    if (surface.pixels != nullptr && label != nullptr && line != nullptr) {
        for (u32 button = 0; button < 2; ++button) {
            // One surface serves both buttons, so without this the second label would be printed
            // over the first.
            Window_FillColor(&surface, 0);
            MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, PHRASE_MESSAGE_BANK, kLabelEntries[button], heap, label);
            const u32 lines = std::min(String_CountLines(label), kMaxLabelLines);
            for (u32 n = 0; n < lines; ++n) {
                String_CopyLine(line, label, n);
                const u32 x = Font_GetCenteredX(kLabelFont, line, 0, kButtonWidth);
                // Centres the block of lines in the 32-pixel height: a single line goes at y = 8,
                // two lines at 0 and 16.
                TextPrinter_AddWithColors(&surface, kLabelFont, line, x, (kLabelHeight - 16 * lines) / 2 + 16 * n,
                    TEXT_PRINTER_INSTANT_NO_COPY, 1u << 16 | 2u << 8 | 3u, nullptr);
            }
            const Bitmap source { static_cast<u8 *>(surface.pixels), kButtonWidth, kLabelHeight };
            // Wraps the loaded file's own pixels, so the blits edit it in place; the second
            // button's block follows the first. A row of 11 tiles takes 352 bytes and is 8 pixels
            // high, which is how the byte count becomes a height.
            const Bitmap frames { static_cast<u8 *>(chars->data) + button * PHRASE_BUTTON_FRAMES_BYTES, kButtonWidth,
                static_cast<u16>(PHRASE_BUTTON_FRAMES_BYTES / (kButtonWidth / 8 * 32) * 8) };
            for (u16 y : kFrameY) {
                Bitmap_BlitRect4bpp(&source, &frames, 0, 0, 0, y, kButtonWidth, kLabelHeight, 0);
            }
        }
    }
    if (line != nullptr) {
        String_Free(line);
    }
    if (label != nullptr) {
        String_Free(label);
    }
    if (surface.pixels != nullptr) {
        Window_Remove(&surface);
    }
}

void LoadButtonGraphics(PhraseTouchPanel *panel, u32 heap)
{
    if (!PhraseGraphics_Readable(kButtonChars)) {
        return;
    }
    CharacterData *chars = nullptr;
    void *file = Graphics_GetCharData(PHRASE_GRAPHICS_ARCHIVE, kButtonChars, PhraseGraphics_Compressed(kButtonChars),
        &chars, heap);
    if (file == nullptr) {
        return;
    }
    if (chars != nullptr && chars->data != nullptr) {
        // Remembers whether the font was there already, so that it is unloaded below only if it
        // was loaded here; other text may still be using it.
        const bool loaded = Font_IsLoaded(kLabelFont);
        // Without the font archive the buttons keep no labels.
        if (!loaded && Archive_Exists(ARCHIVE_ID_FONTS)) {
            Font_Load(kLabelFont, heap);
        }
        PrintLabels(panel, chars, heap);
        if (!loaded && Font_IsLoaded(kLabelFont)) {
            Font_Unload(kLabelFont);
        }
        // Comes after PrintLabels, because the labels are drawn into this buffer and would
        // otherwise miss the upload.
        Bg_LoadTiles(panel->config, PHRASE_LAYER_TOUCH, chars->data, chars->size, 0);
    }
    Heap_Free(file);
}

void SwitchTask(SysTask *task, void *data)
{
    auto *animation = static_cast<SwitchAnimation *>(data);
    PhraseTouchPanel *panel = animation->panel;
    const SwitchRow &row = *animation->row;
    // For the first row the runs go like this: frame 0 shows image 1 and puts the letter button on
    // image 4, frame 2 shows image 2, frame 6 shows image 3, and frame 7 ends the task. The frames
    // between hold the picture.
    switch (animation->frame) {
    case 0:
        PutImage(panel, row.firstFrame, row.x, row.y);
        PutImage(panel, row.otherImage, row.otherX, row.otherY);
        break;
    case 2:
        PutImage(panel, row.firstFrame + 1u, row.x, row.y);
        break;
    case 6:
        PutImage(panel, row.lastFrame, row.x, row.y);
        break;
    case 7:
        // Clearing the pointer is what PhraseTouchPanel_IsSwitchDone looks for, and it keeps
        // StopSwitch from removing the task a second time. The return matters too: the animation
        // is freed, so the increment below must not run.
        panel->switchTask = nullptr;
        SysTask_Remove(task);
        Heap_Free(animation);
        return;
    default:
        break;
    }
    if (animation->frame == 0 || animation->frame == 2 || animation->frame == 6) {
        Bg_CopyTilemapToVram(panel->config, PHRASE_LAYER_TOUCH);
    }
    ++animation->frame;
}

void StopSwitch(PhraseTouchPanel *panel)
{
    if (panel->switchTask != nullptr) {
        // The data is fetched and freed while the task still exists, as it is reached through the
        // task. The buttons keep the image last drawn; the next switch sets both again at its
        // frame 0.
        Heap_Free(SysTask_GetData(panel->switchTask));
        SysTask_Remove(panel->switchTask);
        panel->switchTask = nullptr;
    }
}

} // namespace

PhraseTouchPanel *PhraseTouchPanel_New(PhraseInputDisplay *display, u32 heapId)
{
    auto *panel = static_cast<PhraseTouchPanel *>(Heap_AllocFromHead(heapId, sizeof(PhraseTouchPanel)));
    if (panel != nullptr) {
        std::memset(panel, 0, sizeof(*panel));
        panel->display = display;
        panel->app = display->app;
        panel->config = PhraseInputDisplay_GetBgConfig(display);
    }
    return panel;
}

void PhraseTouchPanel_Free(PhraseTouchPanel *panel)
{
    if (panel == nullptr) {
        return;
    }
    // The task holds a pointer to the panel, so it must stop before the panel is freed.
    StopSwitch(panel);
    for (SpriteHandle *arrow : { panel->upArrow, panel->downArrow }) {
        if (arrow != nullptr) {
            SpriteHandle_Delete(arrow);
        }
    }
    Heap_Free(panel);
}

void PhraseTouchPanel_Setup(PhraseTouchPanel *panel)
{
    const u32 heap = PhraseInputDisplay_GetHeap(panel->display);
    if (PhraseGraphics_Readable(kPalette)) {
        Graphics_LoadPalette(PHRASE_GRAPHICS_ARCHIVE, kPalette, GRAPHICS_PALETTE_SUB_BG, 0, 64, heap);
    }
    // The full tilemap goes in first, since loading it later would cover the button images placed
    // below.
    if (PhraseGraphics_Readable(kTilemap)) {
        Graphics_LoadBgTilemap(PHRASE_GRAPHICS_ARCHIVE, kTilemap, panel->config, PHRASE_LAYER_TOUCH, 0, 0,
            PhraseGraphics_Compressed(kTilemap), heap);
    }
    LoadImages(panel, heap);
    LoadButtonGraphics(panel, heap);
    // Starts with the images a finished switch would leave: in letter mode the group button shows
    // 0 and the letter button 7, otherwise 3 and 4.
    const bool letters = PhraseInput_GetListMode(panel->app) == 1;
    PutImage(panel, letters ? 0 : 3, kGroupButtonX, kGroupButtonY);
    PutImage(panel, letters ? 7 : 4, kLetterButtonX, kLetterButtonY);
    panel->upArrow = PhraseInputDisplay_AddSprite(panel->display, 1, 192, 56, 0, 0, ANIM_UP);
    panel->downArrow = PhraseInputDisplay_AddSprite(panel->display, 1, 192, 136, 0, 0, ANIM_DOWN);
    Bg_CopyTilemapToVram(panel->config, PHRASE_LAYER_TOUCH);
}

// The row is picked from the list mode at the moment of the call, so the mode must be changed
// before this is called. A switch still running is dropped first.
void PhraseTouchPanel_StartSwitchAnimation(PhraseTouchPanel *panel)
{
    StopSwitch(panel);
    auto *animation = static_cast<SwitchAnimation *>(
        Heap_AllocFromHead(PhraseInputDisplay_GetHeap(panel->display), sizeof(SwitchAnimation)));
    if (animation == nullptr) {
        return; // no animation: the switch counts as done
    }
    *animation = { panel, &kSwitchRows[PhraseInput_GetListMode(panel->app) == 1 ? 1 : 0], 0 };
    panel->switchTask = SysTask_Create(SwitchTask, animation, kSwitchPriority);
    if (panel->switchTask == nullptr) {
        // The task would have owned the data, so without one it is freed here. switchTask is null,
        // and the switch counts as done.
        Heap_Free(animation);
    }
}

u32 PhraseTouchPanel_IsSwitchDone(const PhraseTouchPanel *panel)
{
    return panel->switchTask == nullptr ? 1 : 0;
}

// An arrow appears only when the list can move its way, so this needs calling again after the list
// scrolls or changes.
void PhraseTouchPanel_ShowArrows(PhraseTouchPanel *panel, u32 shown)
{
    PhraseSprite_Show(panel->upArrow, shown != 0 && PhraseInput_IsListScrolled(panel->app) != 0);
    PhraseSprite_Show(panel->downArrow, shown != 0 && PhraseInput_CanListScrollDown(panel->app) != 0);
}

void PhraseTouchPanel_SetArrowLook(PhraseTouchPanel *panel, u32 arrow, u32 pressed)
{
    if (arrow == 0) {
        PhraseSprite_SetAnimation(panel->upArrow, pressed != 0 ? ANIM_UP_PRESSED : ANIM_UP);
    } else {
        PhraseSprite_SetAnimation(panel->downArrow, pressed != 0 ? ANIM_DOWN_PRESSED : ANIM_DOWN);
    }
}
