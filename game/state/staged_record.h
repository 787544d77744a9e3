#pragma once
// A record file written from values held apart: the declared fields of a prototype record,
// each with the value set here (else the shipped default, else the declared default). A
// staged import writes its files this way, in the very format of each record, without
// touching the live records or the shared catalogue records they point at. A copy of a live
// record (copy_of) is written the same way on the saver thread while the game goes on.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/io/record.h"

class StagedRecord : public eng::Record {
public:
    explicit StagedRecord(const eng::Record& prototype);
    // Every field's value now, and the fields it keeps unknown: a file the same as the live
    // record's, whatever it does afterwards. Taken where the record lives (the main thread).
    static StagedRecord copy_of(const eng::Record& live);

    // Values in a record file's form (as its "fields" hold them), e.g. a shipped default.
    void set_all(const eng::Value& fields);
    // One field, decoded or in file form.
    void set(const std::string& field, eng::Value value) { values_[field] = std::move(value); }
    const eng::Value& values() const { return values_; }

    std::string record_type() const override { return type_; }
    void declare_fields(eng::RecordFields& fields) const override;

private:
    struct Field {
        std::string name;
        eng::FieldType type;
        eng::Value fallback;
    };
    std::string type_;
    std::vector<Field> fields_;
    eng::Value values_ = eng::Value::object();
};
