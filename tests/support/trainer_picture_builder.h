#pragma once
// Trainer pictures for tests: the five members of one class (a 64 x 64
// object in one colour, its palette, one cell, the animation sequences
// given, each frame with its user attribute word, and an empty picture
// member), which the battle graphics builder (battle_graphics_data.h)
// packs class by class and WriteTrainerPicture writes at one class's
// place; and a small sprite screen on the main engine to make a sprite on
// (with the sprite lists' default animation it reads).
#include "zul/types.h"

#include <vector>

struct PaletteData;
struct SpriteManager;
struct SpriteSystem;

namespace test {

// One trainer picture sequence: a frame's duration and user attribute.
struct TrainerFrame {
    u16 duration;
    u32 attribute;
};
using TrainerSequence = std::vector<TrainerFrame>;

// The five members of one class: a 64 x 64 object of colour 1, its
// palette (colour 1 given), one centred cell, the sequences (each played
// once) and a 4-byte picture member.
std::vector<std::vector<u8>> TrainerPictureFiles(const std::vector<TrainerSequence> &sequences, u16 colour);
// sequences[s][f]: the user attribute of frame f of sequence s, a frame
// each; the members at the class's place, the others 4 bytes.
void WriteTrainerPicture(u32 archive, u32 trainerClass, const std::vector<std::vector<u32>> &sequences);

struct TrainerPictureScreen {
    SpriteSystem *system = nullptr;
    SpriteManager *manager = nullptr;
    // Room for `pictures` pictures' resources; false when it cannot be made.
    // The display hardware's images are reset before the heaps are made
    // (the reset clears the memory they live in), so it is the caller's.
    bool SetUp(u32 heapId, u32 pictures);
    void Free();
};

} // namespace test
