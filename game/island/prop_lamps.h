#pragma once
// Gives every placed object whose record has a light its lamp: the kind, place, reach, colour
// and night brightness of data/island/lamps.json (the middle of its picture when unlisted).
// The lamp is a child of the object, so it moves, flips and leaves with it.

class Prop;
class Lantern;

class PropLamps {
public:
    // The lamp made for the object, or none (no light, or it has one already).
    static Lantern* attach(Prop& object);
    static Lantern* lamp_of(const Prop& object);
};
