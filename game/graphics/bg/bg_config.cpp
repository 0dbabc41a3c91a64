/*
 * Keeps the state of the eight BG layers and writes it to the display registers. Offsets,
 * rotation, scale and centre live in BgConfig, while priority, mosaic and the base blocks live in
 * the control register, which is read back when one field changes. Immediate calls change the
 * stored state and write at once; scheduled calls change it and set a mask bit for
 * Bg_RunScheduledUpdates to work off. Bg_InitLayer has to come first for a layer, since the type
 * it stores decides which registers later calls write.
 */
#include "game/graphics/bg/bg_config.h"

#include "fx/fx_mtx.h"
#include "game/graphics/bg/bg_config_internal.h"
#include "game/graphics/display.h"
#include "game/system/numbers/math_util.h"
#include "gx/gx_display.h"
#include "mi/mi_memory.h"

#include <cstring>

using namespace bg_detail;

namespace {

constexpr u16 kKeptControlBits = BGCNT_PRIORITY_MASK | BGCNT_MOSAIC;

constexpr s32 kScaleOne = 4096;

EngineRegisters &Engine(u32 layer)
{
    return IsMainLayer(layer) ? DisplayRegisters.main : DisplayRegisters.sub;
}

// Layer 6, for example, is BG2 of the sub engine, as 6 & 3 = 2.
u16 &Control(u32 layer)
{
    return Engine(layer).bgcnt[layer & 3];
}

// Layers 0, 1, 4 and 5 are text layers whatever their record says.
bool ScrollsAsText(const BgLayer &bg, u32 layer)
{
    return (layer & 3) < 2 || bg.type == BG_TYPE_TEXT;
}

// Adds as unsigned so that an overflow wraps round; in signed arithmetic it would be undefined.
s32 WrapAdd(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>(a) + static_cast<u32>(b));
}

s32 WrapSub(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>(a) - static_cast<u32>(b));
}

// Set, add or subtract by the op's position in its group of three.
void ApplyOp(s32 *field, u32 step, s32 value)
{
    switch (step) {
    case 0:
        *field = value;
        break;
    case 1:
        *field = WrapAdd(*field, value);
        break;
    default:
        *field = WrapSub(*field, value);
        break;
    }
}

// Ops 0-2 act on x and 3-5 on y: op 4 becomes step 1, an add to y. An op above 5 changes nothing.
void ApplyOffsetOp(BgLayer &bg, u32 op, s32 value)
{
    if (op <= BG_OP_SUB_X) {
        ApplyOp(&bg.xOffset, op, value);
    } else if (op <= BG_OP_SUB_Y) {
        ApplyOp(&bg.yOffset, op - BG_OP_SET_Y, value);
    }
}

// The register gets 9 bits per axis, so offsets wrap at 512 pixels. x = -8 and y = 16 become 0x1F8
// and 0x10, written together as 0x001001F8; the stored offsets keep their full values.
void WriteScroll(const BgLayer &bg, u32 layer)
{
    u32 x = static_cast<u32>(bg.xOffset) & 0x1FF;
    u32 y = static_cast<u32>(bg.yOffset) & 0x1FF;
    Engine(layer).bgofs[layer & 3].ofs = y << 16 | x;
}

// A layer that is not BG2 is taken as BG3, so callers must have ruled out BG0 and BG1.
void WriteAffine(const BgLayer &bg, u32 layer, const FixedMtx22 &matrix, s32 centreX, s32 centreY)
{
    EngineRegisters &engine = Engine(layer);
    BgAffineRegisters *block = (layer & 3) == 2 ? &engine.bg2 : &engine.bg3;
    GX_MakeBgAffineParams(block, &matrix, centreX, centreY, bg.xOffset, bg.yOffset);
}

// On an affine layer the identity matrix replaces the rotation and scale in the registers. The
// stored ones stay and return with the layer's next scheduled offset update.
void WriteOffsetsUnrotated(const BgLayer &bg, u32 layer)
{
    if (ScrollsAsText(bg, layer)) {
        WriteScroll(bg, layer);
        return;
    }
    FixedMtx22 identity;
    FX_Mtx22Identity(&identity);
    WriteAffine(bg, layer, identity, 0, 0);
}

// The fields of the control register that a rewrite sets anew. Priority
// and mosaic are kept from the register.
struct ControlFields {
    u32 screenSizeBits;
    u32 colorBit;
    u32 screenBase;
    u32 charBase;
    u32 bit13;
};

ControlFields ReadControl(u16 control)
{
    return {
        static_cast<u32>(control >> BGCNT_SCREEN_SIZE_SHIFT) & 3,
        (control & BGCNT_COLOR_256) != 0 ? 1u : 0u,
        static_cast<u32>(control & BGCNT_SCREEN_BASE_MASK) >> BGCNT_SCREEN_BASE_SHIFT,
        static_cast<u32>(control & BGCNT_CHAR_BASE_MASK) >> BGCNT_CHAR_BASE_SHIFT,
        (control & BGCNT_EXT_SLOT_OR_WRAP) != 0 ? 1u : 0u,
    };
}

// Reads bg.type, so the type must be set first: a layer that is not text gets the colour bit
// cleared whatever was asked. Each field is masked to its width to keep it out of its neighbours.
void WriteControl(u32 layer, const BgLayer &bg, const ControlFields &f)
{
    u16 &control = Control(layer);
    u32 colorBit = bg.type == BG_TYPE_TEXT ? f.colorBit : 0;
    control = static_cast<u16>((control & kKeptControlBits) | (f.screenSizeBits & 3) << BGCNT_SCREEN_SIZE_SHIFT
        | (f.bit13 & 1) << 13 | (f.screenBase & 31) << BGCNT_SCREEN_BASE_SHIFT | colorBit << 7
        | (f.charBase & 15) << BGCNT_CHAR_BASE_SHIFT);
}

} // namespace

BgConfig *Bg_NewConfig(u32 heapId)
{
    auto *config = static_cast<BgConfig *>(Heap_AllocFromHead(heapId, sizeof(BgConfig)));
    if (config != nullptr) {
        // Bg_InitLayer frees a layer's old buffer first and relies on finding null there on first
        // use.
        std::memset(config, 0, sizeof(BgConfig));
        config->heapId = heapId;
    }
    return config;
}

u32 Bg_GetHeapId(const BgConfig *config)
{
    return config->heapId;
}

void Bg_SetGraphicsModes(const BgGraphicsModes *modes)
{
    GX_SetGraphicsMode(modes->displayMode, modes->mainBgMode, modes->bg0Is3d);
    GX_SetSubBgMode(modes->subBgMode);
    DisplayRegisters.main.dispcnt &= ~(0x3Fu << DISPCNT_BG_CHAR_OFFSET_SHIFT);
    Display_ResetMainLayers();
    Display_ResetSubLayers();
}

void Bg_SetGraphicsModesForEngine(const BgGraphicsModes *modes, u32 engine)
{
    if (engine == 0) {
        GX_SetGraphicsMode(modes->displayMode, modes->mainBgMode, modes->bg0Is3d);
        Display_ResetMainLayers();
    } else {
        GX_SetSubBgMode(modes->subBgMode);
        Display_ResetSubLayers();
    }
}

// Template fields without a value in the row stay 0: 16-colour tiles, no mosaic, no offset. The
// clear comes last because it works on the buffer Bg_InitLayer allocates.
void Bg_InitTextLayer(BgConfig *config, const BgTextLayer &row)
{
    BgTemplate t {};
    t.bufferSize = row.bufferSize;
    t.screenSize = row.screenSize;
    t.screenBase = row.screenBase;
    t.charBase = row.charBase;
    t.priority = row.priority;
    Bg_InitLayer(config, row.layer, &t, BG_TYPE_TEXT);
    Bg_ClearTilemap(config, row.layer);
}

void Bg_InitLayer(BgConfig *config, u32 layer, const BgTemplate *bgTemplate, u32 type)
{
    if (layer >= BG_LAYER_COUNT || bgTemplate == nullptr) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    // BG0 and BG1 of an engine are text layers whatever the caller asks.
    u8 layerType = (layer & 3) < 2 || type > BG_TYPE_EXTENDED_AFFINE ? static_cast<u8>(BG_TYPE_TEXT) : static_cast<u8>(type);
    // An unknown size code falls back to 0 before SizeInfo is asked about it.
    u8 screenSize = bgTemplate->screenSize < kScreenSizeCount ? bgTemplate->screenSize : 0;

    Bg_ToggleLayer(layer, 1);

    const ScreenSizeInfo &size = SizeInfo(screenSize);
    // Stored before WriteControl and Bg_SetOffset, which both choose by it.
    bg.type = layerType;
    // The last field, bit 13, is the extended palette slot on BG0 and BG1 and the area-over
    // setting on affine layers; a text BG2 or BG3 gets 0.
    ControlFields fields {
        layerType == BG_TYPE_TEXT ? size.textBits : size.affineBits,
        bgTemplate->colorMode != 0 ? 1u : 0u,
        bgTemplate->screenBase,
        bgTemplate->charBase,
        (layer & 3) < 2 ? bgTemplate->extPaletteSlot : layerType == BG_TYPE_TEXT ? 0u : bgTemplate->areaOver,
    };
    WriteControl(layer, bg, fields);
    // WriteControl keeps the old priority and mosaic bits, so both are set separately.
    Bg_SetPriority(layer, bgTemplate->priority);
    u16 &control = Control(layer);
    control = static_cast<u16>(bgTemplate->mosaic != 0 ? control | BGCNT_MOSAIC : control & ~BGCNT_MOSAIC);

    bg.rotation = 0;
    bg.xScale = kScaleOne;
    bg.yScale = kScaleOne;
    bg.xCentre = 0;
    bg.yCentre = 0;

    // A second set-up of the layer replaces its buffer rather than losing it.
    Bg_FreeTilemapBuffer(config, layer);
    // Zeroed before the allocation, so a layer that wants no buffer, or gets none, ends with size
    // 0.
    bg.bufferSize = 0;
    bg.bufferOffset = 0;
    if (bgTemplate->bufferSize != 0) {
        bg.tilemapBuffer = Heap_AllocFromHead(config->heapId, bgTemplate->bufferSize);
        if (bg.tilemapBuffer != nullptr) {
            MIi_CpuClear16(0, bg.tilemapBuffer, bgTemplate->bufferSize);
            bg.bufferSize = bgTemplate->bufferSize;
            bg.bufferOffset = bgTemplate->bufferOffset;
        }
    }

    bg.screenSize = screenSize;
    bg.colorMode = bgTemplate->colorMode;
    // An 8 x 8 tile takes 32 bytes at 4 bits per pixel and 64 at 8.
    bg.tileSize = layerType == BG_TYPE_TEXT && bgTemplate->colorMode == 0 ? 32 : 64;

    Bg_SetOffset(config, layer, BG_OP_SET_X, bgTemplate->x);
    Bg_SetOffset(config, layer, BG_OP_SET_Y, bgTemplate->y);
}

// Starts from the register's present fields and replaces one. Bases wrap instead of being refused:
// a screen base of 33 becomes 1. An unknown attribute returns before anything is written.
void Bg_SetLayerControl(BgConfig *config, u32 layer, u32 attribute, u32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    ControlFields fields = ReadControl(Control(layer));
    switch (attribute) {
    case BG_CONTROL_COLOR_MODE:
        bg.colorMode = static_cast<u8>(value);
        fields.colorBit = value != 0 ? 1 : 0;
        break;
    case BG_CONTROL_SCREEN_BASE:
        fields.screenBase = value % 32;
        break;
    case BG_CONTROL_CHAR_BASE:
        fields.charBase = value % 16;
        break;
    default:
        return;
    }
    WriteControl(layer, bg, fields);
}

void Bg_SetPriority(u32 layer, u32 priority)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    u16 &control = Control(layer);
    control = static_cast<u16>((control & ~BGCNT_PRIORITY_MASK) | (priority & BGCNT_PRIORITY_MASK));
}

u32 Bg_GetPriority(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? Control(layer) & BGCNT_PRIORITY_MASK : 0;
}

void Bg_ToggleLayer(u32 layer, u32 show)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    u32 mask = 1u << (layer & 3);
    if (IsMainLayer(layer)) {
        Display_ToggleMainLayers(mask, show);
    } else {
        Display_ToggleSubLayers(mask, show);
    }
}

// The buffer goes back to the heap of config->heapId, where Bg_InitLayer took it from. Clearing
// the pointer keeps a later call from freeing it twice.
void Bg_FreeTilemapBuffer(BgConfig *config, u32 layer)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (bg.tilemapBuffer != nullptr) {
        Heap_FreeToHeap(config->heapId, bg.tilemapBuffer);
        bg.tilemapBuffer = nullptr;
    }
}

// The registers are written even for an op above 5, with the offsets unchanged.
void Bg_SetOffset(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    ApplyOffsetOp(bg, op, value);
    WriteOffsetsUnrotated(bg, layer);
}

s32 Bg_GetXOffset(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].xOffset : 0;
}

s32 Bg_GetYOffset(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].yOffset : 0;
}

u16 Bg_GetRotation(const BgConfig *config, u32 layer)
{
    return layer < BG_LAYER_COUNT ? config->layers[layer].rotation : 0;
}

// The matrix is not stored in the layer, so a later Bg_SetOffset or scheduled offset update
// replaces it. The offsets still come from the stored state.
void Bg_SetAffineParams(BgConfig *config, u32 layer, const FixedMtx22 *matrix, s32 centreX, s32 centreY)
{
    if (layer >= BG_LAYER_COUNT || (layer & 3) < 2 || matrix == nullptr) {
        return;
    }
    WriteAffine(config->layers[layer], layer, *matrix, centreX, centreY);
}

// Several calls before the next update add up in the stored offset and cost one register write.
void Bg_ScheduleSetOffset(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    ApplyOffsetOp(config->layers[layer], op, value);
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

// A layer that scrolls as text stores the angle without showing it, since its update writes the
// scroll register alone.
void Bg_ScheduleSetRotation(BgConfig *config, u32 layer, u32 op, u16 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    u16 &rotation = config->layers[layer].rotation;
    switch (op) {
    case BG_OP_SET_ROTATION:
        rotation = value;
        break;
    case BG_OP_ADD_ROTATION:
        rotation = static_cast<u16>(rotation + value);
        break;
    case BG_OP_SUB_ROTATION:
        rotation = static_cast<u16>(rotation - value);
        break;
    default:
        break;
    }
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

// Op 7 is step 1 of the y group: a scale of 4096 plus 2048 gives 6144, which is 1.5.
void Bg_ScheduleSetScale(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (op >= BG_OP_SET_X_SCALE && op <= BG_OP_SUB_X_SCALE) {
        ApplyOp(&bg.xScale, op - BG_OP_SET_X_SCALE, value);
    } else if (op >= BG_OP_SET_Y_SCALE && op <= BG_OP_SUB_Y_SCALE) {
        ApplyOp(&bg.yScale, op - BG_OP_SET_Y_SCALE, value);
    }
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

// The stored centre reaches the registers through scheduled updates; Bg_SetOffset writes with a
// centre of 0.
void Bg_ScheduleSetAffineCentre(BgConfig *config, u32 layer, u32 op, s32 value)
{
    if (layer >= BG_LAYER_COUNT) {
        return;
    }
    BgLayer &bg = config->layers[layer];
    if (op >= BG_OP_SET_X_CENTRE && op <= BG_OP_SUB_X_CENTRE) {
        ApplyOp(&bg.xCentre, op - BG_OP_SET_X_CENTRE, value);
    } else if (op >= BG_OP_SET_Y_CENTRE && op <= BG_OP_SUB_Y_CENTRE) {
        ApplyOp(&bg.yCentre, op - BG_OP_SET_Y_CENTRE, value);
    }
    config->scheduledOffsetMask |= static_cast<u16>(1u << layer);
}

void Bg_ScheduleTilemapCopy(BgConfig *config, u32 layer)
{
    if (layer < BG_LAYER_COUNT) {
        config->scheduledCopyMask |= static_cast<u16>(1u << layer);
    }
}

// Bit n of a mask stands for layer n, so 0x44 covers layers 2 and 6. Both masks are cleared at the
// end, so each request is carried out once.
void Bg_RunScheduledUpdates(BgConfig *config)
{
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        if ((config->scheduledOffsetMask & (1u << layer)) == 0) {
            continue;
        }
        const BgLayer &bg = config->layers[layer];
        if (ScrollsAsText(bg, layer)) {
            WriteScroll(bg, layer);
            continue;
        }
        FixedMtx22 matrix;
        Math_RotScaleMatrix2D(&matrix, bg.rotation, bg.xScale, bg.yScale, MATH_ANGLE_DEGREES);
        WriteAffine(bg, layer, matrix, bg.xCentre, bg.yCentre);
    }
    for (u32 layer = 0; layer < BG_LAYER_COUNT; layer++) {
        if ((config->scheduledCopyMask & (1u << layer)) != 0) {
            Bg_CopyTilemapToVram(config, layer);
        }
    }
    config->scheduledOffsetMask = 0;
    config->scheduledCopyMask = 0;
}
