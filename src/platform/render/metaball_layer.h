#pragma once
// Marks a drop of a liquid. Every frame the drops of one liquid (same `liquid` name) are drawn together
// by the metaball pass as smooth merged blobs of the liquid's colour, instead of one by one; a sprite
// renderer on a drop is not drawn while its MetaballLayer is enabled. The first drop of a liquid (in
// hierarchy order) gives the liquid's colour, rim and sorting.

#include <string>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace Engine {

class MetaballLayer : public Component {
public:
    void Serialize(Fields& f) override;

    std::string liquid = "Water";
    Color color = Color(0.2f, 0.55f, 1.0f, 1.0f);
    float radius = 0.12f;  // world units: a lone drop is a disc of this radius (times the object's scale)
    float rimWidth = 2;    // pixels of lighter surface just inside the edge; 0 for none
    Color rimColor = Color(1, 1, 1, 0.35f);
    std::string sortingLayerName = "Liquid";
    int sortingOrder = 0;
};

}  // namespace Engine
