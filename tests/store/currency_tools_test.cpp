// Price texts against ICU's own formatting for the locale the rule picks, and English ordinals.

#include "store/currency_tools.h"

#include <gtest/gtest.h>

#include <memory>

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

namespace game {
namespace {

// ICU's own answer: the first available locale with a region whose currency is `code`,
// formatted with that locale's currency format.
std::string IcuPrice(double amount, const std::string& code) {
  int32_t count = 0;
  const icu::Locale* all = icu::Locale::getAvailableLocales(count);
  for (int32_t i = 0; i < count; ++i) {
    if (all[i].getCountry()[0] == '\0' || all[i].getLanguage()[0] == '\0') continue;
    UErrorCode status = U_ZERO_ERROR;
    UChar buffer[4] = {};
    if (ucurr_forLocale(all[i].getName(), buffer, 4, &status) != 3 || U_FAILURE(status)) continue;
    std::string currency;
    icu::UnicodeString(buffer, 3).toUTF8String(currency);
    if (currency != code) continue;
    std::unique_ptr<icu::NumberFormat> format(
        icu::NumberFormat::createCurrencyInstance(all[i], status));
    icu::UnicodeString text;
    format->format(amount, text);
    std::string out;
    text.toUTF8String(out);
    return out;
  }
  return "no locale uses " + code;
}

TEST(CurrencyToolsTest, PricesFollowTheFirstLocaleWhoseRegionUsesTheCurrency) {
  struct Case {
    double amount;
    std::string code;
    std::string icuCode;
  };
  const Case cases[] = {{0.99, "USD", "USD"}, {4.99, "EUR", "EUR"},  {1234.5, "EUR", "EUR"},
                        {120, "JPY", "JPY"},  {99.99, "usd", "USD"}, {12000, "jpy", "JPY"},
                        {19.99, "GBP", "GBP"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code + " " + std::to_string(c.amount));
    const std::string text = CurrencyTools::FormatCurrency(c.amount, c.code);
    EXPECT_EQ(text, IcuPrice(c.amount, c.icuCode));
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos);
  }
  // The yen has no minor unit: a fraction does not show.
  EXPECT_EQ(CurrencyTools::FormatCurrency(120.4, "JPY"), CurrencyTools::FormatCurrency(120, "JPY"));
  // Case does not matter when the locale is picked.
  EXPECT_EQ(CurrencyTools::LocaleFor("eur"), CurrencyTools::LocaleFor("EUR"));
  EXPECT_FALSE(CurrencyTools::LocaleFor("USD").empty());
}

TEST(CurrencyToolsTest, ACurrencyNoRegionUsesGetsTwoDecimals) {
  EXPECT_EQ(CurrencyTools::FormatCurrency(1.99, "XYZ"), "1.99");
  EXPECT_EQ(CurrencyTools::FormatCurrency(5, "XYZ"), "5.00");
  EXPECT_EQ(CurrencyTools::FormatCurrency(5, ""), "5.00");
  EXPECT_TRUE(CurrencyTools::LocaleFor("XYZ").empty());
}

TEST(CurrencyToolsTest, EnglishOrdinals) {
  const std::pair<int, const char*> cases[] = {
      {0, "0th"},     {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},
      {11, "11th"},   {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},
      {101, "101st"}, {111, "111th"}, {112, "112th"}, {113, "113th"}, {1002, "1002nd"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(CurrencyTools::Ordinal(n), text) << n;
}

}  // namespace
}  // namespace game
