// The child of the crash test: starts the game's state from a save folder (the real load
// stages), reports what it found, then saves in a loop, each round with a newer state, until
// it is killed. Every record carries the round's number n, so the parent can tell an old
// record from a new one.
//
//   save_crash_child USER_DIR DATA_DIR
//
// Output lines: "loaded <problems> <values...>" once, then "start n" and "done n" per round
// ("done n" only when every write of round n succeeded).
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/platform/analytics.h"
#include "engine/platform/clock.h"
#include "engine/platform/rng.h"
#include "engine/render/image.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/game_world.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/news.h"
#include "game/state/photo_album_resource.h"
#include "game/state/run_game_save.h"
#include "game/state/settings.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"

namespace {

class CountingAnalytics : public eng::AnalyticsService {
public:
    void configure(const std::string&, const std::string&) override {}
    void set_enabled_event_submission(bool) override {}
    bool event_submission_enabled() const override { return false; }
    void add_design_event(const std::string&) override {}
    void add_resource_event(eng::ResourceFlow, const std::string&, double, const std::string&,
                            const std::string&) override {}
    void add_error_event(const std::string&, const std::string&) override {
        std::lock_guard<std::mutex> lock(mutex);
        ++errors;
    }
    std::mutex mutex;
    int errors = 0;
};

void say(const std::string& line) {
    std::string out = line + "\n";
    // Unbuffered: a line is either in the pipe or not written at all.
    if (::write(1, out.data(), out.size()) < 0) _exit(3);
}

int damaged_copies(const std::string& dir) {
    int n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->path().string().find(".corrupt") != std::string::npos) ++n;
    return n;
}

std::shared_ptr<Photo_Resource> photo(int n) {
    auto p = std::make_shared<Photo_Resource>();
    p->set_image(std::make_shared<eng::Image>(2, 2, eng::Color::rgb8(n % 256, 10, 20)));
    p->identified_buns = {n};
    return p;
}

int first_buns(const PhotoAlbum_Resource& album) {
    return album.photos.empty() || !album.photos[0] || album.photos[0]->identified_buns.empty()
               ? 0
               : album.photos[0]->identified_buns[0];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    eng::set_main_thread();
    eng::log_set_stdout(false);
    std::string user_dir = argv[1];
    std::string data_dir = argv[2];
    std::string err;
    load_translations(data_dir, &err);
    eng::Translations::get().set_locale("en");

    eng::SystemClock clock;
    eng::Rng rng(1);
    CountingAnalytics analytics;
    GameServices s;
    s.clock = &clock;
    s.rng = &rng;
    s.user_dir = user_dir;
    s.data_dir = data_dir;
    s.analytics = &analytics;
    Globals g(s);

    eng::log_capture(true);
    g.load_pre_first_stage();
    g.load_first_stage(nullptr);
    eng::flush_deferred();
    g.load_second_stage(nullptr);
    g.finish_pending_saves();
    eng::flush_deferred();

    auto a = g.ItemResourceList.at(0);
    auto b = g.ItemResourceList.at(1);
    auto& inv = *g.inventory;
    auto bun = g.get_bun_resource(0);
    // Slots 0 and 1 swap their items every round; each quantity says its round. Before any
    // round every value is 0.
    int slot_round = 0;
    if (inv.items[0] && inv.items[1]) {
        bool a_first = inv.items[0]->id == a->id;
        const auto& first = inv.items[0];
        int qa = a_first ? first->quantity : inv.items[1]->quantity;
        int qb = a_first ? inv.items[1]->quantity : first->quantity;
        // Consistent only when both come from the same round and the order fits that round.
        slot_round = (qb == qa + 1000 && a_first == (qa % 2 == 0)) ? qa : -2;
    }
    double island_round = g.island_save->island().value("next_bun_spawn_time", 0.0);
    auto round_of = [](double v) { return std::isfinite(v) ? int(v) : 0; };
    std::string loaded = "loaded " + std::to_string(damaged_copies(g.save_dir()) + analytics.errors);
    for (int v : {g.wallet->gold_carrots(), slot_round, g.achievements->stampcard.at(0).reward_amt,
                  round_of(g.settings()->camera_speed()), round_of(g.shop_stock->last_stock_rotation), round_of(island_round),
                  bun->get_visits(), first_buns(*g.photo_album), first_buns(*bun->photo_album()),
                  g.rungame_save->high_score, g.news_save->last_read_news})
        loaded += " " + std::to_string(v);
    say(loaded);

    Island island;
    g.set_island(&island);
    island.set_load_stage(Island::SAVE_LOADED);
    int n = g.wallet->gold_carrots();
    g.island_save_filler = [&n, a](IslandSave& save) {
        save.save_interactable(eng::Value{{"global_position", IslandSave::vec2(double(n), 0)},
                                          {"saved_position", IslandSave::vec2(INFINITY, INFINITY)},
                                          {"resource", a->id},
                                          {"flipped", false}});
        save.save_island(eng::Value{{"next_bun_spawn_time", double(n)}});
    };

    for (;;) {
        ++n;
        eng::log_clear_captured();
        say("start " + std::to_string(n));
        g.wallet->set_gold_carrots(n);
        inv.items[0] = n % 2 == 0 ? a : b;
        inv.items[1] = n % 2 == 0 ? b : a;
        a->quantity = n;
        b->quantity = n + 1000;
        g.achievements->stampcard.at(0).reward_amt = n;
        g.settings()->set_camera_speed(double(n));
        g.shop_stock->last_stock_rotation = n;
        for (int id = 0; id < 3; ++id) g.get_bun_resource(id)->visits = n;
        g.photo_album->photos[0] = photo(n);
        bun->photo_album()->photos[0] = photo(n);
        g.rungame_save->high_score = n;
        g.news_save->last_read_news = n;

        // Saver jobs in flight while the main thread writes the rest.
        g.saver_thread_start(Globals::SaverOp::BUN_PHOTOS_SINGLE, 0);
        g.saver_thread_start(Globals::SaverOp::PHOTO_ALBUM);
        g.saver_thread_start(Globals::SaverOp::BUN_DATA);
        bool ok = g.save_rungame() && g.save_news();
        // save_game reports nothing; every failed write logs an error.
        eng::Task t = g.save_game();
        while (!t.done()) {
            g.finish_pending_saves();
            eng::flush_deferred();
        }
        g.finish_pending_saves();
        eng::flush_deferred();
        ok = ok && eng::log_captured().find("ERROR: ") == std::string::npos;
        if (ok) say("done " + std::to_string(n));
    }
}
