#pragma once
// A synthetic ground for map objects: a square of tiles with a behaviour,
// a height (and its kind) and a collision bit each, answered through a
// manager's terrain queries. Tiles outside the square have no data (0xFF,
// no height). The terrain test mirrors the field's: blocked by the
// collision bit or by a height 20.0 or more away from the position's.
// One ground is installed at a time. Header-only.
#include "game/field/objects/map_object.h"
#include "zul/types.h"

#include <cstdlib>

namespace test {

class ObjectGround {
public:
    static constexpr s32 kSize = 32;
    static constexpr s32 kTile = 0x10000;

    ObjectGround()
    {
        for (Tile &tile : tiles_) {
            tile = Tile {};
        }
    }
    ~ObjectGround()
    {
        if (sCurrent == this) {
            sCurrent = nullptr;
        }
    }
    ObjectGround(const ObjectGround &) = delete;
    ObjectGround &operator=(const ObjectGround &) = delete;

    void Install(MapObjectManager *manager)
    {
        sCurrent = this;
        MapObjectManager_SetHeightQuery(manager, Height);
        MapObjectManager_SetTerrainQueries(manager, Behavior, Blocked);
    }

    // Tiles outside the square stay without data.
    void SetBehavior(s32 x, s32 z, u32 behavior) { At(x, z).behavior = behavior; }
    // In fixed point; kind 1 plates, 2 a height area.
    void SetHeight(s32 x, s32 z, s32 height, u8 kind = 1)
    {
        At(x, z).height = height;
        At(x, z).kind = kind;
    }
    void SetBlocked(s32 x, s32 z, bool blocked = true) { At(x, z).blocked = blocked; }
    // Whether the square holds the tile's data.
    static bool Inside(s32 x, s32 z) { return x >= 0 && z >= 0 && x < kSize && z < kSize; }

private:
    struct Tile {
        u32 behavior = 0;
        s32 height = 0;
        u8 kind = 1;
        bool blocked = false;
    };

    Tile &At(s32 x, s32 z)
    {
        if (!Inside(x, z)) {
            outside_ = Tile {};
            return outside_;
        }
        return tiles_[z * kSize + x];
    }

    static u32 Behavior(FieldSystem *, s32 x, s32 z)
    {
        return sCurrent != nullptr && Inside(x, z) ? sCurrent->At(x, z).behavior : 0xFFFFFFFF;
    }

    static int Height(FieldSystem *, const FixedVec3 *position, s32 *height, u8 *kind)
    {
        const s32 x = position->x / kTile;
        const s32 z = position->z / kTile;
        if (sCurrent == nullptr || position->x < 0 || position->z < 0 || !Inside(x, z)) {
            return 0;
        }
        *height = sCurrent->At(x, z).height;
        *kind = sCurrent->At(x, z).kind;
        return 1;
    }

    static int Blocked(FieldSystem *, const FixedVec3 *position, s32 x, s32 z, s8 *heightFlag)
    {
        *heightFlag = 0;
        if (sCurrent == nullptr || !Inside(x, z)) {
            return 1;
        }
        const Tile &tile = sCurrent->At(x, z);
        const s32 difference = tile.height - position->y;
        if (std::abs(difference) >= 81920) {
            *heightFlag = difference > 0 ? 1 : -1;
            return 1;
        }
        return tile.blocked ? 1 : 0;
    }

    Tile tiles_[kSize * kSize];
    Tile outside_;
    static inline ObjectGround *sCurrent = nullptr;
};

} // namespace test
