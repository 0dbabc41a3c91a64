#pragma once
// A trainer picture for tests: the five members of one class (a 32 x 32
// object in one colour, its palette, one cell, the animation sequences
// given, each frame with its user attribute word, and an empty picture
// member) written into a trainer-picture archive at the class's place, and
// a small sprite screen on the main engine to make its sprite on (with
// the sprite lists' default animation it reads).
#include "zul/types.h"

#include <vector>

struct PaletteData;
struct SpriteManager;
struct SpriteSystem;

namespace test {

// sequences[s][f]: the user attribute of frame f of sequence s.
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
