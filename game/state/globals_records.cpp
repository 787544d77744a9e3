// Globals: the player-state records, how the load stages read them, the saves and the saver.
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "engine/core/deferred.h"
#include "engine/core/log.h"
#include "engine/i18n/translation.h"
#include "engine/io/files.h"
#include "engine/io/record.h"
#include "engine/platform/os.h"
#include "engine/render/image.h"
#include "game/catalog/bun_data.h"
#include "game/catalog/bun_resource.h"
#include "game/catalog/bun_save.h"
#include "game/catalog/item_save.h"
#include "game/island/island.h"
#include "game/state/achievements_resource.h"
#include "game/state/globals.h"
#include "game/state/inventory_journal.h"
#include "game/state/inventory_resource.h"
#include "game/state/island_save.h"
#include "game/state/news.h"
#include "game/state/photo_album_resource.h"
#include "game/state/post_tutorial.h"
#include "game/state/run_game_save.h"
#include "game/state/saver.h"
#include "game/state/shop_stock.h"
#include "game/state/staged_record.h"
#include "game/state/wallet.h"
#include "game/ui/ui.h"
#include "game/ui/ui_loader.h"

namespace fs = std::filesystem;
using eng::FieldType;
using eng::Value;

namespace {

// Lies in the album's own folder, beside the file it replaces.
constexpr const char* ALBUM_TEMP = "tmp_PhotoAlbum.res";

// Every record file goes through a temporary beside it that is synced and renamed over the
// old file, so a crash, a power cut or a failed write leaves the old file whole.
bool write_safely(const eng::Record& record, const std::string& path, bool compress = false) {
    return SaveFiles::write(record, path, compress);
}

// The record's copy now (taken where the record lives), written by the saver to `path`.
std::function<bool()> record_writer(const eng::Record& live, std::string path) {
    // The copy is taken in the calling thread and owned by the closure, so the saver does not read
    // a record the game is changing, and later changes wait for the next save. The shared pointer
    // keeps the closure copyable, as std::function demands, without copying the record again.
    auto copy = std::make_shared<const StagedRecord>(StagedRecord::copy_of(live));
    return [copy, path = std::move(path)]() { return write_safely(*copy, path); };
}

using Slots = Inventory_Resource::Slots;

// Each slot list's folder of slot files, in the inventory's own list order.
using SlotDir = std::string (Globals::*)() const;
// Entry l belongs to list l of Inventory_Resource::slot_lists(). load_slot_files() and
// inventory_writer() index both with one number, so the two must keep the same length and order.
const SlotDir SLOT_DIRS[] = {&Globals::inventory_items_dir, &Globals::inventory_plants_dir,
                             &Globals::inventory_structures_dir, &Globals::inventory_headwear_dir};

// PNG bytes of the pictures written lately, so an album save does not encode every photo
// again. Used only under the saver lock.
std::map<const eng::Image*, std::pair<std::weak_ptr<const eng::Image>, std::shared_ptr<const std::vector<std::uint8_t>>>>
    png_cache;

// Looks a picture up by its address, then checks that the weak pointer still leads to the same
// object: a freed address can be given to a new picture, which would otherwise get the old one's
// bytes. The key is the object and not its pixels, so a changed picture has to be a new Image to
// be encoded again.
std::shared_ptr<const std::vector<std::uint8_t>> png_of(const std::shared_ptr<const eng::Image>& image) {
    // Entries of pictures that no longer exist go first, so the cache does not hold on to their
    // bytes. erase() hands back the next position, because the erased one is no longer valid.
    for (auto it = png_cache.begin(); it != png_cache.end();)
        it = it->second.first.expired() ? png_cache.erase(it) : std::next(it);
    auto it = png_cache.find(image.get());
    if (it != png_cache.end() && it->second.first.lock() == image) return it->second.second;
    auto png = std::make_shared<const std::vector<std::uint8_t>>(image->encode_png());
    png_cache[image.get()] = {image, png};
    return png;
}

}  // namespace

// What a saver job writes, copied on the main thread when the job is asked for.
struct Globals::BunCopy {
    // The folder comes from the bun's name and the path from its file_stem(), so the file's parent
    // need not be this folder. write_buns() creates `dir` but syncs the parent of `path`.
    std::string dir;
    std::string path;
    ::BunSave save;
};

// An album as a saver job sees it: the plain values are copied, the pictures shared through
// pointers to const. The costly encoding is thereby left to the saver, which triggers it by
// turning the record into bytes. The setters do nothing, because this type serves writing alone;
// files are read back as PhotoAlbum_Resource.
struct Globals::AlbumCopy : eng::Record {
    struct Photo {
        std::shared_ptr<const eng::Image> image;
        std::vector<int> identified_buns;
        double bun_id = PhotoAlbum_Resource::NO_BUN;
        Value kept = Value::object();  // fields this version does not know
    };
    std::string dir;
    // Chooses the wording of the success line in write() and nothing else.
    bool bun = false;
    std::vector<std::optional<Photo>> slots;
    double bun_id = PhotoAlbum_Resource::NO_BUN;

    std::string path() const { return dir + "PhotoAlbum.res"; }
    // Written exactly as a PhotoAlbum_Resource is.
    std::string record_type() const override { return "PhotoAlbum_Resource"; }
    // Names and types have to stay in step with PhotoAlbum_Resource, which reads these files. A
    // field missing here would be missing from each album file written by a saver job.
    void declare_fields(eng::RecordFields& f) const override {
        using A = AlbumCopy;
        f.add<A>(
            "photos", FieldType::list(FieldType::nullable(FieldType::record<Photo_Resource>())), Value::array(),
            [](const A& a) {
                Value out = Value::array();
                for (const auto& slot : a.slots) {
                    if (!slot) {
                        // The position in the list is the slot number, so an empty slot is written
                        // as null. Slots holding A, nothing and B give [A, null, B]; leaving the
                        // null out would move B from slot 2 to slot 1.
                        out.push_back(nullptr);
                        continue;
                    }
                    Value p = Value::object();
                    // Encoding happens here, when write() asks for the record's bytes. png_of()
                    // takes no lock of its own, so write() has to run with the saver's write_mutex
                    // held.
                    if (slot->image && !slot->image->empty())
                        p["image"] = Value::binary(std::vector<std::uint8_t>(*png_of(slot->image)));
                    else
                        p["image"] = nullptr;
                    p["identified_buns"] = slot->identified_buns;
                    p["bun_id"] = slot->bun_id;
                    // Unknown fields are added last and only under names still free, so a kept
                    // value cannot replace a current one.
                    for (auto it = slot->kept.begin(); it != slot->kept.end(); ++it)
                        if (!p.contains(it.key())) p[it.key()] = it.value();
                    out.push_back(std::move(p));
                }
                return out;
            },
            [](A&, const Value&) {});
        f.add<A>(
            "bun_id", FieldType::real(), PhotoAlbum_Resource::NO_BUN, [](const A& a) { return Value(a.bun_id); },
            [](A&, const Value&) {});
    }

    // The album write: stale per-slot files go, a leftover temporary goes (with its line), then
    // the album goes compressed through "tmp_PhotoAlbum.res".
    bool write() const {
        eng::make_dirs(dir);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            std::string stale = dir + std::to_string(i) + ".res";
            // Only the file of a slot that is empty now is removed: with slot 3 empty, "3.res"
            // goes, while the file of a filled slot is left alone.
            if (!slots[i] && eng::file_exists(stale)) eng::remove_file(stale);
        }
        std::string tmp = dir + ALBUM_TEMP;
        if (eng::file_exists(tmp)) {
            eng::log_info("Saver thread: tmp file existed for " + tmp + " removing...");
            eng::remove_file(tmp);
        }
        std::string err;
        if (!eng::write_file_via(path(), tmp, eng::record_to_bytes(*this, true), &err)) {
            eng::log_error("Saver thread: saving " + path() + " failed, the old file stays: " + err);
            // Hands the reason on, so that write_and_wait() can carry it back to a waiting caller.
            SaveFiles::note_error(err);
            return false;
        }
        eng::log_info(std::string(bun ? "Saver thread: Successfully saved to " : "Successfully saved to ") + path());
        return true;
    }
};

// --- records and their lookups ---------------------------------------------------------------

void Globals::connect_record_lookups() {
    // The fields are read at each call: the records appear later, stage by stage.
    achievements_has = [this](const std::string& id) { return achievements && achievements->has_achievement(id); };
    inventory_has_item = [this](int id) { return inventory && inventory->has_item(id); };
    player_photo_album = [this]() { return photo_album; };
}

// A null record means that the hints are over: its file is removed through the saver queue, since
// a removal done at once could be undone by a write still waiting there. A record that is not null
// is only held in memory; writing it has to be asked for separately.
void Globals::set_post_tutorial(std::shared_ptr<PostTutorial> record) {
    if (!record) {
        // After any write of it still queued.
        push_record_write([path = post_tutorial_path()]() {
            std::string err;
            if (eng::remove_file(path, &err)) return true;
            eng::log_error("Globals: " + err);
            return false;
        });
    }
    post_tutorial_ = std::move(record);
}

std::string Globals::bun_dir(const Bun_Resource& bun) const { return buns_save_dir() + bun.name + "/"; }

std::string Globals::bun_save_path(const Bun_Resource& bun) const { return buns_save_dir() + bun.file_stem() + ".res"; }

// --- reading ---------------------------------------------------------------------------------

SaveFiles::Outcome Globals::load_record(eng::Record& record, const std::string& path, bool logged) {
    SaveFiles::Result r = SaveFiles::read(record, path);
    // `logged` decides whether analytics hears of a failure. The outcome goes back to the caller
    // either way.
    if (r.outcome == SaveFiles::Outcome::FAILED && logged && services_.analytics)
        analytics_error_deferred("Unable to load: " + path);
    return r.outcome;
}

bool Globals::log_load(eng::Record& record, const std::string& path) {
    auto outcome = load_record(record, path, true);
    // A repaired record counts as loaded, with defaults in the place of its bad fields. Nothing is
    // written back here; a loader that wants the file corrected looks at the outcome itself.
    return outcome == SaveFiles::Outcome::READ || outcome == SaveFiles::Outcome::REPAIRED;
}

std::string Globals::keep_damaged_file(const std::string& path) {
    // Anything at the path counts, not just a regular file. An empty string means there was
    // nothing to keep.
    if (eng::path_kind(path) == eng::PathKind::NOTHING) return {};
    return SaveFiles::set_aside(path);
}

// Fills the record from the default file for its kind. If that fails too, the error is logged and
// the caller goes on with the record it passed in, so loading does not stop here.
void Globals::load_default_record(eng::Record& record, const std::string& file) {
    auto r = SaveFiles::read_only(record, default_record_path(file));
    if (!r.loaded()) eng::log_error("Default record " + r.error.message() + "; the built-in defaults stand in");
}

// The closure shares ownership, so the record lives until it is copied even if Globals has let go
// of it by then. Changes made later in the same frame still reach the file:
// load_achievements_record() adds its missing daily task after load_or_default() has asked for the
// write, and the task is written too.
void Globals::request_default_write(std::shared_ptr<eng::Record> record, const std::string& path) {
    // Copied on the main thread at the end of the frame, as the record stands then.
    eng::call_deferred(this, [this, record, path]() { push_record_write(record_writer(*record, path)); });
}

// Buns and item slots are rebuilt from their own state at each save, so unknown fields found in
// their files would be lost between loading and saving. They are kept here by file path, and
// restore_kept_fields() puts them into the next record for that path. A record without such fields
// clears the older entry, so nothing outdated comes back.
void Globals::remember_kept_fields(const std::string& path, const eng::Record& record) {
    std::lock_guard<std::mutex> lock(kept_fields_mutex_);
    if (const Value* kept = record.kept_fields())
        kept_fields_[path] = std::make_shared<const Value>(*kept);
    else
        kept_fields_.erase(path);
}

void Globals::restore_kept_fields(const std::string& path, eng::Record& record) const {
    std::lock_guard<std::mutex> lock(kept_fields_mutex_);
    auto it = kept_fields_.find(path);
    if (it != kept_fields_.end()) record.set_kept_fields(*it->second);
}

// Returns a usable record in each case, so callers need no null check. A file that reads well is
// left alone; after a repair, or when nothing could be read, a write is requested so that the next
// start finds a good file.
template <class T>
std::shared_ptr<T> Globals::load_or_default(const std::string& path, const std::string& file, bool logged) {
    auto record = std::make_shared<T>();
    switch (load_record(*record, path, logged)) {
        case SaveFiles::Outcome::READ:
            return record;
        case SaveFiles::Outcome::REPAIRED:
            // The good fields and the defaults of the bad ones go back into the file.
            request_default_write(record, path);
            return record;
        default:
            load_default_record(*record, file);
            request_default_write(record, path);
            return record;
    }
}

// The state of the save folder decides how the game starts. No folder means a first start in
// tutorial mode; a folder with a post-tutorial file brings its hints back; a folder without one
// leaves the hints off.
void Globals::load_tutorial_records() {
    // save_dir() ends in a slash, which is cut so that the name itself is judged: "save/" becomes
    // "save", and a plain file of that name is recognised for what it is.
    std::string folder = save_dir().substr(0, save_dir().size() - 1);
    eng::PathKind kind = eng::path_kind(folder);
    if (kind != eng::PathKind::FOLDER && kind != eng::PathKind::NOTHING) {
        eng::log_error("Globals: " + folder + " is no folder; it is set aside");
        SaveFiles::set_aside(folder);
        // After the object is set aside the name is free, so the code goes on as on a first start
        // and creates the folder.
        kind = eng::PathKind::NOTHING;
    }
    if (kind == eng::PathKind::NOTHING) {
        // Synced into its parent, and the marker into it, before anything else is written.
        eng::make_dirs(save_dir());
        tutorial_mode_ = true;
        std::string err;
        if (!eng::write_file_atomic(tutorial_marker_path(), std::string(), &err))
            eng::log_error("Globals: could not create the tutorial marker: " + err);
        auto hints = std::make_shared<PostTutorial>();
        load_default_record(*hints, "PostTutorial.res");
        post_tutorial_ = hints;
        request_default_write(hints, post_tutorial_path());
    } else if (eng::path_kind(post_tutorial_path()) != eng::PathKind::NOTHING) {
        auto hints = std::make_shared<PostTutorial>();
        auto outcome = load_record(*hints, post_tutorial_path(), true);
        if (outcome == SaveFiles::Outcome::READ || outcome == SaveFiles::Outcome::REPAIRED) {
            post_tutorial_ = hints;
            if (outcome == SaveFiles::Outcome::REPAIRED) request_default_write(hints, post_tutorial_path());
        } else {
            // Besides dropping the record this queues the removal of whatever is still at the
            // path.
            set_post_tutorial(nullptr);  // no more hints; the damaged file was kept aside
        }
    }
}

void Globals::load_island_and_wallet() {
    island_save = load_or_default<IslandSave>(island_save_path(), "Island.res", true);
    wallet = load_or_default<Wallet>(wallet_save_path(), "Wallet.res", true);
}

void Globals::load_shop_stock_record() {
    shop_stock = load_or_default<ShopStock>(shop_save_path(), "ShopStock.res", true);
}

void Globals::load_settings_record() {
    // Settings may be here already, for instance from an import. Otherwise the file is tried, and
    // the defaults come in only when that leaves settings_ empty.
    if (!settings_) load_settings_file();
    if (settings_) return;
    auto s = std::make_shared<Settings>();
    load_default_record(*s, "Settings.res");
    set_settings(s);
    // The locale in use now replaces the default record's language. The write requested below
    // copies the record afterwards and so contains it.
    s->set_language(eng::Translations::get().locale());
    request_default_write(s, settings_path());
}

void Globals::load_settings_file() {
    // Returns without touching settings_ when there is no file or it does not load; creating
    // defaults is left to load_settings_record(), which recognises the case by the null pointer.
    if (eng::path_kind(settings_path()) == eng::PathKind::NOTHING) return;
    auto s = std::make_shared<Settings>();
    auto outcome = load_record(*s, settings_path(), true);
    if (outcome != SaveFiles::Outcome::READ && outcome != SaveFiles::Outcome::REPAIRED) return;
    set_settings(s);
    if (outcome == SaveFiles::Outcome::REPAIRED) request_default_write(s, settings_path());
}

// Tries three sources in order: a complete journal, then the inventory record with its slot files,
// then the default record. The first that works wins, and the slot files are read only with the
// second, because a journal brings its own quantities.
void Globals::load_inventory_records() {
    for (SlotDir dir : SLOT_DIRS) eng::make_dirs((this->*dir)());
    auto inv = std::make_shared<Inventory_Resource>();
    ::ItemSave prototype = ItemSave ? *ItemSave : ::ItemSave();
    bool loaded = false;
    if (eng::path_kind(inventory_journal_path()) != eng::PathKind::NOTHING) {
        // The journal is a complete copy or nothing: one that does not read whole is set aside
        // and the inventory's own files are taken.
        InventoryJournal journal(*inv);
        // The journal was made around *inv, so reading it fills that inventory directly.
        SaveFiles::Result r = SaveFiles::read_only(journal, inventory_journal_path());
        // Fields inside its inventory may be missing (older versions wrote fewer); its own not.
        bool whole = r.outcome == SaveFiles::Outcome::READ;
        // A name such as "a.b" or "a[2]" lies inside the inventory and is let through. A bare "a"
        // is one of the journal's own fields, and its absence means the copy is not whole.
        for (const auto& m : r.error.missing) whole = whole && m.find_first_of(".[") != std::string::npos;
        if (whole) {
            eng::log_warning("Inventory: the last save was cut short; taking its complete copy");
            // The slot files may be a mix of old and new after a save cut short, so the quantities
            // come from the journal. It stays on disk until an inventory save succeeds completely.
            journal.apply_quantities();
            loaded = true;
        } else {
            eng::log_error("Inventory: the journal of a cut-short save does not read whole; the inventory's own "
                           "files are taken");
            SaveFiles::set_aside(inventory_journal_path());
            // The failed read may have filled part of the first inventory, so the next source
            // starts with a new one.
            inv = std::make_shared<Inventory_Resource>();
        }
    }
    if (!loaded) {
        auto outcome = load_record(*inv, inventory_save_path(), true);
        loaded = outcome == SaveFiles::Outcome::READ || outcome == SaveFiles::Outcome::REPAIRED;
        if (loaded) load_slot_files(*inv, prototype, outcome == SaveFiles::Outcome::REPAIRED);
    }
    if (!loaded) {
        load_default_record(*inv, "Inventory.res");
        request_default_write(inv, inventory_save_path());
    }
    inventory = inv;
}

// Gives each filled slot the state in its own file. A slot whose file is missing keeps what the
// inventory record gave it; one whose file is damaged or incomplete keeps that as well and gets
// its file written again. With `rewrite` the inventory record is written even if no slot file
// needed repair.
void Globals::load_slot_files(Inventory_Resource& inv, const ::ItemSave& prototype, bool rewrite) {
    // The stacks the inventory record carried itself (files of older versions carry none).
    const Inventory_Resource::Quantities from_record = inv.last_read_quantities;
    std::vector<std::pair<std::string, ::ItemSave>> repaired;
    const auto& lists = Inventory_Resource::slot_lists();
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const Slots& slots = inv.*lists[l].slots;
        std::string dir = (this->*SLOT_DIRS[l])();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            std::string path = dir + std::to_string(i) + ".res";
            if (!slots[i] || eng::path_kind(path) == eng::PathKind::NOTHING) continue;
            ::ItemSave save = prototype;
            SaveFiles::Result r = SaveFiles::read(save, path);
            // A file can read without error and still lack fields, such as the stack. Only a file
            // with nothing missing may overwrite the slot.
            if (r.outcome == SaveFiles::Outcome::READ && r.error.missing.empty()) {
                slots[i]->load(save);
                remember_kept_fields(path, save);
                continue;
            }
            // A slot file that does not say its stack: the slot keeps the one it had.
            auto list_q = from_record.find(lists[l].name);
            // Changes only the wording of the warning: it tells whether the quantity really came
            // from the inventory record.
            bool known = list_q != from_record.end() && list_q->second.count(int(i));
            eng::log_warning(path + ": the slot keeps its quantity " + std::to_string(slots[i]->quantity) +
                             (known ? " from the inventory record" : "; no other copy of it was found"));
            ::ItemSave fixed = prototype;
            // From a damaged file only the unknown fields are taken over, and only when it could
            // be loaded at all. The slot then writes its own state over the fresh prototype.
            if (r.loaded()) fixed.set_kept_fields(save.kept_fields() ? *save.kept_fields() : Value::object());
            slots[i]->save(fixed);
            repaired.emplace_back(path, fixed);
        }
    }
    if (!rewrite && repaired.empty()) return;
    // The record and the repaired slot files are written again as they are now.
    eng::call_deferred(this, [this, repaired]() {
        // Uses the member and not `inv`, a reference into the caller's record: when this runs,
        // load_inventory_records() has stored that record in `inventory`.
        if (inventory) push_record_write(record_writer(*inventory, inventory_save_path()));
        for (const auto& [path, save] : repaired) push_record_write(record_writer(save, path));
    });
}

void Globals::load_photo_album_record() {
    eng::make_dirs(photo_album_images_path());
    photo_album = load_or_default<PhotoAlbum_Resource>(photo_album_save_path(), "PhotoAlbum.res", true);
}

void Globals::load_bun_records() {
    eng::make_dirs(buns_save_dir());
    if (!BunData) return;
    // For each bun the save file comes first, then its album. A bun whose file cannot be read
    // keeps the state it has and that state is written out; a missing or unreadable album is
    // replaced by an empty one, so each bun in the list ends up with an album.
    for (const auto& bun : BunData->bun_resource_list) {
        if (!bun) continue;
        std::string dir = bun_dir(*bun);
        eng::make_dirs(dir);
        BunCopy copy{dir, bun_save_path(*bun), BunSave ? *BunSave : ::BunSave()};
        auto outcome = load_record(copy.save, copy.path, true);
        bool loaded = outcome == SaveFiles::Outcome::READ || outcome == SaveFiles::Outcome::REPAIRED;
        if (loaded) {
            bun->load(copy.save);
            remember_kept_fields(copy.path, copy.save);
        } else {
            // With nothing loaded, the direction turns round: the bun's present state fills the
            // copy, which then becomes its file.
            bun->save(copy.save);
        }
        // A repaired file is written again too, so that its corrected fields are on disk. Only a
        // plain READ leaves the file alone.
        if (outcome != SaveFiles::Outcome::READ) {
            // Through the saver, so that it lands before any later save of this bun.
            std::vector<BunCopy> one{copy};
            Saver* saver = saver_;
            saver_->push([saver, one]() {
                std::lock_guard<std::mutex> lock(saver->write_mutex());
                write_buns(one);
            });
        }
        std::string album_path = dir + "PhotoAlbum.res";
        if (eng::path_kind(album_path) != eng::PathKind::NOTHING) {
            auto album = std::make_shared<PhotoAlbum_Resource>(constants::BUN_PHOTO_ALBUM_SIZE, bun->id);
            auto album_outcome = load_record(*album, album_path, true);
            if (album_outcome == SaveFiles::Outcome::READ || album_outcome == SaveFiles::Outcome::REPAIRED) {
                bun->set_photo_album(album);
                if (album_outcome == SaveFiles::Outcome::REPAIRED) {
                    // This thread writes without going through the queue, so it takes the lock the
                    // saver's jobs hold while writing.
                    std::lock_guard<std::mutex> lock(saver_->write_mutex());
                    write_safely(*album, album_path);
                }
            } else {
                eng::log_error(bun->name + " photo album corruption");
            }
        }
        if (!bun->photo_album()) {
            auto album = std::make_shared<PhotoAlbum_Resource>();
            load_default_record(*album, "PhotoAlbum.res");
            // Sets the length to the bun album's size, with each slot empty, whatever the default
            // record contained.
            album->photos.assign(constants::BUN_PHOTO_ALBUM_SIZE, nullptr);
            bun->set_photo_album(album);
            // At once, on this thread; a failure is only logged (the next album save retries).
            std::lock_guard<std::mutex> lock(saver_->write_mutex());
            write_safely(*album, album_path);
        }
    }
}

void Globals::load_achievements_record() {
    auto a = load_or_default<Achievements_Resource>(achievements_save_path(), "Achievements.res", true);
    if (!a->daily_tasks.count(Achievements_Resource::RUN_TASK_KEY))
        a->daily_tasks[Achievements_Resource::RUN_TASK_KEY] = Achievements_Resource::DailyTask{};
    achievements = a;
}

void Globals::load_last_records() {
    // The last argument keeps failed reads of these two out of analytics; they fall back to the
    // defaults like the other records.
    rungame_save = load_or_default<RunGameSave>(rungame_save_path(), "RunGameSave.res", false);
    news_save = load_or_default<News>(news_save_path(), "News.res", false);
}

// --- saves -----------------------------------------------------------------------------------
// A save takes a copy of its record on the main thread (the values of its fields, nothing
// encoded) and the saver encodes and writes it: a frame never waits for a disk. Every write
// goes through the one saver queue, so a file always ends with the newest copy asked for.

void Globals::request_save(const std::string& record) {
    // The record is looked up and copied when the deferred call runs, so it contains the changes
    // made until then. Requests are not merged: asking twice in a frame queues two writes.
    eng::call_deferred(this, [this, record]() { queue_save(record); });
}

// Turns a name into a job that already holds its copy of the data, so it belongs on the main
// thread, where the records live. An empty Writer means that there is nothing to write now: the
// record is missing, its stage is not loaded yet, or the name is unknown. These checks keep a
// half-loaded state from replacing a good file.
Globals::Writer Globals::writer_for(const std::string& record) {
    // Noted before any check, so a request that leads to no write is listed as well.
    save_requests.push_back(record);
    if (record == "settings") return settings_writer();
    if (record == "wallet") return wallet ? record_writer_if(WALLET, *wallet, wallet_save_path()) : Writer();
    if (record == "achievements")
        return achievements ? record_writer_if(ACHIEVEMENTS, *achievements, achievements_save_path()) : Writer();
    if (record == "rungame") return rungame_save ? record_writer(*rungame_save, rungame_save_path()) : Writer();
    if (record == "news") return news_save ? record_writer(*news_save, news_save_path()) : Writer();
    if (record == "post_tutorial") return post_tutorial_writer();
    if (record == "shop_stock")
        return shop_stock ? record_writer_if(SHOP_STOCK, *shop_stock, shop_save_path()) : Writer();
    if (record == "inventory") return inventory_writer();
    if (record == "photo_album") return photo_album_writer();
    if (record == "island") return island_writer();
    if (record == "timestamp") return timestamp_writer();
    if (record == "bun_data") return bun_data_writer(std::nullopt);
    eng::log_error("Globals: no record called " + record + " to save");
    return {};
}

Globals::Writer Globals::record_writer_if(LoadingStage stage, const eng::Record& live, const std::string& path) {
    // Before its stage is finished a record may not yet hold what is in its file, and writing it
    // could replace the player's data.
    if (!is_load_stage_finished(stage)) return {};
    return record_writer(live, path);
}

void Globals::queue_save(const std::string& record) {
    // An empty Writer is dropped here without a message; push_record_write() calls what it is
    // given and must not receive one.
    if (Writer write = writer_for(record)) push_record_write(std::move(write));
}

// Blocks until the write is done. False stands both for a failed write and for a record that had
// nothing to write yet.
bool Globals::save_now(const std::string& record) { return write_and_wait(writer_for(record)); }

Globals::Writer Globals::settings_writer() {
    if (!is_load_stage_finished(SETTINGS)) return {};
    return settings_copy_writer();
}

// Skips the stage check of settings_writer(), so settings can be written before the SETTINGS stage
// is finished; they only have to exist.
Globals::Writer Globals::settings_copy_writer() {
    if (!settings_) return {};
    return record_writer(*settings_, settings_path());
}

Globals::Writer Globals::island_writer() {
    if (!island_ || !island_save) {
        eng::log_info("no island?");
        return {};
    }
    // Until the island has taken in its save, filling the record from it would replace the stored
    // island with an unfinished one.
    if (!island_->is_load_stage_finished(Island::SAVE_LOADED)) return {};
    if (island_save_filler) {
        // Emptied before the filler runs, so that nothing from the previous save remains in the
        // record.
        island_save->clear_save();
        island_save_filler(*island_save);
    }
    return record_writer(*island_save, island_save_path());
}

Globals::Writer Globals::post_tutorial_writer() {
    // Without any popups left there is nothing to write, and save_post_tutorial() then returns
    // false although no write failed.
    if (!post_tutorial_ || post_tutorial_->popups.empty()) return {};
    return record_writer(*post_tutorial_, post_tutorial_path());
}

Globals::Writer Globals::timestamp_writer() {
    // The member changes at once, even if the write fails later. The text is made from the same
    // value, so file and memory name the same second.
    save_timestamp = clock().unix_seconds();
    return [path = timestamp_path(), text = std::to_string(*save_timestamp)]() {
        std::string err;
        if (eng::write_file_atomic(path, text, &err, ".tmp")) return true;
        eng::log_error("save_timestamp: " + err);
        SaveFiles::note_error(err);
        return false;
    };
}

// Copies everything now and returns a job that writes in a fixed order: journal, inventory record,
// slot files, removal of the journal. If the power fails after the record and two of five slot
// files, the next start finds the whole journal and takes it instead of the mixture.
Globals::Writer Globals::inventory_writer() {
    if (!inventory || !is_load_stage_finished(INVENTORY)) return {};
    // Comes before the copies, so what a listener changes in the inventory during this signal is
    // still part of the save.
    inventory_saving.emit();
    InventoryJournal journal(*inventory);
    journal.take_quantities();
    struct SlotFile {
        std::string path;
        StagedRecord save;
    };
    struct Copy {
        std::string journal_path, inventory_path;
        StagedRecord journal, inventory;
        std::vector<std::pair<std::string, std::vector<SlotFile>>> lists;  // folder, its slot files
    };
    auto copy = std::make_shared<Copy>(Copy{inventory_journal_path(), inventory_save_path(),
                                            StagedRecord::copy_of(journal), StagedRecord::copy_of(*inventory), {}});
    ::ItemSave prototype = ItemSave ? *ItemSave : ::ItemSave();
    const auto& lists = Inventory_Resource::slot_lists();
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const Slots& slots = (*inventory).*lists[l].slots;
        std::string dir = (this->*SLOT_DIRS[l])();
        std::vector<SlotFile> files;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            // An empty slot gets no file. An old file under its number does no harm, because
            // load_slot_files() skips a slot that is empty in the record.
            if (!slots[i]) continue;
            std::string path = dir + std::to_string(i) + ".res";
            ::ItemSave save = prototype;
            // Unknown fields go in first and the slot's own values after them.
            restore_kept_fields(path, save);
            slots[i]->save(save);
            files.push_back({path, StagedRecord::copy_of(save)});
        }
        copy->lists.emplace_back(dir, std::move(files));
    }
    return [copy]() {
        // Without a journal nothing else is touched: the old record and the old slot files still
        // fit together.
        if (!write_safely(copy->journal, copy->journal_path)) return false;
        bool ok = write_safely(copy->inventory, copy->inventory_path);
        for (const auto& [dir, files] : copy->lists) {
            // The write stands left of && so that it runs even after an earlier failure, and as
            // many slots as possible reach the disk. The last argument leaves the sync of the
            // folder to the single call below.
            for (const auto& f : files) ok = SaveFiles::write(f.save, f.path, false, nullptr, false) && ok;
            // Durable before the journal goes, or a power cut could leave old slot files with
            // no journal to stand in for them.
            if (!files.empty() && !eng::sync_dir(dir)) ok = false;
        }
        // Kept when anything failed: it is then the only complete copy of this save. Its
        // removal is synced, so a later start never takes an older journal over newer files.
        if (ok) {
            std::string err;
            // A journal that cannot be removed does not make the save fail, as the files are
            // complete and it holds the same state.
            if (!eng::remove_file(copy->journal_path, &err)) eng::log_error("Inventory: " + err);
        }
        return ok;
    };
}

Globals::Writer Globals::photo_album_writer() {
    if (!photo_album || !is_load_stage_finished(PHOTO_ALBUM)) return {};
    auto album = copy_album(*photo_album, photo_album_dir_path(), false);
    return [album]() { return album->write(); };
}

// Without an id the job covers all buns, with one only the bun that has it. An id that matches no
// bun gives an empty list and so an empty Writer, which save_bun_data_single() reports as false.
Globals::Writer Globals::bun_data_writer(std::optional<int> bun_id) {
    if (!BunData || !is_load_stage_finished(BUN_DATA)) return {};
    auto buns = std::make_shared<const std::vector<BunCopy>>(copy_buns(bun_id));
    if (buns->empty()) return {};
    return [buns]() { return write_buns(*buns); };
}

// The saves in this group block the caller until the saver has done their job, unlike
// request_save(), and also return false when there was nothing to write.
bool Globals::save_settings() { return write_and_wait(settings_writer()); }
bool Globals::save_island() { return write_and_wait(island_writer()); }
bool Globals::save_post_tutorial() { return write_and_wait(post_tutorial_writer()); }
bool Globals::save_inventory() { return write_and_wait(inventory_writer()); }
// The null test has to come first, because the writer's argument dereferences the record.
bool Globals::save_wallet() { return wallet && write_and_wait(record_writer_if(WALLET, *wallet, wallet_save_path())); }
bool Globals::save_shop_stock() {
    return shop_stock && write_and_wait(record_writer_if(SHOP_STOCK, *shop_stock, shop_save_path()));
}
bool Globals::save_achievements() {
    return achievements && write_and_wait(record_writer_if(ACHIEVEMENTS, *achievements, achievements_save_path()));
}
bool Globals::save_rungame() { return rungame_save && write_and_wait(record_writer(*rungame_save, rungame_save_path())); }
bool Globals::save_news() { return news_save && write_and_wait(record_writer(*news_save, news_save_path())); }
bool Globals::save_timestamp_now() { return write_and_wait(timestamp_writer()); }

eng::Task Globals::save_game() {
    // Waits for the game, the menus and the island in turn. Saving earlier would meet writers that
    // refuse because their stage is unfinished, and each refusal would count as a failed save.
    if (!is_load_stage_finished(DONE)) co_await wait_for_load(DONE);
    UI* ui = UI::get();
    UI_Loader* menus = ui ? ui->ui_loader() : nullptr;
    if (menus && !menus->is_load_stage_finished(UI_Loader::DONE)) co_await menus->wait_for_load(UI_Loader::DONE);
    if (!island_) co_await island_set;
    if (!island_->is_load_stage_finished(Island::SAVE_LOADED)) co_await island_->wait_for_load(Island::SAVE_LOADED);
    if (tutorial_mode_) {
        eng::log_info("save_game: the tutorial is running, nothing is saved");
        co_return;
    }
    // The writes below queue behind every older saver job, so their copies land last.
    // Reward carrots still in flight are paid before the wallet is written.
    if (UI* now = UI::get()) now->settle_flying_rewards();
    // An object still carried goes back to its place (or the inventory) before the island is written.
    if (island_) island_->settle_drag();
    // quit_game() reads this list after the save, so entries of an earlier attempt must not
    // remain.
    save_game_failures.clear();
    // Each record is written and waited for before the next, and a failure does not stop the rest:
    // a wallet that cannot be written still leaves the album its chance.
    for (const char* record : {"timestamp", "island", "bun_data", "inventory", "wallet", "photo_album", "shop_stock",
                               "settings", "achievements"}) {
        // Without this, a record that fails without a reason of its own would be given the one
        // left by the record before it.
        SaveFiles::clear_last_error();
        if (save_now(record)) continue;
        std::string why = SaveFiles::last_error().empty() ? "it could not be written" : SaveFiles::last_error();
        // The form is "wallet: No space left on device". failure_reasons() cuts at the last ": "
        // to get the part shown to the player, so that separator has to stay.
        save_game_failures.push_back(std::string(record) + ": " + why);
    }
}

bool Globals::dump_text_saves() {
    // The dumps stay inside the user folder: a "tmp" that is a link to elsewhere is not used.
    std::error_code link_ec;
    // The closing slash is cut because a path ending in one is resolved through the link; the test
    // would then see the folder behind it and not the link.
    std::string tmp = tmp_dir().substr(0, tmp_dir().size() - 1);
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(tmp, link_ec))) {
        eng::log_error("dump_text_saves: " + tmp + " is a link, not writing there");
        return false;
    }
    eng::make_dirs(tmp_dir());
    const std::pair<const char*, const eng::Record*> dumps[] = {
        {"Island", island_save.get()}, {"Inventory", inventory.get()},  {"ShopStock", shop_stock.get()},
        {"Achievements", achievements.get()}, {"Wallet", wallet.get()},
    };
    // Turns false when one record is missing or cannot be written, but the remaining ones are
    // still dumped.
    bool all = true;
    for (const auto& [name, record] : dumps) {
        std::string path = tmp_dir() + name + ".json";
        std::string err;
        if (!record) {
            eng::log_error("dump_text_saves: no " + std::string(name) + " record yet");
            all = false;
        } else if (!eng::write_file_atomic(path, eng::record_to_text(*record), &err)) {
            eng::log_error("dump_text_saves: " + err);
            all = false;
        }
    }
    return all;
}

void Globals::remove_text_saves() {
    std::string dir = tmp_dir();
    remove_recursive(dir.substr(0, dir.size() - 1));
}

// --- the saver -----------------------------------------------------------------------------------

bool Globals::write_buns(const std::vector<BunCopy>& buns) {
    // Takes no lock itself; the jobs that call it hold the saver's write_mutex. A failed bun turns
    // the result false without keeping the others from being written.
    bool ok = true;
    // A set, so that buns sharing a folder cause one sync of it instead of one each.
    std::set<std::string> folders;
    for (const auto& b : buns) {
        eng::make_dirs(b.dir);
        // Each bun's file is whole on its own; the folder is synced once for all of them.
        ok = SaveFiles::write(b.save, b.path, false, nullptr, false) && ok;
        folders.insert(eng::parent_dir(b.path));
    }
    for (const auto& f : folders) eng::sync_dir(f);
    return ok;
}

std::vector<Globals::BunCopy> Globals::copy_buns(std::optional<int> bun_id) const {
    std::vector<BunCopy> out;
    if (!BunData) return out;
    for (const auto& bun : BunData->bun_resource_list) {
        // An id that matches nothing gives an empty list, which callers treat as nothing to save.
        if (!bun || (bun_id && bun->id != *bun_id)) continue;
        BunCopy copy{bun_dir(*bun), bun_save_path(*bun), BunSave ? *BunSave : ::BunSave()};
        // Three layers in this order: the prototype, the unknown fields kept from the file, then
        // the bun's own values.
        restore_kept_fields(copy.path, copy.save);
        bun->save(copy.save);
        out.push_back(std::move(copy));
    }
    return out;
}

// Makes the saver's copy of an album on the calling thread. Pictures are shared and not
// duplicated, so even a full album is quick to copy; unknown fields are taken along for the album
// and for each photo, so that saving does not drop them.
std::shared_ptr<Globals::AlbumCopy> Globals::copy_album(const PhotoAlbum_Resource& album, const std::string& dir,
                                                        bool bun) const {
    auto copy = std::make_shared<AlbumCopy>();
    copy->dir = dir;
    copy->bun = bun;
    copy->bun_id = album.bun_id;
    if (const Value* kept = album.kept_fields()) copy->set_kept_fields(*kept);
    for (const auto& p : album.photos) {
        if (!p) {
            // Adds an empty optional to hold the slot's place, so that later photos keep their
            // numbers.
            copy->slots.emplace_back();
            continue;
        }
        copy->slots.push_back(AlbumCopy::Photo{p->image(), p->identified_buns, p->bun_id,
                                               p->kept_fields() ? *p->kept_fields() : Value::object()});
    }
    return copy;
}

// The variant for jobs whose end is announced: the result goes back through call_deferred() to
// saver_job_finished(). push_record_write() writes the same way but reports to nobody.
void Globals::push_saver_job(std::function<bool()> write) {
    Saver* saver = saver_;
    saver_->push([this, saver, write]() {
        bool written = false;
        {
            std::lock_guard<std::mutex> lock(saver->write_mutex());
            written = write();
        }
        // Handed back to the main thread, since listeners of saver_thread_finished should not run
        // in the saver. The lock is released by then.
        eng::call_deferred(this, [this, written]() { saver_job_finished(written); });
    });
}

void Globals::saver_job_finished(bool written) {
    // Emitted for a failed job as well, so a listener that waits for the end is not left waiting.
    saver_thread_finished.emit();
    if (written)
        eng::log_info("Saver thread successfully finished.");
    else
        eng::log_warning("Saver thread finished without writing its file.");
}

// The job captures the saver and the writer but not Globals, so it works only on copies. `write`
// must not be empty, since calling an empty std::function throws.
void Globals::push_record_write(Writer write) {
    Saver* saver = saver_;
    saver_->push([saver, write = std::move(write)]() {
        std::lock_guard<std::mutex> lock(saver->write_mutex());
        // A failure is logged where it happens; the next save of the record tries again.
        write();
    });
}

// Queues the write and blocks until it is done. The caller must not hold write_mutex, because the
// job needs it and both would wait forever; for the same reason it must not be called from a saver
// job, which would wait for one queued behind it.
bool Globals::write_and_wait(Writer write) {
    if (!write) return false;
    // The saver writes it after everything queued before; the caller waits for that one job.
    struct Outcome {
        bool ok = false;
        std::string error;
    };
    // A promise can only be moved, while a std::function has to be copyable, so the closure holds
    // it through a shared pointer.
    auto done = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> outcome = done->get_future();
    Saver* saver = saver_;
    saver_->push([saver, write = std::move(write), done]() {
        Outcome o;
        {
            std::lock_guard<std::mutex> lock(saver->write_mutex());
            // Clearing, writing and reading the error happen under one lock, so the reason belongs
            // to this write and not to an earlier job.
            SaveFiles::clear_last_error();
            o.ok = write();
            o.error = SaveFiles::last_error();
        }
        done->set_value(std::move(o));
    });
    Outcome o = outcome.get();
    // The reason was recorded inside the job; noting it again on the caller's side lets
    // save_game() find it through last_error().
    if (!o.ok && !o.error.empty()) SaveFiles::note_error(o.error);
    return o.ok;
}

// No thread is started here: the data is copied at once and one job goes to the existing saver. A
// request with nothing to save still queues a job that returns false, so saver_thread_finished
// comes for each kind except ISLAND.
void Globals::saver_thread_start(SaverOp op, std::optional<int> bun_id) {
    eng::log_info("Forking new saver thread");
    std::function<bool()> write;
    // Before the BUN_DATA stage is finished the buns may not have their saved state yet, so the
    // lists below stay empty and no bun file is overwritten.
    bool buns_ready = BunData && is_load_stage_finished(BUN_DATA);
    switch (op) {
        case SaverOp::BUN_DATA_SINGLE: {
            auto buns = buns_ready && bun_id ? copy_buns(bun_id) : std::vector<BunCopy>{};
            write = [buns]() { return !buns.empty() && write_buns(buns); };
            break;
        }
        case SaverOp::BUN_DATA: {
            eng::log_info("Starting saver thread for bun data");
            auto buns = buns_ready ? copy_buns(std::nullopt) : std::vector<BunCopy>{};
            write = [buns]() { return !buns.empty() && write_buns(buns); };
            break;
        }
        case SaverOp::BUN_PHOTOS: {
            eng::log_info("Starting saver thread for saving bun photos");
            std::vector<std::shared_ptr<AlbumCopy>> albums;
            if (BunData)
                for (const auto& bun : BunData->bun_resource_list)
                    if (bun && bun->photo_album()) albums.push_back(copy_album(*bun->photo_album(), bun_dir(*bun), true));
            write = [albums]() {
                // Having no album at all counts as not written here. In the loop the write stands
                // before && so that one failure does not skip the albums after it.
                bool ok = !albums.empty();
                for (const auto& a : albums) ok = a->write() && ok;
                return ok;
            };
            break;
        }
        case SaverOp::BUN_PHOTOS_SINGLE: {
            eng::log_info("Starting saver thread for saving single bun photos: " +
                          (bun_id ? std::to_string(*bun_id) : std::string("none")));
            // Without an id, or for a bun that has no album, `album` stays null and the job
            // reports false.
            BunPtr bun = bun_id ? get_bun_resource(*bun_id) : nullptr;
            auto album = bun && bun->photo_album() ? copy_album(*bun->photo_album(), bun_dir(*bun), true) : nullptr;
            write = [album]() { return album && album->write(); };
            break;
        }
        case SaverOp::PHOTO_ALBUM: {
            eng::log_info("Starting saver thread for saving photo album");
            auto album = photo_album && is_load_stage_finished(PHOTO_ALBUM)
                             ? copy_album(*photo_album, photo_album_dir_path(), false)
                             : nullptr;
            write = [album]() { return album && album->write(); };
            break;
        }
        // Queues nothing and emits no signal; the island is written through island_writer().
        case SaverOp::ISLAND:
            return;
    }
    push_saver_job(std::move(write));
}

bool Globals::save_bun_data() { return write_and_wait(bun_data_writer(std::nullopt)); }

bool Globals::save_bun_data_single(int bun_id) { return write_and_wait(bun_data_writer(bun_id)); }

bool Globals::save_bun_photos() {
    if (!BunData) return false;
    auto albums = std::make_shared<std::vector<std::shared_ptr<AlbumCopy>>>();
    // The albums are copied here, before the job is queued, so photos added while it waits belong
    // to the next save.
    for (const auto& bun : BunData->bun_resource_list)
        if (bun && bun->photo_album()) albums->push_back(copy_album(*bun->photo_album(), bun_dir(*bun), true));
    return write_and_wait([albums]() {
        bool ok = true;
        for (const auto& a : *albums) ok = a->write() && ok;
        return ok;
    });
}

bool Globals::save_bun_photos_single(int bun_id) {
    BunPtr bun = get_bun_resource(bun_id);
    // Also returns false for an id without a bun, before anything is queued.
    if (!bun || !bun->photo_album()) return false;
    auto album = copy_album(*bun->photo_album(), bun_dir(*bun), true);
    return write_and_wait([album]() { return album->write(); });
}

bool Globals::save_photo_album() { return write_and_wait(photo_album_writer()); }

bool Globals::saves_pending() const { return !saver_->idle(); }

// Lets frames go on while it waits. The loop tests again after each signal, because a new job may
// have been queued in between.
eng::Task Globals::wait_for_pending_saves() {
    while (saves_pending()) co_await saver_->drained;
}

// Blocks the calling thread until the queue is empty, unlike wait_for_pending_saves().
void Globals::finish_pending_saves() { saver_->wait_idle(); }

// For code that touches save files outside the queue. It has to be released before a blocking save
// is called, as write_and_wait() needs a job that takes this same lock.
std::mutex& Globals::saver_mutex() { return saver_->write_mutex(); }
