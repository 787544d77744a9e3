#pragma once
// The bun's drawn poses on the island: a rabbit of shapes in its own colours sitting, loafing,
// flopped, splooted, standing, playing, seen from behind, peeking out of something, reading or
// writing, each a few frames (breathing, blinking, an ear flick) and a loop of them. Frames are
// pictures made on any thread (the loader's), turned into textures on the main thread. Each
// frame also says where the head is, so the node draws the accessory and hats on it.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/image.h"

class BunArt;

enum class DrawnPose { SIT, LOAF, LOAF_AWAKE, FLOP, SPLOOT, SLUG, STAND, PLAY, BACK, PEEK, READ, WRITE };

struct PoseFrame {
    eng::Image image;
    // Maps the head's own units (the portrait's) to the frame's pixels.
    eng::Transform2D head;
};

struct PoseFrames {
    DrawnPose pose = DrawnPose::SIT;
    int size = 0;  // pixels on each side of every frame
    std::vector<PoseFrame> frames;
    // The loop: frame index and seconds shown.
    std::vector<std::pair<int, double>> timeline;
    // Drawn in profile, looking to +x (the others look at the viewer).
    bool side_view = false;
    double loop_seconds() const;
    // The frame shown `t` seconds into the loop.
    int frame_at(double t) const;
};

class BunPoseArt {
public:
    static const std::vector<std::pair<const char*, DrawnPose>>& names();
    static bool parse(const std::string& name, DrawnPose* out);
    static const char* name(DrawnPose pose);
    static bool is_side_view(DrawnPose pose);

    // Every frame of the pose for a bun of this art, `size` pixels square. Any thread.
    static PoseFrames render(const BunArt& art, bool lop, DrawnPose pose, int size);
};
