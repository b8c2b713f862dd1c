#pragma once
// The one number format of every gold, gem, price and reward label: below 1000 the whole number,
// from 1000 on the leading digits, one cut decimal and a suffix per three digits ("12.3K"),
// "N/A" once the whole number has 28 characters or more.
#include <string>

// `value` as plain whole-number digits: first reduced to seven significant decimal digits, then
// taken to the nearest whole number (both steps round a half away from zero). Digits beyond the
// seventh are zeros, a negative value has a leading "-", and a value that reduces below one half
// in magnitude gives the empty text. Infinity and NaN have no digits: "N/A".
std::string WholeNumberText(float value);

// The label text of `value`: "0", "999", "1.0K", "25.0B", "N/A". A minus sign counts as one of
// the leading characters ("-1234" shows as "-1.2K").
std::string ShortNumberText(float value);
