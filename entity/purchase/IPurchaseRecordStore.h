#pragma once

namespace Game::ProtoBuf {
class PurchaseRecordArgs;
}

// The purchase system's side of "prd.sav": the store transactions it keeps
// across restarts.
class IPurchaseRecordStore {
public:
    virtual ~IPurchaseRecordStore() = default;
    // Appends the transactions to keep to the record's orders.
    virtual void WritePurchaseRecords(Game::ProtoBuf::PurchaseRecordArgs* record) const = 0;
    // Takes the transactions of a record read at start.
    virtual void ReadPurchaseRecords(const Game::ProtoBuf::PurchaseRecordArgs& record) = 0;
};
