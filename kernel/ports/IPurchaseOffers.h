#pragma once

// What the top bar of the full-screen forms reads of the entity "Purchase".
class IPurchaseOffers {
public:
    virtual ~IPurchaseOffers() = default;
    // The store's first-purchase offer (product 201) can be bought now.
    virtual bool IsPurchaseProduct201Available() const = 0;
};
