#pragma once

#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

// The owning store of a table's rows. The table's containers point into it;
// rows live until the table is cleared.
template <class Row>
using TRowPool = std::vector<std::unique_ptr<Row>>;

template <class Row>
using TIdMap = std::unordered_map<int, Row*>;

template <class Row>
using TOrderedMap = std::map<int, Row*>;

template <class Row>
using TRowList = std::vector<Row*>;

template <class Row>
using TRowIndex = std::map<int, std::vector<Row*>>;
