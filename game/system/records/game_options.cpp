/*
 * Packs the player's options into two bytes and turns two of them into settings other code can
 * use. The public getters and setters go through Get and Set, which find a field's bits from a
 * constant descriptor. Fields are stored as plain numbers; text speed becomes a frame delay and
 * button mode an input mode only when they are read for that purpose.
 */
#include "game/system/records/game_options.h"

#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/player_data.h"

namespace {

// The mask is unshifted: Get applies it after shifting down, and Set shifts it up into place.
struct OptionField {
    u8 byte;
    u8 shift;
    u8 mask;
};

constexpr OptionField kTextSpeed { 0, 0, 0x0F };
constexpr OptionField kSoundMode { 0, 4, 0x03 };
constexpr OptionField kBattleStyle { 0, 6, 0x01 };
constexpr OptionField kBattleScene { 0, 7, 0x01 };
constexpr OptionField kButtonMode { 1, 0, 0x03 };
constexpr OptionField kFrame { 1, 2, 0x1F };

u32 Get(const Options *options, OptionField field)
{
    return (options->bytes[field.byte] >> field.shift) & field.mask;
}

void Set(Options *options, OptionField field, u32 value)
{
    u8 &byte = options->bytes[field.byte];
    // Only the field's own bits change. A value too wide for the field keeps its low bits, so
    // frame 33 is stored as 1 and cannot spill into bit 7.
    byte = static_cast<u8>((byte & ~(field.mask << field.shift)) | ((value & field.mask) << field.shift));
}

} // namespace

Options *Options_New(u32 heapId)
{
    Options *options = static_cast<Options *>(Heap_AllocFromHead(heapId, sizeof(Options)));
    if (options != nullptr) {
        Options_Init(options);
    }
    return options;
}

void Options_Copy(const Options *source, Options *destination)
{
    *destination = *source;
}

void Options_Init(Options *options)
{
    *options = {};
    Options_SetTextSpeed(options, 1);
}

// Points into the player data, so a setter used on the result changes that record directly.
Options *SaveData_GetOptions(SaveData *save)
{
    return &SaveData_GetPlayerData(save)->options;
}

u32 Options_GetTextSpeed(const Options *options)
{
    return Get(options, kTextSpeed);
}

void Options_SetTextSpeed(Options *options, u32 value)
{
    Set(options, kTextSpeed, value);
}

u32 Options_GetSoundMode(const Options *options)
{
    return Get(options, kSoundMode);
}

void Options_SetSoundMode(Options *options, u32 value)
{
    Set(options, kSoundMode, value);
}

u32 Options_GetBattleStyle(const Options *options)
{
    return Get(options, kBattleStyle);
}

void Options_SetBattleStyle(Options *options, u32 value)
{
    Set(options, kBattleStyle, value);
}

u32 Options_GetBattleScene(const Options *options)
{
    return Get(options, kBattleScene);
}

void Options_SetBattleScene(Options *options, u32 value)
{
    Set(options, kBattleScene, value);
}

u32 Options_GetButtonMode(const Options *options)
{
    return Get(options, kButtonMode);
}

void Options_SetButtonMode(Options *options, u32 value)
{
    Set(options, kButtonMode, value);
}

u32 Options_GetFrame(const Options *options)
{
    return Get(options, kFrame);
}

void Options_SetFrame(Options *options, u32 value)
{
    Set(options, kFrame, value);
}

u32 Options_GetTextFrameDelay(const Options *options)
{
    switch (Options_GetTextSpeed(options)) {
    case 0:
        return 8;
    case 1:
        return 4;
    // The field holds 0 to 15, so speeds 2 to 15 all end up here.
    default:
        return 1;
    }
}

void Options_ApplyButtonMode(SaveData *save, u32 mode)
{
    if (save != nullptr) {
        mode = Options_GetButtonMode(SaveData_GetOptions(save));
    }
    switch (mode) {
    case 1:
        Input_SetButtonMode(INPUT_BUTTON_MODE_START_IS_X);
        break;
    case 2:
        Input_SetButtonMode(INPUT_BUTTON_MODE_L_IS_A);
        break;
    // Takes 0, the stored value 3 and any other number a caller passes without a save.
    default:
        Input_SetButtonMode(INPUT_BUTTON_MODE_NORMAL);
        break;
    }
}
