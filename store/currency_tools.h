#pragma once
// Price texts for the store and English ordinals for the leaderboards.

#include <optional>
#include <string>

namespace game {

class CurrencyTools {
 public:
  // `amount` in the currency format of the first of the platform's specific locales whose
  // region uses `currencyCode` (compared ignoring case); with two decimals ("0.00") when no
  // region uses it. Nothing when the platform cannot format it at all.
  static std::optional<std::string> TryFormatCurrency(double amount,
                                                      const std::string& currencyCode);
  // As above; when formatting fails, the plain price, a space and the code.
  static std::string FormatCurrency(double amount, const std::string& currencyCode);
  // The locale whose format FormatCurrency uses for `currencyCode`; empty when none.
  static std::string LocaleFor(const std::string& currencyCode);
  // 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st, 101st, 112th.
  static std::string Ordinal(int number);
};

}  // namespace game
