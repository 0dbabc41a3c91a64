/*
 * Decodes the battle display's creature commands from the bytes in a display's command area and
 * carries them out. A handler either finishes on the spot through Done, or copies what it needs
 * into a heap record and passes that to a task which runs over later frames. Both routes free the
 * command area, so payload bytes have to be read before either is taken. Handlers that work on an
 * existing sprite first ask LacksSprite, which acknowledges the command itself when there is no
 * live one. The wild appearance creates its sprite here, while a send-out only gathers the values
 * its task will need.
 */
#include "game/battle/display/creature_sprite_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/display/battle_channel.h"
#include "game/battle/display/battle_platform.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/display/creature_entry_tasks.h"
#include "game/battle/display/display_command.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_anim.h"
#include "game/data/creature/creature_picture.h"
#include "game/data/creature/creature_stats.h"
#include "game/data/creature/nature.h"
#include "game/graphics/creature/creature_picture_load.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstdio>
#include <cstring>

namespace {

// One row per battler type. Odd types stand on side 1 and show their front, even types stand on
// side 0 and show their back, so the rows alternate between the two sides.
constexpr BattlerPosition kPositions[BATTLER_POSITION_TYPES] = {
    { 336, 112, -512, 64, 32 },
    { -80, 50, -640, 192, 224 },
    { 316, 112, -512, 40, 32 },
    { -60, 50, -100, 216, 224 },
    { 356, 120, 0, 80, 32 },
    { -100, 42, -640, 176, 224 },
};

// Indexed by ball id. Read it through BattleDisplay_GetBallColour, which does the range check.
constexpr u16 kBallColours[BATTLE_BALL_COLOURS] = { 0x0000, 0x7297, 0x3FFF, 0x7AF0, 0x7ADF, 0x53D7, 0x67F5, 0x7B2C,
    0x2B7E, 0x431F, 0x7BDD, 0x2A3F, 0x293F, 0x45CE, 0x731F, 0x7F51, 0x151E };

// Where a wild creature's platform starts: the entry x of types 0 and 1.
constexpr s16 kPlatformStartX[2] = { 336, -80 };
// Indexed by side, like the x table above, so the platform of side 1 starts at (-80, 88).
constexpr s16 kPlatformStartY[2] = { 136, 88 };
constexpr u32 kDropInFlag = 0x40;
// Pixels above its resting place at which a dropped-in creature starts. At 4 pixels a frame the
// fall takes 136 / 4 = 34 frames.
constexpr s32 kDropHeight = 136;
constexpr s16 kDropInX = 192;
// Tested in the payload word at byte 28 of the write-back command. While it is set, the party
// record's moves and PP are left alone.
constexpr u32 kTransformed = 1u << 21;
constexpr u32 kMoveTaken = 215;
constexpr u32 kGuardingAbility = 43;
constexpr u32 kIgnoringAbility = 104;
constexpr u32 kHiddenValue = 1;

// Both counters run across battles until their reset functions are called.
u32 sMissingSprites;
u32 sUnknownBalls;

// A ball id as a payload brings it (its low 16 bits): one past the colour
// table is counted and logged here, where it enters; it fades to colour 0.
u16 CheckedBall(u32 ball)
{
    // The cast drops the upper half, so 0x10004 becomes ball 4. An id past the table is returned
    // unchanged and ends up in the record as it came; the fall back to colour 0 happens in
    // BattleDisplay_GetBallColour.
    const u16 id = static_cast<u16>(ball);
    if (id >= BATTLE_BALL_COLOURS) {
        sUnknownBalls++;
        std::fprintf(stderr, "battle display: ball id %u has no colour; colour 0\n", id);
    }
    return id;
}

// Builds a little-endian value byte by byte, so the offset need not be aligned: bytes 34 12 (hex)
// give 0x1234. There is no length check; the caller's offsets must lie inside the command area.
u32 Read16(const u8 *area, u32 at)
{
    return area[at] | (area[at + 1] << 8);
}

// The low half comes first: bytes 78 56 34 12 (hex) give 0x12345678.
u32 Read32(const u8 *area, u32 at)
{
    return Read16(area, at) | (Read16(area, at + 2) << 16);
}

// Ends a command that needs no task. The command number is read out of the area for the
// acknowledgement, so the area can only be freed afterwards. Callers must not touch the payload
// once this returns.
void Done(BattleSystem *system, BattlerDisplay *display)
{
    BattleChannel_SendDone(system, display->battler, display->commandArea[0]);
    BattlerDisplay_FreeCommandArea(display);
}

// The record arrives zeroed, so members a handler does not set, such as a task's state, start at
// 0. Null when the heap has no room.
template <typename Record> Record *NewRecord()
{
    return static_cast<Record *>(BattleDisplay_NewTaskRecord(sizeof(Record)));
}

// A task record for the display's creature sprite, with whichever of the
// common members the record keeps filled from the display.
template <typename Record> Record *NewSpriteRecord(BattleSystem *system, BattlerDisplay *display)
{
    auto *r = NewRecord<Record>();
    if (r == nullptr) {
        return nullptr;
    }
    r->system = system;
    r->sprite = display->creatureSprite;
    r->battler = display->battler;
    // The requires checks are settled at compile time for each record type: a record without the
    // member simply skips the assignment. Renaming one of these members in a record therefore
    // still compiles, but leaves it at 0. The members system, sprite and battler are not optional.
    if constexpr (requires { r->display; }) {
        r->display = display;
    }
    if constexpr (requires { r->command; }) {
        r->command = display->commandArea[0];
    }
    if constexpr (requires { r->battlerType; }) {
        r->battlerType = display->battlerType;
    }
    return r;
}

// Takes over the record and frees the command area, whether or not the task starts. A null record
// is allowed and gets the command acknowledged at once, which is why several handlers skip only
// the filling when allocation fails.
void StartTask(SysTaskFunc task, void *record, BattleSystem *system, BattlerDisplay *display)
{
    BattleDisplay_StartCommandTask(system, display, task, record);
}

// When this returns true the command is already acknowledged and its area freed, so the caller has
// to return at once. A second Done would acknowledge it twice.
bool LacksSprite(BattleSystem *system, BattlerDisplay *display)
{
    return BattleDisplay_AckWithoutSprite(system, display);
}

u32 Side(const BattlerDisplay *display)
{
    return display->battlerType & 1;
}

// Payload byte 1 of commands 2-4: gender bits 0-1, shiny bit 2, form bits 3-7.
struct Appearance {
    u32 species;
    u32 gender;
    u32 shiny;
    u32 form;
    u32 personality;
};

Appearance ReadAppearance(const u8 *area)
{
    // The order follows the members of Appearance, so reordering that struct would silently swap
    // values. Byte 1 = 0x2D (binary 00101 1 01) gives form 5, shiny 1 and gender 1.
    return { Read16(area, 2), area[1] & 3u, (area[1] >> 2) & 1u, static_cast<u32>(area[1] >> 3), Read32(area, 4) };
}

// Keeps the long argument order in one place: the face goes between gender and shiny, unlike the
// order in Appearance.
void MakeTemplate(CreaturePictureSpec *spec, const Appearance &a, u32 face)
{
    CreatureSprite_MakeTemplate(spec, a.species, a.gender, face, a.shiny, a.form, a.personality);
}

// Refreshes the battle system's own copy of the battler's picture, kept apart from the sprite. The
// tiles are decoded only if a buffer exists, but the palette member and height offset are updated
// either way. Callers check the battler number before calling.
void LoadPicture(BattleSystem *system, const CreaturePictureSpec *spec, u32 battler, s32 yOffset)
{
    BattleCreaturePicture *picture = BattleSystem_GetCreaturePicture(system, battler);
    if (picture == nullptr) {
        return;
    }
    if (picture->tiles != nullptr) {
        Graphics_LoadCreaturePictureObjChars(spec->archive, spec->characterMember, BATTLE_HEAP, picture->tiles,
            spec->personality, false, BattleDisplay_FaceOf(BattleSystem_GetBattlerKind(system, battler)),
            spec->spotSpecies);
    }
    picture->member = spec->archive;
    picture->paletteMember = spec->paletteMember;
    picture->heightOffset = yOffset;
}

} // namespace

const BattlerPosition &BattleDisplay_GetBattlerPosition(u32 battlerType)
{
    // A type outside the table gets row 0 instead of reading past the end. The reference points
    // into a constant table, so it stays valid.
    return kPositions[battlerType < BATTLER_POSITION_TYPES ? battlerType : 0];
}

u16 BattleDisplay_GetBallColour(u32 ball)
{
    return ball < BATTLE_BALL_COLOURS ? kBallColours[ball] : 0;
}

u32 BattleDisplay_FaceOf(u32 battlerType)
{
    return (battlerType & 1) != 0 ? CREATURE_FACE_FRONT : CREATURE_FACE_BACK;
}

// The commands that move the creature's sprite cannot run without one.
bool BattleDisplay_AckWithoutSprite(BattleSystem *system, BattlerDisplay *display)
{
    // The null test has to come first, since the activity check needs a sprite to look at. A
    // sprite that exists but is no longer active counts as missing too.
    if (display->creatureSprite != nullptr && CreatureSprite_IsActive(display->creatureSprite)) {
        return false;
    }
    sMissingSprites++;
    Done(system, display);
    return true;
}

// Commands acknowledged without a live sprite since the last reset.
u32 BattleDisplay_GetMissingSpriteCount()
{
    return sMissingSprites;
}

void BattleDisplay_ResetMissingSpriteCount()
{
    sMissingSprites = 0;
}

u32 BattleDisplay_GetUnknownBallCount()
{
    return sUnknownBalls;
}

void BattleDisplay_ResetUnknownBallCount()
{
    sUnknownBalls = 0;
}

// Adds the sprite at y + yOffset and, for odd battler types, sets up its shadow. The result is
// null without a manager, for a battler number beyond the sprite slots, or when no sprite could be
// added. In the last case the picture copy has already been loaded. The final parameter is
// ignored.
CreatureSprite *BattleDisplay_CreateCreatureSprite(BattleSystem *system, CreatureSpriteManager *manager,
    const CreaturePictureSpec *spec, s32 x, s32 y, s32 z, s32 yOffset, s32 elevation, s32 shadowXOffset,
    u32 shadowSize, u32 battler, const CreatureSpriteFrame *motion, u32)
{
    if (manager == nullptr || battler >= CREATURE_SPRITE_SLOT_COUNT) {
        return nullptr;
    }
    LoadPicture(system, spec, battler, yOffset);
    CreatureSprite *sprite
        = CreatureSprite_AddAt(manager, spec, x, y + yOffset, z, battler, battler, motion, nullptr);
    const u32 type = BattleSystem_GetBattlerKind(system, battler);
    if (sprite != nullptr && (type & 1) != 0) {
        // Type 1 gives kind 1, type 3 gives 3 / 2 = 1 and type 5 gives 5 / 2 = 2.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_KIND, static_cast<s32>(type > 1 ? type / 2 : type));
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_SIZE, static_cast<s32>(shadowSize));
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_Y, y + 36);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_X_OFFSET, shadowXOffset);
        // Cancels the picture's own offset so that the shadow stays 36 below the ground position.
        // With y 50 and yOffset 6 the sprite is at 56 and the offset is 30, which gives 86, the
        // same as y + 36.
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_Y_OFFSET, 36 - yOffset);
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ELEVATION, elevation);
    }
    return sprite;
}

// Places the platform at its start, creates the sprite at its entry position and starts one of two
// tasks. It works without a platform or a sprite: the pointers in the record stay null and the
// task is started all the same.
void BattleDisplay_WildAppearCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    auto *r = NewRecord<WildAppearRecord>();
    if (r == nullptr) {
        Done(system, display);
        return;
    }
    const u32 type = display->battlerType;
    const u32 side = Side(display);
    const u32 face = BattleDisplay_FaceOf(type);
    BattlePlatform *platform = BattleSystem_GetPlatform(system, side);
    r->platformSprite = platform != nullptr ? platform->sprite : nullptr;
    r->platformX = kPlatformStartX[side];
    if (r->platformSprite != nullptr) {
        SpriteHandle_SetPosition(r->platformSprite, kPlatformStartX[side], kPlatformStartY[side]);
    }
    const Appearance a = ReadAppearance(area);
    CreaturePictureSpec spec {};
    // A battle without its creature sprites runs undrawn: no picture data
    // is read.
    const bool drawn = system->creatureSprites != nullptr;
    if (drawn) {
        MakeTemplate(&spec, a, face);
    }
    // Zero in an undrawn battle, which keeps the target computed below defined without reading any
    // picture data.
    const s32 yOffset
        = drawn ? static_cast<s32>(CreatureSprite_GetYOffset(a.species, a.gender, face, a.form, a.personality)) : 0;
    s8 elevation = 0;
    s8 shadowX = 0;
    u8 shadowSize = 0;
    CreatureSpriteFrame motion[CREATURE_SPRITE_FRAME_SCRIPT_LENGTH] {};
    CreatureAnim_GetElevation(display->animArchive, &elevation, a.species);
    CreatureAnim_GetShadowXOffset(display->animArchive, &shadowX, a.species);
    CreatureAnim_GetShadowSize(display->animArchive, &shadowSize, a.species);
    CreatureAnim_GetMotion(display->animArchive, motion, a.species, face);
    const BattlerPosition &at = BattleDisplay_GetBattlerPosition(type);
    CreatureSprite *sprite = BattleDisplay_CreateCreatureSprite(system, system->creatureSprites, &spec, at.entryX,
        at.y, at.z, yOffset, elevation, shadowX, shadowSize, display->battler, motion, 0);
    display->creatureSprite = sprite;
    r->sprite = sprite;
    if (sprite != nullptr && side == 1) {
        // The fade level runs from 0 to 16, so 8 to 8 holds the sprite halfway to colour 0, black.
        CreatureSprite_StartFade(sprite, 8, 8, 0, 0);
    }
    const bool dropIn = side == 1 && (BattleSystem_GetRecordFlags(system) & kDropInFlag) != 0;
    if (dropIn) {
        // Taken before the sprite is lifted, because this is the height it must land on. With y 50
        // and yOffset 0 the creature starts at 50 - 136 = -86 and its target is 50.
        const s32 y = sprite != nullptr ? CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y) : at.y + yOffset;
        if (sprite != nullptr) {
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SHADOW_SIZE, 0);
            // The record's target holds a height in this case, so the landing x is set now.
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_X, kDropInX);
            CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, y - kDropHeight);
        }
        r->target = static_cast<s16>(y);
    } else {
        // For the slide, target is an x position; for the drop-in it is a y position. The task
        // chosen below must match.
        r->target = at.homeX;
    }
    r->system = system;
    r->display = display;
    r->command = area[0];
    r->battler = display->battler;
    r->species = static_cast<u16>(a.species);
    r->form = static_cast<u8>(a.form);
    r->cryKind = static_cast<s32>(Read32(area, 8));
    r->battlerType = static_cast<s32>(type);
    r->face = static_cast<u8>(face);
    r->shiny = static_cast<u8>(a.shiny);
    StartTask(dropIn ? BattleDisplay_WildDropInTask : BattleDisplay_WildAppearTask, r, system, display);
    Sound_SetKeepPreviousCry(true);
}

namespace {

// Shared by both send-out commands. No sprite is made here; the record carries what is needed to
// make one later.
void StartSendOut(BattleSystem *system, BattlerDisplay *display, bool opening)
{
    const u8 *area = display->commandArea;
    auto *r = NewRecord<SendOutRecord>();
    if (r == nullptr) {
        Done(system, display);
        return;
    }
    const u32 type = display->battlerType;
    const Appearance a = ReadAppearance(area);
    const u32 face = BattleDisplay_FaceOf(type);
    r->system = system;
    r->display = display;
    r->species = a.species;
    r->gender = a.gender;
    r->form = a.form;
    r->personality = a.personality;
    r->shiny = static_cast<u8>(a.shiny);
    r->face = static_cast<u8>(face);
    if (system->creatureSprites != nullptr) {
        // Stays 0 when the battle has no creature sprites, so no picture data is read.
        r->yOffset = static_cast<u8>(CreatureSprite_GetYOffset(a.species, a.gender, face, a.form, a.personality));
    }
    CreatureAnim_GetElevation(display->animArchive, &r->elevation, a.species);
    CreatureAnim_GetShadowXOffset(display->animArchive, &r->shadowXOffset, a.species);
    CreatureAnim_GetShadowSize(display->animArchive, &r->shadowSize, a.species);
    BattlerDisplay_ClearCursorMemory(display);
    r->command = area[0];
    r->battler = display->battler;
    r->battlerType = static_cast<u8>(type);
    r->cryKind = static_cast<s32>(Read32(area, 8));
    r->partySlot = area[12];
    r->ball = CheckedBall(Read32(area, 16));
    // Only the later send-out has a payload this long, reaching byte 80 + 36 = 116. For the
    // opening these members keep the zeros of the new record, and those bytes must not be read.
    if (!opening) {
        r->breakOut = static_cast<u16>(Read32(area, 20));
        r->shield = static_cast<s32>(Read32(area, 76));
        std::memcpy(r->appearance, area + 80, BATTLERS_APPEARANCE_SIZE);
    }
    if (opening) {
        Sound_SetKeepPreviousCry(true);
    }
    StartTask(opening ? BattleDisplay_OpeningSendOutTask : BattleDisplay_SendOutTask, r, system, display);
}

} // namespace

void BattleDisplay_SendOutAtStartCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartSendOut(system, display, true);
}

void BattleDisplay_SendOutCommand(BattleSystem *system, BattlerDisplay *display)
{
    StartSendOut(system, display, false);
}

// The record copies the appearance table from bytes 8 to 43, because the command area is gone by
// the time the task runs.
void BattleDisplay_RecallCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (LacksSprite(system, display)) {
        return;
    }
    const u8 *area = display->commandArea;
    auto *r = NewSpriteRecord<RecallRecord>(system, display);
    if (r != nullptr) {
        r->anchorRow = area[1];
        r->ball = CheckedBall(Read16(area, 2));
        r->shield = static_cast<s32>(Read32(area, 4));
        std::memcpy(r->appearance, area + 8, BATTLERS_APPEARANCE_SIZE);
    }
    StartTask(BattleDisplay_RecallTask, r, system, display);
}

void BattleDisplay_FadeIntoBallCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (LacksSprite(system, display)) {
        return;
    }
    const u8 *area = display->commandArea;
    auto *r = NewSpriteRecord<ShrinkRecord>(system, display);
    if (r != nullptr) {
        r->rise = area[1];
        // The fade towards the ball's colour, from none (0) to full (16), begins here, before the
        // task's first frame. It is skipped if there is no record, since then no task would follow
        // it.
        CreatureSprite_StartFade(r->sprite, 0, 16, 0, BattleDisplay_GetBallColour(CheckedBall(Read16(area, 2))));
        CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_SHADOW_SIZE_FOLLOWS, 1);
    }
    StartTask(BattleDisplay_ShrinkIntoBallTask, r, system, display);
}

// A missing sprite is no error here: the command is acknowledged without adding to the missing
// count.
void BattleDisplay_DeleteCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (display->creatureSprite != nullptr) {
        CreatureSprite_Delete(display->creatureSprite);
    }
    // Forgotten, so no later command moves the freed slot.
    display->creatureSprite = nullptr;
    Done(system, display);
}

void BattleDisplay_BlinkCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (LacksSprite(system, display)) {
        return;
    }
    // A blink ends by making the sprite visible, so a hidden creature must not start one or it
    // would be revealed.
    if (CreatureSprite_GetAttribute(display->creatureSprite, CREATURE_SPRITE_HIDDEN) == kHiddenValue) {
        Done(system, display);
        return;
    }
    auto *r = NewSpriteRecord<BlinkRecord>(system, display);
    StartTask(BattleDisplay_BlinkTask, r, system, display);
}

// Flips visibility six times, three frames apart: on calls 1, 4, 7, 10, 13 and 16. Call 17 finds
// the count reached and finishes. This relies on toggles and delay starting at 0 in the zeroed
// record.
void BattleDisplay_BlinkTask(SysTask *task, void *data)
{
    auto *r = static_cast<BlinkRecord *>(data);
    constexpr u8 kToggles = 6;
    constexpr u8 kDelay = 2;
    if (r->toggles < kToggles) {
        if (r->delay == 0) {
            r->delay = kDelay;
            r->toggles++;
            const s32 hidden = CreatureSprite_GetAttribute(r->sprite, CREATURE_SPRITE_HIDDEN);
            CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_HIDDEN, hidden ^ 1);
        } else {
            r->delay--;
        }
        return;
    }
    // Six flips already return a visible sprite to visible; setting it outright also holds if
    // something else changed the flag meanwhile.
    CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_HIDDEN, 0);
    BattleDisplay_ForgetCreatureTask(r->system, task);
    // The command area was freed when the task started, so the command number comes from the
    // constant. The record is freed only after its last use here, and the task is forgotten first
    // so that the battle's cleanup no longer holds it.
    BattleChannel_SendDone(r->system, r->battler, DISPLAY_COMMAND_BLINK);
    Heap_Free(r);
    SysTask_Remove(task);
}

// Unlike the wild and send-out payloads, this one gives gender, form and shield a byte each, with
// the appearance table at bytes 12 to 47.
void BattleDisplay_FaintCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (LacksSprite(system, display)) {
        return;
    }
    const u8 *area = display->commandArea;
    auto *r = NewSpriteRecord<FaintRecord>(system, display);
    if (r != nullptr) {
        r->face = static_cast<u8>(BattleDisplay_FaceOf(display->battlerType));
        r->gender = area[1];
        r->species = static_cast<u16>(Read16(area, 2));
        r->personality = Read32(area, 4);
        r->form = area[8];
        r->shield = area[9];
        r->transformed = area[10];
        std::memcpy(r->appearance, area + 12, BATTLERS_APPEARANCE_SIZE);
    }
    StartTask(BattleDisplay_FaintTask, r, system, display);
}

// Copies the battler's state back into its party record at once, without a task. HP and status are
// always written; moves, held item, form and ability each depend on a condition in the payload. A
// slot outside the party changes nothing but is still acknowledged.
void BattleDisplay_WriteBackCreatureCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    // The low four bits are the party slot, the high four a mask of moves to keep. 0x52 means slot
    // 2 with mask 0101, so moves 0 and 2 are kept and moves 1 and 3 are written.
    const u32 slot = area[1] & 0xF;
    CreatureRecord *creature = slot < BattleSystem_GetPartyCount(system, display->battler)
        ? BattleSystem_GetPartyCreature(system, display->battler, slot)
        : nullptr;
    if (creature != nullptr) {
        if ((Read32(area, 28) & kTransformed) == 0) {
            // Slots the battle lent another move keep the creature's own.
            const u32 kept = area[1] >> 4;
            for (u32 i = 0; i < 4; i++) {
                if ((kept & (1u << i)) != 0) {
                    continue;
                }
                const u32 move = Read16(area, 14 + 2 * i);
                const u32 pp = area[22 + i];
                Creature_SetValue(creature, CREATURE_VALUE_MOVE_1 + i, &move);
                Creature_SetValue(creature, CREATURE_VALUE_PP_1 + i, &pp);
            }
        }
        // A mask with one bit per party slot; a set bit leaves that creature's held item as it is.
        if ((Read32(area, 8) & (1u << slot)) == 0) {
            const u32 item = Read16(area, 12);
            Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
        }
        const u32 hp = Read16(area, 2);
        const u32 status = Read32(area, 4);
        Creature_SetValue(creature, CREATURE_VALUE_HP, &hp);
        Creature_SetValue(creature, CREATURE_VALUE_STATUS, &status);
        // A nonzero value at byte 42 says the form at byte 32 is to be written; byte 40 does the
        // same for the ability at byte 36.
        if (Read16(area, 42) != 0) {
            const u32 form = Read16(area, 32);
            Creature_SetValue(creature, CREATURE_VALUE_FORM, &form);
        }
        if (Read16(area, 40) != 0) {
            const u32 ability = Read32(area, 36);
            Creature_SetValue(creature, CREATURE_VALUE_ABILITY, &ability);
            // Runs last, so the recalculation sees the new form as well as the new ability.
            Creature_CalcStats(creature);
        }
    }
    Done(system, display);
}

// Clears the status of the whole party, with one exception: when the move is 215, creatures with
// ability 43 keep theirs.
void BattleDisplay_CurePartyCommand(BattleSystem *system, BattlerDisplay *display)
{
    const u8 *area = display->commandArea;
    const u32 move = Read16(area, 2);
    const u32 none = 0;
    for (u32 slot = 0; slot < BattleSystem_GetPartyCount(system, display->battler); slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(system, display->battler, slot);
        if (creature == nullptr) {
            continue;
        }
        // Ability 104 in byte 1 makes every party ability read as 0, which never equals 43, so the
        // exception falls away and all are cured.
        const u32 ability
            = area[1] == kIgnoringAbility ? 0 : Creature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr);
        if (move != kMoveTaken || ability != kGuardingAbility) {
            Creature_SetValue(creature, CREATURE_VALUE_STATUS, &none);
        }
    }
    Done(system, display);
}

void BattleDisplay_ReloadCreatureSpriteCommand(BattleSystem *system, BattlerDisplay *display)
{
    if (LacksSprite(system, display)) {
        return;
    }
    const u8 *area = display->commandArea;
    const u32 type = display->battlerType;
    const u32 face = BattleDisplay_FaceOf(type);
    // This payload spreads the values over separate bytes instead of packing them into byte 1, so
    // ReadAppearance does not fit it.
    const Appearance a { Read16(area, 2), area[4], area[5], area[1], Read32(area, 8) };
    CreaturePictureSpec spec;
    MakeTemplate(&spec, a, face);
    CreatureSprite *sprite = display->creatureSprite;
    sprite->spec = spec;
    CreatureSprite_RequestReload(sprite);
    const s32 yOffset = static_cast<s32>(CreatureSprite_GetYOffset(a.species, a.gender, face, a.form, a.personality));
    // The battler number selects the picture copy, so one beyond the sprite slots reloads only the
    // sprite.
    if (display->battler < CREATURE_SPRITE_SLOT_COUNT) {
        LoadPicture(system, &spec, display->battler, yOffset);
    }
    // The new picture may have another height offset, so y is worked out afresh from the battler's
    // ground position. The sprite's x is left alone.
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_Y, yOffset + BattleDisplay_GetBattlerPosition(type).y);
    Done(system, display);
}
