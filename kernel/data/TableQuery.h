#pragma once

// Helpers shared by the lookups of CDataSystem (not for other callers).

#include <algorithm>
#include <functional>
#include <vector>

template <class Row>
void SortById(std::vector<const Row*>& rows) {
    std::sort(rows.begin(), rows.end(), [](const Row* a, const Row* b) { return a->Id < b->Id; });
}

// Appends the rows of any container of (key, row) or of rows that pass the test.
template <class Container, class Row, class Test>
void Collect(const Container& rows, std::vector<const Row*>& out, Test test) {
    for (const auto& entry : rows) {
        const Row* row;
        if constexpr (requires { entry.second; }) {
            row = entry.second;
        } else {
            row = entry;
        }
        if (test(row)) out.push_back(row);
    }
}

template <class Row>
auto AcceptAll(const std::function<bool(const Row*)>& predicate) {
    return [&predicate](const Row* row) { return !predicate || predicate(row); };
}

inline bool InRange(const std::vector<int>& range, int value) {
    return range.size() == 2 && range[0] <= value && value <= range[1];
}
