#pragma once
// The states and reward kinds that the achievements record stores; the numbers are what its
// file holds. The achievements menu's task, entry, reward-slot and stamp-card classes name
// the same values.

enum class TaskState : int { INCOMPLETE = 0, COMPLETE = 1, CLAIMED = 2 };
enum class RewardState : int { CLAIMED = 0, UNCLAIMED = 1 };
enum class RewardType : int { CARROT = 0, GOLD_CARROT = 1, RANDOM_ITEM = 2, ITEM = 3 };
enum class StampCardState : int { UNCLAIMED = 0, CLAIMED = 1 };
