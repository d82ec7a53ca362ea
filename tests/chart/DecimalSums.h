// Exact decimal arithmetic on texts for the tests' expected sums: schoolbook addition and
// multiplication of digit strings, independent of the integer paths of the code under test.
// Its adder has the shape of the digit-string sum in chart/NumberTexts.cpp on purpose: the
// expected sums must not come from the code they check.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chart/Types.h"

// Digits x 10^Exponent, Digits without leading zeros ("" is zero).
struct TTextDecimal {
  bool Negative = false;
  std::string Digits;
  int Exponent = 0;
};

inline TTextDecimal Normalized(TTextDecimal d) {
  d.Digits.erase(0, std::min(d.Digits.find_first_not_of('0'), d.Digits.size()));
  if (d.Digits.empty()) return {};
  return d;
}

// "-1.0850", "0.000012345678901", "1.23456789012346E15", "1E-15".
inline TTextDecimal ParseTextDecimal(const std::string& text) {
  TTextDecimal d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.Negative = true;
    ++i;
  }
  bool fraction = false;
  for (; i < text.size() && text[i] != 'E' && text[i] != 'e'; ++i) {
    if (text[i] == '.') {
      fraction = true;
      continue;
    }
    d.Digits += text[i];
    if (fraction) --d.Exponent;
  }
  if (i < text.size()) d.Exponent += std::atoi(text.c_str() + i + 1);
  return Normalized(d);
}

// Magnitudes of equal length: their sum, and their difference (a >= b).
inline std::string AddDigitStrings(const std::string& a, const std::string& b) {
  std::string s(a.size() + 1, '0');
  int carry = 0;
  for (size_t i = a.size(); i-- > 0;) {
    const int d = (a[i] - '0') + (b[i] - '0') + carry;
    s[i + 1] = char('0' + d % 10);
    carry = d / 10;
  }
  s[0] = char('0' + carry);
  return s;
}

inline std::string SubtractDigitStrings(const std::string& a, const std::string& b) {
  std::string s(a.size(), '0');
  int borrow = 0;
  for (size_t i = a.size(); i-- > 0;) {
    const int d = (a[i] - '0') - (b[i] - '0') - borrow;
    borrow = d < 0 ? 1 : 0;
    s[i] = char('0' + (d + 10) % 10);
  }
  return s;
}

inline TTextDecimal Plus(TTextDecimal a, TTextDecimal b) {
  if (a.Digits.empty()) return b;
  if (b.Digits.empty()) return a;
  const int e = std::min(a.Exponent, b.Exponent);
  a.Digits.append(size_t(a.Exponent - e), '0');
  b.Digits.append(size_t(b.Exponent - e), '0');
  const size_t width = std::max(a.Digits.size(), b.Digits.size());
  a.Digits.insert(0, width - a.Digits.size(), '0');
  b.Digits.insert(0, width - b.Digits.size(), '0');
  TTextDecimal s;
  s.Exponent = e;
  if (a.Negative == b.Negative) {
    s.Digits = AddDigitStrings(a.Digits, b.Digits);
    s.Negative = a.Negative;
  } else if (a.Digits >= b.Digits) {
    s.Digits = SubtractDigitStrings(a.Digits, b.Digits);
    s.Negative = a.Negative;
  } else {
    s.Digits = SubtractDigitStrings(b.Digits, a.Digits);
    s.Negative = b.Negative;
  }
  return Normalized(s);
}

// a times n: a added once per unit of each decimal digit of n, at that digit's place.
inline TTextDecimal Times(const TTextDecimal& a, uint64_t n) {
  TTextDecimal product;
  const std::string m = std::to_string(n);
  for (size_t k = 0; k < m.size(); ++k)
    for (int r = 0; r < m[k] - '0'; ++r)
      product = Plus(product, {a.Negative, a.Digits, a.Exponent + int(m.size() - 1 - k)});
  return product;
}

// Rounded half to even at the fifteenth significant digit, where it has more.
inline TTextDecimal HeldTo15(TTextDecimal d) {
  if (d.Digits.size() <= 15) return d;
  const std::string rest = d.Digits.substr(15);
  d.Digits.resize(15);
  d.Exponent += int(rest.size());
  const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
  const bool odd = (d.Digits.back() - '0') % 2 != 0;
  if (rest[0] > '5' || (rest[0] == '5' && (beyondHalf || odd)))
    d = Plus(d, {d.Negative, "1", d.Exponent});
  return d;
}

// The decimal as the nearest Extended.
inline Extended NumberOf(const TTextDecimal& d) {
  if (d.Digits.empty()) return 0;
  const std::string text = (d.Negative ? "-" : "") + d.Digits + "e" + std::to_string(d.Exponent);
  return std::strtold(text.c_str(), nullptr);
}

// value + i * increment, the texts summed exactly and held to 15 digits.
inline TTextDecimal HeldSum(const std::string& value, const std::string& increment, uint64_t i) {
  return HeldTo15(Plus(ParseTextDecimal(value), Times(ParseTextDecimal(increment), i)));
}

// Plain digits with a point, trailing zeros dropped: "-0.999987655087714", "1000".
inline std::string PlainText(const TTextDecimal& d) {
  if (d.Digits.empty()) return "0";
  std::string digits = d.Digits;
  int e = d.Exponent;
  while (e < 0 && digits.back() == '0') {
    digits.pop_back();
    ++e;
  }
  std::string text;
  if (e >= 0) {
    text = digits + std::string(size_t(e), '0');
  } else {
    const int decimals = -e;
    if (int(digits.size()) <= decimals) digits.insert(0, size_t(decimals + 1) - digits.size(), '0');
    text = digits.substr(0, digits.size() - size_t(decimals)) + "." + digits.substr(digits.size() - size_t(decimals));
  }
  return (d.Negative ? "-" : "") + text;
}
