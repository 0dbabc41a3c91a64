#pragma once
// What the particle tests share: a bump allocator over one buffer for
// managers built without a particle system (it counts the bytes taken and
// can be made to refuse), and a manager loaded from a built file.
// Header-only.
#include "game/graphics/particles/particle_manager.h"
#include "support/particle_file_builder.h"

#include <vector>

namespace test {

class ParticleArena {
public:
    static void Reset(u32 size)
    {
        State &s = Get();
        s.buffer.assign(size, 0xCD);
        s.used = 0;
        s.limit = size;
    }
    // Later allocations past this many bytes of the buffer are refused.
    static void LimitTo(size_t bytes) { Get().limit = bytes; }
    static u32 Used() { return Get().used; }
    static void *Alloc(u32 size)
    {
        State &s = Get();
        if (s.used + size > s.limit) {
            return nullptr;
        }
        void *block = s.buffer.data() + s.used;
        s.used = (s.used + size + 7) & ~7u;
        return block;
    }

private:
    struct State {
        std::vector<u8> buffer;
        u32 used = 0;
        size_t limit = 0;
    };
    static State &Get()
    {
        static State state;
        return state;
    }
};

// 20 emitters and 200 particles, ids 6-63 cycling and 5 fixed, as the game
// makes them; the file is loaded, not uploaded.
inline ParticleManager *NewLoadedManager(ParticleFileImage &file, u16 particles = 200)
{
    ParticleArena::Reset(1 << 20);
    ParticleManager *manager = ParticleManager_Create(ParticleArena::Alloc, 20, particles, 5, 6, 63);
    if (manager == nullptr
        || ParticleManager_LoadResource(manager, file.bytes.data(), static_cast<u32>(file.bytes.size())) == 0) {
        return nullptr;
    }
    return manager;
}

} // namespace test
