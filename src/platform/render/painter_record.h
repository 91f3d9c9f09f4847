#pragma once
// Internal to the painter's files: the record a deferred painter keeps of a frame. Every command is a small
// plain entry (its rows, its clip, its kind and where its operands are); the operands of each kind, and the
// points, vertices and drops they refer to, sit in flat arrays of their own. Flushing clears the arrays but
// keeps their room, so a steady frame records without allocating and nothing is freed on the drawing thread.
#include <cstdint>
#include <vector>

#include "platform/render/painter.h"

namespace Engine::Gfx {

enum RecordOp : int {
    OP_CLEAR,
    OP_FILL_RECT,
    OP_FILL_PATH,
    OP_FILL_DISC,
    OP_TRIANGLES,
    OP_IMAGE,
    OP_METABALLS,
    OP_ENABLE_DEPTH,
    OP_CLEAR_DEPTH,
    OP_SET_DEPTH_TEST,
    OP_CLEAR_DEPTH_TEST,
};

struct Painter::Command {
    int y0, y1;  // the target rows it may touch
    IRect clip;
    int op;
    uint32_t at;  // its operands' place in the store of its kind
    float value;  // a state change's value
};

struct Painter::Deferred {
    struct Fill {  // a clear, a rectangle, a disc or a path in one colour
        ColorF color;
        IRect rect;
        PointF centre;
        float radius;
        uint32_t firstPoint, pointCount, firstEnd, endCount;
    };
    struct Triangles {
        TriangleStyle style;
        int dissolve;  // in dissolves, or -1
        uint32_t firstVertex, vertexCount, firstIndex, indexCount;
    };
    struct Picture {
        const Image* image;
        Affine toPixels;
        ColorF tint;
        int dissolve;
    };
    struct Liquid {
        MetaballStyle style;
        uint32_t firstDrop, dropCount;
    };

    bool on = false;
    bool depthOn = false, depthTest = false;  // the depth state when deferral began, where the bands start
    float depthValue = 0;
    std::vector<Command> commands;
    std::vector<Fill> fills;
    std::vector<Triangles> triangles;
    std::vector<Picture> pictures;
    std::vector<Liquid> liquids;
    std::vector<Dissolve> dissolves;
    std::vector<PointF> points;
    std::vector<uint32_t> ends;  // contour ends, counted from their path's first point
    std::vector<Vertex> vertices;
    std::vector<int> indices;
    std::vector<MetaballDrop> drops;

    std::vector<std::unique_ptr<Painter>> slots;  // one band painter per rasterizer thread
    // Each band's drawing time in the last frame drawn with this many bands, and the order bands are
    // handed out in: the costliest first, so that no thread is left with a long band at the end.
    std::vector<float> bandCost;
    std::vector<int> bandOrder;

    void Clear();
    int AddDissolve(const Dissolve* d);
    PathView PathOf(const Fill& f) const;
};

// Shapes built in their own units, kept by their description and curve detail: a frame of the same sprites
// at the same scales builds nothing. The room is fixed (a table of slots and a store of points, made once):
// when it fills, it is emptied and refilled, so shapes that change every frame cost a rebuild, never an
// allocation.
struct Painter::ShapeStore {
    struct Key {
        ShapeDesc desc;
        int detail;
        bool operator==(const Key& o) const;
        size_t Hash() const;
    };
    struct Slot {
        Key key;
        uint32_t firstPoint, pointCount, firstEnd, endCount;
        bool used;
    };
    std::vector<Slot> slots;
    size_t used = 0;
    FlatPath store;  // ends counted from their shape's first point
    FlatPath built;  // a shape just built

    void Empty();
};

}  // namespace Engine::Gfx
