#pragma once
// The bun catalogue: every bun record, in id order (ids run from 0 without gaps).

#include <memory>
#include <vector>

class Bun_Resource;

class BunData {
public:
    std::vector<std::shared_ptr<Bun_Resource>> bun_resource_list;
};
