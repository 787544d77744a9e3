#pragma once
// The two currencies of every price, tip and reward. The wallet names the same values as its
// own CarrotType; the numbers are what save files store.

enum class CarrotType : int { CARROT = 0, GOLD_CARROT = 1 };
