#pragma once
// The mode of a shop grid and of its cells and confirmation: nothing yet, buying or selling.

struct MultiGridTypes {
    enum Mode : int { NONE = 0, BUY = 1, SELL = 2 };
};
