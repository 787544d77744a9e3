/*
 * Builds the three shopkeeper records from one JSON document. The document starts as an empty
 * object and is replaced only when the file reads and parses, so in the failing cases the same
 * path runs on and yields records with a name and default art.
 */
#include "game/shop/shop_scene.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/io/files.h"

std::shared_ptr<ShopScene> ShopScene::load(const std::string& data_dir) {
    auto scene = std::make_shared<ShopScene>();
    const std::string path = data_dir + "ui/shop.json";
    nlohmann::json doc = nlohmann::json::object();
    if (auto text = eng::read_file(path)) {
        try {
            doc = nlohmann::json::parse(*text);
        } catch (const nlohmann::json::parse_error& e) {
            eng::log_error(path + ": " + e.what());
        }
    } else {
        eng::log_error(path + ": cannot be read; the shopkeepers are plain buns");
    }
    auto keeper = [&](const char* key) {
        auto bun = std::make_shared<Bun_Resource>();
        bun->name = key;
        // Valid JSON may still be a list or a number, so the kind is tested before the lookup by
        // key.
        if (doc.is_object() && doc.contains(key)) {
            std::vector<std::string> problems;
            bun->art = BunArt::from_json(doc[key], &problems);
            for (const auto& p : problems) eng::log_error(path + ": " + key + ": " + p);
        }
        return bun;
    };
    scene->shopkeeper = keeper("shopkeeper");
    scene->shopkeeper_tutorial = keeper("shopkeeper_tutorial");
    scene->hat_seller = keeper("hat_seller");
    return scene;
}
