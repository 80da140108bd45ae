#pragma once

// Helpers shared by the table readers of CDataSystem (not for other callers).

#include <memory>
#include <utility>

#include "data/TableReader.h"

// Moves the row into the table's owning store and returns it.
template <class Table, class Row>
Row* OwnRow(Table& table, std::unique_ptr<Row> row) {
    Row* raw = row.get();
    table.Owned.push_back(std::move(row));
    return raw;
}

// The row of the key, null when the map has none.
template <class Map>
auto FindRow(const Map& map, int key) -> typename Map::mapped_type {
    const auto it = map.find(key);
    return it == map.end() ? nullptr : it->second;
}

// Ids in the data are any 32-bit value; arithmetic on them wraps rather than overflows.
inline int WrapAdd(int a, int b) {
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

// The plain insertion: the Id map (when the table has one) takes the row under its
// Id, the later row of a repeated Id winning; the row list (when it has one) gets it
// at its end.
template <class Table, class Row>
Row* InsertRow(Table& table, std::unique_ptr<Row> row) {
    Row* raw = OwnRow(table, std::move(row));
    if constexpr (requires { table.Map; }) table.Map[raw->Id] = raw;
    if constexpr (requires { table.List; }) table.List.push_back(raw);
    return raw;
}

// Reads a table whose rows go in by InsertRow.
template <class Row, class Table, class Rules = SNoRules>
bool ReadPlainTable(char* text, std::span<const TMember<Row>> members, Table& table, Rules rules = {}) {
    return ReadTableText<Row>(text, members, rules,
                              [&table](std::unique_ptr<Row> row) { InsertRow(table, std::move(row)); });
}
