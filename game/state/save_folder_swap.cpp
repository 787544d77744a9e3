/*
 * Builds a complete new save folder beside the old one and exchanges the two by renames, so the
 * folder names on disk tell how far a swap got. A replacement first settles leftovers through
 * recover, then copies the kept entries, makes the folders and writes the files. In that order a
 * given file wins over a kept one of the same path. After a crash, recover looks at which names
 * exist and goes forward or back from there.
 */
#include "game/state/save_folder_swap.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/os.h"
#include "game/state/globals.h"

namespace fs = std::filesystem;

namespace {

constexpr int MAX_FOLDER_DEPTH = 8;

// Looks at the link itself, not its target, so a dangling link counts as existing.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A folder with everything in it, or a file or a link in a folder's place.
void remove_any(const std::string& path) {
    std::error_code ec;
    auto st = fs::symlink_status(path, ec);
    if (ec || st.type() == fs::file_type::not_found) return;
    // The status does not follow links, so a link to a folder takes the other branch and the
    // contents of its target are not walked.
    if (fs::is_directory(st))
        Globals::remove_recursive(path);
    else
        eng::remove_file(path);
}

// Returns false so that a caller can note the reason and fail in one expression, after "||" or in
// a return.
bool failed(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

}  // namespace

SaveFolderSwap::SaveFolderSwap(std::string user_dir) : user_dir_(std::move(user_dir)) {}

bool SaveFolderSwap::copy_kept(const std::string& from, const std::string& to, const std::string& relative,
                               const std::function<bool(const std::string&)>& keep, int depth, std::string* why) {
    if (depth > MAX_FOLDER_DEPTH) return true;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(from, ec)) {
        std::string name = entry.path().filename().string();
        std::string rel = relative.empty() ? name : relative + "/" + name;
        // A refused folder is skipped with everything in it; keep is not asked about its contents.
        // An empty function keeps everything.
        if (keep && !keep(rel)) continue;
        std::string source = from + "/" + name, target = to + "/" + name;
        auto st = fs::symlink_status(source, ec);
        if (ec) continue;
        if (fs::is_directory(st)) {
            if (!eng::make_dirs(target + "/")) return failed(why, "could not make " + target);
            if (!copy_kept(source, target, rel, keep, depth + 1, why)) return false;
        } else if (fs::is_regular_file(st)) {
            std::string err;
            if (!eng::copy_file(source, target, &err)) return failed(why, err);
        }
        // Links, FIFOs and the like stay behind: the save folder holds files only.
    }
    return true;
}

bool SaveFolderSwap::swap_in(std::string* why) {
    std::string err;
    // The name "ready" marks the folder as complete: from this rename on, recover finishes the
    // swap instead of dropping it.
    if (!eng::rename_path(incoming_dir(), ready_dir(), &err)) return failed(why, err);
    bool had_old = exists(save_dir());
    if (had_old && !eng::rename_path(save_dir(), replaced_dir(), &err)) {
        // The ready folder must go, or the next recover would swap in a replacement that was
        // reported as failed.
        remove_any(ready_dir());
        return failed(why, err);
    }
    if (!eng::rename_path(ready_dir(), save_dir(), &err)) {
        // Puts the old folder back under its name, so a failed swap leaves the player's saves
        // where they were.
        if (had_old) eng::rename_path(replaced_dir(), save_dir());
        remove_any(ready_dir());
        return failed(why, err);
    }
    // Comes last: until the new folder has its final name, this is the only copy of the old saves.
    remove_any(replaced_dir());
    return true;
}

bool SaveFolderSwap::replace(const std::vector<std::pair<std::string, std::string>>& files,
                             const std::vector<std::string>& folders,
                             const std::function<bool(const std::string&)>& keep, std::string* why) {
    // Must run before the copying below. After a crash between the two renames the save folder has
    // no entry under its own name, and the kept entries would be missing from the new one.
    recover();
    remove_any(incoming_dir());
    const std::string incoming = incoming_dir() + "/";
    bool ok = eng::make_dirs(incoming) || failed(why, "could not make " + incoming);
    if (ok && eng::path_kind(save_dir()) == eng::PathKind::FOLDER)
        ok = copy_kept(save_dir(), incoming_dir(), "", keep, 0, why);
    for (const auto& f : folders) {
        if (!ok) break;
        ok = eng::make_dirs(incoming + f) || failed(why, "could not make " + incoming + f);
    }
    for (const auto& [path, text] : files) {
        if (!ok) break;
        std::string target = incoming + path;
        std::string err;
        ok = (eng::make_dirs(eng::parent_dir(target) + "/") && eng::write_file_atomic(target, text, &err)) ||
             failed(why, err.empty() ? "could not make the folder of " + target : err);
    }
    if (ok) ok = swap_in(why);
    // swap_in clears the ready folder when it fails, so the incoming one is what can be left here.
    if (!ok) remove_any(incoming_dir());
    return ok;
}

void SaveFolderSwap::recover() {
    if (exists(incoming_dir())) {
        eng::log_warning("Save folder: a replacement cut short before it was complete is dropped");
        remove_any(incoming_dir());
    }
    if (exists(ready_dir())) {
        eng::log_warning("Save folder: a complete replacement was not swapped in yet; finishing it");
        std::string err;
        if (exists(save_dir())) {
            // Done only while a save folder exists; without one, the replaced folder may hold the
            // only old saves.
            remove_any(replaced_dir());  // left from an older swap
            if (!eng::rename_path(save_dir(), replaced_dir(), &err)) {
                eng::log_error("Save folder: " + err + "; the replacement is dropped");
                remove_any(ready_dir());
                return;
            }
        }
        if (!eng::rename_path(ready_dir(), save_dir(), &err)) {
            eng::log_error("Save folder: " + err + "; the old folder stays");
            if (exists(replaced_dir())) eng::rename_path(replaced_dir(), save_dir());
            return;
        }
        remove_any(replaced_dir());
        return;
    }
    if (!exists(replaced_dir())) return;
    // Both present means the swap was done and only the removal was cut short.
    if (exists(save_dir())) {
        remove_any(replaced_dir());
    } else {
        eng::log_warning("Save folder: putting back the folder a replacement had set aside");
        eng::rename_path(replaced_dir(), save_dir());
    }
}
