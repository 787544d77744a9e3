// placeholder until the game's state lands
