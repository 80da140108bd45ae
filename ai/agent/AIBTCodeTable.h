#pragma once

#include <cstddef>
#include <cstdint>

class BTDomain;
class BTNode;

// One row of a handler's table: a code the trees give, the name the domain
// file gives it, and what the handler does for it.
template <class Run>
struct SAIBTCodeRow {
    int32_t code;
    const char* name;
    Run run;
};

// The row of the code; null when the table has none.
template <class Run, std::size_t N>
const SAIBTCodeRow<Run>* FindCodeRow(const SAIBTCodeRow<Run> (&rows)[N], int32_t code) {
    for (const SAIBTCodeRow<Run>& row : rows) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

template <class Run, std::size_t N>
const char* CodeName(const SAIBTCodeRow<Run> (&rows)[N], int32_t code) {
    const SAIBTCodeRow<Run>* row = FindCodeRow(rows, code);
    return row != nullptr ? row->name : nullptr;
}

// The names one level of handlers gives its codes; null for a code it does
// not know.
struct SAIBTVocabulary {
    const char* level;
    const char* (*actionName)(int32_t code);
    const char* (*inputName)(int32_t category, int32_t code);
};

// Logs one line for each action or input of the tree whose code the
// vocabulary does not know, or knows under another name; the count of such
// lines. The tree still runs by its codes: an unknown action fails when
// ticked and an unknown input reads as the handler's default.
int CheckTreeNames(const BTNode& tree, const SAIBTVocabulary& vocabulary, const char* label);
// The faction (0), group (1) and unit (2) trees of the domain against their
// handlers' tables; a missing tree is not checked.
int CheckDomainNames(const BTDomain& domain, const char* label);
