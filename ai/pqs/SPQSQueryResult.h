#pragma once

#include <memory>

#include "pqs/PQSItemList.h"
#include "pqs/SEvaluateResult.h"

// The lists a query node keeps from its last run; the working-memory entry of
// a query's "wmkey" points here.
struct SPQSQueryResult {
    // The candidates, in generation order.
    std::unique_ptr<IPQSItemList> generated;
    // The totals, by candidate index.
    PQSItemList<SEvaluateResult> results;
    // The chosen candidates, best first.
    std::unique_ptr<IPQSItemList> selected;
};
