#pragma once
// How one save file is read and written. Writing goes through a temporary beside the file
// that is synced and renamed over it. Reading takes only a regular file of a sane size,
// keeps every field that reads correctly and logs each problem with the file, the field and
// the reason; a damaged file is kept beside its replacement ("NAME.res.corrupt"), and whatever
// stands in a file's place that is no file (a folder, a FIFO, a dangling link) is set aside
// the same way. Any thread; nothing here throws.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/io/record.h"

class SaveFiles {
public:
    // Albums carry their photos; nothing the game writes comes near this.
    static constexpr std::size_t MAX_SAVE_FILE = std::size_t(256) << 20;
    static constexpr const char* TEMP_SUFFIX = ".tmp.res";

    enum class Outcome {
        MISSING,   // nothing there
        READ,      // read whole
        REPAIRED,  // read; wrong values took their defaults (logged, a copy kept): write it back
        FAILED,    // did not read at all (logged, set aside): the default takes its place
    };
    struct Result {
        Outcome outcome = Outcome::MISSING;
        eng::RecordError error;
        bool loaded() const { return outcome == Outcome::READ || outcome == Outcome::REPAIRED; }
    };

    // Reads `path` into `record` (see above). `record` is untouched unless it loaded.
    static Result read(eng::Record& record, const std::string& path);
    // The same reading without setting anything aside or copying (the shipped defaults).
    static Result read_only(eng::Record& record, const std::string& path);
    // Writes the record safely; a failure is logged, leaves the old file, and is described
    // in *error.
    static bool write(const eng::Record& record, const std::string& path, bool compress = false,
                      std::string* error = nullptr, bool sync_folder = true);

    // The reason of the calling thread's last failed write since clear_last_error.
    static const std::string& last_error();
    static void clear_last_error();
    static void note_error(const std::string& reason);

    // Moves what stands at `path` aside as "path.corrupt" (".corrupt.2", ... when taken);
    // the copy's path, or "" when nothing was moved.
    static std::string set_aside(const std::string& path);
    // Keeps a copy of the file beside it the same way; it stays in place.
    static std::string keep_copy(const std::string& path);

    // The save time stamp: whole unix seconds in decimal, nothing else but white space.
    // None when the file is missing or holds anything else (then it is logged and set aside).
    static std::optional<std::int64_t> read_timestamp(const std::string& path);
    static std::optional<std::int64_t> parse_timestamp(const std::string& text);

private:
    static Result read_file(eng::Record& record, const std::string& path, bool set_aside_damage);
    static void log_findings(const std::string& path, const eng::RecordError& error);
    static std::string free_corrupt_name(const std::string& path);
    static std::string keep_beside(const std::string& path, bool move);
};
