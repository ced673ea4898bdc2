#pragma once
// The platform's locale data as the store's price texts need it: the list of specific locales
// (a language with a region), the currency a region uses, and a locale's currency format.

#include <optional>
#include <string>
#include <vector>

namespace engine {

// Every locale the platform knows that names a language and a region ("en_US", "de_AT"), in
// the platform's order.
const std::vector<std::string>& SpecificLocales();
// The region of a locale ("US" for "en_US"); empty when it has none.
std::string RegionOf(const std::string& locale);
// The ISO 4217 code of the currency the locale's region uses ("USD"); empty when unknown.
std::string RegionCurrency(const std::string& locale);
// `amount` in the locale's currency format (its symbol, placement, grouping and decimals) for
// the currency `currencyCode`; nothing when the platform cannot format it.
std::optional<std::string> FormatCurrencyIn(double amount, const std::string& locale,
                                            const std::string& currencyCode);

}  // namespace engine
