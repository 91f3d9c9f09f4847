#pragma once
// A triangle mesh built in code (or a primitive): vertices with optional normals, texture coordinates
// and colours, and one index list per sub-mesh (each drawn with the renderer's material of the same
// slot). MeshFilter holds the mesh a MeshRenderer draws.

#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

class Mesh {
public:
    enum class PRIMITIVE { NONE, QUAD, CUBE, SPHERE, CYLINDER };
    static std::shared_ptr<Mesh> CreatePrimitive(PRIMITIVE kind);

    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    // A closed surface wound counter-clockwise seen from outside (the cube, sphere and cylinder): from
    // outside, a triangle facing away is always behind another, so it is not drawn.
    bool closed = false;
    std::vector<Vec2> uv;
    std::vector<Color> colors;

    int vertexCount() const { return static_cast<int>(vertices.size()); }
    int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
    void SetVertices(std::vector<Vec3> v) { vertices = std::move(v); }
    void SetUVs(std::vector<Vec2> v) { uv = std::move(v); }
    void SetColors(std::vector<Color> c) { colors = std::move(c); }
    // Indices three by three; indices outside the vertex list are skipped when drawing.
    void SetTriangles(std::vector<int> indices, int subMesh = 0);
    const std::vector<int>& GetTriangles(int subMesh = 0) const;
    // Every sub-mesh's indices, concatenated.
    std::vector<int> triangles() const;
    void SetSubMeshCount(int n) { subMeshes_.resize(static_cast<size_t>(std::max(0, n))); }
    // Area-weighted vertex normals from the triangles.
    void RecalculateNormals();
    void Clear();
    // Bounds of the vertices (min corner and size).
    void GetBounds(Vec3& min, Vec3& size) const;

private:
    std::vector<std::vector<int>> subMeshes_;
};

class MeshFilter : public Component {
public:
    void Serialize(Fields& f) override;
    std::shared_ptr<Mesh> mesh;
    // A primitive named in data ("CUBE", "QUAD", ...) becomes the mesh at load.
    Mesh::PRIMITIVE primitive = Mesh::PRIMITIVE::NONE;
};

}  // namespace Engine
