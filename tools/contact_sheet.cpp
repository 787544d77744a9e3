// Renders every catalogue record's icon and every bun's portraits onto one PNG, headless, so
// the whole catalogue can be looked at. Also prints the data check's problems. With --poses,
// also every bun in every pose it takes on the island (first frame, with its accessory); with
// --seats, every object a bun sits at with a bun on each of its seats, seat k in pose k.
//   contact_sheet [--out FILE] [--poses FILE] [--pose-buns FIRST COUNT] [--seats FILE]
//                 [--seat-objects FIRST COUNT] [--data DIR]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/render/painter.h"
#include "engine/render/renderer.h"
#include "engine/render/text.h"
#include "game/buns/bun_pose_art.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/catalog_art.h"
#include "game/catalog/catalog_loader.h"
#include "game/catalog/item_resource.h"
#include "game/catalog/rabbit_painter.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/scene/scene_tree.h"
#include "game/buns/bun.h"
#include "game/buns/bun_poses.h"
#include "game/interactables/interaction_point.h"
#include "game/interactables/item.h"
#include "game/interactables/structure.h"
#include "game/state/globals.h"
#include "game/game_world.h"

namespace {

constexpr int MARGIN = 16;
constexpr int COLUMNS = 12;
// In pixels. The icon is centred with 14 on each side, (132 - 104) / 2, and starts 6 below the
// cell's top. The caption starts at 114, and its two lines of 15 end at 144, inside the 156.
constexpr int CELL_W = 132, CELL_H = 156, ICON = 104;
constexpr int BUN_COLUMNS = 8;
// Eight bun cells are as wide as twelve record cells (8 * 198 = 12 * 132 = 1584), so both grids
// end at the same right edge. Three small portraits stacked are as tall as the body, 3 * 40 = 120.
constexpr int BUN_W = 198, BUN_H = 170, BUN_BODY = 120, BUN_SMALL = 40;
constexpr int TITLE_H = 40;

const eng::Color PAPER = eng::Color::rgb8(244, 239, 228);
const eng::Color CELL = eng::Color::rgb8(206, 222, 200);
const eng::Color INK = eng::Color::rgb8(60, 48, 40);
const eng::Color CELL_COLOR_FOR_POSES = eng::Color::rgb8(196, 224, 176);

// One titled block of the contact sheet. The height sum and the drawing in main both walk the same
// list of these.
struct Section {
    std::string title;
    std::vector<ItemPtr> records;
};

// Rounds up, so a part-filled last row counts: 25 records in 12 columns give (25 + 11) / 12 = 3.
// No records give no rows.
int rows(std::size_t n, int columns) { return int((n + std::size_t(columns) - 1) / std::size_t(columns)); }

// Centres each wrapped line by its own measured width. Wrapping at 6 less than the width keeps
// about 3 pixels free on either side.
void caption(eng::Painter& p, const std::string& text, float x, float y, float width) {
    eng::TextStyle st;
    st.size = 13;
    st.color = INK;
    auto lines = p.fonts().wrap(text, st, width - 6);
    // Text past the second line is dropped, as the cells have room for two.
    for (std::size_t i = 0; i < lines.size() && i < 2; ++i) {
        eng::Vec2 m = p.fonts().measure(lines[i], st);
        p.text(lines[i], {x + (width - m.x) * 0.5f, y + float(i) * 15}, st);
    }
}

void title(eng::Painter& p, const std::string& text, float y) {
    eng::TextStyle st;
    st.role = eng::FontRole::DISPLAY;
    st.size = 24;
    st.color = INK;
    p.text(text, {float(MARGIN), y + 6}, st);
}

// A headless window of that size with the game's fonts, for one sheet.
struct Sheet {
    eng::Renderer renderer;
    eng::Fonts fonts;
    bool open(int width, int height, std::string* err) {
        eng::RendererOptions opt;
        opt.headless = true;
        opt.width = width;
        opt.height = height;
        // The fonts are built on the renderer, so it must start first; if it fails, the fonts are
        // not tried and err keeps the renderer's reason.
        return renderer.init(opt, err) && fonts.init(&renderer, err);
    }
    // Ends the sheet whether or not the file was written, so nothing can be drawn on it
    // afterwards. The fonts go before the renderer they were started with.
    bool save(const std::string& out, std::string* err) {
        bool ok = renderer.save_screenshot(out, err);
        fonts.shutdown();
        renderer.shutdown();
        return ok;
    }
};

// Every bun (rows) in every drawn pose (columns).
bool pose_sheet(const std::vector<std::shared_ptr<Bun_Resource>>& buns, const std::string& out, std::string* err) {
    // These replace the file's own CELL inside this function: here it is a size, outside it is a
    // colour. A frame of 96 in a cell of 104 leaves 4 pixels on each side.
    constexpr int FRAME = 96, CELL = 104, LABEL = 90;
    const auto& poses = BunPoseArt::names();
    const int width = 2 * MARGIN + LABEL + int(poses.size()) * CELL;
    const int height = 2 * MARGIN + TITLE_H + int(buns.size()) * CELL;
    Sheet sheet;
    if (!sheet.open(width, height, err)) return false;
    eng::Renderer& renderer = sheet.renderer;
    {
        // The inner block ends the painter before save shuts down the renderer and fonts it was
        // made from.
        eng::Painter p(renderer, sheet.fonts);
        renderer.begin_frame(PAPER);
        for (std::size_t k = 0; k < poses.size(); ++k)
            caption(p, poses[k].first, float(MARGIN + LABEL) + float(k) * CELL, float(MARGIN + 10), CELL);
        for (std::size_t i = 0; i < buns.size(); ++i) {
            const Bun_Resource& b = *buns[i];
            const float y = float(MARGIN + TITLE_H) + float(i) * CELL;
            caption(p, std::to_string(b.id) + " " + b.name, float(MARGIN), y + CELL * 0.4f, LABEL);
            for (std::size_t k = 0; k < poses.size(); ++k) {
                const float x = float(MARGIN + LABEL) + float(k) * CELL;
                p.rounded_rect(eng::Rect2(x + 2, y + 2, CELL - 4, CELL - 4), 8, CELL_COLOR_FOR_POSES);
                PoseFrames f = BunPoseArt::render(b.art, b.is_lop, poses[k].second, FRAME);
                // A pose without frames leaves its coloured cell empty, which shows the gap on the
                // sheet and keeps the later columns in place.
                if (f.frames.empty()) continue;
                eng::TexturePtr tex = renderer.create_texture(f.frames[0].image);
                const eng::Vec2 at{x + (CELL - FRAME) * 0.5f, y + (CELL - FRAME) * 0.5f};
                if (tex) p.texture(*tex, at);
                // The frame's head transform applies first, then the move to the cell, so the
                // accessory lands on the head as this pose holds it.
                p.set_transform(eng::Transform2D::translation(at) * f.frames[0].head);
                RabbitPainter::draw_accessory(p, b.art);
                // Without this reset the next cell's background and the next row's label would be
                // drawn shifted by this head's transform.
                p.set_transform({});
            }
        }
    }
    bool ok = sheet.save(out, err);
    if (ok) std::printf("pose sheet: %s (%d x %d)\n", out.c_str(), width, height);
    return ok;
}

// Every object buns sit at, with a bun on each seat in the pose of its index (the game draws
// the index at random), through the game's own objects and bun nodes.
bool seat_sheet(const std::string& data_dir, const std::string& out, std::size_t first, std::size_t count,
                std::string* err) {
    // Larger cells than the file's constants of the same names, and only within this function.
    constexpr int CELL_W = 300, CELL_H = 300, COLS = 7;
    // A clock set by hand and a fixed seed keep the hour and the random draws the same from run to
    // run.
    eng::ManualClock clock(0);
    clock.set_local(2026, 5, 1, 10, 0, 0);
    eng::Rng rng(1);
    GameServices services;
    services.clock = &clock;
    services.rng = &rng;
    services.user_dir = "/nonexistent/";
    services.data_dir = data_dir;
    // Declared after the clock, the generator and the services, so it is destroyed before them;
    // the Globals inside it was given pointers to the first two.
    eng::SceneTree tree;
    auto* globals = tree.root()->add<Globals>(services);
    // Only the catalogue is loaded, with no save stages. The stage is then set to DONE by hand.
    globals->load_catalogue();
    globals->set_load_stage(Globals::DONE);
    std::vector<std::shared_ptr<Item_Resource>> records;
    for (auto* list : {&globals->ItemResourceList, &globals->StructureResourceList, &globals->KeepsakeResourceList})
        for (auto& r : *list)
            if (r->num_poses > 0 && !r->is_headwear()) records.push_back(r);
    // The ocean joins last and without the test on num_poses, so code below cannot count on that
    // being above zero.
    if (globals->OceanResource) records.push_back(globals->OceanResource);
    // The minimum keeps the end iterator within the list: a first of 1000 with 60 records removes
    // all 60 and leaves an empty sheet.
    records.erase(records.begin(), records.begin() + std::ptrdiff_t(std::min(first, records.size())));
    if (records.size() > count) records.resize(count);
    const auto& buns = globals->get_bun_resource_list();
    const int rows_n = int((records.size() + COLS - 1) / COLS);
    const int width = 2 * MARGIN + COLS * CELL_W, height = 2 * MARGIN + rows_n * CELL_H;
    Sheet sheet;
    if (!sheet.open(width, height, err)) return false;
    // Base and window sizes are equal, so that one unit in the tree is one pixel and the objects
    // line up with the cells the painter draws directly.
    tree.set_base_size({float(width), float(height)});
    tree.set_window_size({float(width), float(height)});
    auto* gallery = tree.root()->add<eng::Node2D>("Gallery");
    // Runs on across objects instead of starting again at each, so neighbouring seats show
    // different buns; it wraps when the list is used up.
    std::size_t next_bun = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        auto& r = records[i];
        // The casts give both branches one type, which the conditional needs.
        Interactable* object = r->is_structure() ? static_cast<Interactable*>(new Structure(r->name))
                                                 : static_cast<Interactable*>(new Item(r->name));
        object->init_prop(r);
        gallery->add_child(object);
        // Centred across the cell, 40 above its bottom edge to clear the caption. Record 8 is in
        // column 1, row 1: x = 16 + 300 + 150 = 466, y = 16 + 300 + 260 = 576.
        object->set_position({float(MARGIN + int(i % COLS) * CELL_W + CELL_W / 2), float(MARGIN + int(i / COLS) * CELL_H + CELL_H - 40)});
        int k = 0;
        for (Interaction_Point* ip : object->get_interaction_points()) {
            auto record = buns[next_bun++ % buns.size()];
            // The name is the record's id and a pose index that wraps: id 12 with two poses and
            // three seats gives 12_0, 12_1, 12_0. The maximum avoids a modulo by zero.
            const std::string anim = std::to_string(r->id) + "_" + std::to_string(k++ % std::max(1, r->num_poses));
            auto* bun = new Bun(record->name);
            bun->set_resource(record);
            // The sheets are prepared for exactly the animation that spawn is given next, so both
            // must use the same name.
            bun->set_spritesheet_anim_maps(globals->bun_poses->prepare_sheets(record->art, record->is_lop, anim));
            bun->spawn(ip, anim, false);
        }
    }
    // Half a second of game time runs before the picture, so the new nodes have been through
    // updates when they are drawn.
    for (int f = 0; f < 30; ++f) tree.iterate(1.0 / 60);
    {
        eng::Painter p(sheet.renderer, sheet.fonts);
        sheet.renderer.begin_frame(PAPER);
        for (std::size_t i = 0; i < records.size(); ++i) {
            float x = float(MARGIN + int(i % COLS) * CELL_W), y = float(MARGIN + int(i / COLS) * CELL_H);
            p.rounded_rect(eng::Rect2(x + 3, y + 3, CELL_W - 6, CELL_H - 6), 10, CELL_COLOR_FOR_POSES);
            caption(p, std::to_string(records[i]->id) + " " + records[i]->name, x, y + CELL_H - 34, CELL_W);
        }
        // Drawn after the cells and captions, so the objects lie on top of them; a tall object may
        // reach over the cell above.
        tree.draw(p);
    }
    // queue_free only marks the gallery. The iteration of zero seconds gives the tree its chance
    // to free it while the renderer is still up, since save shuts that down.
    gallery->queue_free();
    tree.iterate(0);
    bool ok = sheet.save(out, err);
    if (ok) std::printf("seat sheet: %s (%d x %d), %zu objects\n", out.c_str(), width, height, records.size());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    std::string out = "catalog_contact_sheet.png";
    std::string poses_out, seats_out;
    std::size_t pose_first = 0, pose_count = 1000, seat_first = 0, seat_count = 1000;
    std::string data_dir = find_data_dir();
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Each option checks that its values are there. One given last without them falls through
        // to the usage text and exit code 2.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--poses" && i + 1 < argc) {
            poses_out = argv[++i];
        } else if (a == "--seats" && i + 1 < argc) {
            seats_out = argv[++i];
        } else if (a == "--seat-objects" && i + 2 < argc) {
            seat_first = std::size_t(std::atoi(argv[++i]));
            seat_count = std::size_t(std::atoi(argv[++i]));
        } else if (a == "--pose-buns" && i + 2 < argc) {
            pose_first = std::size_t(std::atoi(argv[++i]));
            pose_count = std::size_t(std::atoi(argv[++i]));
        } else if (a == "--data" && i + 1 < argc) {
            // Adds the slash so that file names can be appended directly; a DIR that already ends
            // in one just gets two.
            data_dir = std::string(argv[++i]) + "/";
        } else {
            std::printf("usage: contact_sheet [--out FILE] [--poses FILE] [--pose-buns FIRST COUNT] [--seats FILE] [--seat-objects FIRST COUNT] [--data DIR]\n");
            return a == "--help" ? 0 : 2;
        }
    }
    // The last argument 0 keeps a value the caller has already set. This must come before the
    // first renderer starts, as SDL reads these when it initialises.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 0);

    std::string err;
    load_translations(data_dir, &err);
    // The loader asks the callback whether a text key has an English text, so the translations
    // must be loaded first.
    Catalog cat = CatalogLoader::load(
        data_dir, [](const std::string& key) { return !eng::Translations::get().lookup(key, "en").empty(); });
    for (auto& p : cat.problems) std::fprintf(stderr, "%s\n", p.c_str());

    std::vector<Section> sections = {{"Structures", cat.structures.structureslist},
                                     {"Items", cat.items.itemslist},
                                     {"Plants", cat.plants.plantslist},
                                     {"Hats", cat.headwear.headwearlist},
                                     {"Keepsakes", cat.keepsakes.itemslist}};
    if (cat.ocean) sections.push_back({"Ocean", {cat.ocean}});
    const auto& buns = cat.buns.bun_resource_list;

    // Must add up exactly what the drawing below advances y by, or the last rows are cut off. A
    // section of 25 records adds 40 + 3 * 156 = 508.
    int height = MARGIN;
    for (auto& s : sections) height += TITLE_H + rows(s.records.size(), COLUMNS) * CELL_H;
    height += TITLE_H + rows(buns.size(), BUN_COLUMNS) * BUN_H + MARGIN;
    const int width = std::max(COLUMNS * CELL_W, BUN_COLUMNS * BUN_W) + 2 * MARGIN;

    eng::Renderer renderer;
    eng::RendererOptions opt;
    opt.headless = true;
    opt.width = width;
    opt.height = height;
    if (!renderer.init(opt, &err)) {
        std::fprintf(stderr, "contact_sheet: %s\n", err.c_str());
        return 1;
    }
    eng::Fonts fonts;
    if (!fonts.init(&renderer, &err)) {
        std::fprintf(stderr, "contact_sheet: %s\n", err.c_str());
        return 1;
    }
    {
        eng::Painter p(renderer, fonts);
        renderer.begin_frame(PAPER);
        float y = MARGIN;
        for (auto& s : sections) {
            title(p, s.title + " (" + std::to_string(s.records.size()) + ")", y);
            y += TITLE_H;
            for (std::size_t i = 0; i < s.records.size(); ++i) {
                const Item_Resource& r = *s.records[i];
                // Column by remainder, row by division: record 14 goes to column 2, row 1, so x =
                // 16 + 2 * 132 = 280 and cy = y + 156.
                float x = MARGIN + float(i % COLUMNS) * CELL_W;
                float cy = y + float(i / COLUMNS) * CELL_H;
                p.rounded_rect(eng::Rect2(x + 3, cy + 3, CELL_W - 6, CELL_H - 6), 10, CELL);
                CatalogArt::draw_item(p, r, eng::Rect2(x + (CELL_W - ICON) * 0.5f, cy + 6, ICON, ICON));
                // In the caption a star marks a record with light set, a tilde one with ocean_item
                // set.
                std::string marks = r.light ? " *" : "";
                if (r.ocean_item) marks += " ~";
                caption(p, std::to_string(r.id) + " " + r.name + marks, x, cy + ICON + 10, CELL_W);
            }
            y += float(rows(s.records.size(), COLUMNS)) * CELL_H;
        }
        title(p, "Buns (" + std::to_string(buns.size()) + ")", y);
        y += TITLE_H;
        for (std::size_t i = 0; i < buns.size(); ++i) {
            const Bun_Resource& b = *buns[i];
            float x = MARGIN + float(i % BUN_COLUMNS) * BUN_W;
            float cy = y + float(i / BUN_COLUMNS) * BUN_H;
            p.rounded_rect(eng::Rect2(x + 3, cy + 3, BUN_W - 6, BUN_H - 6), 10, CELL);
            CatalogArt::draw_bun(p, b, BunPose::SPECIAL, eng::Rect2(x + 8, cy + 8, BUN_BODY, BUN_BODY));
            const BunPose small[] = {BunPose::HEAD, BunPose::HAPPY, BunPose::HEAD_ALT};
            for (int k = 0; k < 3; ++k)
                CatalogArt::draw_bun(p, b, small[k],
                                     eng::Rect2(x + 18 + BUN_BODY, cy + 8 + float(k) * BUN_SMALL, BUN_SMALL, BUN_SMALL));
            caption(p, std::to_string(b.id) + " " + b.name + " (" + b.class_name() + ")", x, cy + BUN_BODY + 12, BUN_W);
        }
    }
    if (!renderer.save_screenshot(out, &err)) {
        std::fprintf(stderr, "contact_sheet: %s\n", err.c_str());
        return 1;
    }
    std::printf("contact sheet: %s (%d x %d), %zu problems\n", out.c_str(), width, height, cat.problems.size());
    // This window is closed before the optional sheets open their own, so only one renderer is up
    // at a time.
    fonts.shutdown();
    renderer.shutdown();
    std::vector<std::shared_ptr<Bun_Resource>> posed;
    // Stops at whichever comes first, the end of the buns or the count. A start past the end
    // leaves no rows, and the pose sheet then has only its column names.
    for (std::size_t i = pose_first; i < buns.size() && posed.size() < pose_count; ++i) posed.push_back(buns[i]);
    if (!poses_out.empty() && !pose_sheet(posed, poses_out, &err)) {
        std::fprintf(stderr, "contact_sheet: %s\n", err.c_str());
        return 1;
    }
    // Gets the folder, not cat: the game objects need a Globals, which loads its own catalogue.
    if (!seats_out.empty() && !seat_sheet(data_dir, seats_out, seat_first, seat_count, &err)) {
        std::fprintf(stderr, "contact_sheet: %s\n", err.c_str());
        return 1;
    }
    // Code 3 means the sheets were written but the data check found problems; 1 is a failed sheet
    // and 2 a wrong command line.
    return cat.problems.empty() ? 0 : 3;
}
