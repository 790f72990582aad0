// What covers a terrain, beside its collider: the colours of its layers (grass, dry grass, earth,
// rock, snow) and how much of each shows, and what is scattered over it (grass tufts and bushes,
// models of the content or the renderer's own simple ones; undergrowth, stones, landmarks and
// woods, models only). Scene data for the desktop front end; without one a terrain is shaded
// from its renderer's colour.
#pragma once

#include "platform/core/Describe.h"
#include "platform/core/Model.h"

namespace platform {

class GroundCover : public Component {
public:
    Color grassColor{0.3f, 0.45f, 0.2f, 1};
    Color dryColor{0.62f, 0.55f, 0.32f, 1};
    Color earthColor{0.42f, 0.33f, 0.24f, 1};
    Color rockColor{0.48f, 0.46f, 0.43f, 1};
    Color snowColor{0.93f, 0.95f, 0.98f, 1};
    float dryAmount = 0.25f;   ///< 0 all green, 1 all dry grass
    float earthAmount = 0.3f;  ///< bare patches
    float snowAmount = 0;      ///< 0 no snow, 1 snow wherever the ground is not too steep
    float snowLine = 0.7f;     ///< share of the terrain's height above which snow lies (with snowAmount)
    /// A ground seen close up (the menu's showcase), 0 to 1: its fine detail sampled up to a mip
    /// level sharper (the slant's mip smears it), and a finer scale of it mixed in within a few
    /// metres of the eye, where the fine one is magnified into soft blots. 0, as the levels
    /// are: neither, and no texture sample more.
    float detailSharpness = 0;
    const Model* grass = nullptr;  ///< the tuft scattered by the thousand; null: the renderer's own
    const Model* bush = nullptr;
    float grassDensity = 0.7f;               ///< tufts a square metre (at the highest quality)
    float bushDensity = 0.004f;              ///< bushes a square metre
    float bushClearRadius = 95;              ///< no bush this close to the ground's centre, where the animals run
    Color grassTint{0.38f, 0.5f, 0.22f, 1};  ///< colour of the renderer's own tufts
    // The dressing that tells one ground from another, scattered the same way (models only: a
    // layer without its model is not drawn). None of it is solid: the animals' ground is kept
    // clear of what they would seem to walk through.
    const Model* undergrowth = nullptr;  ///< a second plant among the grass (ferns, tall tussocks)
    float undergrowthDensity = 0;        ///< a square metre
    const Model* stone = nullptr;        ///< small stones, anywhere
    float stoneDensity = 0;
    const Model* landmark = nullptr;  ///< big things (termite mounds, boulders), outside `landmarkClearRadius`
    float landmarkDensity = 0;
    float landmarkClearRadius = 70;
    const Model* tree = nullptr;  ///< woods outside `treeClearRadius`, the two kinds mixed
    const Model* treeAlt = nullptr;
    float treeDensity = 0;
    float treeClearRadius = 140;

    static void describe(TypeBuilder<GroundCover>& d) {
        d.engine()
            .field("grassColor", &GroundCover::grassColor)
            .field("dryColor", &GroundCover::dryColor)
            .field("earthColor", &GroundCover::earthColor)
            .field("rockColor", &GroundCover::rockColor)
            .field("snowColor", &GroundCover::snowColor)
            .field("dryAmount", &GroundCover::dryAmount)
            .field("earthAmount", &GroundCover::earthAmount)
            .field("snowAmount", &GroundCover::snowAmount)
            .field("snowLine", &GroundCover::snowLine)
            .field("detailSharpness", &GroundCover::detailSharpness)
            .field("grass", &GroundCover::grass)
            .field("bush", &GroundCover::bush)
            .field("grassDensity", &GroundCover::grassDensity)
            .field("bushDensity", &GroundCover::bushDensity)
            .field("bushClearRadius", &GroundCover::bushClearRadius)
            .field("grassTint", &GroundCover::grassTint)
            .field("undergrowth", &GroundCover::undergrowth)
            .field("undergrowthDensity", &GroundCover::undergrowthDensity)
            .field("stone", &GroundCover::stone)
            .field("stoneDensity", &GroundCover::stoneDensity)
            .field("landmark", &GroundCover::landmark)
            .field("landmarkDensity", &GroundCover::landmarkDensity)
            .field("landmarkClearRadius", &GroundCover::landmarkClearRadius)
            .field("tree", &GroundCover::tree)
            .field("treeAlt", &GroundCover::treeAlt)
            .field("treeDensity", &GroundCover::treeDensity)
            .field("treeClearRadius", &GroundCover::treeClearRadius);
    }
};

/// A box of ground that the scattered cover (grass, bushes, undergrowth, stones) keeps out of,
/// seen from above and turned with its object: a vehicle's floor (it goes where the vehicle
/// goes), the line from a camera to what it shows. Only what is drawn is kept out: the plants
/// stay where they were scattered.
class CoverClearing : public Component {
public:
    float width = 2;   ///< across (the object's x)
    float length = 4;  ///< along (the object's z)
    Vec3 center{0, 0, 0};

    static void describe(TypeBuilder<CoverClearing>& d) {
        d.engine()
            .field("width", &CoverClearing::width)
            .field("length", &CoverClearing::length)
            .field("center", &CoverClearing::center);
    }
};

}  // namespace platform
