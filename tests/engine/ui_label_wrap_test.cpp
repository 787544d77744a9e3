// A wrapped label in a box: once the box has given it a width, the box makes room for all of
// its lines, so what follows is not drawn over them.
#include <gtest/gtest.h>

#include "engine/scene/scene_tree.h"
#include "engine/ui/containers.h"
#include "engine/ui/controls.h"

using namespace eng;

TEST(LabelWrap, TheBoxMakesRoomForEveryWrappedLine) {
    SceneTree tree;
    auto* box = tree.root()->add<VBoxContainer>("Box");
    box->set_custom_minimum_size({200, 0});
    auto* label = box->add<Label>("Label", "a line long enough to need three or four lines in two hundred");
    label->set_autowrap(true);
    auto* after = box->add<Control>("After");
    after->set_custom_minimum_size({10, 10});
    for (int i = 0; i < 3; ++i) tree.iterate(1.0 / 60.0);
    float one_line = label->style().size * 1.25f;
    EXPECT_GT(label->size().y, one_line * 2);
    EXPECT_GE(after->position().y, label->position().y + label->size().y);
}
