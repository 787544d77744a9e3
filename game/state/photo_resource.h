#pragma once
// One photo from the in-game camera: its picture, the buns the camera found in the frame,
// and the bun whose album holds it (infinity in the player's album or in none). Stored
// inside its album's file, the picture as PNG bytes.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/io/record.h"
#include "engine/render/image.h"

class Photo_Resource : public eng::Object, public eng::Record {
public:
    static constexpr double NO_BUN = std::numeric_limits<double>::infinity();

    // The picture, or none. Setting it drops the stored PNG; it is encoded again when saved.
    const std::shared_ptr<const eng::Image>& image() const { return image_; }
    void set_image(std::shared_ptr<const eng::Image> image);

    std::vector<int> identified_buns;
    // The album's bun id, or NO_BUN.
    double bun_id = NO_BUN;
    bool in_bun_album() const { return std::isfinite(bun_id); }

    bool photo_has_bun(int id) const;
    const std::vector<int>& photo_get_buns() const { return identified_buns; }

    std::string record_type() const override { return "Photo_Resource"; }
    void declare_fields(eng::RecordFields& fields) const override;

private:
    std::shared_ptr<const eng::Image> image_;
    // The PNG the picture came from or was last encoded to, so saving does not encode again.
    mutable std::shared_ptr<const std::vector<std::uint8_t>> png_;
};
