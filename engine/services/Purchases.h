#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine
{

// One product the player has bought, as the store reports it.
struct PurchasedProduct
{
    std::string id;
    std::string type;                          // "Consumable", "NonConsumable", "Subscription"
    std::optional<std::string> localizedPrice; // none when the store gave no price information
    std::optional<std::string> isoCurrencyCode;
};

// Stand-in for the store's list of purchased products: empty, unless a test sets it. Main thread only.
class Purchases
{
public:
    static const std::vector<PurchasedProduct>& Products() { return s_Products; }
    static void SetProducts(std::vector<PurchasedProduct> products) { s_Products = std::move(products); }
    static void ResetForTests() { s_Products.clear(); }

private:
    static inline std::vector<PurchasedProduct> s_Products;
};

} // namespace engine
