#pragma once
// Entities: a cell animation or a multi-cell animation played by a table
// of sequence numbers of an animation bank, with an optional palette swap
// table that the 2D renderer uses while it draws the entity. Operations on
// an entity of another content kind do nothing.
#include "cell_anim/cell_animation.h"
#include "cell_anim/multi_cell_animation.h"
#include "g2d_resource/g2d_records.h"
#include "zul/types.h"

struct PaletteSwapTable;  // the 2D renderer's

enum EntityKind : u32 {
    ENTITY_CELL_ANIMATION = 1,
    ENTITY_MULTI_CELL_ANIMATION = 2,
};

struct EntityData {
    u16 sequenceCount;
    const u16 *sequences;  // indexes of the animation bank
    u32 kind;
};

struct Entity {
    void *content;  // CellAnimation or MultiCellAnimation by the data's kind
    const EntityData *data;
    const AnimBank *animBank;
    u16 sequence;  // the current sequence number of the bank
    const PaletteSwapTable *paletteTable;
};

void Entity_Init(Entity *entity, void *content, const EntityData *data, const AnimBank *animBank);
// An index not below the data's count changes nothing.
void Entity_SetSequence(Entity *entity, u16 index);
void Entity_Tick(Entity *entity, s32 frames);
void Entity_SetFrame(Entity *entity, u16 index);
void Entity_SetSpeed(Entity *entity, s32 speed);
bool Entity_IsValid(const Entity *entity);
// Null for an unknown kind.
void *Entity_GetContent(const Entity *entity);
void Entity_SetPaletteTable(Entity *entity, const PaletteSwapTable *table);
void Entity_ClearPaletteTable(Entity *entity);
bool Entity_HasPaletteTable(const Entity *entity);
