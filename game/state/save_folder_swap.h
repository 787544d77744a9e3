#pragma once
// Replaces the save folder as a whole. The new folder is built beside the old one
// ("SaveData.incoming"), renamed "SaveData.ready" once every file in it is written and synced,
// and then swapped in: the old folder becomes "SaveData.replaced" and is removed. A start
// after a crash finishes a swap whose new folder was ready and drops one that was not
// (recover), so the save folder is always the old one or the new one, never a mix.

#include <functional>
#include <string>
#include <utility>
#include <vector>

class SaveFolderSwap {
public:
    // `user_dir` ends with '/'; the save folder is "SaveData" in it.
    explicit SaveFolderSwap(std::string user_dir);

    // Builds the new folder from the entries of the old one that `keep` accepts (paths inside
    // the folder, "Buns/Mochi.res"; regular files and folders only, never a link) and then
    // `folders` and `files` (path -> contents), and swaps it in. False, with the reason and
    // the old folder as it was, when anything could not be written.
    bool replace(const std::vector<std::pair<std::string, std::string>>& files, const std::vector<std::string>& folders,
                 const std::function<bool(const std::string&)>& keep, std::string* why);
    // Finishes or drops a swap that a crash cut short; before anything reads the save folder.
    void recover();

    std::string save_dir() const { return user_dir_ + "SaveData"; }
    std::string incoming_dir() const { return user_dir_ + "SaveData.incoming"; }
    std::string ready_dir() const { return user_dir_ + "SaveData.ready"; }
    std::string replaced_dir() const { return user_dir_ + "SaveData.replaced"; }

private:
    bool copy_kept(const std::string& from, const std::string& to, const std::string& relative,
                   const std::function<bool(const std::string&)>& keep, int depth, std::string* why);
    bool swap_in(std::string* why);

    std::string user_dir_;
};
