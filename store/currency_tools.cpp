/*
 * Turns prices and whole numbers into display text. A price goes from FormatCurrency to
 * TryFormatCurrency, which asks LocaleFor for a locale and has the platform format with it. No
 * state is kept, so the locale search runs again for each price.
 */
#include "store/currency_tools.h"

#include <cctype>
#include <cstdio>

#include "engine/locale_data.h"

namespace game {

namespace {

std::string Upper(std::string s) {
  // std::toupper is undefined for most negative values, which a non-ASCII byte in a signed char
  // would give, hence the cast.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string TwoDecimals(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", amount);
  return buf;
}

// A price's plain decimal text: as few digits as show it exactly (1.99, 5, 0.5).
std::string PlainDecimal(double amount) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", amount);
  return buf;
}

}  // namespace

std::string CurrencyTools::LocaleFor(const std::string& currencyCode) {
  const std::string code = Upper(currencyCode);
  for (const std::string& locale : engine::SpecificLocales()) {
    if (engine::RegionOf(locale).empty()) continue;
    // A region whose currency the platform cannot tell matches no code, not the empty one.
    const std::string currency = engine::RegionCurrency(locale);
    if (!currency.empty() && Upper(currency) == code) return locale;
  }
  return {};
}

std::optional<std::string> CurrencyTools::TryFormatCurrency(double amount,
                                                            const std::string& currencyCode) {
  const std::string locale = LocaleFor(currencyCode);
  // This is still a value, so FormatCurrency falls back to the plain text only when the platform's
  // formatting yields nothing.
  if (locale.empty()) return TwoDecimals(amount);
  return engine::FormatCurrencyIn(amount, locale, Upper(currencyCode));
}

std::string CurrencyTools::FormatCurrency(double amount, const std::string& currencyCode) {
  if (auto text = TryFormatCurrency(amount, currencyCode)) return *text;
  return PlainDecimal(amount) + " " + currencyCode;
}

std::string CurrencyTools::Ordinal(int number) {
  const char* suffix = "th";
  // The tens digit decides first: 112 / 10 is 11, which ends in 1, so 112 keeps "th" despite its
  // final 2; 101 has tens digit 0 and gets "st".
  if ((number / 10) % 10 != 1) {
    switch (number % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(number) + suffix;
}

}  // namespace game
