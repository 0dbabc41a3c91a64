// The geometry engine's matrices: the four matrix modes, the current
// projection, position, vector and texture matrices, their stacks, and the
// clip matrix (position x projection) that every vertex goes through.
#include "fx/fx.h"
#include "reg/reg_geometry.h"
#include "sim/g3/sim_geometry_handlers.h"

namespace SIM::G3 {

namespace {

// 1.0 with twelve fraction bits.
constexpr s32 kOne = 4096;

MtxFx44 Identity()
{
    MtxFx44 m {};
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = kOne;
    }
    return m;
}

// out = a x b, each element the wrapping sum of four rounded products.
MtxFx44 Multiply(const MtxFx44 &a, const MtxFx44 &b)
{
    MtxFx44 out;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The sum is unsigned because overflow must wrap, and signed overflow is undefined in
            // C++.
            u32 sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += static_cast<u32>(FX_Mul(a.m[i][k], b.m[k][j]));
            }
            out.m[i][j] = static_cast<s32>(sum);
        }
    }
    return out;
}

// Sets the clip matrix and its read-back registers together, so that the two cannot drift apart.
void SetClip(GeometryEngine &e, const MtxFx44 &clip)
{
    e.clip = clip;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            GeometryRegisters.clipmtx_result[i * 4 + j] = e.clip.m[i][j];
        }
    }
}

// Points are row vectors, so the position matrix stands on the left and is applied before the
// projection.
void UpdateClip(GeometryEngine &e)
{
    SetClip(e, Multiply(e.position, e.projection));
}

// HandleNormal reads this float copy, not the matrix itself, so each change to the vector matrix's
// 3x3 part has to be followed by a call. 2048 becomes 0.5. The translation row is left out, as it
// has no effect on directions.
void UpdateVectorUnit(GeometryEngine &e)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            e.vectorUnit[i][j] = static_cast<float>(e.vector.m[i][j]) / 4096.0f;
        }
    }
}

void PublishVector(GeometryEngine &e)
{
    UpdateVectorUnit(e);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            GeometryRegisters.vecmtx_result[i * 3 + j] = e.vector.m[i][j];
        }
    }
}

// After a change: clip when the projection or position matrix moved, the
// read-back image of the vector matrix in the vector modes.
void Changed(GeometryEngine &e)
{
    // The texture matrix has nothing derived from it, so that mode needs no update. Plain position
    // mode leaves the vector matrix alone and does not publish it.
    switch (e.matrixMode) {
    case MATRIX_MODE_PROJECTION:
    case MATRIX_MODE_POSITION:
        UpdateClip(e);
        break;
    case MATRIX_MODE_POSITION_VECTOR:
        UpdateClip(e);
        PublishVector(e);
        break;
    default:
        break;
    }
}

// The matrix the current mode writes; null in a mode above 3.
MtxFx44 *Current(GeometryEngine &e)
{
    // In position-vector mode this is the vector matrix only; the callers apply the same change to
    // the position matrix themselves.
    switch (e.matrixMode) {
    case MATRIX_MODE_PROJECTION:
        return &e.projection;
    case MATRIX_MODE_POSITION:
        return &e.position;
    case MATRIX_MODE_POSITION_VECTOR:
        return &e.vector;
    case MATRIX_MODE_TEXTURE:
        return &e.texture;
    default:
        return nullptr;
    }
}

// Parameters are 32-bit words from byte 8 of the record on: index 3 is read at byte 20.
s32 Param(const GeometryCommand &c, int index)
{
    return static_cast<s32>(GeometryCommand_Read32(&c, 8 + 4 * index));
}

MtxFx44 Read44(const GeometryCommand &c)
{
    MtxFx44 m;
    for (int i = 0; i < 16; ++i) {
        m.m[i / 4][i % 4] = Param(c, i);
    }
    return m;
}

// Twelve parameters fill three columns of four rows, and the last column becomes 0, 0, 0, 1.
// Parameters 9 to 11 land in row 3, the translation.
MtxFx44 Read43(const GeometryCommand &c)
{
    MtxFx44 m {};
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 3; ++col) {
            m.m[row][col] = Param(c, row * 3 + col);
        }
    }
    m.m[3][3] = kOne;
    return m;
}

// Nine parameters fill the upper left 3x3 part. Row 3 stays 0, 0, 0, 1, so multiplying by this
// matrix leaves the current translation as it is.
MtxFx44 Read33(const GeometryCommand &c)
{
    MtxFx44 m {};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            m.m[row][col] = Param(c, row * 3 + col);
        }
    }
    m.m[3][3] = kOne;
    return m;
}

void Load(GeometryEngine &e, const MtxFx44 &m)
{
    MtxFx44 *current = Current(e);
    if (current == nullptr) {
        return;
    }
    *current = m;
    // Position-vector mode loads both matrices, and this has to happen before Changed computes the
    // clip matrix from the position.
    if (e.matrixMode == MATRIX_MODE_POSITION_VECTOR) {
        e.position = m;
    }
    Changed(e);
}

// The new matrix goes on the left of the current one, so with row vectors it acts on a point
// before the transforms already there.
void MultiplyBy(GeometryEngine &e, const MtxFx44 &m)
{
    MtxFx44 *current = Current(e);
    if (current == nullptr) {
        return;
    }
    *current = Multiply(m, *current);
    if (e.matrixMode == MATRIX_MODE_POSITION_VECTOR) {
        e.position = Multiply(m, e.position);
    }
    Changed(e);
}

// Gives the same result as multiplying by a translation matrix on the left, but only row 3 can
// change, so the other rows are not computed. On an identity matrix, x = 8192 (2.0) puts 8192 into
// row 3, column 0.
void TranslateMatrix(MtxFx44 &m, s32 x, s32 y, s32 z)
{
    for (int col = 0; col < 4; ++col) {
        u32 sum = static_cast<u32>(m.m[3][col]);
        sum += static_cast<u32>(FX_Mul(x, m.m[0][col]));
        sum += static_cast<u32>(FX_Mul(y, m.m[1][col]));
        sum += static_cast<u32>(FX_Mul(z, m.m[2][col]));
        m.m[3][col] = static_cast<s32>(sum);
    }
}

// The single-entry stacks of the projection and texture matrices.
struct SingleStack {
    MtxFx44 *matrix;
    MtxFx44 *entry;
    s32 *level;
};

// Any mode other than projection yields the texture stack, so callers check UsesSingleStack first.
// The pointers lead into the engine, and writes through them change it directly.
SingleStack SingleStackOf(GeometryEngine &e)
{
    if (e.matrixMode == MATRIX_MODE_PROJECTION) {
        return { &e.projection, &e.projectionStack[0], &e.projectionLevel };
    }
    return { &e.texture, &e.textureStack[0], &e.textureLevel };
}

bool UsesPositionStack(const GeometryEngine &e)
{
    return e.matrixMode == MATRIX_MODE_POSITION || e.matrixMode == MATRIX_MODE_POSITION_VECTOR;
}

bool UsesSingleStack(const GeometryEngine &e)
{
    return e.matrixMode == MATRIX_MODE_PROJECTION || e.matrixMode == MATRIX_MODE_TEXTURE;
}

// Unlike Changed, this publishes the vector matrix in plain position mode too, because a pop or
// restore there loads both matrices.
void AfterStackChange(GeometryEngine &e)
{
    if (e.matrixMode == MATRIX_MODE_TEXTURE) {
        return;
    }
    UpdateClip(e);
    if (e.matrixMode != MATRIX_MODE_PROJECTION) {
        PublishVector(e);
    }
}

} // namespace

// The matrix mode is left as it is, and the read-back registers are not written.
void ResetMatrices(GeometryEngine &e)
{
    MtxFx44 identity = Identity();
    e.projection = e.position = e.vector = e.texture = identity;
    e.projectionStack[0] = e.textureStack[0] = identity;
    for (int i = 0; i < POSITION_STACK_SIZE; ++i) {
        e.positionStack[i] = identity;
        e.vectorStack[i] = identity;
    }
    e.projectionLevel = e.positionLevel = e.textureLevel = 0;
    // Assigned directly rather than through SetClip, which would also write the registers;
    // PublishMatrices does that.
    e.clip = Multiply(e.position, e.projection);
    UpdateVectorUnit(e);
}

void PublishMatrices(GeometryEngine &e)
{
    UpdateClip(e);
    PublishVector(e);
}

// The fourth product stands for w = 1 and adds the translation row. With an identity clip matrix,
// (4096, 0, 0) comes out as (4096, 0, 0, 4096).
void TransformByClip(const GeometryEngine &e, s32 x, s32 y, s32 z, s32 out[4])
{
    const MtxFx44 &m = e.clip;
    for (int col = 0; col < 4; ++col) {
        u32 sum = static_cast<u32>(FX_Mul(x, m.m[0][col]));
        sum += static_cast<u32>(FX_Mul(y, m.m[1][col]));
        sum += static_cast<u32>(FX_Mul(z, m.m[2][col]));
        sum += static_cast<u32>(FX_Mul(kOne, m.m[3][col]));
        out[col] = static_cast<s32>(sum);
    }
}

// Values above 3 are stored as they come. Current then returns null and neither stack test
// matches, so matrix commands do nothing until a valid mode is set.
void HandleMatrixMode(GeometryEngine &e, GeometryCommand &c)
{
    e.matrixMode = GeometryCommand_Read8(&c, 8);
}

// A product with the identity rounds nothing, so the clip matrix is the
// other factor as it stands and needs no multiply.
void HandleIdentity(GeometryEngine &e, GeometryCommand &)
{
    MtxFx44 identity = Identity();
    switch (e.matrixMode) {
    case MATRIX_MODE_PROJECTION:
        e.projection = identity;
        // With the projection now the identity, position x projection is the position matrix
        // itself.
        SetClip(e, e.position);
        break;
    case MATRIX_MODE_POSITION:
        e.position = identity;
        SetClip(e, e.projection);
        break;
    case MATRIX_MODE_POSITION_VECTOR:
        e.position = identity;
        e.vector = identity;
        SetClip(e, e.projection);
        PublishVector(e);
        break;
    case MATRIX_MODE_TEXTURE:
        e.texture = identity;
        break;
    default:
        break;
    }
}

void HandleLoadMatrix44(GeometryEngine &e, GeometryCommand &c)
{
    Load(e, Read44(c));
}

void HandleLoadMatrix43(GeometryEngine &e, GeometryCommand &c)
{
    Load(e, Read43(c));
}

void HandleMultMatrix33(GeometryEngine &e, GeometryCommand &c)
{
    MultiplyBy(e, Read33(c));
}

void HandleMultMatrix43(GeometryEngine &e, GeometryCommand &c)
{
    MultiplyBy(e, Read43(c));
}

void HandleMultMatrix44(GeometryEngine &e, GeometryCommand &c)
{
    MultiplyBy(e, Read44(c));
}

void HandleScale(GeometryEngine &e, GeometryCommand &c)
{
    // The check has to come first, since the line choosing the matrix dereferences the pointer.
    if (Current(e) == nullptr) {
        return;
    }
    // The vector matrix keeps its scale so that normals stay unit length.
    MtxFx44 &m = e.matrixMode == MATRIX_MODE_POSITION_VECTOR ? e.position : *Current(e);
    // Each factor scales a whole row, as a scale matrix on the left would: 8192 as the first
    // factor doubles row 0. Row 3 is skipped, so the translation keeps its values.
    const s32 factors[3] = { Param(c, 0), Param(c, 1), Param(c, 2) };
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            m.m[row][col] = FX_Mul(m.m[row][col], factors[row]);
        }
    }
    Changed(e);
}

void HandleTranslate(GeometryEngine &e, GeometryCommand &c)
{
    MtxFx44 *current = Current(e);
    if (current == nullptr) {
        return;
    }
    s32 x = Param(c, 0);
    s32 y = Param(c, 1);
    s32 z = Param(c, 2);
    TranslateMatrix(*current, x, y, z);
    // The vector matrix gets the translation as well, but lighting and the read-back image use
    // only its 3x3 part.
    if (e.matrixMode == MATRIX_MODE_POSITION_VECTOR) {
        TranslateMatrix(e.position, x, y, z);
    }
    Changed(e);
}

// A push onto a full stack is dropped: the handheld reports it as a stack
// error, and nothing may be written past the last entry.
void HandlePushMatrix(GeometryEngine &e, GeometryCommand &)
{
    // Both position modes push the position and vector matrices as a pair under one level. No
    // derived state needs an update, because a push changes no current matrix.
    if (UsesPositionStack(e)) {
        // The level is the next free entry, 0 to 30. The push at level 30 fills the last one and
        // leaves level 31, where further pushes are dropped.
        if (e.positionLevel < 0 || e.positionLevel >= POSITION_STACK_SIZE) {
            return;
        }
        e.positionStack[e.positionLevel] = e.position;
        e.vectorStack[e.positionLevel] = e.vector;
        e.positionLevel++;
    } else if (UsesSingleStack(e)) {
        SingleStack stack = SingleStackOf(e);
        if (*stack.level == 0) {
            *stack.entry = *stack.matrix;
            *stack.level = 1;
        }
    }
}

// A push stores at the level and then raises it, so the entry to load is the one at the lowered
// level: at level 5, a pop of 2 gives level 3 and loads entry 3.
void HandlePopMatrix(GeometryEngine &e, GeometryCommand &c)
{
    s32 count = GeometryCommand_Read8(&c, 8);
    if (UsesPositionStack(e)) {
        s32 level = e.positionLevel - count;
        // Popping more than was pushed ends at level 0 with identity matrices instead of reading
        // before the first entry.
        if (level < 0) {
            e.positionLevel = 0;
            e.position = e.vector = Identity();
        } else {
            // Level 31 (a pop of 0 on a full stack) has no entry to load.
            e.positionLevel = level;
            if (level < POSITION_STACK_SIZE) {
                e.position = e.positionStack[level];
                e.vector = e.vectorStack[level];
            }
        }
        AfterStackChange(e);
    } else if (UsesSingleStack(e)) {
        SingleStack stack = SingleStackOf(e);
        // From level 1, a pop of 1 loads the entry and a pop of 0 changes nothing. From level 0, a
        // pop of 1 gives the identity, while a pop of 0 loads the entry again.
        s32 level = *stack.level - count;
        if (level < 0) {
            *stack.level = 0;
            *stack.matrix = Identity();
        } else if (level == 0) {
            *stack.level = 0;
            *stack.matrix = *stack.entry;
        }
        AfterStackChange(e);
    }
}

// Index 31 of the position stack and index 1 of the single stacks do not
// exist; the handheld flags them as stack errors, here they change nothing.
void HandleStoreMatrix(GeometryEngine &e, GeometryCommand &c)
{
    // The index addresses an entry directly and the stack level stays put, so a store can
    // overwrite an entry that a later pop will load.
    u32 index = GeometryCommand_Read8(&c, 8);
    if (UsesPositionStack(e)) {
        if (index < static_cast<u32>(POSITION_STACK_SIZE)) {
            e.positionStack[index] = e.position;
            e.vectorStack[index] = e.vector;
        }
    } else if (UsesSingleStack(e) && index == 0) {
        SingleStack stack = SingleStackOf(e);
        *stack.entry = *stack.matrix;
    }
}

void HandleRestoreMatrix(GeometryEngine &e, GeometryCommand &c)
{
    u32 index = GeometryCommand_Read8(&c, 8);
    if (UsesPositionStack(e)) {
        if (index < static_cast<u32>(POSITION_STACK_SIZE)) {
            e.position = e.positionStack[index];
            e.vector = e.vectorStack[index];
            // The current matrices were replaced, so the clip matrix and the float copy of the
            // vector matrix must be derived again before the next vertex or normal.
            AfterStackChange(e);
        }
    } else if (UsesSingleStack(e) && index == 0) {
        SingleStack stack = SingleStackOf(e);
        *stack.matrix = *stack.entry;
        AfterStackChange(e);
    }
}

} // namespace SIM::G3
