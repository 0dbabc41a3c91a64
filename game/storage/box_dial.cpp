// The lower screen's dial: the two corner buttons open the box wheel (the
// miniatures of six boxes with their names) or the marking wheel (eight
// filter buttons, six seen). The wheels' sprites travel along a fixed arc
// of 144 points; the body (sub BG1) slides and the face (sub BG2) turns to
// the open wheel's side. The compare mode has no dial.
#include "game/storage/box_display.h"

#include "game/data/storage/box_storage.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite.h"
#include "game/graphics/bg/window.h"
#include "game/storage/storage_box_app.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "image_proxy/vram_location.h"
#include "reg/reg_display.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kArchive = 18;
constexpr u32 kMarkChars = 141;
constexpr u32 kMarkCells = 142;
constexpr u32 kMarkAnims = 143;
constexpr u32 kMiniatureColours = 27;
constexpr u32 kDotColours = 20;
constexpr u32 kSubText = 4;
constexpr u32 kSubBody = 5;
constexpr u32 kSubFace = 6;
constexpr u32 kSubVram = 2;
constexpr s32 kFx = 4096;
// Added to a lower-screen y before it goes into a sprite position, so path point (16, 16) becomes
// y 400.
constexpr s32 kSubScreenY = 384;
// Byte offset in sub OBJ VRAM where a wheel's characters begin. Both wheels load here, so only one
// can be on screen, and each build has to load its characters afresh.
constexpr u32 kWheelBytes = 6144;
constexpr u32 kMoveFramesPerSlot = 6;
// Indexed by dial mode, as is kFaceOffset: closed, box wheel, marking wheel. A mode above 2 would
// read past the end, which is why the callers test it.
constexpr s32 kBodyOffset[3] = { 0, -96, 88 };
constexpr s32 kFaceOffset[3] = { 0, -128, 128 };
// Path index at which each slot rests. Slots 1 to 6 are the visible places; slot 0 is path point
// 143 at (16, -16), above the screen, and slot 7 is point 0 at (106, 200), below its 192 lines. A
// rising slot number therefore means a falling path index.
constexpr u32 kSlotPath[BOX_DIAL_SLOTS] = { 143, 127, 106, 74, 51, 31, 12, 0 };

struct PathPoint {
    s16 x;
    s16 y;
};

constexpr PathPoint kPath[144] = { { 106, 200 }, { 106, 194 }, { 106, 190 }, { 105, 186 }, { 105, 184 }, { 105, 182 },
    { 105, 180 }, { 105, 178 }, { 105, 176 }, { 104, 174 }, { 104, 172 }, { 104, 170 }, { 104, 168 }, { 103, 166 },
    { 103, 164 }, { 103, 163 }, { 102, 161 }, { 102, 159 }, { 101, 157 }, { 101, 155 }, { 100, 153 }, { 100, 151 },
    { 99, 150 }, { 98, 148 }, { 98, 146 }, { 97, 144 }, { 96, 142 }, { 96, 141 }, { 95, 139 }, { 94, 137 },
    { 94, 136 }, { 93, 134 }, { 92, 132 }, { 91, 131 }, { 90, 129 }, { 89, 127 }, { 88, 126 }, { 87, 124 },
    { 86, 123 }, { 86, 121 }, { 85, 120 }, { 83, 118 }, { 82, 117 }, { 81, 115 }, { 80, 114 }, { 79, 112 },
    { 78, 111 }, { 77, 110 }, { 76, 108 }, { 75, 107 }, { 73, 106 }, { 72, 104 }, { 71, 103 }, { 70, 102 },
    { 68, 101 }, { 67, 100 }, { 66, 99 }, { 65, 98 }, { 63, 97 }, { 62, 95 }, { 61, 95 }, { 59, 94 }, { 58, 93 },
    { 56, 92 }, { 55, 91 }, { 54, 90 }, { 52, 89 }, { 51, 88 }, { 49, 88 }, { 48, 87 }, { 46, 86 }, { 45, 86 },
    { 43, 85 }, { 42, 84 }, { 40, 84 }, { 39, 83 }, { 37, 83 }, { 36, 82 }, { 34, 82 }, { 33, 82 }, { 31, 81 },
    { 30, 81 }, { 28, 81 }, { 26, 80 }, { 25, 80 }, { 23, 80 }, { 22, 80 }, { 20, 80 }, { 19, 80 }, { 17, 80 },
    { 16, 80 }, { 16, 78 }, { 16, 76 }, { 16, 74 }, { 16, 72 }, { 16, 70 }, { 16, 68 }, { 16, 66 }, { 16, 64 },
    { 16, 63 }, { 16, 61 }, { 16, 60 }, { 16, 58 }, { 16, 57 }, { 16, 55 }, { 16, 54 }, { 16, 52 }, { 16, 51 },
    { 16, 49 }, { 16, 48 }, { 16, 46 }, { 16, 45 }, { 16, 43 }, { 16, 42 }, { 16, 40 }, { 16, 39 }, { 16, 38 },
    { 16, 36 }, { 16, 34 }, { 16, 32 }, { 16, 30 }, { 16, 28 }, { 16, 26 }, { 16, 24 }, { 16, 22 }, { 16, 20 },
    { 16, 18 }, { 16, 16 }, { 16, 14 }, { 16, 12 }, { 16, 10 }, { 16, 8 }, { 16, 6 }, { 16, 4 }, { 16, 2 },
    { 16, 0 }, { 16, -2 }, { 16, -4 }, { 16, -6 }, { 16, -8 }, { 16, -10 }, { 16, -12 }, { 16, -14 }, { 16, -16 } };

struct NameRect {
    u16 x;
    u16 y;
};
// Entry slot - 1 belongs to slots 1 to 6, set to the right of the miniature resting there: slot 1
// rests at (16, 16) and its name starts at (36, 4).
constexpr NameRect kNameRects[6] = { { 36, 4 }, { 36, 36 }, { 50, 69 }, { 92, 92 }, { 114, 124 }, { 124, 156 } };
constexpr u16 kNameWidth = 104;
constexpr u16 kNameHeight = 17;
constexpr u32 kNameColours = 1 << 16 | 2 << 8 | 0;

bool Readable(u32 member)
{
    // A member shorter than 16 bytes counts as absent, and the caller then leaves that part of the
    // wheel out.
    return Archive_Exists(kArchive) && member < Archive_GetMemberCountById(kArchive)
        && Archive_GetMemberSizeById(kArchive, member) >= 16;
}

int Compressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, kArchive, member, 0, 1);
    // 0x10 is the type byte that opens LZ77 data in the console's BIOS format. The result is the
    // compression flag handed to the graphics loaders.
    return first == 0x10 ? 1 : 0;
}

// The second remainder is needed because % keeps the dividend's sign: -1 of 10 gives -1, then 9.
// Turns rely on this when position - s drops below 0. The count must be positive.
u32 Wrap(s32 value, s32 count) { return static_cast<u32>(((value % count) + count) % count); }

// The marking wheel runs along the mirror image of the arc, on the right.
void PlaceAtPath(Sprite *sprite, s32 pathFx, bool mirrored)
{
    const s32 index = pathFx >> 12;
    // Indexes outside 0 to 143 are held at the path's ends, so a rounded position cannot read
    // outside the table.
    const PathPoint &p = kPath[index < 0 ? 0 : (index > 143 ? 143 : index)];
    // Mirroring around x 128 puts the marking wheel's slot 1 at (240, 16) instead of (16, 16).
    const s32 x = mirrored ? 256 - p.x : p.x;
    const FixedVec3 position { x * kFx, (p.y + kSubScreenY) * kFx, 0 };
    Sprite_SetPosition(sprite, &position);
}

// Primes one mover, which BoxDial_Update then steps. From slot 0 to slot 6 the distance is 6, so
// 36 frames; the path runs from 143 to 12, and the 20.12 step is -536576 / 36, truncated to
// -14904.
void StartMover(BoxDial &dial, u32 mover, Sprite *sprite, u32 from, u32 to, u32 delay)
{
    BoxDialMover &m = dial.movers[mover];
    // A sprite that could not be made leaves its mover untouched, so a partly built wheel still
    // runs with the sprites it has.
    if (sprite == nullptr || from >= BOX_DIAL_SLOTS || to >= BOX_DIAL_SLOTS) {
        return;
    }
    const u32 distance = from > to ? from - to : to - from;
    // A move to the same slot still takes one frame, which keeps the division for the step away
    // from zero.
    const u32 frames = distance == 0 ? 1 : kMoveFramesPerSlot * distance;
    m.sprite = sprite;
    m.position = static_cast<s32>(kSlotPath[from]) << 12;
    m.target = static_cast<s32>(kSlotPath[to]) << 12;
    m.step = (m.target - m.position) / static_cast<s32>(frames);
    m.frames = frames;
    m.delay = delay;
    m.running = 1;
    // The side comes from the dial's mode, so the mode has to be set before a wheel's movers
    // start.
    m.mirrored = dial.mode == STORAGE_DIAL_MARKINGS ? 1 : 0;
    // The sprite jumps to its start slot at once and waits there through the delay. A sprite
    // parked past one end can thus enter from the other, the jump being out of sight.
    PlaceAtPath(sprite, m.position, m.mirrored != 0);
}

bool MoversRunning(const BoxDial &dial)
{
    for (const BoxDialMover &m : dial.movers) {
        if (m.running != 0) {
            return true;
        }
    }
    return false;
}

void DeleteSprites(Sprite **sprites, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        if (sprites[i] != nullptr) {
            Sprite_Remove(sprites[i]);
            // BoxDial_StartWheelBuild takes a null first sprite as a wheel still to be built, so
            // removed sprites must not leave their pointers behind.
            sprites[i] = nullptr;
        }
    }
}

// Has to run before the wheel's sprites are deleted: a mover left running would make
// BoxDial_Update place a removed sprite.
void StopMovers(BoxDial &dial)
{
    for (BoxDialMover &m : dial.movers) {
        m = BoxDialMover {};
    }
}

void HideNames(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (dial.namesAdded != 0) {
        // Switches the whole layer off and leaves the window's pixels alone; DrawBoxNames rewrites
        // them and switches it on again.
        Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
    }
}

// The miniature of a box into ring sprite i's characters.
void RenderMiniature(BoxDisplay *display, u32 ring, u32 box)
{
    BoxDial &dial = display->dial;
    // The miniature is drawn into the box list's canvas, which holds one box at a time, so it has
    // to be copied to VRAM before the next one is drawn.
    BoxListPanel_DrawMiniature(display, box);
    CharacterData *chars = display->boxList.canvasChars;
    if (chars == nullptr) {
        return;
    }
    // A copy of the header is pointed at the canvas, which leaves the box list's own character
    // data as it was.
    CharacterData copy = *chars;
    copy.data = display->boxList.canvas;
    copy.size = BOX_LIST_CANVAS_BYTES;
    // The mapping bits come from the sub engine's current display control, so the upload matches
    // how the hardware will read the characters.
    copy.mapping = DisplayRegisters.sub.dispcnt & G2D_MAPPING_BITS;
    ImageProxy_Init(&dial.boxImages[ring]);
    // Each ring sprite has its own 1024 bytes: ring index 3 loads at 6144 + 3072 = 9216.
    ImageProxy_LoadCharacters(&copy, kWheelBytes + BOX_LIST_CANVAS_BYTES * ring, VRAM_KIND_SUB_OBJ,
        &dial.boxImages[ring]);
}

u32 RingSlot(const BoxDial &dial, u32 ring)
{
    // The ring has ten sprites for six visible slots. With position 8, ring index 1 is Wrap(-7,
    // 10) = 3 places along and sits in slot 4; places 6 to 9 are hidden and give 0xFF.
    const u32 rel = Wrap(static_cast<s32>(ring) - dial.position, BOX_DIAL_RING);
    return rel <= 5 ? rel + 1 : 0xFF;
}

void CreateBoxWheel(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr || sprites->list == nullptr || display->boxList.cells == nullptr
        || sprites->anims[0] == nullptr) {
        // With no sprites made no mover runs, so BoxDial_IsWheelBuildDone still reports the end
        // and its poll does not hang.
        return;
    }
    // The miniatures' colours, as the strip has them on the top screen.
    if (Readable(kMiniatureColours)) {
        // Offset and size are in bytes, two per colour: this fills colours 208 to 239, and the
        // next load fills 240 to 255.
        Graphics_LoadPalette(kArchive, kMiniatureColours, GRAPHICS_PALETTE_SUB_OBJ, 208 * 2, 64, BOX_DISPLAY_HEAP);
    }
    if (Readable(kDotColours)) {
        Graphics_LoadPalette(kArchive, kDotColours, GRAPHICS_PALETTE_SUB_OBJ, 240 * 2, 32, BOX_DISPLAY_HEAP);
    }
    // Ring index 0 takes the box three past the dial's reference and each further index the one
    // before it. For reference 5, index 0 holds box 8, index 3 holds box 5 in slot 4, and index 5
    // holds box 3 in slot 6.
    u32 box = StorageBox_WrapBox(static_cast<s32>(StorageBox_GetDialPosition(display->view)) + 3);
    for (u32 ring = 0; ring < BOX_DIAL_RING; ring++) {
        RenderMiniature(display, ring, box);
        SpriteResourceHeader header {};
        header.imageProxy = &dial.boxImages[ring];
        header.paletteProxy = &sprites->dialPalettes;
        header.cellBank = display->boxList.cells;
        header.cellAnimBank = sprites->anims[0];
        header.bgPriority = 2;
        // Made at slot 0's point above the screen. Ring indexes 6 to 9 get no mover below and wait
        // there, out of sight, until a turn brings them in.
        const SpriteSimpleTemplate t { sprites->list, &header, { 16 * kFx, (kSubScreenY - 16) * kFx, 0 }, 48,
            static_cast<s32>(kSubVram), BOX_DISPLAY_HEAP };
        dial.boxes[ring] = Sprite_AddSimple(&t);
        box = StorageBox_WrapBox(static_cast<s32>(box) - 1);
    }
    dial.position = 0;
    // Ring index 5 starts first towards slot 6, ring index 0 last to slot 1.
    for (u32 k = 1; k <= 6; k++) {
        StartMover(dial, 6 - k, dial.boxes[6 - k], 0, 7 - k, 3 * (k - 1));
    }
}

// Button 0 uses animation 0 when lit and 1 when dark; the others use an even number when dark and
// the next odd one when lit. Mask 5 gives button 1 animation 3, button 2 animation 4 and button 3
// animation 7.
u32 MarkAnimation(u32 button, u32 mask)
{
    if (button == 0) {
        return mask == 0 ? 1 : 0;
    }
    return (mask & (1u << (button - 1))) != 0 ? 2 * button + 1 : 2 * button;
}

void CreateMarkWheel(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    BoxSprites *sprites = display->sprites;
    if (sprites == nullptr || sprites->list == nullptr || !Readable(kMarkChars) || !Readable(kMarkCells)
        || !Readable(kMarkAnims)) {
        return;
    }
    // The cell and animation files are loaded on the first opening and kept while the wheel is
    // closed; BoxDial_Free releases them.
    if (dial.markCellFile == nullptr) {
        dial.markCellFile = Graphics_GetCellBank(kArchive, kMarkCells, Compressed(kMarkCells), &dial.markCells,
            BOX_DISPLAY_HEAP);
        dial.markAnimFile = Graphics_GetCellAnimBank(kArchive, kMarkAnims, Compressed(kMarkAnims), &dial.markAnims,
            BOX_DISPLAY_HEAP);
    }
    // Unlike the cell files, the characters are loaded at every build, because the box wheel
    // writes over the same VRAM.
    ImageProxy_Init(&dial.markImage);
    if (dial.markCells == nullptr || dial.markAnims == nullptr
        || Graphics_LoadObjImageToProxyWithCurrentMapping(kArchive, kMarkChars, Compressed(kMarkChars),
               GRAPHICS_IMAGE_LOADER_1D, 0, kSubVram, kWheelBytes, BOX_DISPLAY_HEAP, &dial.markImage)
            == 0) {
        return;
    }
    const u32 mask = StorageBox_GetMarkingFilter(display->view);
    for (u32 i = 0; i < BOX_DIAL_MARKS; i++) {
        SpriteResourceHeader header {};
        header.imageProxy = &dial.markImage;
        header.paletteProxy = &sprites->dialPalettes;
        header.cellBank = dial.markCells;
        header.cellAnimBank = dial.markAnims;
        header.bgPriority = 2;
        const SpriteSimpleTemplate t { sprites->list, &header, { 240 * kFx, (kSubScreenY - 16) * kFx, 0 }, 48,
            static_cast<s32>(kSubVram), BOX_DISPLAY_HEAP };
        dial.marks[i] = Sprite_AddSimple(&t);
        if (dial.marks[i] != nullptr) {
            Sprite_SetAnimation(dial.marks[i], MarkAnimation(i, mask));
        }
    }
    dial.position = static_cast<s32>(StorageBox_GetMarkingDialRotation(display->view) & 7);
    for (u32 i = 0; i < 6; i++) {
        const u32 button = Wrap(dial.position + static_cast<s32>(i), BOX_DIAL_MARKS);
        // Slot 6 - i takes 6 * (6 - i) frames after a delay of 6 * i, so all six buttons arrive
        // together after 36. Mover i carries the button i places past the position, whereas
        // StartMarkTurn numbers movers by button; the build's movers must have ended before a
        // turn, or two movers could drive one sprite.
        StartMover(dial, i, dial.marks[button], 0, 6 - i, 6 * i);
    }
}

void DrawBoxNames(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (dial.namesAdded == 0 || dial.name == nullptr) {
        return;
    }
    const BoxStorage *boxes = StorageBox_GetBoxStorage(display->view);
    Window_FillColor(&dial.names, 0);
    for (u32 slot = 1; slot <= 6; slot++) {
        // Must agree with the wheel's own order: slot 1 names the box three past the reference,
        // slot 4 the reference itself, slot 6 the box two before it.
        const u32 box = StorageBox_WrapBox(static_cast<s32>(StorageBox_GetDialPosition(display->view)) + 3
            - static_cast<s32>(slot - 1));
        BoxStorage_GetBoxName(boxes, static_cast<s32>(box), dial.name);
        const NameRect &r = kNameRects[slot - 1];
        Window_FillRectWithColor(&dial.names, 0, r.x, r.y, kNameWidth, kNameHeight);
        TextPrinter_AddWithColors(&dial.names, 0, dial.name, r.x + 4u, r.y + 2u, TEXT_PRINTER_INSTANT_NO_COPY,
            kNameColours, nullptr);
    }
    Window_LoadPixels(&dial.names);
    // The layer comes on only after the new pixels are loaded, so the names from before a turn do
    // not flash up.
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 1);
}

// A turn's end state: every ring sprite travels from its slot to the new
// one; those leaving go off the end the turn runs to, those entering come
// from the other.
void StartBoxTurn(BoxDisplay *display, s32 s)
{
    BoxDial &dial = display->dial;
    const u32 n = static_cast<u32>(s < 0 ? -s : s);
    const u32 reference = StorageBox_GetDialPosition(display->view);
    // The view's position has already moved by s when a turn starts, so the box shown before it is
    // found by going back. Calling this ahead of the view's change would render the wrong boxes.
    const u32 before = StorageBox_WrapBox(static_cast<s32>(reference) - s);
    // At most four boxes are rendered, the size of lastRendered, which is also how many ring
    // sprites are hidden; a fifth would overwrite a miniature still on screen.
    for (u32 i = 0; i < n && i < sizeof dial.lastRendered; i++) {
        // Example: position 0, box 5 before the turn, s = 2. Ring indexes 9 and 8 take boxes 9 and
        // 10; the position becomes 8, so box 10 lands in slot 1, three past the new reference 7. A
        // negative s fills from index position + 6 with the boxes below.
        const s32 ring = s > 0 ? dial.position - 1 - static_cast<s32>(i) : dial.position + 6 + static_cast<s32>(i);
        const s32 box = s > 0 ? static_cast<s32>(before) + 4 + static_cast<s32>(i)
                              : static_cast<s32>(before) - 3 - static_cast<s32>(i);
        RenderMiniature(display, Wrap(ring, BOX_DIAL_RING), StorageBox_WrapBox(box));
        dial.lastRendered[i] = static_cast<u8>(Wrap(ring, BOX_DIAL_RING));
        dial.lastRenderedBox[i] = static_cast<u8>(StorageBox_WrapBox(box));
    }
    dial.entering = n;
    u32 old[BOX_DIAL_RING];
    for (u32 ring = 0; ring < BOX_DIAL_RING; ring++) {
        // The old slots have to be taken before the position changes, since RingSlot works from
        // it.
        old[ring] = RingSlot(dial, ring);
    }
    dial.position = static_cast<s32>(Wrap(dial.position - s, BOX_DIAL_RING));
    for (u32 ring = 0; ring < BOX_DIAL_RING; ring++) {
        const u32 next = RingSlot(dial, ring);
        // A positive s moves sprites to higher slots, so newcomers start at slot 0 above the
        // screen and leavers run to slot 7 below it; a negative s swaps the ends.
        const u32 from = old[ring] != 0xFF ? old[ring] : (s > 0 ? 0 : 7);
        const u32 to = next != 0xFF ? next : (s > 0 ? 7 : 0);
        if (old[ring] == 0xFF && next == 0xFF) {
            continue;
        }
        // Newcomers wait 6 frames. In a one-step turn the new sprite thus sets off just as the
        // others have covered their one slot.
        StartMover(dial, ring, dial.boxes[ring], from, to, old[ring] == 0xFF ? kMoveFramesPerSlot : 0);
    }
}

u32 MarkSlot(const BoxDial &dial, u32 button)
{
    const u32 rel = Wrap(static_cast<s32>(button) - dial.position, BOX_DIAL_MARKS);
    // The buttons run against the slots: the one at the position sits in slot 6 and the one five
    // further in slot 1. With position 6, button 1 is Wrap(-5, 8) = 3 places on and so in slot 3.
    return rel <= 5 ? 6 - rel : 0xFF;
}

void StartMarkTurn(BoxDisplay *display, s32 s)
{
    BoxDial &dial = display->dial;
    u32 old[BOX_DIAL_MARKS];
    for (u32 b = 0; b < BOX_DIAL_MARKS; b++) {
        old[b] = MarkSlot(dial, b);
    }
    // The step is added here and subtracted on the box wheel, because the buttons are numbered
    // against the slots; either way a positive s moves sprites to higher slots. From position 0
    // with s = 1, button 0 leaves slot 6 for 7 and button 6 enters slot 1 from 0.
    dial.position = static_cast<s32>(Wrap(dial.position + s, BOX_DIAL_MARKS));
    for (u32 b = 0; b < BOX_DIAL_MARKS; b++) {
        const u32 next = MarkSlot(dial, b);
        if (old[b] == 0xFF && next == 0xFF) {
            continue;
        }
        const u32 from = old[b] != 0xFF ? old[b] : (s > 0 ? 0 : 7);
        const u32 to = next != 0xFF ? next : (s > 0 ? 7 : 0);
        StartMover(dial, b, dial.marks[b], from, to, old[b] == 0xFF ? kMoveFramesPerSlot : 0);
    }
}

} // namespace

void BoxDial_Init(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    dial = BoxDial {};
    dial.exists = StorageBox_GetMode(display->view) != STORAGE_MODE_COMPARE ? 1 : 0;
    dial.mode = StorageBox_GetDialKind(display->view);
}

void BoxDial_LoadScreen(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (dial.exists == 0 || display->bgConfig == nullptr) {
        return;
    }
    // 32 by 24 tiles cover the whole lower screen, so the name rectangles are plain screen
    // coordinates.
    Window_Add(display->bgConfig, &dial.names, kSubText, 0, 0, 32, 24, 2, 0);
    Window_FillColor(&dial.names, 0);
    Window_PutAndCopy(&dial.names);
    dial.namesAdded = 1;
    dial.name = String_New(32, BOX_DISPLAY_HEAP);
    // The names stay hidden until a finished build or turn draws them.
    Display_ToggleSubLayers(DISPLAY_LAYER_BG0, 0);
    // A dial that is already open gets its body put in place directly, without a slide.
    Bg_SetOffset(display->bgConfig, kSubBody, BG_OP_SET_X, kBodyOffset[dial.mode <= 2 ? dial.mode : 0]);
}

void BoxDial_Free(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    StopMovers(dial);
    DeleteSprites(dial.boxes, BOX_DIAL_RING);
    DeleteSprites(dial.marks, BOX_DIAL_MARKS);
    // The files go after the sprites, which were made with the banks loaded from them.
    for (void *file : { dial.markCellFile, dial.markAnimFile }) {
        if (file != nullptr) {
            Heap_Free(file);
        }
    }
    if (dial.namesAdded != 0) {
        Window_Remove(&dial.names);
    }
    if (dial.name != nullptr) {
        String_Free(dial.name);
    }
    // Whether there is a dial outlives the reset; everything else returns to zero, so a second
    // call finds nothing to free.
    const u32 exists = dial.exists;
    dial = BoxDial {};
    dial.exists = exists;
}

void BoxDial_StartModeChange(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    const u32 m = StorageBox_GetDialKind(display->view);
    if (dial.exists == 0 || m > 2 || m == dial.mode) {
        // No frames left makes the first BoxDial_StepModeChange report the end at once.
        dial.slideFrames = 0;
        return;
    }
    HideNames(display);
    StopMovers(dial);
    DeleteSprites(dial.boxes, BOX_DIAL_RING);
    DeleteSprites(dial.marks, BOX_DIAL_MARKS);
    // Switching from the other wheel slides twice as long.
    dial.slideFrames = m != 0 && dial.mode != 0 ? 16 : 8;
    dial.offset = Bg_GetXOffset(display->bgConfig, kSubBody) * kFx;
    // From closed to the box wheel this is -96 / 8 = -12 pixels a frame; from the box wheel to the
    // marking wheel it is (88 + 96) / 16 = 11.5.
    dial.step = (kBodyOffset[m] * kFx - dial.offset) / static_cast<s32>(dial.slideFrames);
    // Set at the start of the slide, so the steps, the button lookup and the wheel build all work
    // for the new mode.
    dial.mode = m;
    // The button of the wheel being opened takes animation 1 for the slide, if it has one;
    // BoxDial_StepModeChange puts it back to 0 at the end, except in the item mode. Closing the
    // dial changes no button here.
    if (Sprite *button = const_cast<Sprite *>(BoxSprites_GetDialButton(display, m == 2 ? 1 : 0));
        m != 0 && button != nullptr && Sprite_GetAnimationCount(button) > 1) {
        Sprite_SetAnimation(button, 1);
    }
}

// Moves the body once per call and returns 1 on the call that ends the slide, so it is meant to be
// polled once a frame.
u32 BoxDial_StepModeChange(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (dial.slideFrames == 0) {
        return 1;
    }
    dial.offset += dial.step;
    dial.slideFrames--;
    // The last frame takes the exact table value, which drops what the truncated step left over.
    const s32 x = dial.slideFrames == 0 ? kBodyOffset[dial.mode] : dial.offset >> 12;
    Bg_SetOffset(display->bgConfig, kSubBody, BG_OP_SET_X, x);
    if (dial.slideFrames == 0) {
        // The face does not slide: it jumps to its new side on the last frame.
        Bg_SetOffset(display->bgConfig, kSubFace, BG_OP_SET_X, kFaceOffset[dial.mode]);
        if (Sprite *button = const_cast<Sprite *>(BoxSprites_GetDialButton(display, dial.mode == 2 ? 1 : 0));
            button != nullptr && StorageBox_GetMode(display->view) != STORAGE_MODE_ITEMS) {
            Sprite_SetAnimation(button, 0);
        }
        return 1;
    }
    return 0;
}

void BoxDial_StartWheelBuild(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (dial.exists == 0) {
        return;
    }
    // Only the current mode's wheel is made, and only if its first sprite is null, so a repeated
    // call does not build it twice. The closed mode builds nothing.
    if (dial.mode == STORAGE_DIAL_BOXES && dial.boxes[0] == nullptr) {
        CreateBoxWheel(display);
    } else if (dial.mode == STORAGE_DIAL_MARKINGS && dial.marks[0] == nullptr) {
        CreateMarkWheel(display);
    }
}

u32 BoxDial_IsWheelBuildDone(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (MoversRunning(dial)) {
        return 0;
    }
    if (dial.mode == STORAGE_DIAL_BOXES) {
        // Runs on each poll that finds the wheel at rest, so a caller should stop polling at the
        // first 1 to avoid redrawing the names.
        DrawBoxNames(display);
    }
    return 1;
}

void BoxDial_StartTurn(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    // The step is read from the view, which keeps the sign and size of the last change; 0 leaves
    // the wheel and its names as they are.
    const s32 s = StorageBox_GetDialStepDelta(display->view);
    if (dial.exists == 0 || s == 0) {
        return;
    }
    if (dial.mode == STORAGE_DIAL_BOXES && dial.boxes[0] != nullptr) {
        HideNames(display);
        StartBoxTurn(display, s);
    } else if (dial.mode == STORAGE_DIAL_MARKINGS && dial.marks[0] != nullptr) {
        StartMarkTurn(display, s);
    }
}

u32 BoxDial_IsTurnDone(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    if (MoversRunning(dial)) {
        return 0;
    }
    if (dial.mode == STORAGE_DIAL_BOXES) {
        DrawBoxNames(display);
    }
    return 1;
}

void BoxDial_RefreshMarkWheel(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    const u32 mask = StorageBox_GetMarkingFilter(display->view);
    for (u32 i = 0; i < BOX_DIAL_MARKS; i++) {
        if (dial.marks[i] != nullptr) {
            Sprite_SetAnimation(dial.marks[i], MarkAnimation(i, mask));
        }
    }
}

u32 BoxDial_GetMarkAnimation(u32 button, u32 mask) { return MarkAnimation(button, mask); }

// Steps every mover once, from the V-blank task. A mover counts down its delay, then its frames,
// and clears its running flag one call after reaching the target, so a 6-frame move without delay
// keeps the polls waiting for 7 calls.
void BoxDial_Update(BoxDisplay *display)
{
    BoxDial &dial = display->dial;
    for (BoxDialMover &m : dial.movers) {
        if (m.running == 0) {
            continue;
        }
        if (m.delay > 0) {
            m.delay--;
            continue;
        }
        if (m.frames > 0) {
            m.frames--;
            m.position += m.step;
            // The last frame uses the target and not the summed steps: from slot 6 to slot 0 the
            // truncated steps add up to just under 143 and would stop on point 142.
            PlaceAtPath(m.sprite, m.frames == 0 ? m.target : m.position, m.mirrored != 0);
            continue;
        }
        m.running = 0;
    }
}
