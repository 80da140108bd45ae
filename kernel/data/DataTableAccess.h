#pragma once

// Reading the data system without its header: a file that needs one table's
// rows or one domain's lookups includes that domain header (data/<Area>Tables.h,
// defs/C<Kind>Definitions.h), which declares its lookups as free functions over
// a data system known only by name. Only what needs the whole system (the
// kernel, loading, saving, the data system's own sources) includes
// data/CDataSystem.h.

#include <functional>

class CDataSystem;

// Any table of the list by its record type (GetDataTable<STroopTable>(data)),
// as CDataSystem::GetTable answers it.
template <class Table>
const Table& GetDataTable(const CDataSystem& data);

// A test over a table's rows; an empty one is read as the lookup says.
template <class Row>
using TDataPredicate = std::function<bool(const Row*)>;
