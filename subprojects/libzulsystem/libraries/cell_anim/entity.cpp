/*
 * Puts cell and multi-cell animations behind one interface. The kind in the entity's data decides
 * how the untyped content pointer is read; ticks, frames, speeds and sequence changes then go to
 * the matching functions, and an entity of neither kind ignores them. Sequence numbers pass
 * through the entity's own list before they reach the animation bank.
 */
#include "cell_anim/entity.h"

namespace {

u32 KindOf(const Entity *entity)
{
    return entity->data != nullptr ? entity->data->kind : 0;
}

// Only data->kind tells what content points to, so Entity_Init has to be given a matching pair.
CellAnimation *AsCell(const Entity *entity)
{
    return KindOf(entity) == ENTITY_CELL_ANIMATION ? static_cast<CellAnimation *>(entity->content) : nullptr;
}

MultiCellAnimation *AsMultiCell(const Entity *entity)
{
    return KindOf(entity) == ENTITY_MULTI_CELL_ANIMATION ? static_cast<MultiCellAnimation *>(entity->content) : nullptr;
}

} // namespace

void Entity_Init(Entity *entity, void *content, const EntityData *data, const AnimBank *animBank)
{
    entity->content = content;
    entity->data = data;
    entity->animBank = animBank;
    // Recorded only: no sequence is bound to the content until Entity_SetSequence is called.
    entity->sequence = 0;
    entity->paletteTable = nullptr;
}

void Entity_SetSequence(Entity *entity, u16 index)
{
    if (entity->data == nullptr || index >= entity->data->sequenceCount) {
        return;
    }
    // The index counts in the entity's list, not in the bank: with a list of 4, 7, index 1 selects
    // bank sequence 7. The number is kept even if the bank lookup yields nothing; the content is
    // then left as it was.
    entity->sequence = entity->data->sequences[index];
    const AnimSequence *sequence = entity->animBank != nullptr ? AnimBank_GetSequence(entity->animBank, entity->sequence) : nullptr;
    if (sequence == nullptr) {
        return;
    }
    if (CellAnimation *cell = AsCell(entity)) {
        CellAnimation_SetSequence(cell, sequence);
    } else if (MultiCellAnimation *multi = AsMultiCell(entity)) {
        MultiCellAnimation_SetSequence(multi, sequence);
    }
}

void Entity_Tick(Entity *entity, s32 frames)
{
    if (CellAnimation *cell = AsCell(entity)) {
        CellAnimation_Tick(cell, frames);
    } else if (MultiCellAnimation *multi = AsMultiCell(entity)) {
        MultiCellAnimation_Tick(multi, frames);
    }
}

void Entity_SetFrame(Entity *entity, u16 index)
{
    if (CellAnimation *cell = AsCell(entity)) {
        CellAnimation_SetFrame(cell, index);
    } else if (MultiCellAnimation *multi = AsMultiCell(entity)) {
        MultiCellAnimation_SetFrame(multi, index);
    }
}

void Entity_SetSpeed(Entity *entity, s32 speed)
{
    if (CellAnimation *cell = AsCell(entity)) {
        CellAnimation_SetSpeed(cell, speed);
    } else if (MultiCellAnimation *multi = AsMultiCell(entity)) {
        MultiCellAnimation_SetSpeed(multi, speed);
    }
}

bool Entity_IsValid(const Entity *entity)
{
    // Checks the pointers only; the kind is not looked at.
    return entity->content != nullptr && entity->data != nullptr && entity->animBank != nullptr;
}

void *Entity_GetContent(const Entity *entity)
{
    u32 kind = KindOf(entity);
    return kind == ENTITY_CELL_ANIMATION || kind == ENTITY_MULTI_CELL_ANIMATION ? entity->content : nullptr;
}

void Entity_SetPaletteTable(Entity *entity, const PaletteSwapTable *table)
{
    // Only the pointer is kept, so the table must outlive its use here.
    entity->paletteTable = table;
}

void Entity_ClearPaletteTable(Entity *entity)
{
    entity->paletteTable = nullptr;
}

bool Entity_HasPaletteTable(const Entity *entity)
{
    return entity->paletteTable != nullptr;
}
