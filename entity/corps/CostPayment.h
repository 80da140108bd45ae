#pragma once

#include <vector>

class CCorps;
struct SIntTriple;

// Pays medals, gold and items times the count. When the gold held is short
// and the medals cover the rest, all gold held goes and the missing gold is
// paid in medals at 200 gold a medal, rounded up. False, with nothing paid,
// when the stock is short; the outs (when given) take the gold and medals paid.
bool PayCost(CCorps& corps, int medals, int gold, const std::vector<SIntTriple>& items, int count,
             int* goldPaid, int* medalsPaid);
