// The framework's text-to-number and number-to-text conversions. Stored
// properties, history entries and figures all pass through these two, so
// a number written by Str reads back with Val.
#pragma once

#include <QString>

// The number at the start of text (after leading blanks): optional sign,
// digits, optional fraction and exponent. 0 when the text does not start
// with a number. "inf", "nan" and hexadecimal forms are not numbers here.
double Val(const QString& text);

// The general form: whole numbers without a fraction ("80", "-3"), other
// numbers with up to seven significant digits.
QString Str(double number);
