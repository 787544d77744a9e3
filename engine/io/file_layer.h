#pragma once
// The one door through which the engine changes files and folders: writes, renames,
// removals, new folders and the syncs that make them durable. The system's layer does them
// on the disk; a test may put in a layer of its own (one that keeps what was written but not
// yet synced apart from what was, to cut the power at any moment). Reading goes to the disk.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class FileLayer {
public:
    virtual ~FileLayer() = default;
    // Creates or truncates `path` and writes `data`; with `sync` the data is on the disk when
    // this returns true.
    virtual bool write_file(const std::string& path, std::string_view data, bool sync, std::string* error) = 0;
    // Renames a file or a folder over `to` (replacing a file there).
    virtual bool rename(const std::string& from, const std::string& to, std::string* error) = 0;
    // A file, a link or an empty folder; a missing entry is no error.
    virtual bool remove(const std::string& path, std::string* error) = 0;
    // One folder whose parent exists; an existing folder is no error.
    virtual bool make_dir(const std::string& path, std::string* error) = 0;
    // Makes the folder's entries (new, renamed and removed ones) durable.
    virtual bool sync_dir(const std::string& path, std::string* error) = 0;
};

// The layer every engine write goes through.
FileLayer& file_layer();
// Replaces it (tests); null restores the system's. Swap it only while nothing writes.
void set_file_layer(FileLayer* layer);

// The system's layer: POSIX calls on the disk, fsync for the syncs.
class SystemFileLayer : public FileLayer {
public:
    bool write_file(const std::string& path, std::string_view data, bool sync, std::string* error) override;
    bool rename(const std::string& from, const std::string& to, std::string* error) override;
    bool remove(const std::string& path, std::string* error) override;
    bool make_dir(const std::string& path, std::string* error) override;
    bool sync_dir(const std::string& path, std::string* error) override;
};

}  // namespace eng
