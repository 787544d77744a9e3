#pragma once
// What a bun's friendship points bring beyond the bun itself, checked each time points are
// added: the twentieth bun of rank friend or better earns "friendly_hooman", which brings the
// hat seller to the island. Until buns can be petted, points reach a record through add_points.

class Globals;

namespace friendship {

constexpr int FRIENDS_FOR_HAT_SELLER = 20;

// Buns of the catalogue at rank friend or better.
int friends_count(const Globals& g);
// Earns "friendly_hooman" when enough buns are friends and it is not earned yet, and asks the
// island to bring the hat seller; true when it was earned just now.
bool check_friend_achievements(Globals& g);
// Adds points to a bun's record (clamped by the record), writes the record and checks the
// achievements; false for a bun id the catalogue does not have.
bool add_points(Globals& g, int bun_id, int points);

}  // namespace friendship
