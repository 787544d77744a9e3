/*
 * Reads and writes one save file at a time and keeps damaged ones beside the original. Both public
 * reads share one routine that checks what stands at the path, parses it, logs the findings and
 * picks the outcome; a flag decides whether damage is kept aside at all. Writes replace the file
 * atomically, and a failed one leaves its reason in a string that each thread has for itself. The
 * time stamp has its own short path with a strict parser.
 */
#include "game/state/save_files.h"

#include <cctype>
#include <charconv>

#include "engine/core/log.h"
#include "engine/io/files.h"
#include "engine/platform/os.h"

namespace {
// The time stamp is one number; anything longer is not one.
constexpr std::size_t MAX_TIMESTAMP_FILE = 64;
// Per thread, so a write that fails on a worker does not show up as the reason of a write on the
// main thread.
thread_local std::string t_last_error;
}  // namespace

const std::string& SaveFiles::last_error() { return t_last_error; }
void SaveFiles::clear_last_error() { t_last_error.clear(); }
void SaveFiles::note_error(const std::string& reason) { t_last_error = reason; }

SaveFiles::Result SaveFiles::read(eng::Record& record, const std::string& path) { return read_file(record, path, true); }

SaveFiles::Result SaveFiles::read_only(eng::Record& record, const std::string& path) {
    return read_file(record, path, false);
}

SaveFiles::Result SaveFiles::read_file(eng::Record& record, const std::string& path, bool set_aside_damage) {
    Result r;
    r.error.source = path;
    std::string what;
    eng::PathKind kind = eng::path_kind(path, &what);
    // A missing file is no error: the outcome stays MISSING and nothing is logged.
    if (kind == eng::PathKind::NOTHING) return r;
    if (kind != eng::PathKind::REGULAR) {
        r.outcome = Outcome::FAILED;
        r.error.reason = "is " + what + ", not a save file";
        eng::log_error("Unable to load " + r.error.message());
        if (set_aside_damage) set_aside(path);
        return r;
    }
    if (!eng::read_record_file(record, path, &r.error, MAX_SAVE_FILE)) {
        r.outcome = Outcome::FAILED;
        eng::log_error("Unable to load " + r.error.message());
        // Moved rather than copied, since nothing in it could be used and the default needs the
        // path.
        if (set_aside_damage) set_aside(path);
        return r;
    }
    log_findings(path, r.error);
    r.outcome = r.error.damaged() ? Outcome::REPAIRED : Outcome::READ;
    // The file is written back repaired; the damaged one stays beside it for a person to see.
    if (r.outcome == Outcome::REPAIRED && set_aside_damage) keep_copy(path);
    return r;
}

void SaveFiles::log_findings(const std::string& path, const eng::RecordError& e) {
    for (const auto& p : e.problems) eng::log_warning(path + ": " + p);
    for (const auto& m : e.missing) eng::log_warning(path + ": " + m + " is missing; it takes its default");
    for (const auto& u : e.unknown)
        eng::log_info(path + ": " + u + " is not known to this version; it is kept as it is");
}

bool SaveFiles::write(const eng::Record& record, const std::string& path, bool compress, std::string* error,
                      bool sync_folder) {
    eng::make_dirs(eng::parent_dir(path));
    std::string err;
    auto bytes = eng::record_to_bytes(record, compress);
    if (eng::write_file_atomic(path, bytes, &err, TEMP_SUFFIX, sync_folder)) return true;
    eng::log_error("Saving " + path + " failed, the old file stays: " + err);
    note_error(err);
    if (error) *error = err;
    return false;
}

std::string SaveFiles::free_corrupt_name(const std::string& path) {
    std::string copy = path + ".corrupt";
    // Steps over names already taken: with "a.res.corrupt" and "a.res.corrupt.2" present, the
    // result is "a.res.corrupt.3". The bound on n keeps the search finite.
    for (int n = 2; eng::path_kind(copy) != eng::PathKind::NOTHING && n < 1000; ++n)
        copy = path + ".corrupt." + std::to_string(n);
    return copy;
}

std::string SaveFiles::set_aside(const std::string& path) { return keep_beside(path, true); }

std::string SaveFiles::keep_copy(const std::string& path) { return keep_beside(path, false); }

std::string SaveFiles::keep_beside(const std::string& path, bool move) {
    std::string copy = free_corrupt_name(path);
    std::string err;
    bool kept = move ? eng::rename_path(path, copy, &err) : eng::copy_file(path, copy, &err);
    // Completes both log lines below, as in "Kept a copy of the damaged a.res as a.res.corrupt".
    std::string what = std::string(move ? "" : "a copy of ") + "the damaged " + path + " as " + copy;
    if (!kept) {
        eng::log_error("Could not keep " + what + ": " + err);
        return {};
    }
    eng::log_warning("Kept " + what);
    return copy;
}

// Trims white space by hand because from_chars does not skip it.
std::optional<std::int64_t> SaveFiles::parse_timestamp(const std::string& text) {
    std::size_t a = 0, b = text.size();
    while (a < b && std::isspace(static_cast<unsigned char>(text[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(text[b - 1]))) --b;
    std::int64_t v = 0;
    auto r = std::from_chars(text.data() + a, text.data() + b, v);
    // The number must fill the whole trimmed text: " 1700\n" gives 1700, while "17a" stops at the
    // "a" and gives none. A value too large for 64 bits fails through r.ec.
    if (a == b || r.ec != std::errc() || r.ptr != text.data() + b) return std::nullopt;
    return v;
}

std::optional<std::int64_t> SaveFiles::read_timestamp(const std::string& path) {
    // Tested first so that a missing stamp returns quietly, without an error in the log.
    if (eng::path_kind(path) == eng::PathKind::NOTHING) return std::nullopt;
    std::string err;
    auto text = eng::read_file(path, &err, MAX_TIMESTAMP_FILE);
    if (!text) {
        eng::log_error("save_timestamp: unable to load " + err);
        set_aside(path);
        return std::nullopt;
    }
    auto v = parse_timestamp(*text);
    if (!v) {
        eng::log_error("save_timestamp: " + path + " holds no time stamp");
        set_aside(path);
    }
    return v;
}
