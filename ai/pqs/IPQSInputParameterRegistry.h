#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "pqs/PQSType.h"

// Four characters packed with the first in the lowest byte; a shorter text
// leaves the higher bytes 0.
constexpr uint32_t PQSCode(const char* code) {
    uint32_t packed = 0;
    for (int i = 0; i < 4 && code != nullptr && code[i] != '\0'; ++i) {
        packed |= static_cast<uint32_t>(static_cast<unsigned char>(code[i])) << (8 * i);
    }
    return packed;
}

// One declared parameter of a query type: where its value lives in the type's
// parameter block.
struct SPQSInputParameter {
    std::string name;
    uint32_t code = 0;
    PQSType type = nullptr;
    std::size_t offset = 0;
    std::string description;
};

// The parameters of a query type in input order: input i feeds parameter i.
class IPQSInputParameterRegistry {
public:
    virtual ~IPQSInputParameterRegistry() = default;

    virtual std::size_t GetCount() const = 0;
    virtual void Register(const char* name, const char* code, PQSType type, std::size_t offset,
                          const char* description) = 0;
    // The record at index; an empty record past the count.
    virtual const SPQSInputParameter& GetParameter(std::size_t index) const = 0;
};
