// Globals: the player-state records and the requests to save them.
#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/platform/os.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_resource.h"
#include "game/state/news.h"
#include "game/state/post_tutorial.h"
#include "game/state/run_game_save.h"
#include "game/state/shop_stock.h"
#include "game/state/wallet.h"

namespace {

// Safe writes go through a temporary beside the file; the old file survives a failed write.
void write_record(const eng::Record& record, const std::string& path, bool safe) {
    eng::make_dirs(eng::parent_dir(path));
    std::string err;
    eng::RecordWriteOptions opts;
    if (safe) opts.temp_suffix = ".tmp.res";
    if (!eng::write_record_file(record, path, opts, &err)) eng::log_error("Saving " + path + ": " + err);
}

}  // namespace

void Globals::connect_record_lookups() {
    // The fields are read at each call: the records appear later, stage by stage.
    achievements_has = [this](const std::string& id) { return achievements && achievements->has_achievement(id); };
    inventory_has_item = [this](int id) { return inventory && inventory->has_item(id); };
    player_photo_album = [this]() { return photo_album; };
}

void Globals::set_post_tutorial(std::shared_ptr<PostTutorial> record) {
    if (!record) {
        std::string err;
        if (!eng::remove_file(post_tutorial_path(), &err)) eng::log_error("Globals: " + err);
    }
    post_tutorial_ = std::move(record);
}

void Globals::request_save(const std::string& record) {
    eng::call_deferred(this, [this, record]() { save_now(record); });
}

void Globals::save_now(const std::string& record) {
    save_requests.push_back(record);
    // A save asked for before its record is loaded writes nothing.
    if (record == "settings") {
        save_settings();
    } else if (record == "wallet") {
        if (wallet && is_load_stage_finished(WALLET)) write_record(*wallet, save_dir() + "Wallet.res", true);
    } else if (record == "achievements") {
        if (achievements && is_load_stage_finished(ACHIEVEMENTS))
            write_record(*achievements, save_dir() + "Achievements.res", true);
    } else if (record == "rungame") {
        if (rungame_save) write_record(*rungame_save, save_dir() + "RunGameSave.res", true);
    } else if (record == "news") {
        if (news_save) write_record(*news_save, save_dir() + "News.res", true);
    } else if (record == "post_tutorial") {
        if (post_tutorial_ && !post_tutorial_->popups.empty()) write_record(*post_tutorial_, post_tutorial_path(), true);
    } else if (record == "shop_stock") {
        if (shop_stock && is_load_stage_finished(SHOP_STOCK))
            write_record(*shop_stock, save_dir() + "ShopStock.res", false);
    } else if (record == "inventory" || record == "photo_album") {
        // Written with their slot files and saver threads.
    } else {
        eng::log_error("Globals: no record called " + record + " to save");
    }
}
