#pragma once
// Reads the catalogue from data/catalog/*.json and checks it: unknown record classes, unknown
// or mistyped keys, duplicate ids, ids used but never defined, ids the game relies on, bun
// ids that are not dense, bad art and missing English texts. Problems never stop the load:
// each is reported as "data/catalog/<file>: <entry>: <what>" and the rest goes on.

#include <functional>
#include <memory>
#include <string>

#include "game/catalog/catalog.h"

class Bun_Resource;

class CatalogLoader {
public:
    // The files under data/catalog/, in load order.
    static const std::vector<std::string>& file_names();

    // `data_dir` ends with '/'. `has_text` tells whether a translation key has English text;
    // without it the translations are not checked.
    static Catalog load(const std::string& data_dir,
                        const std::function<bool(const std::string&)>& has_text = {});

    // Record factories by the class name the data gives; null for an unknown class.
    static ItemPtr make_item(const std::string& class_name);
    static std::shared_ptr<Bun_Resource> make_bun(const std::string& class_name);
};
