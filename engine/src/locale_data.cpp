/*
 * Answers questions about locales, regions and currencies from ICU's data and returns the results
 * as UTF-8. Failures come back as an empty string or nullopt, so callers need not know ICU's
 * status codes.
 */
#include "engine/locale_data.h"

#include <memory>

#include <unicode/curramt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

namespace engine {

const std::vector<std::string>& SpecificLocales() {
  // Built on the first call and kept for the rest of the run.
  static const std::vector<std::string> locales = [] {
    std::vector<std::string> out;
    int32_t count = 0;
    const icu::Locale* all = icu::Locale::getAvailableLocales(count);
    // Only names with both a language and a country are kept: "en_US" stays, "en" does not.
    for (int32_t i = 0; i < count; ++i)
      if (all[i].getLanguage()[0] != '\0' && all[i].getCountry()[0] != '\0')
        out.emplace_back(all[i].getName());
    return out;
  }();
  return locales;
}

std::string RegionOf(const std::string& locale) {
  return icu::Locale(locale.c_str()).getCountry();
}

std::string RegionCurrency(const std::string& locale) {
  if (RegionOf(locale).empty()) return {};
  UErrorCode status = U_ZERO_ERROR;
  // Room for a three-letter code and its terminator.
  UChar code[4] = {};
  const int32_t n = ucurr_forLocale(locale.c_str(), code, 4, &status);
  if (U_FAILURE(status) || n != 3) return {};
  std::string out;
  icu::UnicodeString(code, n).toUTF8String(out);
  return out;
}

std::optional<std::string> FormatCurrencyIn(double amount, const std::string& locale,
                                            const std::string& currencyCode) {
  if (currencyCode.size() != 3) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createCurrencyInstance(icu::Locale(locale.c_str()), status));
  if (U_FAILURE(status) || !format) return std::nullopt;
  icu::UnicodeString code = icu::UnicodeString::fromUTF8(currencyCode);
  // The locale sets the separators and symbol placement, while this code sets the currency. ICU
  // reads it as a terminated string, hence getTerminatedBuffer.
  format->setCurrency(code.getTerminatedBuffer(), status);
  if (U_FAILURE(status)) return std::nullopt;
  icu::UnicodeString text;
  format->format(amount, text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace engine
