/*
 * Takes its field list from a prototype's declarations and keeps the values in a JSON object keyed
 * by field name. Written out, each field reads that object first and its fallback second.
 */
#include "game/state/staged_record.h"

StagedRecord::StagedRecord(const eng::Record& prototype) : type_(prototype.record_type()) {
    eng::RecordFields fields;
    prototype.declare_fields(fields);
    for (const auto& f : fields.fields()) fields_.push_back({f.name, f.type, f.fallback ? *f.fallback : eng::Value()});
}

StagedRecord StagedRecord::copy_of(const eng::Record& live) {
    StagedRecord copy(live);
    eng::RecordFields fields;
    live.declare_fields(fields);
    for (const auto& f : fields.fields()) copy.values_[f.name] = f.get(live);
    if (const eng::Value* kept = live.kept_fields()) copy.set_kept_fields(*kept);
    return copy;
}

// Names the prototype does not declare are ignored, and declared fields missing from `fields` keep
// their present value.
void StagedRecord::set_all(const eng::Value& fields) {
    if (!fields.is_object()) return;
    for (const auto& f : fields_)
        if (auto it = fields.find(f.name); it != fields.end()) values_[f.name] = *it;
}

void StagedRecord::declare_fields(eng::RecordFields& out) const {
    for (const auto& f : fields_) {
        // The getter captures copies because it outlives this loop. The setter is empty, so
        // loading through these declarations changes nothing.
        const std::string name = f.name;
        const eng::Value fallback = f.fallback;
        out.add<StagedRecord>(
            f.name, f.type, f.fallback,
            [name, fallback](const StagedRecord& r) {
                auto it = r.values_.find(name);
                return it != r.values_.end() ? *it : fallback;
            },
            [](StagedRecord&, const eng::Value&) {});
    }
}
