/*
 * Manages the four sprite slots embedded in a manager: their creation, attribute changes, fades
 * and frame scripts. Attribute ids go through a table that says which bits of a sprite to touch
 * and which rebuild to request. Setters here only change fields and raise request flags; character
 * and palette files load later, in CreatureSprite_DrawAll. An active bit marks a slot as used, and
 * a sprite pointer is simply the address of its slot. StepFrames advances frame scripts for both
 * sprites and the stand-alone player, which differ in that a sprite copies its script while the
 * player keeps a pointer.
 */
#include "game/graphics/creature/creature_sprite.h"

#include "game/graphics/creature/creature_sprite_internal.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "soft_sprite/soft_sprite.h"

#include <cstddef>
#include <cstring>
#include <initializer_list>

using namespace creature_sprite_detail;

namespace {

// What a write to an attribute makes stale: nothing, the sprite's colours or its texels on the
// canvas. ApplySideEffect turns the value into the matching request flag.
enum SideEffect : u8 {
    EFFECT_NONE,
    EFFECT_PALETTE,
    EFFECT_CHARACTERS,
};

// Where an attribute lives: `bytes` of its container at `offset`, `width`
// bits from `shift`. Width 0 marks an id without a field.
struct AttributeField {
    u16 offset;
    // At most 4, because the container is copied into a u32. A 4-byte container is read and
    // written whole even for a one-bit field.
    u8 bytes;
    u8 shift;
    u8 width;
    // Read by CreatureSprite_GetAttribute alone. Writes store the same low bits for signed and
    // unsigned fields.
    bool isSigned;
    SideEffect effect;
};

// Byte offsets from the start of CreatureSprite. For a member of a nested struct, the table adds
// the offset inside that struct to one of these.
constexpr u16 kTransform = offsetof(CreatureSprite, transform);
constexpr u16 kShadow = offsetof(CreatureSprite, shadow);
constexpr u16 kFlagWord = offsetof(CreatureSprite, flagWord);
constexpr u16 kColors = offsetof(CreatureSprite, colors);

constexpr AttributeField S16(u16 offset) { return { offset, 2, 0, 16, true, EFFECT_NONE }; }
constexpr AttributeField U16(u16 offset) { return { offset, 2, 0, 16, false, EFFECT_NONE }; }
constexpr AttributeField U8(u16 offset, SideEffect effect = EFFECT_NONE) { return { offset, 1, 0, 8, false, effect }; }
constexpr AttributeField Bits(u16 offset, u8 bytes, u8 shift, u8 width, SideEffect effect = EFFECT_NONE)
{
    return { offset, bytes, shift, width, false, effect };
}

// Indexed by CreatureSpriteAttribute, so the entries must stay in the order of that enum; an entry
// added to one alone shifts the meaning of every later id. The empty entry holds the place of
// CREATURE_SPRITE_NONE. Flag word and shadow positions repeat the bit constants in the header and
// must change with them: alpha, for example, is 5 bits from bit 2, just as
// CREATURE_SPRITE_FLAG_ALPHA_SHIFT says.
const AttributeField kAttributes[CREATURE_SPRITE_ATTRIBUTE_COUNT] = {
    S16(kTransform + offsetof(CreatureSpriteTransform, x)),
    S16(kTransform + offsetof(CreatureSpriteTransform, y)),
    { kTransform + offsetof(CreatureSpriteTransform, z), 4, 0, 32, true, EFFECT_NONE },
    S16(kTransform + offsetof(CreatureSpriteTransform, xOffset)),
    S16(kTransform + offsetof(CreatureSpriteTransform, yOffset)),
    { kTransform + offsetof(CreatureSpriteTransform, zOffset), 4, 0, 32, true, EFFECT_NONE },
    Bits(kFlagWord, 4, 0, 1),
    U16(kTransform + offsetof(CreatureSpriteTransform, rotationX)),
    U16(kTransform + offsetof(CreatureSpriteTransform, rotationY)),
    U16(kTransform + offsetof(CreatureSpriteTransform, rotationZ)),
    S16(kTransform + offsetof(CreatureSpriteTransform, centerX)),
    S16(kTransform + offsetof(CreatureSpriteTransform, centerY)),
    S16(kTransform + offsetof(CreatureSpriteTransform, scaleX)),
    S16(kTransform + offsetof(CreatureSpriteTransform, scaleY)),
    Bits(kFlagWord, 4, 1, 1),
    U8(offsetof(CreatureSprite, partialX)),
    U8(offsetof(CreatureSprite, partialY)),
    U8(offsetof(CreatureSprite, partialWidth)),
    U8(offsetof(CreatureSprite, partialHeight)),
    S16(kShadow + offsetof(CreatureSpriteShadow, x)),
    S16(kShadow + offsetof(CreatureSpriteShadow, y)),
    S16(kShadow + offsetof(CreatureSpriteShadow, xOffset)),
    S16(kShadow + offsetof(CreatureSpriteShadow, yOffset)),
    Bits(kFlagWord, 4, 2, 5),
    Bits(kColors, 4, 0, 5),
    Bits(kColors, 4, 5, 5),
    Bits(kColors, 4, 10, 5),
    Bits(kColors, 4, 15, 5),
    Bits(kColors, 4, 20, 5),
    Bits(kColors, 4, 25, 5),
    Bits(kFlagWord, 4, 12, 1, EFFECT_PALETTE),
    { offsetof(CreatureSprite, fadeColor), 4, 0, 32, false, EFFECT_PALETTE },
    U8(offsetof(CreatureSprite, fadeFraction), EFFECT_PALETTE),
    U8(offsetof(CreatureSprite, fadeTarget), EFFECT_PALETTE),
    U8(offsetof(CreatureSprite, fadeWait)),
    Bits(kFlagWord, 4, 9, 1, EFFECT_CHARACTERS),
    Bits(kFlagWord, 4, 10, 1, EFFECT_CHARACTERS),
    Bits(kFlagWord, 4, 11, 1),
    U8(offsetof(CreatureSprite, frames) + offsetof(CreatureSpriteFrameState, currentFrame)),
    {},
    Bits(kFlagWord, 4, 13, 4, EFFECT_CHARACTERS),
    { kShadow + offsetof(CreatureSpriteShadow, elevation), 1, 0, 8, true, EFFECT_NONE },
    Bits(kShadow + offsetof(CreatureSpriteShadow, flags), 1, 0, 2, EFFECT_PALETTE),
    Bits(kShadow + offsetof(CreatureSpriteShadow, flags), 1, 2, 1),
    Bits(kShadow + offsetof(CreatureSpriteShadow, flags), 1, 3, 1),
    Bits(kShadow + offsetof(CreatureSpriteShadow, flags), 1, 4, 1),
    Bits(kShadow + offsetof(CreatureSpriteShadow, flags), 1, 5, 2),
};

// Returns null for an id past the table and for the empty entry. Each attribute function goes
// through this check before it touches the sprite.
const AttributeField *FieldOf(u32 id)
{
    if (id >= CREATURE_SPRITE_ATTRIBUTE_COUNT || kAttributes[id].width == 0) {
        return nullptr;
    }
    return &kAttributes[id];
}

u32 Mask(const AttributeField &field)
{
    // Width 32 needs its own case, since shifting a 32-bit value by 32 is undefined. A width of 5
    // gives 31.
    return field.width == 32 ? 0xFFFFFFFFu : (1u << field.width) - 1;
}

u32 ReadContainer(const CreatureSprite *sprite, const AttributeField &field)
{
    const u8 *at = reinterpret_cast<const u8 *>(sprite) + field.offset;
    // Starts at zero because a 1 or 2-byte container fills only the low bytes; the upper ones must
    // not hold leftovers.
    u32 value = 0;
    std::memcpy(&value, at, field.bytes);  // little-endian host
    return value;
}

void WriteContainer(CreatureSprite *sprite, const AttributeField &field, u32 value)
{
    std::memcpy(reinterpret_cast<u8 *>(sprite) + field.offset, &value, field.bytes);
}

u32 ReadBits(const CreatureSprite *sprite, const AttributeField &field)
{
    return (ReadContainer(sprite, field) >> field.shift) & Mask(field);
}

// Replaces the field and keeps its neighbours. A value too wide for the field loses its upper bits
// instead of spilling: alpha 33 has mask 31 << 2 = 0x7C, and 33 << 2 = 0x84 leaves 0x04, so 1 is
// stored.
void WriteBits(CreatureSprite *sprite, const AttributeField &field, u32 value)
{
    u32 mask = Mask(field) << field.shift;
    u32 container = ReadContainer(sprite, field);
    WriteContainer(sprite, field, (container & ~mask) | ((value << field.shift) & mask));
}

// Only raises a flag and never clears one, so several changes before the next draw merge into one
// request.
void ApplySideEffect(CreatureSprite *sprite, SideEffect effect)
{
    if (effect == EFFECT_PALETTE) {
        sprite->paletteFlags |= CREATURE_SPRITE_RELOAD_PALETTE;
    } else if (effect == EFFECT_CHARACTERS) {
        sprite->flags |= CREATURE_SPRITE_REBUILD_CHARS;
    }
}

// Makes an entry current but leaves `position` to the caller. A null xOffset is for players
// without a sprite to move.
void LoadFrameEntry(CreatureSpriteFrameState *state, const CreatureSpriteFrame &entry, s16 *xOffset)
{
    state->currentFrame = static_cast<u8>(entry.frame);
    state->wait = entry.duration;
    if (xOffset != nullptr) {
        *xOffset = entry.xOffset;
    }
}

} // namespace

namespace creature_sprite_detail {

// Advances a script by one step. The caller must check `running` first: this function doesn't, and
// after an end at -1 it would walk on into the entries behind the terminator.
void StepFrames(CreatureSpriteFrameState *state, const CreatureSpriteFrame *script, s16 *xOffset)
{
    // An entry with duration 3 stays through three more calls and is replaced on the fourth;
    // duration 0 is replaced on the next call.
    if (state->wait != 0) {
        state->wait--;
        return;
    }
    u32 position = state->position + 1u;
    // Loop entries take no time of their own, so they are resolved here until a frame, the -1 end
    // or the end of the array is reached. The length test comes first to keep the read inside the
    // script.
    while (position < CREATURE_SPRITE_FRAME_SCRIPT_LENGTH && script[position].frame < -1) {
        const CreatureSpriteFrame &loop = script[position];
        state->loopCounters[position]++;
        // The counter includes the pass just finished. With duration 3 it jumps back at 1 and 2
        // and goes on at 3, so the entries play three times in all. Duration 0 never jumps back.
        if (state->loopCounters[position] == loop.duration || loop.duration == 0) {
            // Cleared so that an outer loop that comes back here gets the full number of passes
            // again.
            state->loopCounters[position] = 0;
            position++;
        } else {
            // Frame -2 goes to entry 0, -3 to entry 1. A target past the last entry ends the
            // script below.
            position = static_cast<u32>(-loop.frame - 2);
        }
    }
    state->position = static_cast<u8>(position);
    if (position < CREATURE_SPRITE_FRAME_SCRIPT_LENGTH && script[position].frame != -1) {
        LoadFrameEntry(state, script[position], xOffset);
    } else {
        // Every script ends on frame 0 with no x offset, whatever its last entry showed.
        state->currentFrame = 0;
        if (xOffset != nullptr) {
            *xOffset = 0;
        }
        state->running = 0;
    }
}

} // namespace creature_sprite_detail

// Allocates the manager and its three buffers from the head of the heap, and returns a manager
// whose slots are all free. On failure, whatever was allocated is given back.
CreatureSpriteManager *CreatureSprite_NewManager(u32 heapId)
{
    auto *manager = static_cast<CreatureSpriteManager *>(Heap_AllocFromHead(heapId, sizeof(CreatureSpriteManager)));
    if (manager == nullptr) {
        return nullptr;
    }
    // Zero also means no active sprites, no manager flags and VRAM addresses of 0 until the caller
    // sets them.
    std::memset(manager, 0, sizeof *manager);
    manager->heapId = heapId;
    manager->canvas = static_cast<u8 *>(Heap_AllocFromHead(heapId, CREATURE_SPRITE_CANVAS_SIZE));
    manager->palette = static_cast<u16 *>(Heap_AllocFromHead(heapId, CREATURE_SPRITE_PALETTE_SIZE));
    manager->unfadedPalette = static_cast<u16 *>(Heap_AllocFromHead(heapId, CREATURE_SPRITE_PALETTE_SIZE));
    // Checked once for all three: CreatureSprite_FreeManager skips the null ones.
    if (manager->canvas == nullptr || manager->palette == nullptr || manager->unfadedPalette == nullptr) {
        CreatureSprite_FreeManager(manager);
        return nullptr;
    }
    std::memset(manager->canvas, 0, CREATURE_SPRITE_CANVAS_SIZE);
    std::memset(manager->palette, 0, CREATURE_SPRITE_PALETTE_SIZE);
    std::memset(manager->unfadedPalette, 0, CREATURE_SPRITE_PALETTE_SIZE);
    ImageProxy_Init(&manager->imageProxy);
    PaletteProxy_Init(&manager->paletteProxy);
    manager->textureVramSize = CREATURE_SPRITE_CANVAS_SIZE;
    // Four of the six 32-byte palette slots. CreatureSprite_SetPaletteVram can raise this to all
    // 192 bytes.
    manager->paletteVramSize = 128;
    // Counted in tiles: 32 x 32 tiles of 32 bytes are the 32,768 bytes of the canvas.
    manager->canvasRecord.height = 32;
    manager->canvasRecord.width = 32;
    manager->canvasRecord.pixelFormat = G2D_PIXEL_FORMAT_16_COLORS;
    manager->canvasRecord.mapping = G2D_MAPPING_2D;
    // The records point at the manager's own buffers and copy nothing, so they are valid only as
    // long as those are.
    manager->canvasRecord.data = manager->canvas;
    manager->paletteRecord.format = G2D_PALETTE_FORMAT_16;
    manager->paletteRecord.colors = manager->palette;
    Sprite2D_SetupView();
    LoadShadowStrip(manager);
    manager->texturePending = 1;
    manager->palettePending = 1;
    return manager;
}

// Accepts null and a partly built manager. The sprites are part of the manager's block, so
// pointers from CreatureSprite_Add end with it.
void CreatureSprite_FreeManager(CreatureSpriteManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    for (void *block : { static_cast<void *>(manager->canvas), static_cast<void *>(manager->palette),
             static_cast<void *>(manager->unfadedPalette) }) {
        if (block != nullptr) {
            Heap_Free(block);
        }
    }
    Heap_Free(manager);
}

void CreatureSprite_SetTextureVram(CreatureSpriteManager *manager, u32 address, u32 size)
{
    manager->textureVramAddress = address;
    // The cut keeps the size within the canvas buffer: 40,000 becomes 32,768.
    manager->textureVramSize = size < CREATURE_SPRITE_CANVAS_SIZE ? size : CREATURE_SPRITE_CANVAS_SIZE;
}

void CreatureSprite_SetPaletteVram(CreatureSpriteManager *manager, u32 address, u32 size)
{
    manager->paletteVramAddress = address;
    manager->paletteVramSize = size < CREATURE_SPRITE_PALETTE_SIZE ? size : CREATURE_SPRITE_PALETTE_SIZE;
}

void CreatureSprite_SetKeepMatrix(CreatureSpriteManager *manager, u8 flag)
{
    manager->keepMatrix = flag;
}

void CreatureSprite_SetManagerFlags(CreatureSpriteManager *manager, u32 bits)
{
    manager->flags |= bits;
}

void CreatureSprite_ClearManagerFlags(CreatureSpriteManager *manager, u32 bits)
{
    manager->flags &= ~bits;
}

// Takes the lowest free slot. A deleted slot is handed out again, so a pointer kept after
// CreatureSprite_Delete may later refer to another sprite.
CreatureSprite *CreatureSprite_Add(CreatureSpriteManager *manager, const CreaturePictureSpec *spec, s32 x, s32 y,
    s32 z, u32 polygonId, const CreatureSpriteFrame *frameScript, CreatureSpriteCallback callback)
{
    for (u32 slot = 0; slot < CREATURE_SPRITE_SLOT_COUNT; ++slot) {
        if ((manager->sprites[slot].flags & CREATURE_SPRITE_ACTIVE) == 0) {
            return CreatureSprite_AddAt(manager, spec, x, y, z, polygonId, slot, frameScript, callback);
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// Sets up a slot from scratch at scale 1.0, visible, with alpha 31. The spec and script are
// copied, so the caller may discard them. The script isn't started: that takes
// CreatureSprite_RestartAnimation.
CreatureSprite *CreatureSprite_AddAt(CreatureSpriteManager *manager, const CreaturePictureSpec *spec, s32 x, s32 y,
    s32 z, u32 polygonId, u32 slot, const CreatureSpriteFrame *frameScript, CreatureSpriteCallback callback)
{
    if (slot >= CREATURE_SPRITE_SLOT_COUNT) {
        Debug_AssertFailed();
        return nullptr;
    }
    CreatureSprite *sprite = &manager->sprites[slot];
    if ((sprite->flags & CREATURE_SPRITE_ACTIVE) != 0) {
        Debug_AssertFailed();
    }
    std::memset(sprite, 0, sizeof *sprite);
    // The polygon id is cut to 6 bits to fit between the active bit and the rebuild bit. Id 5
    // gives 0x0A, and 0x8B with both bits set.
    sprite->flags = static_cast<u8>(CREATURE_SPRITE_ACTIVE | CREATURE_SPRITE_REBUILD_CHARS
        | (polygonId & 0x3F) << CREATURE_SPRITE_POLYGON_ID_SHIFT);
    sprite->paletteFlags = CREATURE_SPRITE_RELOAD_PALETTE;
    sprite->spec = *spec;
    // Gives CreatureSprite_RestoreSpec a valid picture even before the first
    // CreatureSprite_SaveSpec.
    sprite->savedSpec = *spec;
    sprite->transform.x = static_cast<s16>(x);
    sprite->transform.y = static_cast<s16>(y);
    sprite->transform.z = z;
    sprite->transform.scaleX = 256;
    sprite->transform.scaleY = 256;
    sprite->flagWord = 31u << CREATURE_SPRITE_FLAG_ALPHA_SHIFT;
    // Diffuse is 31 in each channel and ambient 16, five bits apiece from bit 0 up.
    sprite->colors = 31 | 31 << 5 | 31 << 10 | 16 << 15 | 16 << 20 | 16u << 25;
    sprite->shadow.x = static_cast<s16>(x);
    sprite->shadow.y = static_cast<s16>(y);
    sprite->shadow.flags = CREATURE_SHADOW_X_FOLLOWS | CREATURE_SHADOW_Y_FOLLOWS | CREATURE_SHADOW_SIZE_FOLLOWS;
    sprite->callback = callback;
    // The copy reads all ten entries, even behind an early -1, so the source array must be full
    // length. Without a script the entries stay zero: frame 0 with duration 0.
    if (frameScript != nullptr) {
        std::memcpy(sprite->frameScript, frameScript, sizeof sprite->frameScript);
    }
    return sprite;
}

// Clears just the active bit. The sprite owns no memory, and its other fields stay readable until
// the slot is set up again.
void CreatureSprite_Delete(CreatureSprite *sprite)
{
    sprite->flags &= static_cast<u8>(~CREATURE_SPRITE_ACTIVE);
}

void CreatureSprite_DeleteAll(CreatureSpriteManager *manager)
{
    for (CreatureSprite &sprite : manager->sprites) {
        CreatureSprite_Delete(&sprite);
    }
}

bool CreatureSprite_IsActive(const CreatureSprite *sprite)
{
    if (sprite == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    return (sprite->flags & CREATURE_SPRITE_ACTIVE) != 0;
}

// Unknown ids are ignored without a report, unlike in CreatureSprite_GetAttribute. The side effect
// is applied even if the value is unchanged, so repeated writes of a flip or mosaic value request
// a rebuild each time.
void CreatureSprite_SetAttribute(CreatureSprite *sprite, u32 id, s32 value)
{
    const AttributeField *field = FieldOf(id);
    if (field == nullptr) {
        return;
    }
    WriteBits(sprite, *field, static_cast<u32>(value));
    ApplySideEffect(sprite, field->effect);
}

s32 CreatureSprite_GetAttribute(const CreatureSprite *sprite, u32 id)
{
    const AttributeField *field = FieldOf(id);
    if (field == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    u32 bits = ReadBits(sprite, *field);
    // Copies the field's top bit upward. Elevation -3 is stored as 0xFD; bit 7 is set, so the
    // result is 0xFFFFFFFD, again -3. Fields of 32 bits are complete already.
    if (field->isSigned && field->width < 32 && (bits >> (field->width - 1)) != 0) {
        bits |= ~Mask(*field);
    }
    return static_cast<s32>(bits);
}

// Adds to the raw bits and wraps at the field's width, without clamping. An x of 5 plus -8 stores
// 0xFFFD, which reads back as -3, but alpha 0 plus -1 becomes 31.
void CreatureSprite_AddToAttribute(CreatureSprite *sprite, u32 id, s32 amount)
{
    const AttributeField *field = FieldOf(id);
    if (field == nullptr) {
        return;
    }
    WriteBits(sprite, *field, ReadBits(sprite, *field) + static_cast<u32>(amount));
    ApplySideEffect(sprite, field->effect);
}

// Stays in force until CREATURE_SPRITE_PARTIAL_DRAW is set to 0. The canvas is untouched, so no
// reload is requested.
void CreatureSprite_SetPartialDraw(CreatureSprite *sprite, u8 x, u8 y, u8 width, u8 height)
{
    sprite->flagWord |= CREATURE_SPRITE_FLAG_PARTIAL;
    sprite->partialX = x;
    sprite->partialY = y;
    sprite->partialWidth = width;
    sprite->partialHeight = height;
}

// Replaces a fade already under way. Unlike writes through the fade attributes, this doesn't
// request a palette reload. The delay can be set only here, as it has no attribute id.
void CreatureSprite_StartFade(CreatureSprite *sprite, u8 fraction, u8 target, u8 delay, u32 color)
{
    sprite->flagWord |= CREATURE_SPRITE_FLAG_FADING;
    sprite->fadeFraction = fraction;
    sprite->fadeTarget = target;
    sprite->fadeWait = 0;
    sprite->fadeDelay = delay;
    sprite->fadeColor = color;
}

void CreatureSprite_StartFadeAll(CreatureSpriteManager *manager, u8 fraction, u8 target, u8 delay, u32 color)
{
    for (CreatureSprite &sprite : manager->sprites) {
        if ((sprite.flags & CREATURE_SPRITE_ACTIVE) != 0) {
            CreatureSprite_StartFade(&sprite, fraction, target, delay, color);
        }
    }
}

void CreatureSprite_StopFade(CreatureSprite *sprite)
{
    sprite->flagWord &= ~CREATURE_SPRITE_FLAG_FADING;
    sprite->fadeFraction = 0;
    sprite->fadeTarget = 0;
    sprite->fadeWait = 0;
    sprite->fadeDelay = 0;
    sprite->fadeColor = 0;
    // Without this request the working palette could keep the last blended colours.
    sprite->paletteFlags |= CREATURE_SPRITE_RELOAD_PALETTE;
}

bool CreatureSprite_IsFading(const CreatureSprite *sprite)
{
    return (sprite->flagWord & CREATURE_SPRITE_FLAG_FADING) != 0;
}

// Computes (40 - row) * (1 - scale), where 40 is half the frame height. At scale 128, row 0 gives
// 40 - (0 + 20) = 20, row 40 gives 0 and row 80 gives -20; at scale 256 the result is 0 for any
// row. It uses the current scaleY and replaces yOffset, so set the scale first and call this again
// after each change of scale.
void CreatureSprite_SetScaleAnchorRow(CreatureSprite *sprite, s32 row)
{
    sprite->transform.yOffset = static_cast<s16>(40 - (row + ((sprite->transform.scaleY * (40 - row)) >> 8)));
}

// Reads ten full entries, like CreatureSprite_AddAt. Position, wait and loop counters keep their
// values, so call CreatureSprite_RestartAnimation to play the new script from its start.
void CreatureSprite_SetAnimationScript(CreatureSprite *sprite, const CreatureSpriteFrame *script)
{
    std::memcpy(sprite->frameScript, script, sizeof sprite->frameScript);
}

void CreatureSprite_RestartAnimation(CreatureSprite *sprite)
{
    CreatureSpriteFrameState &state = sprite->frames;
    state.position = 0;
    // A loop cut off halfway would otherwise start with some of its passes already counted.
    std::memset(state.loopCounters, 0, sizeof state.loopCounters);
    if (sprite->frameScript[0].frame == -1) {
        state.currentFrame = 0;
        return;
    }
    state.running = 1;
    // Shows entry 0 at once, without a loop test, so a script has to begin with a frame or -1. The
    // entry's x offset overwrites the one set through CREATURE_SPRITE_X_OFFSET.
    LoadFrameEntry(&state, sprite->frameScript[0], &sprite->transform.xOffset);
}

u8 CreatureSprite_IsAnimating(const CreatureSprite *sprite)
{
    return sprite->frames.running;
}

void CreatureSprite_RequestReload(CreatureSprite *sprite)
{
    sprite->flags |= CREATURE_SPRITE_REBUILD_CHARS;
    sprite->paletteFlags |= CREATURE_SPRITE_RELOAD_PALETTE;
}

// Points into the slot, so the contents change with CreatureSprite_RestoreSpec or when the slot is
// reused.
const CreaturePictureSpec *CreatureSprite_GetSpec(const CreatureSprite *sprite)
{
    return &sprite->spec;
}

// Keeps one level: a second save replaces the first.
void CreatureSprite_SaveSpec(CreatureSprite *sprite)
{
    sprite->savedSpec = sprite->spec;
    sprite->savedShadow = sprite->shadow;
}

void CreatureSprite_RestoreSpec(CreatureSprite *sprite)
{
    sprite->spec = sprite->savedSpec;
    sprite->shadow = sprite->savedShadow;
    // The canvas and palette may still hold the picture being replaced. The saved copy remains, so
    // it can be restored again.
    CreatureSprite_RequestReload(sprite);
}

// Keeps the script pointer, so the script must outlive the player. Entries are read one at a time,
// so it may be shorter than ten if a -1 ends it. Its x offsets are ignored.
void CreatureSprite_InitFramePlayer(CreatureSpriteFramePlayer *player, const CreatureSpriteFrame *script)
{
    std::memset(&player->state, 0, sizeof player->state);
    player->state.running = 1;
    player->script = script;
    if (script[0].frame == -1) {
        player->state.running = 0;  // an empty script ends before its first step
        return;
    }
    LoadFrameEntry(&player->state, script[0], nullptr);
}

// For a script of frame 1 with duration 2 and then -1, the calls return 1, 1, 0 and from then on
// -1.
s32 CreatureSprite_StepFramePlayer(CreatureSpriteFramePlayer *player)
{
    if (player->state.running == 0) {
        return -1;
    }
    StepFrames(&player->state, player->script, nullptr);
    return player->state.currentFrame;
}
