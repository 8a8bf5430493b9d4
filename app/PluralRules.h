#pragma once
// Which grammatical number a count takes in each of the app's languages, after the Unicode
// plural rules for whole numbers: English "1 work" but "0 works", French "0 création" and
// "1 création", Russian "1 работа", "3 работы", "5 работ", "21 работа". A counted text keeps
// its forms as "<key>.<category>" beside "<key>" itself, which is the "other" form.

#include <string_view>

namespace pennywhim {

enum class PluralCategory { Zero, One, Two, Few, Many, Other };

// The category of `count` in the language written as the text tables name it ("en", "ru",
// "zh-Hant"); languages without number in nouns (and unknown codes) have only Other.
PluralCategory PluralOf(std::string_view language_code, long long count);

// "one", "few", ... as counted text keys end; "" for Other.
std::string_view PluralSuffix(PluralCategory category);

}  // namespace pennywhim
